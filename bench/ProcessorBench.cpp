// Processor cost as % of one core in real time, 48 kHz stereo, blocks of 512, on the bass line of
// BenchSignal.h: a fresh instance, each module alone at mix 100, every module on and the 21 chain
// modules alone (no generators), at each oversampling factor, and modules whose setting moves
// every block.

#include "BenchSettings.h"
#include "bench/BenchSignal.h"

#include <benchmark/benchmark.h>

namespace
{
using bench_settings::modulePrefixes;
using bench_settings::setParameter;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

template <typename BeforeBlock>
void runProcessor (benchmark::State& state, QLMorvaneBassBoosterAudioProcessor& processor, BeforeBlock&& beforeBlock)
{
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    // Each block is the next stretch of the signal; that copy is part of the measured cost but
    // tiny next to the processing.
    static const auto signal = bench_signal::makeBassLine (sampleRate);
    bench_signal::BlockSource source (signal);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int warm = 0; warm < 50; ++warm)
    {
        source.next (buffer, blockSize);
        processor.processBlock (buffer, midi);
    }

    for (auto _ : state)
    {
        beforeBlock();
        source.next (buffer, blockSize);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const double audioSeconds = (double) state.iterations() * blockSize / sampleRate;
    state.counters["core_pct"] =
        benchmark::Counter (audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void runProcessor (benchmark::State& state, QLMorvaneBassBoosterAudioProcessor& processor)
{
    runProcessor (state, processor, [] {});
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

/** The 21 chain modules on, the Bass Stack and the Sub Engine off. */
void BM_ChainModules (benchmark::State& state)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    for (const auto* prefix : modulePrefixes)
        setParameter (processor, juce::String (prefix) + "Mix", 100.0f);
    setParameter (processor, "bassStackMix", 0.0f);
    setParameter (processor, "subEngineMix", 0.0f);
    setParameter (processor, "oversample", (float) state.range (0));
    state.SetLabel (juce::String ("oversample order " + juce::String (state.range (0))).toStdString());
    runProcessor (state, processor);
}
BENCHMARK (BM_ChainModules)->DenseRange (0, 3)->Unit (benchmark::kMicrosecond);

/** A module alone at mix 100 with one setting thrown between its extremes every block, as a
    host's step automation might: what following a moved setting costs (Balance's tilt and pivot
    glide with its shelves redesigned every sample, Excite's stages follow the moving boost), at
    1x and 8x oversampling. */
void BM_SettingMovedEveryBlock (benchmark::State& state)
{
    struct Moved
    {
        const char *module, *setting;
        float low, high;
    };
    static constexpr Moved moved[] = {
        {"balance", "balanceTilt", -100.0f, 100.0f},
        {"balance", "balanceFreq", 50.0f, 7000.0f},
        {"loBand", "loBandFreq", 30.0f, 500.0f},
        {"excite", "exciteAmount", 0.0f, 100.0f},
    };
    const auto& m = moved[state.range (0)];
    state.SetLabel (std::string (m.setting) + ", oversample order " + std::to_string (state.range (1)));

    QLMorvaneBassBoosterAudioProcessor processor;
    setParameter (processor, juce::String (m.module) + "Mix", 100.0f);
    setParameter (processor, "oversample", (float) state.range (1));
    bool high = false;
    runProcessor (state, processor,
                  [&]
                  {
                      high = ! high;
                      setParameter (processor, m.setting, high ? m.high : m.low);
                  });
}
BENCHMARK (BM_SettingMovedEveryBlock)->ArgsProduct ({{0, 1, 2, 3}, {0, 3}})->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
