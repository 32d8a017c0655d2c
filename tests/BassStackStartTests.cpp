// Sound that starts right after a preparation: a bounce that starts on a note, a host that
// prepares as playback starts, a change of "oversample" or quality while a bass line or drums
// play. The Bass Stack's layers must come in at the level they keep, at every rate, oversampling,
// octave mode and quality, for tones and for broadband sound.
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

struct LayersRun
{
    juce::AudioBuffer<float> output;
    int second = 0; // samples per second at the Bass Stack's rate
    int latency = 0;
};

/** A mono Bass Stack at mix 100 in an octave mode and quality, at the rate the processor runs it
    for a host rate and "oversample" choice (host rate times the factor) and in its blocks, fed
    the signal that makeSignal (rate, latency) returns. */
template <typename MakeSignal>
LayersRun runLayers (double hostRate, int order, int octave, bool high, MakeSignal&& makeSignal)
{
    const int factor = factorFor (hostRate, order);
    const double rate = hostRate * factor;
    const int block = 512 * factor;

    BassStackModule module;
    module.quality.store (high ? 1 : 0);
    module.setOctave ((float) octave);
    module.setMix (100.0f);
    prepareModule (module, rate, block, 1);

    LayersRun run;
    run.second = (int) rate;
    run.latency = module.latencySamples;
    run.output = runGenerator (module, bufferFrom (makeSignal (rate, run.latency), 1), block);
    return run;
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
    const auto run = runLayers (hostRate, order, octave, high,
                                [] (double rate, int) { return sine (toneHz, rate, 2 * (int) rate, toneLevel); });
    const auto& output = run.output;
    const int second = run.second;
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
/** Full-scale white noise from a fixed seed, or the second input: the tone at 0.5 with the
    noise at 0.3 over it. */
std::vector<float> broadband (double rate, int numSamples, bool withTone)
{
    juce::Random random (17);
    auto signal = withTone ? sine (toneHz, rate, numSamples, toneLevel) : std::vector<float> ((size_t) numSamples);
    for (auto& v : signal)
        v += (withTone ? 0.3f : 1.0f) * (2.0f * random.nextFloat() - 1.0f);
    return signal;
}

using BroadbandCase = std::tuple<double, int, int, bool, bool>; // host rate, "oversample", octave, "High", tone

/** "Minus2FastNoise": the octave mode, quality and input of a broadband case's name. */
std::string broadbandSettingsName (int octave, bool high, bool withTone)
{
    const char* octaves[] = {"Minus1", "Minus2", "Both"};
    return std::string (octaves[octave]) + (high ? "High" : "Fast") + (withTone ? "ToneAndNoise" : "Noise");
}

std::string broadbandCaseName (const ::testing::TestParamInfo<BroadbandCase>& caseInfo)
{
    const auto [hostRate, order, octave, high, withTone] = caseInfo.param;
    return test_names::rate (hostRate) + test_names::oversampling (order) +
           broadbandSettingsName (octave, high, withTone);
}
} // namespace

class BassStackBroadbandStartTest : public ::testing::TestWithParam<BroadbandCase>
{
};

// Broadband sound from the first sample after preparation, as when a change of "oversample" or
// quality re-prepares while drums or a distorted bass play, through the Bass Stack at the rate
// the processor runs it: the layers' first half second after the latency peaks no higher than
// 1.5 times their peak from second 1 to second 2 (to second 4 the table takes over two minutes).
// Before the mend "-2" clicked there for a few samples in "Fast" and in "High" from 32 to 96 kHz,
// up to 6.7 times that level on the noise and 4.4 times on the tone with noise, and "-1" up to
// 2.3 times above 300 kHz.
TEST_P (BassStackBroadbandStartTest, FirstHalfSecondStaysNearTheRest)
{
    const auto [hostRate, order, octave, high, withTone] = GetParam();
    const auto run = runLayers (hostRate, order, octave, high,
                                [withTone = withTone] (double rate, int latency)
                                { return broadband (rate, latency + 2 * (int) rate, withTone); });
    const auto& output = run.output;
    const int latency = run.latency, second = run.second;
    ASSERT_TRUE (allFiniteAndNormal (output));

    const double first = output.getMagnitude (0, latency, second / 2);
    const double rest = output.getMagnitude (0, latency + second, second);
    EXPECT_LE (first, 1.5 * rest) << "first half second " << first << ", seconds 1 to 2 " << rest;
    EXPECT_GT (rest, withTone ? 0.2 : 0.5) << "the layer is missing";
}

INSTANTIATE_TEST_SUITE_P (Settings, BassStackBroadbandStartTest,
                          ::testing::Combine (::testing::Values (44100.0, 48000.0, 96000.0, 192000.0),
                                              ::testing::Range (0, 4), ::testing::Range (0, 3), ::testing::Bool(),
                                              ::testing::Bool()),
                          broadbandCaseName);

namespace
{
/** A stereo processor at a host rate with the Bass Stack at mix 100 over the dry signal, a
    quality ("High" unless told), an octave mode and an oversampling order, prepared by the host
    once the settings are in. */
std::unique_ptr<QLMorvaneBassBoosterAudioProcessor> makeBassStackProcessor (double hostRate, int order, int octave,
                                                                            bool high = true)
{
    auto processor = makePreparedProcessor (hostRate, 512);
    setParameter (*processor, ParameterIds::bassStackMix, 100.0f);
    setParameter (*processor, ParameterIds::bassStackOct, (float) octave);
    setParameter (*processor, ParameterIds::bassStackQuality, high ? 1.0f : 0.0f);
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

struct PluginBroadbandCase
{
    double hostRate;
    int order, octave;
    bool high;
    float globalMix;
    bool withTone;
};

class BassStackBroadbandThroughPluginTest : public ::testing::TestWithParam<PluginBroadbandCase>
{
};

// The cases measured through the built plug-in, the Bass Stack soloed at mix 100: the output's
// first half second after the latency against seconds 1 to 4. Before the mend: 6.43 against
// 1.59, 3.25 against 1.58 ("-1 & -2", global mix 50), 7.93 against 1.82 (192 kHz), 2.32 against
// 0.94 (the tone with noise) and 4.04 against 1.68 ("High" with 2x).
TEST_P (BassStackBroadbandThroughPluginTest, FirstHalfSecondStaysNearTheRest)
{
    const auto c = GetParam();
    auto processor = makeBassStackProcessor (c.hostRate, c.order, c.octave, c.high);
    setParameter (*processor, ParameterIds::bassStackSolo, 1.0f);
    setParameter (*processor, ParameterIds::mix, c.globalMix);

    const int latency = processor->getLatencySamples();
    const int second = (int) c.hostRate;
    const auto output =
        processInBlocks (*processor, bufferFrom (broadband (c.hostRate, latency + 4 * second, c.withTone), 2), 512);
    ASSERT_TRUE (allFiniteAndNormal (output));

    const double first = output.getMagnitude (0, latency, second / 2);
    const double rest = output.getMagnitude (0, latency + second, 3 * second);
    EXPECT_LE (first, 1.5 * rest) << "first half second " << first << ", seconds 1 to 4 " << rest;
    EXPECT_GT (rest, 0.5);
}

INSTANTIATE_TEST_SUITE_P (Measured, BassStackBroadbandThroughPluginTest,
                          ::testing::Values (PluginBroadbandCase{48000.0, 0, 1, false, 100.0f, false},
                                             PluginBroadbandCase{48000.0, 0, 2, false, 50.0f, false},
                                             PluginBroadbandCase{192000.0, 0, 1, false, 100.0f, false},
                                             PluginBroadbandCase{48000.0, 0, 1, false, 100.0f, true},
                                             PluginBroadbandCase{48000.0, 1, 1, true, 100.0f, false}),
                          [] (const ::testing::TestParamInfo<PluginBroadbandCase>& caseInfo)
                          {
                              const auto& c = caseInfo.param;
                              return test_names::rate (c.hostRate) + test_names::oversampling (c.order) +
                                     (c.globalMix < 100.0f ? "HalfMix" : "") +
                                     broadbandSettingsName (c.octave, c.high, c.withTone);
                          });
