/*
 * Passes each block to its frame with an empty callback, so the four stored controls leave the
 * audio as the frame alone makes it.
 */
#pragma once

#include "FxModuleFrame.h"

/** Placeholder for the FetComp chain module: its frame and parameter fields, effect not yet built. */
class FetCompModule
{
public:
    MORVANE_FX_FRAME_FORWARDERS

    void setDrive (float value) noexcept { drive.store (value); }
    void setRatio (int value) noexcept { ratio.store (value); }
    void setAttack (float value) noexcept { attack.store (value); }
    void setRelease (float value) noexcept { release.store (value); }

    /* The frame is prepared first, so the reset acts on state already set up for this spec. */
    void prepare (const juce::dsp::ProcessSpec& spec) { frame.prepare (spec); reset(); }
    void reset() noexcept { frame.reset(); }
    void process (juce::AudioBuffer<float>& buffer) { frame.process (buffer, [] (auto&, int, int) {}); }

    FxModuleFrame frame;
    std::atomic<float> drive {};
    std::atomic<int> ratio {};
    std::atomic<float> attack {};
    std::atomic<float> release {};
};
