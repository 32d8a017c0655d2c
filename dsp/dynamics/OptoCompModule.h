#pragma once

#include "dsp/core/FilterSections.h"
#include "dsp/core/FxModuleFrame.h"

#include <array>

/** One designable side-chain section (low-pass, high-pass, band-pass, notch, peak, low shelf,
    high shelf) from a frequency given as a fraction of the sample rate, a Q and a gain in dB. */
struct SidechainBiquad
{
    enum Type
    {
        lowPass = 0,
        highPass,
        bandPass,
        notch,
        peak,
        lowShelf,
        highShelf
    };

    int type = lowPass;
    double normalisedFrequency = 0.25;
    double q = 0.707;
    double gainDb = 0.0;
    BiquadSection section;

    /** Designs the section from its type, frequency, Q and gain; the state is kept. */
    void updateCoefficients() noexcept;

    double processSample (double x) noexcept { return section.processSample (x); }
    void clear() noexcept { section.clear(); }
};

/** A compressor in the manner of an optical leveller, with one "Peak" control.

    The threshold follows the control (-Peak/2 dB) through a short glide, the ratio is 2 to 1
    with a knee proportional to the threshold, the attack is fixed and the release depends on the
    programme: the more unequal the two channels, the slower it lets go. The gain change of each
    block's last sample is published for the editor.
*/
class OptoCompModule
{
public:
    MORVANE_FX_FRAME_FORWARDERS

    void setPeak (float value) noexcept { peak.store (juce::jlimit (0.0f, 100.0f, value)); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer);

    /** Release time in ms from the previous sample's two scaled detector inputs: 5 s for equal
        channels, longer the more they differ, up to 9.94 s for one silent channel or channels of
        opposite sign. */
    static double releaseTimeMs (double previousLeft, double previousRight) noexcept;

    double sampleRate = 48000.0;
    FxModuleFrame frame;

    std::atomic<float> peak{50.0f};

    std::array<SidechainBiquad, 3> sidechainFilters;
    double attackCoefficient = 0.0, releaseCoefficient = 0.0, preparedAttackCoefficient = 0.0;
    double envelope = 0.0;
    double ratio = 2.0, slope = 0.5;
    double thresholdDb = 0.0, kneeWidthDb = 0.0, kneeLowDb = 0.0, kneeHighDb = 0.0;
    double kneeFactor = 0.05;
    double thresholdState = 0.0, thresholdCoefficient = 0.0;
    double previousLeft = 0.0, previousRight = 0.0;
    double offset = 1.0e-15;

    /** Gain change of the last processed sample in dB (0 or negative), read by the editor. */
    std::atomic<float> gainReductionDb{0.0f};

private:
    void effect (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;
    double glideThreshold (double value, double target) const noexcept;
};
