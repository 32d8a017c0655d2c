// Sound that starts right after a preparation: a bounce that starts on a note, a host that
// prepares as playback starts, a change of "oversample" or quality while a bass line plays. The
// Bass Stack's layers must come in at the level they keep, at every rate, oversampling, octave
// mode and quality.
#include "TestHelpers.h"

#include "dsp/generators/BassStackModule.h"

using namespace testing_helpers;

namespace
{
constexpr double toneHz = 100.0;
constexpr float toneLevel = 0.5f;

/** The oversampling factor the processor runs at: halved while the oversampled rate would
    exceed 384 kHz. */
int factorFor (double hostRate, int order)
{
    int factor = 1 << order;
    while (factor > 1 && hostRate * factor > 384000.0)
        factor /= 2;
    return factor;
}

using StartCase = std::tuple<double, int, int, bool>; // host rate, "oversample", octave, "High"

std::string startCaseName (const ::testing::TestParamInfo<StartCase>& caseInfo)
{
    const auto [hostRate, order, octave, high] = caseInfo.param;
    const char* octaves[] = {"OctaveMinus1", "OctaveMinus2", "BothOctaves"};
    return test_names::rate (hostRate) + test_names::oversampling (order) + octaves[octave] +
           (high ? "HighQuality" : "FastQuality");
}
} // namespace

class BassStackStartTest : public ::testing::TestWithParam<StartCase>
{
};

// A 100 Hz sine at 0.5 from the first sample after preparation, through the Bass Stack at the
// rate the processor runs it (host rate times the oversampling factor) and in its blocks. The
// first second, where the layers come in, peaks no higher than 1.5 times the second after it;
// and that steady layer is there and no louder than 1.5 times the tone per layer.
TEST_P (BassStackStartTest, FirstSecondStaysNearTheSteadyLevel)
{
    const auto [hostRate, order, octave, high] = GetParam();
    const int factor = factorFor (hostRate, order);
    const double rate = hostRate * factor;
    const int block = 512 * factor;

    BassStackModule module;
    module.quality.store (high ? 1 : 0);
    module.setOctave ((float) octave);
    module.setMix (100.0f);
    prepareModule (module, rate, block, 1);

    const int second = (int) rate;
    const auto output = runGenerator (module, bufferFrom (sine (toneHz, rate, 2 * second, toneLevel), 1), block);
    ASSERT_TRUE (allFiniteAndNormal (output));

    const double first = output.getMagnitude (0, 0, second);
    const double steady = output.getMagnitude (0, second, second);
    const int layers = octave == 2 ? 2 : 1;
    EXPECT_LE (first, 1.5 * steady) << "first second " << first << ", steady " << steady;
    EXPECT_GT (steady, 0.1) << "the layer is missing";
    EXPECT_LE (steady, 1.5 * toneLevel * layers) << "the steady layer bursts";
}

INSTANTIATE_TEST_SUITE_P (Settings, BassStackStartTest,
                          ::testing::Combine (::testing::Values (22050.0, 44100.0, 48000.0, 96000.0),
                                              ::testing::Range (0, 4), ::testing::Range (0, 3), ::testing::Bool()),
                          startCaseName);

namespace
{
/** A stereo processor at a host rate with the Bass Stack at mix 100 over the dry signal, "High"
    quality, an octave mode and an oversampling order, prepared by the host once the settings
    are in. */
std::unique_ptr<QLMorvaneBassBoosterAudioProcessor> makeBassStackProcessor (double hostRate, int order, int octave)
{
    auto processor = makePreparedProcessor (hostRate, 512);
    setParameter (*processor, ParameterIds::bassStackMix, 100.0f);
    setParameter (*processor, ParameterIds::bassStackOct, (float) octave);
    setParameter (*processor, ParameterIds::bassStackQuality, 1.0f);
    setParameter (*processor, ParameterIds::oversample, (float) order);
    processor->handleUpdateNowIfNeeded();
    processor->prepareToPlay (hostRate, 512);
    return processor;
}

/** Continues a sine of the tone from sample `start` on, in both channels. */
juce::AudioBuffer<float> toneBlock (double rate, int start, int numSamples)
{
    return bufferFrom (sine (toneHz, rate, numSamples, toneLevel, 2.0 * pi * toneHz * start / rate), 2);
}
} // namespace

struct PluginStartCase
{
    double hostRate;
    int order;
};

namespace
{
std::string pluginStartCaseName (const ::testing::TestParamInfo<PluginStartCase>& caseInfo)
{
    return test_names::rate (caseInfo.param.hostRate) + test_names::oversampling (caseInfo.param.order);
}
} // namespace

class BassStackStartThroughPluginTest : public ::testing::TestWithParam<PluginStartCase>
{
};

// The cases a musician met through the built plug-in, two octaves down at "High": the output
// (dry and layer) in the first second after the host's preparation peaks no higher than 1.5
// times the second after it.
TEST_P (BassStackStartThroughPluginTest, FirstSecondStaysNearTheSteadyLevel)
{
    const auto [hostRate, order] = GetParam();
    auto processor = makeBassStackProcessor (hostRate, order, 1);
    ASSERT_EQ (processor->getOversamplingFactor(), factorFor (hostRate, order));

    const int second = (int) hostRate;
    const auto output = processInBlocks (*processor, toneBlock (hostRate, 0, 2 * second), 512);
    ASSERT_TRUE (allFiniteAndNormal (output));

    const double first = output.getMagnitude (0, 0, second);
    const double steady = output.getMagnitude (0, second, second);
    EXPECT_LE (first, 1.5 * steady) << "first second " << first << ", steady " << steady;
    EXPECT_GT (steady, toneLevel);
}

INSTANTIATE_TEST_SUITE_P (RatesAndOversampling, BassStackStartThroughPluginTest,
                          ::testing::Values (PluginStartCase{48000.0, 0}, PluginStartCase{48000.0, 1},
                                             PluginStartCase{48000.0, 2}, PluginStartCase{48000.0, 3},
                                             PluginStartCase{44100.0, 2}, PluginStartCase{44100.0, 3},
                                             PluginStartCase{96000.0, 1}, PluginStartCase{22050.0, 0}),
                          pluginStartCaseName);

// A bass line plays through the Bass Stack at "-2", "High", without oversampling; the musician
// switches "oversample" to 8x, which the processor re-prepares for on the message thread while
// the host keeps calling. No sample after the switch rises above 1.5 times the level the output
// then settles at.
TEST (BassStackStart, SwitchingToEightTimesOversamplingWhilePlayingDoesNotBurst)
{
    constexpr double hostRate = 48000.0;
    auto processor = makeBassStackProcessor (hostRate, 0, 1);
    const int second = (int) hostRate;

    const auto before = processInBlocks (*processor, toneBlock (hostRate, 0, 2 * second), 512);
    ASSERT_TRUE (allFiniteAndNormal (before));

    setParameter (*processor, ParameterIds::oversample, 3.0f);
    ASSERT_TRUE (processor->isUpdatePending());
    processor->handleUpdateNowIfNeeded();
    ASSERT_EQ (processor->getOversamplingFactor(), 8);

    const auto after = processInBlocks (*processor, toneBlock (hostRate, 2 * second, 2 * second), 512);
    ASSERT_TRUE (allFiniteAndNormal (after));

    const double settled = after.getMagnitude (0, second, second);
    EXPECT_GT (settled, toneLevel);
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_LE (after.getMagnitude (channel, 0, after.getNumSamples()), 1.5 * settled) << "channel " << channel;
}
