#pragma once

#include "FxModuleFrame.h"

/** Placeholder for the Warmth chain module: its frame and parameter fields, effect not yet built. */
class WarmthModule
{
public:
    MORVANE_FX_FRAME_FORWARDERS

    void setDrive (float value) noexcept { drive.store (value); }

    void prepare (const juce::dsp::ProcessSpec& spec) { frame.prepare (spec); reset(); }
    void reset() noexcept { frame.reset(); }
    void process (juce::AudioBuffer<float>& buffer) { frame.process (buffer, [] (auto&, int, int) {}); }

    FxModuleFrame frame;
    std::atomic<float> drive {};
};
