// Opto Comp: its 2:1 curve, the fixed attack and programme-dependent release at several rates,
// the threshold glide, mono handling and a finite output right after every reset.

#include "DynamicsTestSupport.h"
#include "dsp/dynamics/OptoCompModule.h"

using namespace testing_helpers;
using namespace dynamics_testing;

namespace
{
constexpr double slope = 0.5; // ratio 2

void configure (OptoCompModule& module, float peak)
{
    module.setPeak (peak);
    module.setMix (100.0f);
}

//==============================================================================
struct SlopeCase
{
    float peak;
    double sampleRate;
};

class OptoCompSlope : public ::testing::TestWithParam<SlopeCase>
{
};

TEST_P (OptoCompSlope, TenDecibelsInGiveFiveOut)
{
    const auto [peak, rate] = GetParam();
    const double frequency = 1000.0;

    double levels[2]{};
    for (int k = 0; k < 2; ++k)
    {
        OptoCompModule module;
        configure (module, peak);
        prepareModule (module, rate, 512, 2);
        const auto amplitude = (float) std::pow (10.0, (-20.0 + 10.0 * k) / 20.0);
        const auto output = runModule (module, bufferFrom (sine (frequency, rate, (int) rate, amplitude), 2), 512);
        ASSERT_TRUE (allFiniteAndNormal (output));
        levels[k] = settledLevelDb (output, frequency, rate);
        EXPECT_LT (module.gainReductionDb.load(), -3.0f);
    }

    EXPECT_NEAR (levels[1] - levels[0], 10.0 * (1.0 - slope), 0.05) << "peak " << peak << " at " << rate;
}

INSTANTIATE_TEST_SUITE_P (PeaksAndRates, OptoCompSlope,
                          ::testing::Values (SlopeCase{100.0f, 44100.0}, SlopeCase{100.0f, 96000.0},
                                             SlopeCase{60.0f, 48000.0}, SlopeCase{150.0f, 192000.0}),
                          [] (const auto& caseInfo) {
                              return "Peak" + test_names::number (caseInfo.param.peak) + "At" +
                                     test_names::rate (caseInfo.param.sampleRate);
                          });

// Peak 0 puts the threshold at 0 dB: a programme that stays below it after the detector's
// +7.5 dB passes at its own level.
TEST (OptoComp, PeakZeroLeavesQuietProgrammeUnchanged)
{
    for (const double rate : {44100.0, 96000.0})
    {
        OptoCompModule module;
        configure (module, 0.0f);
        prepareModule (module, rate, 256, 2);
        const auto output = runModule (module, bufferFrom (sine (200.0, rate, (int) rate / 2, 0.25f), 2), 256);
        EXPECT_NEAR (settledLevelDb (output, 200.0, rate), toDb (0.25), 0.01) << rate;
        EXPECT_EQ (module.gainReductionDb.load(), 0.0f);
    }
}

//==============================================================================
struct ReleaseCase
{
    bool oneChannelSilent;
    double sampleRate;
};

class OptoCompRelease : public ::testing::TestWithParam<ReleaseCase>
{
};

// The release time is counted in samples at 44.1 kHz: 5 s when both channels are alike (silence
// included), 9.94 s when one of them is silent. The envelope falls 40 dB per release time, so the
// gain change recovers at 20 dB per release time.
TEST_P (OptoCompRelease, RecoversTwentyDecibelsPerProgrammeReleaseTime)
{
    const auto [oneSilent, rate] = GetParam();
    OptoCompModule module;
    configure (module, 100.0f);
    prepareModule (module, rate, 32, 2);

    const double releaseMs = oneSilent ? 9940.0 : 5000.0;
    const double n = releaseMs * 0.001 * 44100.0; // samples, whatever the rate
    const int loud = (int) (0.1 * rate);
    const auto tone = nyquistTone (loud, 0.1f);
    // Afterwards: silence on both, or a faint tone (160 dB below the envelope's end) on the left only.
    const auto quietLeft = oneSilent ? nyquistTone ((int) n, 1.0e-9f) : std::vector<float> ((size_t) n, 0.0f);
    const auto input = stereoFrom (joined (tone, quietLeft), joined (tone, std::vector<float> ((size_t) n, 0.0f)));
    const auto trace = gainChangeTrace (module, input, 32);

    const auto at = [&] (double samplesAfterStop) { return trace[(size_t) ((loud + samplesAfterStop) / 32) - 1]; };
    const double early = n / 20.0, late = n / 2.0;
    EXPECT_NEAR (at (late) - at (early), slope * 40.0 * (late - early) / n, 0.02);
    EXPECT_LT (at (late), -5.0f);
}

INSTANTIATE_TEST_SUITE_P (ProgrammesAndRates, OptoCompRelease,
                          ::testing::Values (ReleaseCase{false, 44100.0}, ReleaseCase{false, 48000.0},
                                             ReleaseCase{false, 96000.0}, ReleaseCase{true, 44100.0},
                                             ReleaseCase{true, 192000.0}),
                          [] (const auto& caseInfo)
                          {
                              return (caseInfo.param.oneChannelSilent ? "OneChannelSilentAt" : "BothChannelsAt") +
                                     test_names::rate (caseInfo.param.sampleRate);
                          });

// 60 + 4940 x max(|l|, |r|) / (|l + r| / 2) ms, the ratio held at 2, what one silent channel
// gives: channels of opposite sign would otherwise stretch the release without end.
TEST (OptoComp, ReleaseTimeFollowsTheChannelBalance)
{
    // Both silent (as right after a reset) count as alike, not as 0 / 0.
    const struct
    {
        double left, right, expectedMs;
    } cases[] = {
        {0.3, 0.3, 5000.0},   {0.3, 0.0, 9940.0},  {0.0, 0.3, 9940.0},    {0.0, 0.0, 5000.0},  {0.3, 0.1, 7470.0},
        {-0.1, -0.3, 7470.0}, {0.3, -0.1, 9940.0}, {0.3, -0.285, 9940.0}, {0.3, -0.3, 9940.0}, {-0.3, 0.3, 9940.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (OptoCompModule::releaseTimeMs (c.left, c.right), c.expectedMs) << c.left << ", " << c.right;
}

//==============================================================================
/** One second of a 0 dBFS 100 Hz tone on both channels, then twelve seconds of the same tone at
    -60 dBFS with the right channel at rightGain times the left, through Opto Comp at Peak 100 and
    full mix: the module alone or the processor with only Opto Comp turned up. */
struct QuietTailCase
{
    const char* name;
    float rightGain;
    double rate;
    bool throughProcessor;
};

/** Level in dB of the left output's 100 Hz tone over the last tenth of a second. */
double levelAtTheEndOfTheTail (const QuietTailCase& c, float rightGain)
{
    const int loud = (int) c.rate, tail = (int) (12.0 * c.rate);
    auto left = sine (100.0, c.rate, loud + tail, 1.0f);
    auto right = left;
    for (int i = loud; i < loud + tail; ++i)
    {
        left[(size_t) i] *= 0.001f;
        right[(size_t) i] = left[(size_t) i] * rightGain;
    }
    const auto input = stereoFrom (left, right);

    juce::AudioBuffer<float> output;
    if (c.throughProcessor)
    {
        auto processor = makePreparedProcessor (c.rate, 512);
        setParameter (*processor, "optoCompMix", 100.0f);
        setParameter (*processor, "optoCompPeak", 100.0f);
        output = processInBlocks (*processor, input, 512);
    }
    else
    {
        OptoCompModule module;
        configure (module, 100.0f);
        prepareModule (module, c.rate, 512, 2);
        output = runModule (module, input, 512);
    }
    const int window = (int) (0.1 * c.rate);
    return toDb (amplitudeAt (channelOf (output, 0, output.getNumSamples() - window), 100.0, c.rate));
}

class OptoCompQuietTail : public ::testing::TestWithParam<QuietTailCase>
{
};

// A polarity-flipped channel or a wide reverb tail after a loud passage used to hold the gain
// reduction: 28 dB down for the whole tail, where the same tail on both channels recovered
// within about 6 s.
TEST_P (OptoCompQuietTail, OppositePhaseTailRecoversLikeTheMonoTail)
{
    const auto& c = GetParam();
    const double mono = levelAtTheEndOfTheTail (c, 1.0f);
    const double opposite = levelAtTheEndOfTheTail (c, c.rightGain);
    EXPECT_NEAR (mono, -60.0, 0.5);
    EXPECT_NEAR (opposite, mono, 6.0);
}

INSTANTIATE_TEST_SUITE_P (TailsRatesAndPaths, OptoCompQuietTail,
                          ::testing::Values (QuietTailCase{"OppositeModuleAt", -1.0f, 44100.0, false},
                                             QuietTailCase{"OppositeModuleAt", -1.0f, 48000.0, false},
                                             QuietTailCase{"OppositeModuleAt", -1.0f, 96000.0, false},
                                             QuietTailCase{"NearlyOppositeModuleAt", -0.95f, 48000.0, false},
                                             QuietTailCase{"OppositeProcessorAt", -1.0f, 48000.0, true},
                                             QuietTailCase{"NearlyOppositeProcessorAt", -0.95f, 48000.0, true}),
                          [] (const auto& caseInfo)
                          { return caseInfo.param.name + test_names::rate (caseInfo.param.rate); });

// The attack is fixed at 441 samples to cover 99 % of a step, at every rate.
TEST (OptoComp, AttackCoversNinetyNinePercentIn441Samples)
{
    for (const double rate : {44100.0, 48000.0, 96000.0})
    {
        OptoCompModule module;
        configure (module, 100.0f);
        prepareModule (module, rate, 1, 2);
        const int settle = 4410;
        const auto signal = joined (std::vector<float> ((size_t) settle, 0.0f), nyquistTone (6000, 0.1f));
        const auto trace = gainChangeTrace (module, bufferFrom (signal, 2), 1);

        const float settled = trace.back();
        const auto remaining = [&] (int samples)
        {
            const float change = trace[(size_t) (settle + samples - 1)];
            return 1.0 - std::pow (10.0, (settled - change) / slope / 20.0);
        };
        EXPECT_LT (settled, -10.0f);
        EXPECT_NEAR (remaining (220), 0.1, 0.005) << rate;
        EXPECT_NEAR (remaining (441), 0.01, 0.002) << rate;
    }
}

//==============================================================================
TEST (OptoComp, ThresholdGlidesFromZeroToHalfThePeak)
{
    OptoCompModule module;
    configure (module, 80.0f);
    prepareModule (module, 48000.0, 48, 2);
    EXPECT_EQ (module.thresholdDb, 0.0);

    runModule (module, silence (2, 48), 48); // 1 ms
    EXPECT_LT (module.thresholdDb, -1.0);
    EXPECT_GT (module.thresholdDb, -39.0);

    runModule (module, silence (2, 48 * 20), 48);
    EXPECT_NEAR (module.thresholdDb, -40.0, 1.0e-3);
    EXPECT_NEAR (module.kneeWidthDb, 2.0, 1.0e-4);
    EXPECT_NEAR (module.kneeLowDb, -41.0, 1.0e-3);
    EXPECT_NEAR (module.kneeHighDb, -39.0, 1.0e-3);
    EXPECT_EQ (module.gainReductionDb.load(), 0.0f);
}

TEST (OptoComp, MonoBlockDetectsOnItsOnlyChannel)
{
    OptoCompModule mono, stereo;
    configure (mono, 70.0f);
    configure (stereo, 70.0f);
    prepareModule (mono, 48000.0, 256, 1);
    prepareModule (stereo, 48000.0, 256, 2);

    const auto tone = sine (150.0, 48000.0, 24000, 0.4f);
    const auto monoOut = runModule (mono, bufferFrom (tone, 1), 256);
    const auto stereoOut = runModule (stereo, bufferFrom (tone, 2), 256);
    for (int i = 0; i < monoOut.getNumSamples(); ++i)
        ASSERT_EQ (monoOut.getSample (0, i), stereoOut.getSample (0, i)) << i;
    EXPECT_LT (mono.gainReductionDb.load(), -3.0f);
}

// Right after a reset both previous detector inputs are zero; that must read as equal channels,
// not as 0 / 0, or the envelope can turn NaN for good.
TEST (OptoComp, OutputIsFiniteRightAfterEveryReset)
{
    OptoCompModule module;
    configure (module, 100.0f);
    prepareModule (module, 48000.0, 512, 2);

    for (int seed = 1; seed <= 1000; ++seed)
    {
        juce::Random random (seed);
        module.reset();
        juce::AudioBuffer<float> noise (2, 512);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                noise.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

        const auto output = runModule (module, noise, 512);
        ASSERT_TRUE (allFiniteAndNormal (output)) << "seed " << seed;
        ASSERT_TRUE (std::isfinite (module.envelope)) << "seed " << seed;
        ASSERT_TRUE (std::isfinite (module.gainReductionDb.load())) << "seed " << seed;
    }
}
} // namespace
