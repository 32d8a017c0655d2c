#pragma once

#include "FxModuleFrame.h"

/** Placeholder for the Enhance chain module: its frame and parameter fields, effect not yet built. */
class EnhanceModule
{
public:
    MORVANE_FX_FRAME_FORWARDERS

    void setFrequency (float value) noexcept { frequency.store (value); }
    void setDrive (float value) noexcept { drive.store (value); }

    void prepare (const juce::dsp::ProcessSpec& spec) { frame.prepare (spec); reset(); }
    void reset() noexcept { frame.reset(); }
    void process (juce::AudioBuffer<float>& buffer) { frame.process (buffer, [] (auto&, int, int) {}); }

    FxModuleFrame frame;
    std::atomic<float> frequency {};
    std::atomic<float> drive {};
};
