/*
 * Keeps two gains and two frequency indices in atomics and runs each block through its frame with
 * a callback that does nothing, so none of the four changes the sound here.
 */
#pragma once

#include "FxModuleFrame.h"

/** Placeholder for the Tone chain module: its frame and parameter fields, effect not yet built. */
class ToneModule
{
public:
    MORVANE_FX_FRAME_FORWARDERS

    void setBassGainDb (float value) noexcept { bassGainDb.store (value); }
    void setHighGainDb (float value) noexcept { highGainDb.store (value); }
    /* The index is stored as given, without clamping, so a negative value is kept too. */
    void setBassFrequencyIndex (int value) noexcept { bassFrequencyIndex.store (value); }
    void setHighFrequencyIndex (int value) noexcept { highFrequencyIndex.store (value); }

    void prepare (const juce::dsp::ProcessSpec& spec) { frame.prepare (spec); reset(); }
    void reset() noexcept { frame.reset(); }
    void process (juce::AudioBuffer<float>& buffer) { frame.process (buffer, [] (auto&, int, int) {}); }

    FxModuleFrame frame;
    std::atomic<float> bassGainDb {};
    std::atomic<float> highGainDb {};
    std::atomic<int> bassFrequencyIndex {};
    std::atomic<int> highFrequencyIndex {};
};
