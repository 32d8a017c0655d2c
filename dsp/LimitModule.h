#pragma once

#include "FxModuleFrame.h"

/** Placeholder for the Limit chain module: its frame and parameter fields, effect not yet built. */
class LimitModule
{
public:
    MORVANE_FX_FRAME_FORWARDERS

    void setCeilingDb (float value) noexcept { ceilingDb.store (value); }
    void setCurve (int value) noexcept { curve.store (value); }

    void prepare (const juce::dsp::ProcessSpec& spec) { frame.prepare (spec); reset(); }
    void reset() noexcept { frame.reset(); }
    void process (juce::AudioBuffer<float>& buffer) { frame.process (buffer, [] (auto&, int, int) {}); }

    FxModuleFrame frame;
    std::atomic<float> ceilingDb {};
    std::atomic<int> curve {};
};
