/*
 * Holds the parameters, the redesign flag and the per-channel filter state of a peaking equaliser
 * band, whose design depends on the sample rate that prepare stores.
 */
#pragma once

#include "dsp/core/FilterSections.h"
#include "dsp/core/FxModuleFrame.h"

/** A peaking band; the setters mark the design dirty and the next block redesigns it. */
class LoBandModule
{
public:
    MORVANE_FX_FRAME_FORWARDERS

    void setGainDb (float db) noexcept
    {
        storeAndMarkChanged (gainDb, juce::jlimit (-12.0f, 12.0f, db), coefficientsDirty);
    }
    void setFrequency (float hz) noexcept
    {
        storeAndMarkChanged (frequency, juce::jlimit (30.0f, 500.0f, hz), coefficientsDirty);
    }
    void setQ (float value) noexcept { storeAndMarkChanged (q, juce::jlimit (0.3f, 3.0f, value), coefficientsDirty); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer) noexcept;
    void updateCoefficients() noexcept;

    double sampleRate = 44100.0;
    FxModuleFrame frame;
    std::atomic<float> gainDb{0.0f};
    std::atomic<float> frequency{80.0f};
    std::atomic<float> q{0.7f};
    /* Starts true so that the first design is made even if no setter has run. updateCoefficients
       clears it before reading the parameters, so a flag raised during a redesign survives. */
    std::atomic<bool> coefficientsDirty{true};
    ShelfSection peak[2];
};
