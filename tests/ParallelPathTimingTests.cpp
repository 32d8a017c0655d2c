// When the parallel layers arrive through the whole processor, at every oversampling setting.
// A plucked note goes through the plug-in with one generator soloed; the result must be exactly
// what the generator alone makes of the note when it gets it as the processor promises: the
// signal oversampled as the processor oversamples it, held back for the Sub Engine by the
// Bass Stack's latency (the part of the reported latency that is not the oversampler's), run
// through the module, brought down again and DC-blocked. Any other delay on a layer's path
// moves the layer against the main signal and fails it. With the layer on and not soloed, the
// dry copy and the main path must cancel at half mix with the phase flipped, leaving the layer.
// The Sub Engine's layer runs in a host's small blocks too, where the oversampler and the delays
// see many blocks for each of the detector's checks.

#include "TestHelpers.h"

#include "dsp/generators/BassStackModule.h"
#include "dsp/generators/SubEngineModule.h"

using namespace testing_helpers;

namespace
{
constexpr double hostRate = 48000.0;

/** A bright plucked A2: sixteen harmonics (amplitudes 1/k) struck at once, dying away with a
    time constant of 0.3 s. */
std::vector<float> pluckedA2 (int numSamples, int onset)
{
    std::vector<float> signal ((size_t) numSamples, 0.0f);
    for (int i = onset; i < numSamples; ++i)
    {
        const double t = (double) (i - onset) / hostRate;
        double v = 0.0;
        for (int k = 1; k <= 16; ++k)
            v += std::sin (2.0 * pi * 110.0 * k * t) / k;
        signal[(size_t) i] = (float) (0.15 * v * std::exp (-t / 0.3));
    }
    return signal;
}

/** The 5 Hz DC blocker at the end of the processor's path. */
void dcBlock (std::vector<float>& x)
{
    const float r = std::exp (-31.415928f / (float) hostRate);
    float previousInput = 0.0f, previousOutput = 0.0f;
    for (auto& v : x)
    {
        previousOutput = r * previousOutput + (v - previousInput);
        previousInput = v;
        v = previousOutput;
    }
}

struct PathCase
{
    bool subEngine; // else the Bass Stack
    int oversample; // "oversample" choice index
    int blockSize;  // host block length
};

class ParallelPathTiming : public ::testing::TestWithParam<PathCase>
{
protected:
    std::unique_ptr<QLMorvaneBassBoosterAudioProcessor> makeProcessor (bool solo, float globalMix, bool phase) const
    {
        const auto prefix = juce::String (GetParam().subEngine ? "subEngine" : "bassStack");
        const int blockSize = GetParam().blockSize;
        auto processor = makePreparedProcessor (hostRate, blockSize);
        setParameter (*processor, prefix + "Mix", 100.0f);
        setParameter (*processor, prefix + "Solo", solo ? 1.0f : 0.0f);
        setParameter (*processor, "bassStackOct", 2.0f); // both layers, the shorter one realigned
        setParameter (*processor, "mix", globalMix);
        setParameter (*processor, "phase", phase ? 1.0f : 0.0f);
        setParameter (*processor, "oversample", (float) GetParam().oversample);
        processor->prepareToPlay (hostRate, blockSize);
        return processor;
    }

    /** The generator alone on the note, with nothing around it but the oversampler and the delay
        the reported latency leaves for it. */
    template <typename Module>
    std::vector<float> reference (Module& module, const std::vector<float>& note, int reportedLatency) const
    {
        const int order = GetParam().oversample, factor = 1 << order, blockSize = GetParam().blockSize;
        std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
        int oversamplerLatency = 0;
        if (order > 0)
        {
            // Integer latency, as the processor builds it, so the dry copy can line up exactly.
            oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
                2, (size_t) order, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, true);
            oversampler->initProcessing ((size_t) blockSize);
            oversampler->reset();
            oversamplerLatency = (int) oversampler->getLatencyInSamples();
        }
        // The Sub Engine's input waits for the rest of the reported latency, counted in samples of
        // the rate the modules run at; the Bass Stack's own latency is that rest.
        const int rest = (reportedLatency - oversamplerLatency) * factor;
        EXPECT_EQ (rest, processorBassStackLatency) << "the main path is not held back by a whole host sample count";
        const int pathDelay = GetParam().subEngine ? rest : 0;
        std::vector<std::vector<float>> delayRings (2, std::vector<float> ((size_t) juce::jmax (1, pathDelay), 0.0f));
        size_t ringPosition = 0;

        module.setMix (100.0f);
        if constexpr (std::is_same_v<Module, BassStackModule>)
            module.setOctave (2.0f);
        prepareModule (module, hostRate * factor, blockSize * factor, 2);

        auto host = bufferFrom (note, 2);
        for (int start = 0; start < host.getNumSamples(); start += blockSize)
        {
            juce::dsp::AudioBlock<float> block (host.getArrayOfWritePointers(), 2, (size_t) start, (size_t) blockSize);
            auto upBlock = oversampler != nullptr ? oversampler->processSamplesUp (block) : block;
            const int m = (int) upBlock.getNumSamples();
            float* channels[] = {upBlock.getChannelPointer (0), upBlock.getChannelPointer (1)};

            if (pathDelay > 0)
            {
                for (int i = 0; i < m; ++i, ringPosition = (ringPosition + 1) % (size_t) pathDelay)
                    for (int c = 0; c < 2; ++c)
                        std::swap (channels[c][i], delayRings[(size_t) c][ringPosition]);
            }

            juce::AudioBuffer<float> view (channels, 2, m);
            module.process (view, m);
            if (oversampler != nullptr)
                oversampler->processSamplesDown (block);
        }

        auto out = channelOf (host, 0);
        dcBlock (out);
        return out;
    }

    int processorBassStackLatency = 0;
};

// Soloed, the layer through the plug-in is the generator's own output on the note, sample for
// sample; with the phase flipped at half mix the dry copy cancels the main path, which carries
// the same note at the same time, and only half the layer is left.
TEST_P (ParallelPathTiming, LayerKeepsTimeWithTheMainPathAndTheDryCopy)
{
    const auto [subEngine, oversample, blockSize] = GetParam();
    auto soloed = makeProcessor (true, 100.0f, false);
    const int latency = soloed->getLatencySamples();
    const int factor = soloed->getOversamplingFactor();
    ASSERT_EQ (factor, 1 << oversample);
    processorBassStackLatency = soloed->bassStack.latencySamples;

    const int onset = 1000;
    const int total = ((onset + latency + (int) (0.6 * hostRate)) / blockSize + 1) * blockSize;
    const auto note = pluckedA2 (total, onset);
    const auto layer = channelOf (processInBlocks (*soloed, bufferFrom (note, 2), blockSize), 0);
    ASSERT_GT (rms (layer), 0.02) << "the layer is missing";

    std::vector<float> expected;
    if (subEngine)
    {
        SubEngineModule module;
        expected = reference (module, note, latency);
    }
    else
    {
        BassStackModule module;
        expected = reference (module, note, latency);
    }
    ASSERT_EQ (expected.size(), layer.size());

    for (size_t i = 0; i < layer.size(); ++i)
        ASSERT_NEAR (layer[i], expected[i], 1.0e-5f) << "sample " << i;

    // Heard as a musician hears it: the layer reaches half its peak level soon after the time the
    // host's compensation puts the note at, never before it. The envelope at each millisecond is
    // the RMS over the period of 55 Hz that ends there, so it cannot rise before the sound does.
    const int window = (int) (hostRate / 55.0), step = (int) (hostRate / 1000.0);
    std::vector<double> envelope;
    for (int end = window; end <= (int) layer.size(); end += step)
        envelope.push_back (rms (layer.data() + end - window, window));
    const double peak = *std::max_element (envelope.begin(), envelope.end());
    const auto half = std::find_if (envelope.begin(), envelope.end(), [peak] (double e) { return e >= 0.5 * peak; });
    const double halfLevelMs =
        ((double) (window + (half - envelope.begin()) * step) - (onset + latency)) * 1000.0 / hostRate;
    ::testing::Test::RecordProperty ("halfLevelAfterCompensatedOnsetMs", juce::String (halfLevelMs, 1).toStdString());
    EXPECT_GE (halfLevelMs, 0.0);
    EXPECT_LE (halfLevelMs, 30.0);

    // Not soloed, at half mix with the phase flipped: 0.5 dry - 0.5 (main + layer).
    auto mixed = makeProcessor (false, 50.0f, true);
    ASSERT_EQ (mixed->getLatencySamples(), latency);
    const auto cancelled = channelOf (processInBlocks (*mixed, bufferFrom (note, 2), blockSize), 0);
    std::vector<float> residual (cancelled.size());
    for (size_t i = 0; i < residual.size(); ++i)
        residual[i] = cancelled[i] + 0.5f * layer[i];
    const int from = onset + latency;
    const double noteLevel = rms (note.data() + onset, (int) note.size() - from);
    const double residualDb = toDb (rms (residual.data() + from, (int) residual.size() - from) / noteLevel);
    ::testing::Test::RecordProperty ("residualDb", juce::String (residualDb, 1).toStdString());
    EXPECT_LT (residualDb, -60.0);
}

INSTANTIATE_TEST_SUITE_P (LayersAndOversampling, ParallelPathTiming,
                          ::testing::Values (PathCase{false, 0, 512}, PathCase{false, 1, 512}, PathCase{false, 2, 512},
                                             PathCase{false, 3, 512}, PathCase{true, 0, 512}, PathCase{true, 1, 512},
                                             PathCase{true, 2, 512}, PathCase{true, 3, 512}, PathCase{true, 0, 32},
                                             PathCase{true, 1, 32}, PathCase{true, 2, 32}, PathCase{true, 3, 32}),
                          [] (const ::testing::TestParamInfo<PathCase>& testInfo)
                          {
                              const auto& c = testInfo.param;
                              return std::string (c.subEngine ? "SubEngine" : "BassStack") +
                                     test_names::oversampling (c.oversample) +
                                     (c.blockSize == 512 ? "" : "BlocksOf" + std::to_string (c.blockSize));
                          });
} // namespace
