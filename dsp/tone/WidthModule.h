#pragma once

#include "dsp/core/FxModuleFrame.h"

/** Scales the side signal of a stereo block; optionally keeps the lows mono by high-passing the
    side signal at the global mono frequency.

    A mono block passes untouched. The mono frequency arrives from any thread and reaches the
    filter at the start of the next block.
*/
class WidthModule
{
public:
    MORVANE_FX_FRAME_FORWARDERS

    void setAmount (float percent) noexcept { amount.store (juce::jlimit (0.0f, 200.0f, percent)); }
    void setBassMono (bool shouldBeOn) noexcept { bassMono.store (shouldBeOn); }
    void setBassMonoFrequency (double hz) noexcept
    {
        bassMonoFrequency.store ((float) juce::jlimit (20.0, 500.0, hz));
        bassMonoFrequencyChanged.store (true);
    }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    FxModuleFrame frame;
    std::atomic<float> amount{100.0f};
    std::atomic<bool> bassMono{true};
    juce::SmoothedValue<float> amountSmoother;
    juce::dsp::LinkwitzRileyFilter<float> bassMonoFilter;
    std::atomic<float> bassMonoFrequency{120.0f};
    std::atomic<bool> bassMonoFrequencyChanged{false};
};
