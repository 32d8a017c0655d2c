#pragma once

#include "dsp/core/FilterSections.h"
#include "dsp/core/FxModuleFrame.h"

/** Tilts the spectrum around a pivot: a low shelf and a high shelf of opposite gains, with an
    optional 20 Hz high-pass and 12 kHz low-pass, and a level factor that follows the larger
    of the two input samples.

    The shelves run as state-variable sections, whose integrators keep what they hold through a
    new design. The tilt, which moves them from one shelf form to the other as it passes 0, and the
    pivot glide over 20 ms while the shelves hold state, with the shelves redesigned every sample
    of the glide: a pivot thrown from 7000 to 50 Hz at once would leave the treble the high tuning
    carried to a tuning far too slow to pass it on. A steady setting is designed once, by
    comparison with the values it was last made for.
*/
class BalanceModule
{
public:
    MORVANE_FX_FRAME_FORWARDERS

    void setTilt (float value) noexcept { tilt.store (juce::jlimit (-100.0f, 100.0f, value)); }
    void setFrequency (float hz) noexcept { frequency.store (juce::jlimit (50.0f, 7000.0f, hz)); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** Block start: aims the tilt and pivot glides at the current settings (or takes them at once
        while the shelves hold no state) and redesigns the shelves for where the glides are. */
    void updateFilters() noexcept;

    /** Redesigns both channels' shelves when the tilt or the pivot differs from the last design. */
    void designShelves (float newTilt, float newFrequency) noexcept;

    /** The level factor for the larger input sample p: 10^(p / 20) for |p| <= 1, so a full-scale
        positive sample raises that instant by about 1 dB and a full-scale negative one lowers it
        by about 1 dB. Beyond, the exponential would multiply a loud or amplified signal without
        bound, so each side approaches a bound b instead: above 1, b - d / (1 + s (p - 1) / d) with
        s the exponential's slope at 1 and d the distance from its value there to b, and the mirror
        of that below -1. It meets the exponential in value and slope, keeps rising and costs one
        division where an exponential approach would cost a library call. The bounds, +2 and -2 dB,
        lie 1 dB beyond the values at full scale, so a louder sample still moves further; a NaN
        gives 1.
    */
    static double levelFactor (double p) noexcept
    {
        if (p >= -1.0 && p <= 1.0)
            return std::exp (p * ln10Over20); // 10^(p / 20), cheaper than pow

        if (p > 1.0)
            return upperBound - upperReach / (1.0 + (p - 1.0) * upperRate);

        if (p < -1.0)
            return lowerBound + lowerReach / (1.0 - (p + 1.0) * lowerRate);

        return 1.0;
    }

    static constexpr double ln10Over20 = 0.11512925464970228;
    static constexpr double valueAtPlusOne = 1.1220184543019633;  // 10^(1 / 20)
    static constexpr double valueAtMinusOne = 0.8912509381337456; // 10^(-1 / 20)
    static constexpr double upperBound = 1.2589254117941673;      // 10^(2 / 20)
    static constexpr double lowerBound = 0.7943282347242815;      // 10^(-2 / 20)
    static constexpr double upperReach = upperBound - valueAtPlusOne;
    static constexpr double lowerReach = valueAtMinusOne - lowerBound;
    // The exponential's slope at the join (its value times ln 10 / 20) over the reach to the bound.
    static constexpr double upperRate = valueAtPlusOne * ln10Over20 / upperReach;
    static constexpr double lowerRate = valueAtMinusOne * ln10Over20 / lowerReach;

    /** The factor applied to a filtered sample: exact wherever the result is an ordinary level,
        bounded so that it and any gain after it stay finite in float. */
    static float applyLevelFactor (double factor, double y) noexcept
    {
        return (float) juce::jlimit (-levelLimit, levelLimit, factor * y);
    }

    static constexpr double levelLimit = 1.0e30;

    double sampleRate = 44100.0;
    FxModuleFrame frame;
    std::atomic<float> tilt{0.0f};
    std::atomic<float> frequency{700.0f};
    std::atomic<bool> highPassEnabled{false};
    std::atomic<bool> lowPassEnabled{false};
    float lastTilt = -1000.0f, lastFrequency = 0.0f;
    double pivotTangent = 0.0; // tan (pi lastFrequency / fs)
    juce::SmoothedValue<float> tiltSmoother, pivotSmoother;

    ShelfSection lowShelf[2], highShelf[2];
    BiquadSection highPass[2], lowPass[2];

private:
    /** The 20 Hz high-pass and 12 kHz low-pass, which follow only the rate. */
    void designFixedFilters() noexcept;
    bool shelvesAreClear() const noexcept;
    void applyEffect (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;
};
