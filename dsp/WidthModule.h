#pragma once

#include "FxModuleFrame.h"

/** Placeholder for the Width chain module: its frame and parameter fields, effect not yet built. */
class WidthModule
{
public:
    MORVANE_FX_FRAME_FORWARDERS

    void setAmount (float value) noexcept { amount.store (value); }
    void setBassMono (bool value) noexcept { bassMono.store (value); }
    void setBassMonoFrequency (double value) noexcept { bassMonoFrequency.store (value); }

    void prepare (const juce::dsp::ProcessSpec& spec) { frame.prepare (spec); reset(); }
    void reset() noexcept { frame.reset(); }
    void process (juce::AudioBuffer<float>& buffer) { frame.process (buffer, [] (auto&, int, int) {}); }

    FxModuleFrame frame;
    std::atomic<float> amount {};
    std::atomic<bool> bassMono {};
    std::atomic<double> bassMonoFrequency {};
};
