#pragma once

#include "dsp/core/FxModuleFrame.h"

/** A resonant low-pass whose cutoff glides with a smoother, redesigned every sample. */
class LoPassModule
{
public:
    MORVANE_FX_FRAME_FORWARDERS

    void setFrequency (float hz) noexcept { frequency.store (juce::jlimit (40.0f, 2000.0f, hz)); }
    void setResonance (float percent) noexcept { resonance.store (juce::jlimit (0.0f, 100.0f, percent)); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** Filter Q of a resonance in percent: 0.7071 (Butterworth) at 0 %, 8 at 100 %. */
    static float qForResonance (float percent) noexcept { return percent * 7.2929f / 100.0f + 0.7071f; }

    FxModuleFrame frame;
    std::atomic<float> frequency{500.0f};
    std::atomic<float> resonance{20.0f};
    juce::SmoothedValue<float> frequencySmoother;
    juce::dsp::StateVariableTPTFilter<float> filter;
};
