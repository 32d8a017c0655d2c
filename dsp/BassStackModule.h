/*
 * Silences the block it is given and keeps the controls in atomics, so a setter on one thread and
 * a reader on another need no lock. The controls do not shape the output, since process reads none
 * of them.
 */
#pragma once

#include "FxModuleFrame.h"

#include <array>

/** Placeholder for the Bass Stack: parameter fields, scope rings and a silent output. */
class BassStackModule
{
public:
    static constexpr int scopeSize = 4096;

    void setInputGainDb (float db) noexcept { inputGainDb.store (juce::jlimit (-24.0f, 24.0f, db)); }
    void setOutputGainDb (float db) noexcept { outputGainDb.store (juce::jlimit (-24.0f, 24.0f, db)); }
    /* Takes a percentage and keeps a 0 to 1 fraction: 50 is stored as 0.5, and 150 is held at 1. */
    void setMix (float percent) noexcept { mix.store (juce::jlimit (0.0f, 1.0f, percent / 100.0f)); }
    void setOctave (float index) noexcept { octave.store (index); }
    float getMix() const noexcept { return mix.load(); }
    float getSmoothedMix() const noexcept { return mixSmoother.getCurrentValue(); }

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        FxModuleFrame::settle (mixSmoother, FxModuleFrame::rampLengthFor (spec.sampleRate), mix.load());
    }
    void reset() noexcept { clearScopes(); }
    /* Overwrites what the buffer held instead of adding to it; samples from numSamples on stay as
       they were. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.clear (c, 0, numSamples);
    }

    void clearScopes() noexcept
    {
        for (auto* ring : { &scopeInput, &scopeOctaveDown1, &scopeOctaveDown2 })
            for (auto& v : *ring)
                v.store (0.0f, std::memory_order_relaxed);
        /* Stored after the samples and with the default ordering, so a reader that loads this 0
           also sees the cleared rings. */
        scopeWriteIndex.store (0);
    }

    std::atomic<int> quality { 0 };
    std::atomic<float> octave { 0.0f };
    std::atomic<float> mix { 0.0f };
    std::atomic<float> inputGainDb { 0.0f };
    std::atomic<float> outputGainDb { 0.0f };
    std::atomic<bool> solo { false };
    juce::SmoothedValue<float> mixSmoother;
    int latencySamples = 0;

    std::array<std::atomic<float>, scopeSize> scopeInput {}, scopeOctaveDown1 {}, scopeOctaveDown2 {};
    std::atomic<int> scopeWriteIndex { 0 };
};
