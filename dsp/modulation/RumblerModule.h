#pragma once

#include "dsp/core/FxModuleFrame.h"
#include "dsp/core/ModulationLfo.h"
#include "dsp/modulation/MonoSplit.h"

/** The Rumbler chain module: a tremolo, a gain swept by a sine LFO between 0 and depth / 100.

    While the mono split is on, the whole frame (gains and mix included) acts only above the
    crossover. The LFO phase is published for the editor once per block.
*/
class RumblerModule
{
public:
    MORVANE_FX_FRAME_FORWARDERS
    MORVANE_MONO_SPLIT_FORWARDERS

    void setRate (float hz) noexcept { rate.store (ModulationLfo::clampRate (hz)); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;

    /** The frame and the tremolo on the given buffer, without the mono split. */
    void applyEffect (juce::AudioBuffer<float>& buffer);

    /** The tremolo gain for an LFO sine value and a depth in percent. */
    static float gainFor (float lfoSine, float depthPercent) noexcept
    {
        return (lfoSine + 1.0f) * 0.5f * depthPercent * 0.01f;
    }

    FxModuleFrame frame;
    std::atomic<float> rate{3.0f};
    std::atomic<float> depth{100.0f}; // percent, 0..100
    std::atomic<bool> monoSplitEnabled{true};
    std::atomic<float> lfoPhase{0.0f}; // radians, 0..2 pi, for the editor
    MonoSplit monoSplit;

private:
    void runTremolo (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;

    float sampleRate = 44100.0f;
    ModulationLfo lfo;
};
