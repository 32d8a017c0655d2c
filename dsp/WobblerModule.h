#pragma once

#include "FxModuleFrame.h"

/** Placeholder for the Wobbler chain module: its frame and parameter fields, effect not yet built. */
class WobblerModule
{
public:
    MORVANE_FX_FRAME_FORWARDERS

    void setRate (float value) noexcept { rate.store (value); }
    void setMonoSplitFrequency (double value) noexcept { monoSplitFrequency.store (value); }

    void prepare (const juce::dsp::ProcessSpec& spec) { frame.prepare (spec); reset(); }
    void reset() noexcept { frame.reset(); }
    void process (juce::AudioBuffer<float>& buffer) { frame.process (buffer, [] (auto&, int, int) {}); }

    FxModuleFrame frame;
    std::atomic<float> rate {};
    std::atomic<float> depth {};
    std::atomic<bool> monoSplitEnabled {};
    std::atomic<double> monoSplitFrequency {};
};
