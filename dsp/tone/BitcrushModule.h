#pragma once

#include "dsp/core/FxModuleFrame.h"

/** Quantises the amplitude to a smoothly gliding number of bits (1 to 16, not necessarily whole).

    The step is 1 / (2^bits / 2), so 16 bits gives steps of 1/32768 and 1 bit whole values only.
    Works in samples, so it keeps no sample rate.
*/
class BitcrushModule
{
public:
    MORVANE_FX_FRAME_FORWARDERS

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        frame.prepare (spec);
        FxModuleFrame::settle (bitsSmoother, FxModuleFrame::rampLengthFor (spec.sampleRate), bits.load());
        reset();
    }

    void reset() noexcept { frame.reset(); }

    void process (juce::AudioBuffer<float>& buffer)
    {
        frame.process (
            buffer, [this] (auto& b, int numChannels, int numSamples) { crush (b, numChannels, numSamples); },
            [this] (int) { bitsSmoother.setTargetValue (bits.load()); });
    }

    /** One sample at a step count h = 2^bits / 2, halves rounding away from zero. Rounds the float
        itself, since the scaled value can pass the integer range when a gain upstream drives the
        signal far beyond full scale; from 2^23 steps up every float is whole, so such a sample
        is already on the grid (and scaling it could overflow to infinity). */
    static float quantise (float x, float h) noexcept
    {
        const float scaled = h * x;
        if (! (std::abs (scaled) < 8388608.0f))
            return x;
        return (1.0f / h) * std::round (scaled);
    }

    FxModuleFrame frame;
    std::atomic<float> bits{16.0f};
    juce::SmoothedValue<float> bitsSmoother{16.0f};

private:
    void crush (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
    {
        auto* const* channels = buffer.getArrayOfWritePointers();
        for (int i = 0; i < numSamples; ++i)
        {
            const float h = std::exp2 (bitsSmoother.getNextValue()) * 0.5f;
            for (int c = 0; c < numChannels; ++c)
                channels[c][i] = quantise (channels[c][i], h);
        }
    }
};
