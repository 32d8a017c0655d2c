#pragma once

#include "FxModuleFrame.h"

/** Placeholder for the Balance chain module: its frame and parameter fields, effect not yet built. */
class BalanceModule
{
public:
    MORVANE_FX_FRAME_FORWARDERS

    void setTilt (float value) noexcept { tilt.store (value); }
    void setFrequency (float value) noexcept { frequency.store (value); }

    void prepare (const juce::dsp::ProcessSpec& spec) { frame.prepare (spec); reset(); }
    void reset() noexcept { frame.reset(); }
    void process (juce::AudioBuffer<float>& buffer) { frame.process (buffer, [] (auto&, int, int) {}); }

    FxModuleFrame frame;
    std::atomic<float> tilt {};
    std::atomic<float> frequency {};
    std::atomic<bool> highPassEnabled {};
    std::atomic<bool> lowPassEnabled {};
};
