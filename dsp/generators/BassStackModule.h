#pragma once

#include "dsp/generators/FastRubberBandPitchShifter.h"
#include "dsp/core/FxModuleFrame.h"
#include "dsp/core/ScopeRing.h"

#include <array>
#include <memory>

/** The octave-down layers the processor adds to its signal: one octave down, two octaves down,
    or both, made by two pitch shifters at scales 0.5 and 0.25.

    process() returns only the wet layers, scaled by the output gain and mix; the processor delays
    its main signal by latencySamples to meet them. The layer with the shorter latency is delayed
    to the longer one, and the input is delayed by the whole latency for the scope, so the three
    scope rings line up. Parameter fields are atomics written from any thread and read once per
    block (quality only by prepare).
*/
class BassStackModule
{
public:
    static constexpr int scopeSize = 4096;

    BassStackModule() = default;

    void setInputGainDb (float db) noexcept { inputGainDb.store (juce::jlimit (-24.0f, 24.0f, db)); }
    void setOutputGainDb (float db) noexcept { outputGainDb.store (juce::jlimit (-24.0f, 24.0f, db)); }
    void setMix (float percent) noexcept { mix.store (juce::jlimit (0.0f, 1.0f, percent / 100.0f)); }
    void setOctave (float index) noexcept { octave.store (index); }
    float getMix() const noexcept { return mix.load(); }
    float getSmoothedMix() const noexcept { return mixSmoother.getCurrentValue(); }

    /** Rebuilds both shifters (may throw what their constructor throws). */
    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    /** Copy the last min(n, 4096) samples of a scope ring, oldest first. */
    void getScopeInput (float* destination, int n) const noexcept
    {
        scope_ring::copyLatest (scopeInput, scopeWriteIndex, destination, n);
    }
    void getScopeOctaveDown1 (float* destination, int n) const noexcept
    {
        scope_ring::copyLatest (scopeOctaveDown1, scopeWriteIndex, destination, n);
    }
    void getScopeOctaveDown2 (float* destination, int n) const noexcept
    {
        scope_ring::copyLatest (scopeOctaveDown2, scopeWriteIndex, destination, n);
    }
    void clearScopes() noexcept;

    const FastRubberBandPitchShifter* getShifter (int index) const noexcept
    {
        return index == 0 ? shifterOctaveDown1.get() : shifterOctaveDown2.get();
    }

    std::atomic<int> quality{0};
    std::atomic<float> octave{0.0f};
    std::atomic<float> mix{0.0f};
    std::atomic<float> inputGainDb{0.0f};
    std::atomic<float> outputGainDb{0.0f};
    std::atomic<bool> solo{false};
    juce::SmoothedValue<float> inputGainSmoother, outputGainSmoother, mixSmoother;
    int latencySamples = 0;

    std::array<std::atomic<float>, scopeSize> scopeInput{}, scopeOctaveDown1{}, scopeOctaveDown2{};
    std::atomic<int> scopeWriteIndex{0};

    static constexpr float pitchScaleOctaveDown1 = 0.5f;
    static constexpr float pitchScaleOctaveDown2 = 0.25f;

private:
    using Delay = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear>;

    static void delayChannels (Delay& delay, juce::AudioBuffer<float>& buffer, int numChannels, int n) noexcept;

    float sampleRate = 44100.0f;
    int numChannels = 1;
    int maximumBlockSize = 0;
    int latencyOctaveDown1 = 0;
    std::unique_ptr<FastRubberBandPitchShifter> shifterOctaveDown1, shifterOctaveDown2;
    juce::AudioBuffer<float> layerOctaveDown1, layerOctaveDown2;
    Delay inputDelay, layerDelay;
};
