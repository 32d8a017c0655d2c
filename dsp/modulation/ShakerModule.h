#pragma once

#include "dsp/core/FxModuleFrame.h"
#include "dsp/core/ModulationLfo.h"
#include "dsp/modulation/MonoSplit.h"

/** The Shaker chain module: an auto-pan, channel 0 panned at equal power by a sine LFO.

    On two channels both outputs come from channel 0's input: at full depth the pan angle sweeps
    hard left to hard right, at depth 0 it rests in the centre. On one channel it is a tremolo
    between 1 and 1 - depth / 100. While the mono split is on, the whole frame acts only above the
    crossover. The LFO phase is published for the editor once per block.
*/
class ShakerModule
{
public:
    MORVANE_FX_FRAME_FORWARDERS
    MORVANE_MONO_SPLIT_FORWARDERS

    /** Clamps and stores the rate and the per-sample phase step at the current sample rate. */
    void setRate (float hz) noexcept
    {
        rate.store (ModulationLfo::clampRate (hz));
        updatePhaseIncrement();
    }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;

    /** The frame and the auto-pan on the given buffer, without the mono split. */
    void applyEffect (juce::AudioBuffer<float>& buffer);

    /** The pan angle (0 hard left .. pi/2 hard right) for an LFO sine value and a depth in percent. */
    static float panAngleFor (float lfoSine, float depthPercent) noexcept
    {
        return (lfoSine * depthPercent * 0.01f * 0.5f + 0.5f) * juce::MathConstants<float>::halfPi;
    }

    FxModuleFrame frame;
    // Written by setRate on any thread, possibly before the first prepare, so it starts at a real rate.
    std::atomic<float> sampleRate{44100.0f};
    std::atomic<float> rate{3.0f};
    std::atomic<float> depth{100.0f}; // percent, 0..100
    std::atomic<bool> monoSplitEnabled{true};
    std::atomic<double> phaseIncrement{3.0 * ModulationLfo::twoPi / 44100.0}; // radians per sample
    std::atomic<float> lfoPhase{0.0f};                                        // radians, 0..2 pi, for the editor
    MonoSplit monoSplit;

private:
    void updatePhaseIncrement() noexcept
    {
        phaseIncrement.store ((double) rate.load() * ModulationLfo::twoPi / (double) sampleRate.load());
    }
    void runPan (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;

    ModulationLfo lfo;
};
