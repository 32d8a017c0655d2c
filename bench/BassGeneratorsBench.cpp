// The two parallel generators alone, % of one core at 48 kHz stereo in host blocks of 512, at
// oversampling off and 4x, on the bass line of BenchSignal.h: the Bass Stack, its two Rubber Band
// stretchers driven bare on the same signal (the floor the module's own work is measured
// against), the ratio of the two timed block by block in one run, the Bass Stack's preparation
// at every oversampling and quality, and the Sub Engine.

#include "bench/BenchSignal.h"
#include "dsp/generators/BassStackModule.h"
#include "dsp/generators/SubEngineModule.h"

#include <chrono>

#include <benchmark/benchmark.h>
#include <rubberband/RubberBandStretcher.h>

namespace
{
constexpr double hostRate = 48000.0;
constexpr int hostBlock = 512;

/** Runs step (block) over consecutive blocks of the signal and reports the real-time share. */
template <typename Step>
void runBlocks (benchmark::State& state, int factor, Step&& step)
{
    const int block = hostBlock * factor;
    const auto signal = bench_signal::makeBassLine (hostRate * factor);
    bench_signal::BlockSource source (signal);
    juce::AudioBuffer<float> buffer (2, block);

    auto next = [&]
    {
        source.next (buffer, block);
        step (buffer);
    };

    for (int warm = 0; warm < 50; ++warm)
        next();
    for (auto _ : state)
    {
        next();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const double audioSeconds = (double) state.iterations() * hostBlock / hostRate;
    state.counters["core_pct"] =
        benchmark::Counter (audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel ("oversampling x" + std::to_string (factor));
}

void BM_BassStackAlone (benchmark::State& state)
{
    const int factor = (int) state.range (0);
    BassStackModule module;
    module.setMix (100.0f);
    module.setOctave (2.0f);
    module.prepare ({hostRate * factor, (juce::uint32) (hostBlock * factor), 2});
    runBlocks (state, factor,
               [&] (juce::AudioBuffer<float>& buffer) { module.process (buffer, buffer.getNumSamples()); });
}
BENCHMARK (BM_BassStackAlone)->Arg (1)->Arg (4)->Unit (benchmark::kMicrosecond);

/** The same two stretchers as the Bass Stack's, fed in the pieces they ask for, output drained. */
class BareStretchers
{
public:
    explicit BareStretchers (int rate)
    {
        const auto options = FastRubberBandPitchShifter::optionsFor (false, rate);
        for (const double scale : {0.5, 0.25})
        {
            stretchers.push_back (
                std::make_unique<RubberBand::RubberBandStretcher> ((size_t) rate, 2, options, 1.0, 1.0));
            stretchers.back()->setPitchScale (scale);
            stretchers.back()->setMaxProcessSize (2048);
        }
    }

    void process (const juce::AudioBuffer<float>& buffer)
    {
        for (auto& s : stretchers)
        {
            const int n = buffer.getNumSamples();
            for (int fed = 0; fed < n;)
            {
                const int piece = juce::jlimit (1, juce::jmin (2048, n - fed), (int) s->getSamplesRequired());
                const float* in[] = {buffer.getReadPointer (0, fed), buffer.getReadPointer (1, fed)};
                s->process (in, (size_t) piece, false);
                fed += piece;
                for (int available = s->available(); available > 0; available = s->available())
                    s->retrieve (drain.getArrayOfWritePointers(), (size_t) juce::jmin (available, 2048));
            }
        }
    }

private:
    std::vector<std::unique_ptr<RubberBand::RubberBandStretcher>> stretchers;
    juce::AudioBuffer<float> drain{2, 2048};
};

void BM_BassStackStretchersBare (benchmark::State& state)
{
    const int factor = (int) state.range (0);
    BareStretchers bare ((int) hostRate * factor);
    runBlocks (state, factor, [&] (juce::AudioBuffer<float>& buffer) { bare.process (buffer); });
}
BENCHMARK (BM_BassStackStretchersBare)->Arg (1)->Arg (4)->Unit (benchmark::kMicrosecond);

/** The module and its bare stretchers on the same blocks, timed alternately block by block, so
    the load of a shared machine falls on both alike: module_over_bare is the goal's ratio. */
void BM_BassStackOverBareStretchers (benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const int factor = (int) state.range (0);
    BassStackModule module;
    module.setMix (100.0f);
    module.setOctave (2.0f);
    module.prepare ({hostRate * factor, (juce::uint32) (hostBlock * factor), 2});
    BareStretchers bare ((int) hostRate * factor);

    juce::AudioBuffer<float> copy (2, hostBlock * factor);
    double moduleSeconds = 0.0, bareSeconds = 0.0;
    runBlocks (state, factor,
               [&] (juce::AudioBuffer<float>& buffer)
               {
                   copy.makeCopyOf (buffer, true);
                   const auto start = Clock::now();
                   bare.process (copy);
                   const auto middle = Clock::now();
                   module.process (buffer, buffer.getNumSamples());
                   const auto end = Clock::now();
                   bareSeconds += std::chrono::duration<double> (middle - start).count();
                   moduleSeconds += std::chrono::duration<double> (end - middle).count();
               });
    state.counters["module_over_bare"] = bareSeconds > 0.0 ? moduleSeconds / bareSeconds : 0.0;
    // The module's own share; the iteration time holds both.
    state.counters["core_pct"] = 100.0 * moduleSeconds / ((double) state.iterations() * hostBlock / hostRate);
}
BENCHMARK (BM_BassStackOverBareStretchers)->Arg (1)->Arg (4)->Unit (benchmark::kMicrosecond);

/** What a host waits for when it prepares the plug-in (on the message thread, or as playback
    starts): both shifters rebuilt at the oversampled rate, stereo, at a host rate, oversampling
    factor and quality ("Fast" 0, "High" 1). */
void BM_BassStackPrepare (benchmark::State& state)
{
    const double rate = (double) state.range (0) * (double) state.range (1);
    BassStackModule module;
    module.quality.store ((int) state.range (2));
    for (auto _ : state)
        module.prepare ({rate, (juce::uint32) (hostBlock * state.range (1)), 2});
    state.SetLabel (std::to_string (state.range (0)) + " Hz x" + std::to_string (state.range (1)) +
                    (state.range (2) != 0 ? " High" : " Fast"));
}
BENCHMARK (BM_BassStackPrepare)
    ->ArgsProduct ({{48000}, {1, 2, 4, 8}, {0, 1}})
    ->Args ({22050, 1, 1})
    ->Args ({44100, 8, 1})
    ->Unit (benchmark::kMillisecond);

void BM_SubEngineAlone (benchmark::State& state)
{
    const int factor = (int) state.range (0);
    SubEngineModule module;
    module.setMix (100.0f);
    module.prepare ({hostRate * factor, (juce::uint32) (hostBlock * factor), 2});
    // The bass line's notes lock, so detection and the oscillator both run.
    runBlocks (state, factor,
               [&] (juce::AudioBuffer<float>& buffer) { module.process (buffer, buffer.getNumSamples()); });
}
BENCHMARK (BM_SubEngineAlone)->Arg (1)->Arg (4)->Unit (benchmark::kMicrosecond);
} // namespace
