#pragma once

#include "dsp/core/FxModuleFrame.h"
#include "dsp/generators/PitchMPM.h"
#include "dsp/core/ScopeRing.h"

#include <array>

/** A sub oscillator that follows the note played in the input.

    A band-limited (40 Hz to 2.5 kHz), decimated copy of channel 0 fills a 1024-sample analysis
    ring; every 40 samples, while the ring is loud enough, the pitch detector reads it in time
    order. A plausible pitch selects a note, folded into MIDI notes 24 to 35 (32.70 to 61.74 Hz),
    which the oscillator glides to in one of five waves; the gate fades it in and out over the
    glide time. Decimation grows with the rate (each doubling from 44.1 kHz doubles it), so the
    detector runs near 11 to 12 kHz whatever the oversampling.

    Not a chain module: process() replaces the block with the wet oscillator, scaled by the output
    gain and mix. Parameter fields are atomics written from any thread and read once per block.
*/
class SubEngineModule
{
public:
    static constexpr int scopeSize = 4096;
    static constexpr int frameSize = 1024;

    SubEngineModule();

    void setInputGainDb (float db) noexcept { inputGainDb.store (juce::jlimit (-24.0f, 24.0f, db)); }
    void setOutputGainDb (float db) noexcept { outputGainDb.store (juce::jlimit (-24.0f, 24.0f, db)); }
    void setMix (float percent) noexcept { mix.store (juce::jlimit (0.0f, 1.0f, percent / 100.0f)); }
    /** Glide time in ms (5 to 200); safe from any thread, applied at the next block. */
    void setSpeed (float ms) noexcept
    {
        glideMs.exchange (juce::jlimit (5.0f, 200.0f, ms));
        glideChanged.exchange (true);
    }
    float getMix() const noexcept { return mix.load(); }
    float getSmoothedMix() const noexcept { return mixSmoother.getCurrentValue(); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept { oscillatorPhase = 0.0f; }
    void process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    /** Copies the last min(n, 4096) scope samples, oldest first. */
    void getScopeSamples (float* destination, int n) const noexcept
    {
        scope_ring::copyLatest (scopeBuffer, scopeWriteIndex, destination, n);
    }
    void clearScopes() noexcept
    {
        scope_ring::clear (scopeBuffer);
        scopeWriteIndex.store (0);
    }

    int getDecimation() const noexcept { return decimation; }
    float getGlideFrequency() const noexcept { return glideSmoother.getCurrentValue(); }
    float getGlideTarget() const noexcept { return glideSmoother.getTargetValue(); }
    float getGateLevel() const noexcept { return gateSmoother.getCurrentValue(); }

    std::atomic<float> glideMs{5.0f};
    std::atomic<bool> glideChanged{false};
    std::atomic<float> mix{0.0f};
    std::atomic<float> inputGainDb{0.0f};
    std::atomic<float> outputGainDb{0.0f};
    std::atomic<int> wave{0};
    std::atomic<bool> solo{false};
    juce::SmoothedValue<float> outputGainSmoother, mixSmoother;

    std::array<std::atomic<float>, scopeSize> scopeBuffer{};
    std::atomic<int> scopeWriteIndex{0};

private:
    void trackPitch() noexcept;
    float detect() noexcept;
    float renderSample (float frequency, int waveIndex) noexcept;

    float sampleRate = 44100.0f;
    int maximumBlockSize = 0;
    PitchMPM pitchDetector;
    juce::AudioBuffer<float> analysisBuffer, frame;
    std::array<float, frameSize> orderedFrame{};
    int decimation = 4;
    int frameCounter = 0;
    std::array<juce::dsp::IIR::Filter<float>, 3> highPassFilters, lowPassFilters;
    int samplesSinceCheck = 0;
    int checkInterval = 40;
    float levelThreshold = 0.15f;
    std::array<float, 16> pitchHistory{};
    int historyCount = 0;
    int historySize = 3;
    float toleranceRatio = 1.0594631f;
    float oscillatorPhase = 0.0f;
    float toneFilterState = 0.0f;
    juce::SmoothedValue<float> glideSmoother, gateSmoother;
};
