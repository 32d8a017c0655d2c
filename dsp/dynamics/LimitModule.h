#pragma once

#include "dsp/core/FxModuleFrame.h"

/** A static clipper with five transfer curves.

    The signal is driven up by the inverse of the ceiling gain, shaped by the chosen curve (which
    limits at about +-1) and brought back down by the same gain, so the ceiling sets where
    clipping starts. How far each block was driven past the clipping point is published for the
    editor.
*/
class LimitModule
{
public:
    MORVANE_FX_FRAME_FORWARDERS

    enum Curve
    {
        hard = 0,
        soft1,
        soft2,
        soft3,
        soft4
    };

    void setCeilingDb (float value) noexcept { ceilingDb.store (juce::jlimit (-24.0f, 0.0f, value)); }
    void setCurve (int index) noexcept { curve.store (juce::jlimit (0, 4, index)); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept { frame.reset(); }
    void process (juce::AudioBuffer<float>& buffer);

    /** The transfer curve of index c; any other index passes x unchanged, NaN gives 0. */
    static double applyClipCurve (int c, double x) noexcept;

    /** 20 log10 of the last block's largest driven magnitude above 1, else 0; read by the editor. */
    std::atomic<float> clipAmountDb{0.0f};

    float sampleRate = 48000.0f;
    FxModuleFrame frame;

    std::atomic<float> ceilingDb{0.0f};
    std::atomic<int> curve{hard};

    /** The drive into the curve, 10^(-ceiling / 20), from 1 to about 15.85. */
    juce::SmoothedValue<float> ceilingGainSmoother;

private:
    float ceilingGain() const noexcept { return std::pow (10.0f, -ceilingDb.load() / 20.0f); }
    void effect (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;
};
