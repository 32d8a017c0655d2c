// FET Comp: static curve at every ratio, attack and release timing at several rates, the drive-0
// pass-through, the bounded colouring and recovery from hostile input.

#include "DynamicsTestSupport.h"
#include "dsp/dynamics/FetCompModule.h"

using namespace testing_helpers;
using namespace dynamics_testing;

namespace
{
FetCompModule& configured (FetCompModule& module, float drive, int ratioIndex, float attack, float release)
{
    module.setDrive (drive);
    module.setRatio (ratioIndex);
    module.setAttack (attack);
    module.setRelease (release);
    module.setMix (100.0f);
    return module;
}

double attackSamples (float attack, double sampleRate)
{
    return (attack * 0.01 * 780.0 + 20.0) / 10.0 * 0.001 * sampleRate;
}
double releaseSamples (float release, double sampleRate)
{
    return (release * 0.01 * 1050.0 + 50.0) * 0.001 * sampleRate;
}

//==============================================================================
struct SlopeCase
{
    int ratioIndex;
    double ratio;
    double sampleRate;
};

class FetCompSlope : public ::testing::TestWithParam<SlopeCase>
{
};

// Above the knee, every 10 dB more input gives 10 / ratio dB more output.
TEST_P (FetCompSlope, TenDecibelsInGiveTenOverRatioOut)
{
    const auto [ratioIndex, ratio, rate] = GetParam();
    const double frequency = 1000.0;

    double levels[2]{};
    for (int k = 0; k < 2; ++k)
    {
        FetCompModule module;
        configured (module, 100.0f, ratioIndex, 20.0f, 30.0f);
        prepareModule (module, rate, 512, 1);
        const auto amplitude = (float) std::pow (10.0, (-40.0 + 10.0 * k) / 20.0);
        const auto output = runModule (module, bufferFrom (sine (frequency, rate, (int) rate, amplitude), 1), 512);
        ASSERT_TRUE (allFiniteAndNormal (output));
        levels[k] = settledLevelDb (output, frequency, rate);
        EXPECT_LT (module.gainReductionDb.load(), -10.0f);
    }

    EXPECT_NEAR (levels[1] - levels[0], 10.0 / ratio, 0.05) << "ratio " << ratio << " at " << rate;
}

INSTANTIATE_TEST_SUITE_P (RatiosAndRates, FetCompSlope,
                          ::testing::Values (SlopeCase{0, 4.0, 44100.0}, SlopeCase{1, 8.0, 48000.0},
                                             SlopeCase{2, 12.0, 96000.0}, SlopeCase{3, 20.0, 48000.0},
                                             SlopeCase{0, 4.0, 192000.0}, SlopeCase{3, 20.0, 88200.0},
                                             SlopeCase{7, 20.0, 48000.0}, SlopeCase{-2, 4.0, 48000.0}),
                          [] (const auto& caseInfo)
                          {
                              return "Choice" + test_names::number (caseInfo.param.ratioIndex) + "Ratio" +
                                     test_names::number (caseInfo.param.ratio) + "At" +
                                     test_names::rate (caseInfo.param.sampleRate);
                          });

//==============================================================================
struct TimingCase
{
    float setting;
    double sampleRate;
};

class FetCompTiming : public ::testing::TestWithParam<TimingCase>
{
protected:
    // Drive 100 puts the threshold at -60 dB; the Nyquist tone keeps the detector far above it.
    static constexpr float toneAmplitude = 0.5f;
    static constexpr int settleSamples = 4800;

    /** Envelope relative to its settled value, read back from the gain change above the knee. */
    static double envelopeRatio (float change, float settledChange, double slope)
    {
        return std::pow (10.0, (settledChange - change) / slope / 20.0);
    }
};

// The attack time is how long the envelope takes to cover 99 % of a step: 90 % after half of it.
TEST_P (FetCompTiming, AttackCoversNinetyNinePercentInTheAttackTime)
{
    const auto [attack, rate] = GetParam();
    FetCompModule module;
    configured (module, 100.0f, 1, attack, 50.0f);
    prepareModule (module, rate, 1, 1);

    const auto n = attackSamples (attack, rate);
    const auto signal =
        joined (std::vector<float> (settleSamples, 0.0f), nyquistTone ((int) (8 * n) + 4800, toneAmplitude));
    const auto trace = gainChangeTrace (module, bufferFrom (signal, 1), 1);

    const float settled = trace.back();
    const auto at = [&] (double samples) { return trace[(size_t) (settleSamples + std::lround (samples) - 1)]; };
    const double slope = 1.0 - 1.0 / 8.0;
    EXPECT_LT (settled, -30.0f);
    EXPECT_NEAR (1.0 - envelopeRatio (at (n / 2.0), settled, slope), 0.1, 0.01);
    // The side chain's own group delay adds a few samples, which matters only at 2 ms.
    EXPECT_NEAR (1.0 - envelopeRatio (at (n), settled, slope), 0.01, 0.003);
    EXPECT_GE (at (n) / settled, 0.99f);
}

// After the tone stops the envelope falls 40 dB per release time, so the gain change recovers
// at 40 x (1 - 1/ratio) dB per release time.
TEST_P (FetCompTiming, ReleaseRecoversFortyDecibelsTimesSlopePerReleaseTime)
{
    const auto [release, rate] = GetParam();
    FetCompModule module;
    configured (module, 100.0f, 0, 0.0f, release);
    prepareModule (module, rate, 16, 1);

    const auto n = releaseSamples (release, rate);
    const auto signal = joined (nyquistTone ((int) (0.2 * rate), toneAmplitude), std::vector<float> ((size_t) n, 0.0f));
    const auto trace = gainChangeTrace (module, bufferFrom (signal, 1), 16);

    const auto at = [&trace, rate = rate] (double samplesAfterStop)
    { return trace[(size_t) ((0.2 * rate + samplesAfterStop) / 16) - 1]; };
    const double early = n / 10.0, late = n / 2.0;
    const double slope = 0.75;
    const double expected = slope * 40.0 * (late - early) / n;
    EXPECT_NEAR (at (late) - at (early), expected, 0.01 * expected);
    EXPECT_LT (at (late), -5.0f); // still above the knee, so the line has not been cut short
}

INSTANTIATE_TEST_SUITE_P (SettingsAndRates, FetCompTiming,
                          ::testing::Values (TimingCase{0.0f, 48000.0}, TimingCase{50.0f, 48000.0},
                                             TimingCase{100.0f, 48000.0}, TimingCase{0.0f, 96000.0},
                                             TimingCase{100.0f, 44100.0}, TimingCase{30.0f, 192000.0}),
                          [] (const auto& caseInfo)
                          {
                              return "Setting" + test_names::number (caseInfo.param.setting) + "At" +
                                     test_names::rate (caseInfo.param.sampleRate);
                          });

//==============================================================================
// Drive 0 puts the threshold at 0 dB: a programme below full scale passes at its own level,
// coloured only faintly, with the output band-pass taking out DC.
TEST (FetComp, DriveZeroLeavesTheLevelUnchanged)
{
    for (const double rate : {44100.0, 48000.0, 96000.0})
    {
        FetCompModule module;
        configured (module, 0.0f, 3, 0.0f, 0.0f);
        prepareModule (module, rate, 256, 2);

        const auto tone = sine (1000.0, rate, (int) rate, 0.5f);
        auto input = bufferFrom (tone, 2);
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.addSample (1, i, 0.25f); // DC on the right channel

        const auto output = runModule (module, input, 256);
        EXPECT_NEAR (settledLevelDb (output, 1000.0, rate), toDb (0.5), 0.05) << rate;
        EXPECT_EQ (module.gainReductionDb.load(), 0.0f);

        const int half = output.getNumSamples() / 2;
        const auto right = channelOf (output, 1, half, half);
        double mean = 0.0;
        for (auto v : right)
            mean += v;
        EXPECT_NEAR (mean / half, 0.0, 1.0e-3) << "DC passed at " << rate;
    }
}

TEST (FetComp, SilenceGivesNoGainChange)
{
    FetCompModule module;
    configured (module, 100.0f, 3, 0.0f, 0.0f);
    prepareModule (module, 48000.0, 512, 2);
    EXPECT_TRUE (allFiniteAndNormal (runModule (module, silence (2, 4096), 512)));
    EXPECT_EQ (module.gainReductionDb.load(), 0.0f);

    // After loud programme, a long enough silence releases the gain change fully again.
    const auto loud = runModule (module, bufferFrom (sine (200.0, 48000.0, 9600, 0.9f), 2), 512);
    EXPECT_LT (module.gainReductionDb.load(), -20.0f);
    runModule (module, silence (2, 48000 * 2), 512);
    EXPECT_EQ (module.gainReductionDb.load(), 0.0f);
    EXPECT_TRUE (allFiniteAndNormal (loud));
}

//==============================================================================
// The colouring keeps its polynomial inside -1..1 and continues along its tangent outside, so a
// hot sample grows linearly (it used to reach 35 times the input at 7.9).
TEST (FetComp, ColouringIsThePolynomialInsideAndBoundedOutside)
{
    for (double x = -1.0; x <= 1.0; x += 1.0 / 64.0)
        EXPECT_NEAR (FetCompModule::colour (x), x + 0.01 * (std::pow (x, 5) - std::pow (x, 4)), 1.0e-15) << x;

    for (const double edge : {-1.0, 1.0})
    {
        const double h = 1.0e-7;
        const double inside = FetCompModule::colour (edge), outside = FetCompModule::colour (edge * (1.0 + h));
        EXPECT_NEAR (outside, inside, 1.0e-6);
        const double derivative = 1.0 + 0.05 * std::pow (edge, 4) - 0.04 * std::pow (edge, 3);
        EXPECT_NEAR ((FetCompModule::colour (edge + edge * 1.0e-3) - inside) / (edge * 1.0e-3), derivative, 1.0e-9);
    }

    EXPECT_NEAR (FetCompModule::colour (7.9) / 7.9, 1.0, 0.02);
    for (const double x : {2.0, 10.0, 1.0e5, 1.0e30, -1.0e30, 3.0e38})
    {
        EXPECT_TRUE (std::isfinite (FetCompModule::colour (x))) << x;
        EXPECT_LT (std::abs (FetCompModule::colour (x)), 1.1 * std::abs (x) + 0.1) << x;
    }
}

// Absurd levels never become infinite or NaN, and a burst of NaN and infinities leaves no trace
// in the detector or filters: the compressor works normally as soon as good audio returns.
TEST (FetComp, HostileInputIsRefusedAndTheModuleRecovers)
{
    const double rate = 48000.0;
    FetCompModule module;
    configured (module, 60.0f, 2, 0.0f, 0.0f);
    prepareModule (module, rate, 512, 2);

    const float huge[] = {std::numeric_limits<float>::max(), 3.0e38f, -1.0e20f, 8.0f, -7.9f};
    const float nonFinite[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(), 0.5f};
    const auto burstOf = [] (const auto& values)
    {
        juce::AudioBuffer<float> burst (2, 512);
        for (int i = 0; i < 512; ++i)
            for (int c = 0; c < 2; ++c)
                burst.setSample (c, i, values[(size_t) (i + c) % std::size (values)]);
        return burst;
    };

    EXPECT_TRUE (allFiniteAndNormal (runModule (module, burstOf (huge), 512)));
    runModule (module, burstOf (nonFinite), 512); // the dry share of the mix carries NaN through; nothing else may
    EXPECT_TRUE (std::isfinite (module.gainReductionDb.load()));

    // Compare the settled output after the burst with a module that never saw it.
    FetCompModule fresh;
    configured (fresh, 60.0f, 2, 0.0f, 0.0f);
    prepareModule (fresh, rate, 512, 2);
    const auto tone = bufferFrom (sine (300.0, rate, (int) rate * 6, 0.1f), 2);
    const auto after = runModule (module, tone, 512);
    const auto reference = runModule (fresh, tone, 512);
    ASSERT_TRUE (allFiniteAndNormal (after));
    EXPECT_NEAR (settledLevelDb (after, 300.0, rate), settledLevelDb (reference, 300.0, rate), 0.05);
}
} // namespace

// Once the input stages' parameters settle the pair keeps their coefficients and runs both
// channels side by side: the result must stay exactly what the full evaluation gives, from the
// first sample through the settling and long after, and again after a reset.
TEST (FetComp, InputStagePairMatchesTheFullEvaluationExactly)
{
    FetInputStage pairLeft, pairRight, fullLeft, fullRight;
    juce::Random random (3);
    int mismatches = 0;
    for (int round = 0; round < 2; ++round)
    {
        for (int i = 0; i < 12000; ++i)
        {
            const double x0 = random.nextDouble() * 2.0 - 1.0, x1 = 0.3 * std::sin (0.01 * i);
            double y0, y1;
            FetInputStage::processPair (pairLeft, pairRight, x0, x1, y0, y1);
            mismatches += y0 != fullLeft.processSample (x0) ? 1 : 0;
            mismatches += y1 != fullRight.processSample (x1) ? 1 : 0;
        }
        for (auto* stage : {&pairLeft, &pairRight, &fullLeft, &fullRight})
            stage->loadCoefficients();
    }
    EXPECT_EQ (mismatches, 0);
}

// The block routine hands over the mean of both stages' outputs; once settled it runs the one
// recursion on the mean input, which may differ from the two full evaluations by rounding only.
TEST (FetComp, InputStagePairMeanMatchesTheMeanOfTheFullEvaluations)
{
    FetInputStage meanLeft, meanRight, fullLeft, fullRight;
    juce::Random random (5);
    constexpr int blockSize = 512, numBlocks = 40; // settling takes about 4600 samples
    std::vector<float> x0 (blockSize), x1 (blockSize), got (blockSize);
    double maxDifference = 0.0, peak = 0.0;
    for (int block = 0; block < numBlocks; ++block)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const int n = block * blockSize + i;
            x0[(size_t) i] = (float) (random.nextDouble() * 1.6 - 0.8);
            x1[(size_t) i] = (float) (0.5 * std::sin (0.013 * n));
        }
        FetInputStage::processPairMean (meanLeft, meanRight, x0.data(), x1.data(), blockSize,
                                        [&] (int i, float mean) { got[(size_t) i] = mean; });
        for (int i = 0; i < blockSize; ++i)
        {
            const double y0 = fullLeft.processSample (x0[(size_t) i]), y1 = fullRight.processSample (x1[(size_t) i]);
            const auto expected = (float) ((y0 + y1) * 0.5);
            peak = std::max (peak, (double) std::abs (expected));
            maxDifference = std::max (maxDifference, (double) std::abs (got[(size_t) i] - expected));
        }
    }
    // The fifth-order recursion carries its rounding a long way: over these blocks the two orders of
    // evaluation drift apart by about 2e-5 of the peak, far below what the detector can show.
    ASSERT_GT (peak, 0.1);
    EXPECT_LE (maxDifference, 1.0e-4 * peak);
}
