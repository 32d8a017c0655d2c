/*
 * Runs the whole processor with one parallel generator soloed, for pairs of host rate and
 * oversampling order, and measures what reaches the output. Each test builds its processor through
 * makeSoloProcessor, checks the factor, pushes a known signal through in 512-sample blocks, then
 * reads levels at chosen frequencies. Values the generators count at the oversampled rate are
 * divided by the factor before they meet host-rate sample counts.
 */
#include "TestHelpers.h"

using namespace testing_helpers;

namespace
{
/** A processor with one of the parallel generators soloed at mix 100, at an oversampling order. */
std::unique_ptr<QLMorvaneBassBoosterAudioProcessor> makeSoloProcessor (double rate, const juce::String& prefix,
                                                                       int order)
{
    auto processor = makePreparedProcessor (rate, 512);
    setParameter (*processor, prefix + "Mix", 100.0f);
    setParameter (*processor, prefix + "Solo", 1.0f);
    setParameter (*processor, ParameterIds::oversample, (float) order);
    // The oversampling order is set after makePreparedProcessor has already prepared once, so a
    // second preparation follows; the tests then expect the factor to match the order.
    processor->prepareToPlay (rate, 512);
    return processor;
}
} // namespace

struct PluginCase
{
    double rate;
    // An exponent, not a factor: 0 runs at the host rate and 3 runs at eight times it.
    int order;
};

namespace
{
std::string pluginCaseName (const ::testing::TestParamInfo<PluginCase>& info)
{
    return test_names::rate (info.param.rate) + test_names::oversampling (info.param.order);
}
} // namespace

class BassStackThroughPluginTest : public ::testing::TestWithParam<PluginCase>
{
};

// Through the whole plug-in the layer comes out after the reported latency, at most the
// stretchers' own stated in-stream delay later, and an octave below.
TEST_P (BassStackThroughPluginTest, LayerArrivesNearTheReportedLatency)
{
    const auto [rate, order] = GetParam();
    auto processor = makeSoloProcessor (rate, "bassStack", order);
    const int factor = processor->getOversamplingFactor();
    ASSERT_EQ (factor, 1 << order);

    const int latency = processor->getLatencySamples();
    const auto* longer = processor->bassStack.getShifter (1);
    ASSERT_NE (longer, nullptr);
    // The stack counts its latency in oversampled samples, hence the division. What remains of the
    // reported figure must be the oversampler's own delay, and zero at factor 1, where the
    // oversampler is not touched.
    EXPECT_EQ (latency - processor->bassStack.latencySamples / factor,
               factor > 1 ? (int) processor->oversampling->getLatencyInSamples() : 0);

    const int total = (int) rate * 3;
    const auto note = bassNoteBump (rate, total);

    const auto output = processInBlocks (*processor, bufferFrom (note, 2), 512);
    ASSERT_TRUE (allFiniteAndNormal (output));

    const auto out = channelOf (output, 0);
    const double arrival = energyCentroid (out) - energyCentroid (note);
    const double streamDelay = (double) (longer->getStartDelay() - longer->getStartPad()) / factor;
    EXPECT_GT (arrival, 0.95 * latency);
    EXPECT_LT (arrival, latency + streamDelay);

    // Octave 0 and no dry signal: 55 Hz is there, and 880 Hz (the input's top harmonic, whose
    // layer would need 1760 Hz in the input) is not.
    const auto around = channelOf (output, 0, (int) (rate + arrival) - (int) rate / 20, (int) rate / 10);
    // The window is a tenth of a second, 4800 samples at 48 kHz, centred one second plus the
    // measured arrival into the output, so it moves with the layer's delay.
    const double at55 = amplitudeAt (around, 55.0, rate);
    EXPECT_GT (at55, 0.05);
    EXPECT_LT (amplitudeAt (around, 880.0, rate), 0.1 * at55);
}

INSTANTIATE_TEST_SUITE_P (RatesAndOversampling, BassStackThroughPluginTest,
                          ::testing::Values (PluginCase{44100.0, 0}, PluginCase{48000.0, 0}, PluginCase{48000.0, 1},
                                             PluginCase{48000.0, 2}, PluginCase{44100.0, 3}),
                          pluginCaseName);

class SubEngineThroughPluginTest : public ::testing::TestWithParam<PluginCase>
{
};

TEST_P (SubEngineThroughPluginTest, PlaysTheFoldedNoteAtEveryOversampling)
{
    const auto [rate, order] = GetParam();
    auto processor = makeSoloProcessor (rate, "subEngine", order);
    ASSERT_EQ (processor->getOversamplingFactor(), 1 << order);

    const auto output = processInBlocks (*processor, bufferFrom (sine (98.0, rate, (int) rate * 2, 0.5f), 2), 512);
    ASSERT_TRUE (allFiniteAndNormal (output));

    // Only the second second is measured, which leaves the first for latency and glide to pass.
    const auto late = channelOf (output, 0, (int) rate, (int) rate);
    const double at49 = amplitudeAt (late, 48.9994, rate);
    EXPECT_NEAR (at49, 1.0, 0.05);
    EXPECT_LT (amplitudeAt (late, 98.0, rate), 0.01);
    // The target is a tempered note, not exactly half the input: 38 semitones below 440 Hz is
    // 48.9994 Hz, against 98 / 2 = 49.
    EXPECT_FLOAT_EQ (processor->subEngine.getGlideTarget(), 440.0f * std::pow (2.0f, -38.0f / 12.0f));
}

INSTANTIATE_TEST_SUITE_P (RatesAndOversampling, SubEngineThroughPluginTest,
                          ::testing::Values (PluginCase{44100.0, 0}, PluginCase{48000.0, 0}, PluginCase{48000.0, 1},
                                             PluginCase{48000.0, 2}, PluginCase{48000.0, 3}, PluginCase{44100.0, 3}),
                          pluginCaseName);
