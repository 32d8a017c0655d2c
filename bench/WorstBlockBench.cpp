// The slowest block decides whether audio drops out, not the average: blocks of 64 samples at
// 48 kHz with every module on, each timed alone. worst_block_pct is the slowest block's time as
// a percentage of its real-time budget (64 / 48000 s); p999_block_pct (the block only one in a
// thousand exceeds) and mean_block_pct show how much of it is a rare outlier.

#include "BenchSettings.h"
#include "bench/BenchSignal.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 64;

void BM_WorstBlock64 (benchmark::State& state)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    for (const auto* prefix : bench_settings::modulePrefixes)
        bench_settings::setParameter (processor, juce::String (prefix) + "Mix", 100.0f);
    bench_settings::setParameter (processor, "oversample", (float) state.range (0));
    state.SetLabel ("oversample order " + std::to_string (state.range (0)));

    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    static const auto signal = bench_signal::makeBassLine (sampleRate);
    bench_signal::BlockSource source (signal);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    auto fill = [&] { source.next (buffer, blockSize); };

    // Past the first calls (Rubber Band's set-up, cold caches), which a host meets only once.
    for (int warm = 0; warm < 200; ++warm)
    {
        fill();
        processor.processBlock (buffer, midi);
    }

    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    times.reserve ((size_t) state.max_iterations);
    for (auto _ : state)
    {
        state.PauseTiming();
        fill();
        state.ResumeTiming();

        const auto start = Clock::now();
        processor.processBlock (buffer, midi);
        const double seconds = std::chrono::duration<double> (Clock::now() - start).count();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));

        times.push_back (seconds);
    }

    if (times.empty())
        return;
    const double budget = blockSize / sampleRate;
    const double mean = std::accumulate (times.begin(), times.end(), 0.0) / (double) times.size();
    std::sort (times.begin(), times.end());
    state.counters["worst_block_pct"] = 100.0 * times.back() / budget;
    state.counters["p999_block_pct"] = 100.0 * times[(times.size() * 999) / 1000] / budget;
    state.counters["mean_block_pct"] = 100.0 * mean / budget;
}
BENCHMARK (BM_WorstBlock64)->Arg (0)->Arg (3)->Iterations (20000)->Unit (benchmark::kMicrosecond);
} // namespace
