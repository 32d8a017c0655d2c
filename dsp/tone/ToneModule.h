#pragma once

#include "dsp/core/FilterSections.h"
#include "dsp/core/FxModuleFrame.h"

/** A two-band shelving tone control with stepped gains and six corner frequencies per band,
    followed by a fixed band-pass that removes DC.

    Every setter marks the coefficients dirty; they are redesigned at the start of the next
    block on the audio thread.
*/
class ToneModule
{
public:
    MORVANE_FX_FRAME_FORWARDERS

    void setBassGainDb (float db) noexcept
    {
        storeAndMarkChanged (bassGainDb, juce::jlimit (-6.0f, 6.0f, db), coefficientsDirty);
    }
    void setHighGainDb (float db) noexcept
    {
        storeAndMarkChanged (highGainDb, juce::jlimit (-6.0f, 6.0f, db), coefficientsDirty);
    }
    void setBassFrequencyIndex (int index) noexcept
    {
        storeAndMarkChanged (bassFrequencyIndex, juce::jlimit (0, 5, index), coefficientsDirty);
    }
    void setHighFrequencyIndex (int index) noexcept
    {
        storeAndMarkChanged (highFrequencyIndex, juce::jlimit (0, 5, index), coefficientsDirty);
    }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** The gain step nearest to db; of two equally near steps the lower. */
    static double snapGainDb (float db) noexcept;

    /** Redesigns the shelves when a setter has marked them. */
    void updateCoefficients() noexcept;

    static constexpr double bassFrequencies[6] = {20.0, 30.0, 40.0, 60.0, 85.0, 120.0};
    static constexpr double highFrequencies[6] = {4500.0, 6500.0, 8000.0, 9500.0, 12000.0, 15000.0};

    double sampleRate = 44100.0;
    FxModuleFrame frame;
    std::atomic<float> bassGainDb{0.0f};
    std::atomic<float> highGainDb{0.0f};
    std::atomic<int> bassFrequencyIndex{5};
    std::atomic<int> highFrequencyIndex{0};
    std::atomic<bool> coefficientsDirty{true};

    ShelfSection bassShelf[2], highShelf[2];
    BiquadSection bandPass[2];
};
