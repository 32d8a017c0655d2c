#pragma once

#include "dsp/core/FilterSections.h"
#include "dsp/core/FxModuleFrame.h"

/** Tilts the spectrum around a pivot: a low shelf and a high shelf of opposite gains, with an
    optional 20 Hz high-pass and 12 kHz low-pass, and a level factor that follows the larger
    of the two input samples.

    Coefficients follow the tilt and pivot at the start of each block, by comparison with the
    values they were last designed for.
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

    /** Redesigns the shelves (and the fixed high- and low-pass for the rate) when the tilt or
        the pivot differs from the last design. */
    void updateFilters() noexcept;

    /** The level factor 10^(p / 20) for the larger input sample p. p is bounded so the factor
        stays finite in double (it would pass float's range above p = 770). */
    static double levelFactor (double p) noexcept
    {
        // exp of the scaled level is 10^(p / 20) and cheaper than pow, once per sample.
        constexpr double ln10Over20 = 0.11512925464970228;
        return std::exp (juce::jmin (p, 600.0) * ln10Over20);
    }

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

    BiquadSection lowShelf[2], highShelf[2], highPass[2], lowPass[2];

private:
    void applyEffect (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;
};
