/*
 * Declares a low shelf whose setters may change its atomics while audio runs, and whose filter
 * sections are redesigned from within process.
 */
#pragma once

#include "dsp/core/FilterSections.h"
#include "dsp/core/FxModuleFrame.h"

/** A low shelf; the setters mark the design dirty and the next block redesigns it. */
class LoShelfModule
{
public:
    MORVANE_FX_FRAME_FORWARDERS

    void setGainDb (float db) noexcept
    {
        storeAndMarkChanged (gainDb, juce::jlimit (-12.0f, 12.0f, db), coefficientsDirty);
    }
    void setFrequency (float hz) noexcept
    {
        storeAndMarkChanged (frequency, juce::jlimit (30.0f, 300.0f, hz), coefficientsDirty);
    }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer) noexcept;
    void updateCoefficients() noexcept;

    double sampleRate = 44100.0;
    FxModuleFrame frame;
    std::atomic<float> gainDb{0.0f};
    std::atomic<float> frequency{100.0f};
    std::atomic<bool> coefficientsDirty{true};
    /* One section per channel. Both receive the same design, but their memories are separate, so
       the channels must not share one. */
    ShelfSection shelf[2];
};
