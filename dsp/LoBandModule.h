#pragma once

#include "FxModuleFrame.h"

/** Placeholder for the LoBand chain module: its frame and parameter fields, effect not yet built. */
class LoBandModule
{
public:
    MORVANE_FX_FRAME_FORWARDERS

    void setGainDb (float value) noexcept { gainDb.store (value); }
    void setFrequency (float value) noexcept { frequency.store (value); }
    void setQ (float value) noexcept { q.store (value); }

    void prepare (const juce::dsp::ProcessSpec& spec) { frame.prepare (spec); reset(); }
    void reset() noexcept { frame.reset(); }
    void process (juce::AudioBuffer<float>& buffer) { frame.process (buffer, [] (auto&, int, int) {}); }

    FxModuleFrame frame;
    std::atomic<float> gainDb {};
    std::atomic<float> frequency {};
    std::atomic<float> q {};
};
