// The two parallel generators alone, % of one core at 48 kHz stereo in host blocks of 512, at
// oversampling off and 4x: the Bass Stack, its two Rubber Band stretchers driven bare on the
// same signal (the floor the module's own work is measured against), and the Sub Engine.

#include "dsp/generators/BassStackModule.h"
#include "dsp/generators/SubEngineModule.h"

#include <benchmark/benchmark.h>
#include <rubberband/RubberBandStretcher.h>

namespace
{
constexpr double hostRate = 48000.0;
constexpr int hostBlock = 512;

/** Ten seconds of a bass tone plus a little noise at the oversampled rate, stereo. */
juce::AudioBuffer<float> makeSignal (double rate, double toneHz)
{
    juce::AudioBuffer<float> signal (2, (int) rate * 10);
    juce::Random random (7);
    for (int i = 0; i < signal.getNumSamples(); ++i)
    {
        const float tone = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * toneHz * i / rate);
        for (int c = 0; c < 2; ++c)
            signal.setSample (c, i, tone + 0.05f * (random.nextFloat() * 2.0f - 1.0f));
    }
    return signal;
}

/** Runs step (block) over consecutive blocks of the signal and reports the real-time share. */
template <typename Step>
void runBlocks (benchmark::State& state, int factor, double toneHz, Step&& step)
{
    const int block = hostBlock * factor;
    const auto signal = makeSignal (hostRate * factor, toneHz);
    juce::AudioBuffer<float> buffer (2, block);
    int position = 0;

    auto next = [&]
    {
        if (position + block > signal.getNumSamples())
            position = 0;
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, signal, c, position, block);
        position += block;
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
    runBlocks (state, factor, 55.0,
               [&] (juce::AudioBuffer<float>& buffer) { module.process (buffer, buffer.getNumSamples()); });
}
BENCHMARK (BM_BassStackAlone)->Arg (1)->Arg (4)->Unit (benchmark::kMicrosecond);

/** The same two stretchers as the Bass Stack's, fed in the pieces they ask for, output drained. */
void BM_BassStackStretchersBare (benchmark::State& state)
{
    const int factor = (int) state.range (0);
    const int rate = (int) hostRate * factor;
    const auto options = FastRubberBandPitchShifter::optionsFor (false, rate);
    std::vector<std::unique_ptr<RubberBand::RubberBandStretcher>> stretchers;
    for (const double scale : {0.5, 0.25})
    {
        stretchers.push_back (std::make_unique<RubberBand::RubberBandStretcher> ((size_t) rate, 2, options, 1.0, 1.0));
        stretchers.back()->setPitchScale (scale);
        stretchers.back()->setMaxProcessSize (2048);
    }

    juce::AudioBuffer<float> drain (2, 2048);
    runBlocks (state, factor, 55.0,
               [&] (juce::AudioBuffer<float>& buffer)
               {
                   for (auto& s : stretchers)
                   {
                       const int n = buffer.getNumSamples();
                       for (int fed = 0; fed < n;)
                       {
                           const int piece =
                               juce::jlimit (1, juce::jmin (2048, n - fed), (int) s->getSamplesRequired());
                           const float* in[] = {buffer.getReadPointer (0, fed), buffer.getReadPointer (1, fed)};
                           s->process (in, (size_t) piece, false);
                           fed += piece;
                           for (int available = s->available(); available > 0; available = s->available())
                               s->retrieve (drain.getArrayOfWritePointers(), (size_t) juce::jmin (available, 2048));
                       }
                   }
               });
}
BENCHMARK (BM_BassStackStretchersBare)->Arg (1)->Arg (4)->Unit (benchmark::kMicrosecond);

void BM_SubEngineAlone (benchmark::State& state)
{
    const int factor = (int) state.range (0);
    SubEngineModule module;
    module.setMix (100.0f);
    module.prepare ({hostRate * factor, (juce::uint32) (hostBlock * factor), 2});
    // 110 Hz locks a note, so detection and the oscillator both run.
    runBlocks (state, factor, 110.0,
               [&] (juce::AudioBuffer<float>& buffer) { module.process (buffer, buffer.getNumSamples()); });
}
BENCHMARK (BM_SubEngineAlone)->Arg (1)->Arg (4)->Unit (benchmark::kMicrosecond);
} // namespace
