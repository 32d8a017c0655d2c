// Processor cost as % of one core in real time, 48 kHz stereo, blocks of 512:
// noise plus a bass tone through a fresh instance, each module alone at mix 100, every module on,
// and every module on at each oversampling factor.

#include "BenchSettings.h"

#include <benchmark/benchmark.h>

namespace
{
using bench_settings::modulePrefixes;
using bench_settings::setParameter;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void fillInput (juce::AudioBuffer<float>& buffer, juce::Random& random, double& phase)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const float tone = 0.5f * (float) std::sin (phase);
        phase += juce::MathConstants<double>::twoPi * 55.0 / sampleRate;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.setSample (c, i, tone + 0.05f * (random.nextFloat() * 2.0f - 1.0f));
    }
}

void runProcessor (benchmark::State& state, QLMorvaneBassBoosterAudioProcessor& processor)
{
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    // The block is refilled each time so the signal stays realistic; that copy is part of the
    // measured cost but tiny next to the processing.
    juce::AudioBuffer<float> input (2, blockSize), buffer (2, blockSize);
    juce::Random random (7);
    double phase = 0.0;
    fillInput (input, random, phase);
    juce::MidiBuffer midi;

    for (int warm = 0; warm < 50; ++warm)
    {
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
    }

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const double audioSeconds = (double) state.iterations() * blockSize / sampleRate;
    state.counters["core_pct"] =
        benchmark::Counter (audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FreshInstance (benchmark::State& state)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    runProcessor (state, processor);
}
BENCHMARK (BM_FreshInstance)->Unit (benchmark::kMicrosecond);

void BM_SingleModule (benchmark::State& state)
{
    const auto* prefix = modulePrefixes[state.range (0)];
    state.SetLabel (prefix);
    QLMorvaneBassBoosterAudioProcessor processor;
    setParameter (processor, juce::String (prefix) + "Mix", 100.0f);
    runProcessor (state, processor);
}
BENCHMARK (BM_SingleModule)->DenseRange (0, (int) std::size (modulePrefixes) - 1)->Unit (benchmark::kMicrosecond);

void BM_AllModules (benchmark::State& state)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    for (const auto* prefix : modulePrefixes)
        setParameter (processor, juce::String (prefix) + "Mix", 100.0f);
    setParameter (processor, "oversample", (float) state.range (0));
    state.SetLabel (juce::String ("oversample order " + juce::String (state.range (0))).toStdString());
    runProcessor (state, processor);
}
BENCHMARK (BM_AllModules)->DenseRange (0, 3)->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
