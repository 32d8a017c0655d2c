#pragma once

#include "FxModuleFrame.h"

/** Placeholder for the Excite chain module: its frame and parameter fields, effect not yet built. */
class ExciteModule
{
public:
    MORVANE_FX_FRAME_FORWARDERS

    void setAmount (float value) noexcept { amount.store (value); }
    void setArea (float value) noexcept { area.store (value); }

    void prepare (const juce::dsp::ProcessSpec& spec) { frame.prepare (spec); reset(); }
    void reset() noexcept { frame.reset(); }
    void process (juce::AudioBuffer<float>& buffer) { frame.process (buffer, [] (auto&, int, int) {}); }

    FxModuleFrame frame;
    std::atomic<float> amount {};
    std::atomic<float> area {};
};
