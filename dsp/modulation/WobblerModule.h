#pragma once

#include "dsp/core/FxModuleFrame.h"
#include "dsp/core/ModulationLfo.h"
#include "dsp/modulation/MonoSplit.h"

/** The Wobbler chain module: a vibrato, a 10 ms delay swept by up to +-5 ms with a sine LFO.

    The delay is read with 4-point cubic (Catmull-Rom) interpolation from a ring of one second plus
    one block per channel. While the mono split is on, the whole frame (gains and mix included)
    acts only above the crossover. The LFO phase is published for the editor once per block.
*/
class WobblerModule
{
public:
    MORVANE_FX_FRAME_FORWARDERS
    MORVANE_MONO_SPLIT_FORWARDERS

    void setRate (float hz) noexcept { rate.store (ModulationLfo::clampRate (hz)); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;

    /** The frame and the vibrato on the given buffer, without the mono split. */
    void applyEffect (juce::AudioBuffer<float>& buffer);

    /** The delay in samples for an LFO sine value and a depth in percent, before clamping. */
    static float delayInSamples (float sampleRate, float lfoSine, float depthPercent) noexcept
    {
        return sampleRate * 0.001f * (10.0f + lfoSine * depthPercent / 100.0f * 5.0f);
    }

    FxModuleFrame frame;
    std::atomic<float> rate{3.0f};
    std::atomic<float> depth{100.0f}; // percent, 0..100
    std::atomic<bool> monoSplitEnabled{true};
    std::atomic<float> lfoPhase{0.0f}; // radians, 0..2 pi, for the editor
    MonoSplit monoSplit;

private:
    void runVibrato (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;

    float sampleRate = 44100.0f;
    ModulationLfo lfo;
    juce::AudioBuffer<float> delayBuffer;
    int delayLength = 0;
    int delayWritePosition = 0;
};
