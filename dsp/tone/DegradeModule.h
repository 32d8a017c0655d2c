#pragma once

#include "dsp/core/FxModuleFrame.h"

#include <array>

/** Lowers the sample rate by sample-and-hold with a fractional hold period (1 to 50 samples),
    optionally softened by a one-pole filter.

    The fractional remainder of the hold counter carries over, so a period of 1.5 alternates holds
    of one and two samples. Counters and held values run freely across blocks.
*/
class DegradeModule
{
public:
    MORVANE_FX_FRAME_FORWARDERS

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        frame.prepare (spec);
        reset();
    }

    void reset() noexcept
    {
        frame.reset();
        for (auto& channel : channels)
            channel = {};
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        frame.process (buffer,
                       [this] (auto& b, int numChannels, int numSamples) { degrade (b, numChannels, numSamples); });
    }

    /** Hold period in samples for an amount in percent. */
    static float periodFor (float amountPercent) noexcept { return amountPercent / 100.0f * 49.0f + 1.0f; }

    FxModuleFrame frame;
    std::atomic<float> amount{0.0f};
    std::atomic<bool> smooth{true};

private:
    struct ChannelState
    {
        float holdCounter = 0.0f;
        float heldSample = 0.0f;
        float smoothedSample = 0.0f;
    };

    void degrade (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
    {
        const float period = periodFor (amount.load());
        const bool smoothing = smooth.load();
        const float k = smoothing ? std::exp (-2.0f / period) : 0.0f;

        for (int c = 0; c < numChannels; ++c)
        {
            auto& state = channels[(size_t) c];
            auto* data = buffer.getWritePointer (c);

            for (int i = 0; i < numSamples; ++i)
            {
                state.holdCounter += 1.0f;
                if (state.holdCounter >= period)
                {
                    state.holdCounter -= period;
                    state.heldSample = data[i];
                }

                float y = state.heldSample;
                if (smoothing)
                {
                    y = (state.smoothedSample - y) * k + y;
                    state.smoothedSample = y;
                }
                data[i] = y;
            }
        }
    }

    std::array<ChannelState, 2> channels{};
};
