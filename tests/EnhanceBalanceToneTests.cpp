// Enhance, Balance and Tone: measured responses against their formulas, and the level limits
// that keep Enhance's shaper and Balance's level factor finite.

#include "TestHelpers.h"
#include "bench/BenchSettings.h"
#include "bench/BenchSignal.h"

#include "dsp/tone/BalanceModule.h"
#include "dsp/tone/EnhanceModule.h"
#include "dsp/tone/ToneModule.h"

using namespace testing_helpers;

namespace
{
//==============================================================================
// Enhance

/** Enhance's shaper in double precision: the cubic v + v^2 + 0.501187 v^3 up to |v| = 1, where
    it is 2.501187 with slope 4.503561 and -0.501187 with slope 0.503561. Beyond, it approaches 4
    as 4 - d / (1 + s u / d) and -2 as -2 + d / (1 + s u / d), with u the distance past the join,
    s the slope there and d = 1.498813 on both sides. */
double enhanceShapeReference (double v)
{
    if (v > 1.0)
        return 4.0 - 1.498813 / (1.0 + 4.503561 / 1.498813 * (v - 1.0));
    if (v < -1.0)
        return -2.0 + 1.498813 / (1.0 - 0.503561 / 1.498813 * (v + 1.0));
    return v + v * v + 0.501187 * v * v * v;
}

/** Enhance's signal path in double precision, written out from its description: band-pass at
    f / 2 (Q 0.4), drive, the shaper, band-pass at f (Q 0.3), added at the mix. */
std::vector<double> enhanceReference (const std::vector<float>& input, double fs, double f, double driveDb, double mix)
{
    struct BandPass
    {
        double b0, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        BandPass (double frequency, double fs, float q)
        {
            // Designed in single precision, as the module does.
            const float w = 2.0f * (float) pi * (float) frequency / (float) fs;
            const float alpha = std::sin (w) / (2.0f * q);
            b0 = alpha / (1.0f + alpha);
            b2 = -b0;
            a1 = -2.0f * std::cos (w) / (1.0f + alpha);
            a2 = (1.0f - alpha) / (1.0f + alpha);
        }
        double run (double x)
        {
            const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };

    BandPass low (f * 0.5, fs, 0.4f), high (f, fs, 0.3f);
    const double drive = std::pow (10.0, driveDb / 20.0);
    std::vector<double> out;
    for (float x : input)
    {
        const double v = low.run (x) * drive;
        out.push_back (x + mix * high.run (enhanceShapeReference (v)));
    }
    return out;
}

struct EnhanceCase
{
    double sampleRate, frequency, driveDb, mixPercent, toneHz;
};

class EnhanceResponse : public ::testing::TestWithParam<EnhanceCase>
{
};

TEST_P (EnhanceResponse, AddsTheShapedLowBandToTheInput)
{
    const auto& param = GetParam();
    EnhanceModule module;
    module.setFrequency ((float) param.frequency);
    module.setDrive ((float) param.driveDb);
    module.setMix ((float) param.mixPercent);
    prepareModule (module, param.sampleRate, 256);

    const auto input = sine (param.toneHz, param.sampleRate, (int) param.sampleRate / 2, 0.25f);
    const auto output = runModule (module, bufferFrom (input, 2), 256);
    const auto expected =
        enhanceReference (input, param.sampleRate, param.frequency, param.driveDb, param.mixPercent / 100.0);

    double peak = 0.0, worst = 0.0;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        peak = std::max (peak, std::abs (expected[i]));
        for (int c = 0; c < 2; ++c)
            worst = std::max (worst, std::abs (output.getSample (c, (int) i) - expected[i]));
    }
    EXPECT_LT (worst, 1.0e-3 * peak);
    // The shaper adds harmonics the input does not have.
    EXPECT_GT (amplitudeAt (channelOf (output, 0), 2.0 * param.toneHz, param.sampleRate), 1.0e-3);
}

INSTANTIATE_TEST_SUITE_P (Settings, EnhanceResponse,
                          ::testing::Values (EnhanceCase{48000.0, 80.0, 24.0, 100.0, 50.0},
                                             EnhanceCase{44100.0, 40.0, 6.0, 50.0, 30.0},
                                             EnhanceCase{96000.0, 200.0, 36.0, 100.0, 90.0}),
                          [] (const auto& caseInfo)
                          {
                              const auto& c = caseInfo.param;
                              return "Sine" + test_names::number (c.frequency) + "HzAt" +
                                     test_names::rate (c.sampleRate) + "Drive" + test_names::number (c.driveDb) +
                                     "Mix" + test_names::number (c.mixPercent) + "Tone" + test_names::number (c.toneHz);
                          });

TEST (Enhance, AtMixZeroOnlyTheOutputGainActs)
{
    // The input gain feeds the enhancement only, so at mix 0 it never reaches the direct signal.
    for (const float inDb : {-24.0f, 0.0f, 24.0f})
        for (const float outDb : {-12.0f, 0.0f, 6.0f})
        {
            EnhanceModule module;
            module.setInputGainDb (inDb);
            module.setOutputGainDb (outDb);
            module.setMix (0.0f);
            prepareModule (module, 48000.0, 512);

            const auto input = sine (70.0, 48000.0, 4096, 0.8f);
            const auto output = runModule (module, bufferFrom (input, 2), 512);
            for (size_t i = 0; i < input.size(); ++i)
                ASSERT_EQ (output.getSample (1, (int) i), input[i] * gainFromDb (outDb)) << inDb << " " << outDb;
        }
}

TEST (EnhanceShaper, IsTheCubicForArgumentsUpToOne)
{
    // v + v^2 + 0.501187 v^3 worked out by hand; the shaper gives the cubic's float value exactly.
    const std::vector<std::pair<float, double>> points{
        {0.0f, 0.0},           {0.25f, 0.320331046875}, {-0.25f, -0.195331046875},
        {0.5f, 0.812648375},   {-0.5f, -0.312648375},   {0.9f, 2.075365323},
        {-0.9f, -0.455365323}, {1.0f, 2.501187},        {-1.0f, -0.501187}};
    for (const auto& [v, expected] : points)
    {
        EXPECT_EQ (EnhanceModule::shape (v), v + v * v + 0.501187f * v * v * v) << v;
        EXPECT_NEAR (EnhanceModule::shape (v), expected, 1.0e-6) << v;
    }
}

TEST (EnhanceShaper, JoinsTheCubicInValueAndSlope)
{
    // Slopes from either side by second-order one-sided differences, which are exact for a
    // parabola: the step is small next to how fast either curve bends.
    const auto slopeAbove = [] (float v, float h)
    {
        return (-3.0 * EnhanceModule::shape (v) + 4.0 * EnhanceModule::shape (v + h) -
                EnhanceModule::shape (v + 2 * h)) /
               (2.0 * h);
    };
    const auto slopeBelow = [&] (float v, float h) { return slopeAbove (v, -h); };

    struct Join
    {
        float v;
        double value, slope;
    };
    for (const auto& join : {Join{1.0f, 2.501187, 4.503561}, Join{-1.0f, -0.501187, 0.503561}})
    {
        const float outside = join.v > 0.0f ? 2.0f : -2.0f;
        EXPECT_NEAR (EnhanceModule::shape (std::nextafter (join.v, outside)), join.value, 1.0e-6) << join.v;
        EXPECT_NEAR (EnhanceModule::shape (std::nextafter (join.v, 0.0f)), join.value, 1.0e-6) << join.v;
        for (const float h : {0.01f, 0.004f})
        {
            EXPECT_NEAR (slopeAbove (join.v, h), join.slope, 2.0e-3 * join.slope) << join.v << " " << h;
            EXPECT_NEAR (slopeBelow (join.v, h), join.slope, 2.0e-3 * join.slope) << join.v << " " << h;
        }
    }
}

TEST (EnhanceShaper, ApproachesItsBoundsBeyondOne)
{
    // Rising through the whole float range, in [-2, 4], and on the closed form in between.
    const std::vector<float> ascending{-std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::max(),
                                       -1.0e4f,
                                       -10.0f,
                                       -3.0f,
                                       -1.5f,
                                       -1.0f,
                                       1.0f,
                                       1.5f,
                                       3.0f,
                                       10.0f,
                                       1.0e4f,
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::infinity()};
    float previous = -2.0f;
    for (const float v : ascending)
    {
        const float shaped = EnhanceModule::shape (v);
        EXPECT_GE (shaped, previous) << v;
        EXPECT_LE (shaped, 4.0f) << v;
        EXPECT_NEAR (shaped, enhanceShapeReference (v), 2.0e-6) << v;
        previous = shaped;
    }
    EXPECT_NEAR (EnhanceModule::shape (10.0f), 3.946553, 1.0e-5);
    EXPECT_NEAR (EnhanceModule::shape (-10.0f), -1.627509, 1.0e-5);
    EXPECT_NEAR (EnhanceModule::shape (1.0e4f), 3.99995, 1.0e-5);
    EXPECT_NEAR (EnhanceModule::shape (-1.0e4f), -1.999554, 1.0e-5);

    // Densely, no step rises faster than the steepest slope (4.5 at the upper join) allows.
    for (float v = -20.0f; v < 20.0f; v += 0.001f)
    {
        const float step = EnhanceModule::shape (v + 0.001f) - EnhanceModule::shape (v);
        ASSERT_GE (step, 0.0f) << v;
        ASSERT_LE (step, 4.51f * 0.001f) << v;
    }

    EXPECT_EQ (EnhanceModule::shape (std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

struct LoudLineCase
{
    double sampleRate;
    float frequency, level;
};

class EnhanceLoudLine : public ::testing::TestWithParam<LoudLineCase>
{
};

TEST_P (EnhanceLoudLine, AddsAtMostSixToTheInputsPeak)
{
    // The bench line is a full bass line with drums; at 36 dB drive and 24 dB in, its low band
    // drives the shaper far past its cubic range on every note.
    const auto& param = GetParam();
    EnhanceModule module;
    module.setMix (100.0f);
    module.setDrive (36.0f);
    module.setInputGainDb (24.0f);
    module.setFrequency (param.frequency);
    prepareModule (module, param.sampleRate, 512);

    auto input = bench_signal::makeBassLine (param.sampleRate, 2.0);
    input.applyGain (param.level);
    const auto output = runModule (module, input, 512);

    for (int c = 0; c < 2; ++c)
    {
        float enhancement = 0.0f;
        for (int i = 0; i < input.getNumSamples(); ++i)
            enhancement = std::max (enhancement, std::abs (output.getSample (c, i) - input.getSample (c, i)));
        EXPECT_GT (enhancement, 2.0f) << c; // it still enhances

        const float inputPeak = input.getMagnitude (c, 0, input.getNumSamples());
        EXPECT_LE (output.getMagnitude (c, 0, output.getNumSamples()), inputPeak + 6.0f) << c;
    }
}

INSTANTIATE_TEST_SUITE_P (Settings, EnhanceLoudLine,
                          ::testing::Values (LoudLineCase{48000.0, 80.0f, 1.0f}, LoudLineCase{48000.0, 200.0f, 1.0f},
                                             LoudLineCase{44100.0, 40.0f, 1.0f}, LoudLineCase{96000.0, 120.0f, 16.0f},
                                             LoudLineCase{384000.0, 80.0f, 16.0f}),
                          [] (const auto& caseInfo)
                          {
                              const auto& c = caseInfo.param;
                              return test_names::number (c.frequency) + "HzAt" + test_names::rate (c.sampleRate) +
                                     "Level" + test_names::number (c.level);
                          });

TEST (Enhance, QuietLineGetsTheCubicsEnhancementSampleForSample)
{
    // At -40 dBFS the driven low band stays inside the cubic's range even at 36 dB drive, so the
    // output is the cubic path's, worked out here in the module's own single precision.
    constexpr double fs = 48000.0;
    auto input = bench_signal::makeBassLine (fs, 2.0);
    input.applyGain (0.01f / input.getMagnitude (0, input.getNumSamples()));

    for (const float driveDb : {6.0f, 24.0f, 36.0f})
    {
        EnhanceModule module;
        module.setMix (100.0f);
        module.setDrive (driveDb);
        prepareModule (module, fs, 512);
        const auto output = runModule (module, input, 512);

        const float w1 = juce::MathConstants<float>::twoPi * (80.0f * 0.5f) / (float) fs;
        const float w2 = juce::MathConstants<float>::twoPi * 80.0f / (float) fs;
        const float drive = gainFromDb (driveDb);
        float widest = 0.0f, largestEnhancement = 0.0f;
        for (int c = 0; c < 2; ++c)
        {
            EnhanceBandPass low, high;
            low.design (w1, std::sin (w1) / 0.8f);
            high.design (w2, std::sin (w2) / 0.6f);
            for (int i = 0; i < input.getNumSamples(); ++i)
            {
                const float x = input.getSample (c, i);
                const float v = low.processSample (x) * drive;
                const float z = high.processSample (v + v * v + 0.501187f * v * v * v);
                ASSERT_EQ (output.getSample (c, i), x + z) << driveDb << " " << c << " " << i;
                widest = std::max (widest, std::abs (v));
                largestEnhancement = std::max (largestEnhancement, std::abs (z));
            }
        }
        EXPECT_LE (widest, 1.0f) << driveDb;
        EXPECT_GT (largestEnhancement, 1.0e-3f) << driveDb;
    }
}

class EnhanceInTheChain : public ::testing::TestWithParam<float>
{
};

TEST_P (EnhanceInTheChain, EveryModuleAtHalfMixKeepsTheBenchLineBelowEight)
{
    auto processor = makePreparedProcessor (48000.0, 512);
    for (const auto* prefix : bench_settings::modulePrefixes)
        setParameter (*processor, juce::String (prefix) + "Mix", 50.0f);
    setParameter (*processor, "input", GetParam());

    const auto output = processInBlocks (*processor, bench_signal::makeBassLine (48000.0), 512);
    EXPECT_TRUE (allFiniteAndNormal (output));
    for (int c = 0; c < 2; ++c)
        EXPECT_LT (output.getMagnitude (c, 0, output.getNumSamples()), 8.0f) << c;
}

INSTANTIATE_TEST_SUITE_P (InputGains, EnhanceInTheChain, ::testing::Values (0.0f, 24.0f),
                          [] (const auto& caseInfo) { return "Input" + test_names::number (caseInfo.param) + "dB"; });

class EnhanceHugeInput : public ::testing::TestWithParam<float>
{
};

TEST_P (EnhanceHugeInput, StaysFiniteAtTheHighestGains)
{
    // In the cube, a sample of 1e12 at 24 dB in and 36 dB drive would pass float's range.
    const juce::ScopedNoDenormals noDenormals; // as on the audio thread: the decaying tails flush
    EnhanceModule module;
    module.setInputGainDb (24.0f);
    module.setOutputGainDb (24.0f);
    module.setDrive (36.0f);
    module.setMix (100.0f);
    prepareModule (module, 48000.0, 512);

    auto input = sine (60.0, 48000.0, 9600, GetParam());
    input.resize (input.size() + 48000, 0.0f); // then silence: the filters must come back down
    const auto output = runModule (module, bufferFrom (input, 2), 512);

    EXPECT_TRUE (allFiniteAndNormal (output));
    const auto peak = output.getMagnitude (0, 0, 9600);
    EXPECT_GT (peak, GetParam());
    EXPECT_LT (std::abs (output.getSample (0, output.getNumSamples() - 1)), 1.0e-9f * peak);
}

INSTANTIATE_TEST_SUITE_P (Amplitudes, EnhanceHugeInput, ::testing::Values (1.0e3f, 1.0e6f, 1.0e12f, 1.0e30f),
                          [] (const auto& caseInfo)
                          { return "Amplitude1e" + std::to_string (std::lround (std::log10 (caseInfo.param))); });

//==============================================================================
// Balance

/** Balance's level factor in double precision: 10^(p / 20) up to |p| = 1, where it is 1.122018
    with slope 0.129177 and 0.891251 with slope 0.102609. Beyond, it approaches 10^(2 / 20) =
    1.258925 as 1.258925 - d / (1 + s u / d) (d = 0.136907) and 10^(-2 / 20) = 0.794328 as
    0.794328 + d / (1 + s u / d) (d = 0.096923), with u the distance past the join and s the
    slope there. */
double balanceLevelFactorReference (double p)
{
    if (p > 1.0)
        return 1.258925 - 0.136907 / (1.0 + 0.129177 / 0.136907 * (p - 1.0));
    if (p < -1.0)
        return 0.794328 + 0.096923 / (1.0 - 0.102609 / 0.096923 * (p + 1.0));
    return std::pow (10.0, p / 20.0);
}

struct BalanceCase
{
    double sampleRate;
    float tilt, pivot;
    bool highPass, lowPass;
};

/** Balance's response from its analog prototypes at p: shelves with V at one end, Q 0.4
    second-order high-pass at 20 Hz and low-pass at 12 kHz. */
double balanceDbAt (const BalanceCase& c, double f)
{
    const auto p = bilinearFrequency (f, c.sampleRate);
    const double K = std::tan (pi * c.pivot / c.sampleRate);
    const double G = c.tilt / 10.0;
    const double V = std::pow (10.0, std::abs (G) / 20.0);
    const double KQ = K / 0.4;

    // Low shelf: V (cut) or 1/V (boost side) at DC; high shelf: V or 1/V at Nyquist.
    const double lowShelf = G <= 0 ? quadraticRatioDb (p, 1, V * KQ, V * K * K, 1, KQ, K * K)
                                   : quadraticRatioDb (p, 1, KQ, K * K, 1, V * KQ, V * K * K);
    const double highShelf = G >= 0 ? quadraticRatioDb (p, V, V * KQ, K * K, 1, KQ, K * K)
                                    : quadraticRatioDb (p, 1, KQ, K * K, V, V * KQ, K * K);
    double db = lowShelf + highShelf;

    if (c.highPass)
    {
        const double Kh = std::tan (pi * 20.0 / c.sampleRate);
        db += quadraticRatioDb (p, 1, 0, 0, 1, Kh / 0.4, Kh * Kh);
    }
    if (c.lowPass)
    {
        const double Kl = std::tan (pi * 12000.0 / c.sampleRate);
        db += quadraticRatioDb (p, 0, 0, Kl * Kl, 1, Kl / 0.4, Kl * Kl);
    }
    return db;
}

class BalanceResponse : public ::testing::TestWithParam<BalanceCase>
{
};

TEST_P (BalanceResponse, MatchesTheShelvesAndFilters)
{
    const auto& param = GetParam();
    BalanceModule module;
    module.setMix (100.0f);
    prepareModule (module, param.sampleRate, 512);
    // Set after preparation: the next block must pick the new design up.
    module.setTilt (param.tilt);
    module.setFrequency (param.pivot);
    module.highPassEnabled.store (param.highPass);
    module.lowPassEnabled.store (param.lowPass);

    // A tiny impulse keeps the level factor at 1 to within 1e-5.
    const auto response = moduleImpulseResponse (module, 1 << 16, 2, 1.0e-4f);
    for (double f : {25.0, 100.0, (double) param.pivot, 3000.0, 11000.0, 18000.0})
        EXPECT_NEAR (responseDbAt (response, f, param.sampleRate), balanceDbAt (param, f), 0.02) << f;

    if (! param.highPass)
    {
        EXPECT_NEAR (responseDbAt (response, 0.0, param.sampleRate), -param.tilt / 10.0, 0.01);
    }
    if (! param.lowPass)
    {
        EXPECT_NEAR (responseDbAt (response, param.sampleRate / 2, param.sampleRate), param.tilt / 10.0, 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P (Settings, BalanceResponse,
                          ::testing::Values (BalanceCase{48000.0, 100.0f, 700.0f, false, false},
                                             BalanceCase{48000.0, -100.0f, 700.0f, false, false},
                                             BalanceCase{44100.0, 35.0f, 200.0f, true, false},
                                             BalanceCase{96000.0, -60.0f, 3000.0f, false, true},
                                             BalanceCase{88200.0, 0.0f, 50.0f, true, true},
                                             BalanceCase{192000.0, 100.0f, 7000.0f, true, true}),
                          [] (const auto& caseInfo)
                          {
                              const auto& c = caseInfo.param;
                              return test_names::rate (c.sampleRate) + "Tilt" + test_names::number (c.tilt) + "Pivot" +
                                     test_names::number (c.pivot) + (c.highPass ? "HighPass" : "") +
                                     (c.lowPass ? "LowPass" : "");
                          });

TEST (Balance, ScalesEachSampleByTheLevelOfTheLargerInput)
{
    BalanceModule module;
    module.setMix (100.0f);
    prepareModule (module, 48000.0, 64);

    // Tilt 0 with both filters off makes the shelves the identity, leaving only the factor.
    const std::vector<std::pair<float, float>> pairs{{1.0f, 0.0f},  {-1.0f, -1.0f}, {0.25f, -0.75f},
                                                     {-0.5f, 0.1f}, {0.0f, 0.0f},   {60.0f, -3.0f}};
    juce::AudioBuffer<float> input (2, (int) pairs.size());
    for (int i = 0; i < (int) pairs.size(); ++i)
    {
        input.setSample (0, i, pairs[(size_t) i].first);
        input.setSample (1, i, pairs[(size_t) i].second);
    }
    const auto output = runModule (module, input, 64);

    for (int i = 0; i < (int) pairs.size(); ++i)
    {
        const auto [u0, u1] = pairs[(size_t) i];
        const double factor = balanceLevelFactorReference (std::max (u0, u1));
        EXPECT_NEAR (output.getSample (0, i), u0 * factor, 1.0e-5 * std::abs (u0 * factor)) << i;
        EXPECT_NEAR (output.getSample (1, i), u1 * factor, 1.0e-5 * std::abs (u1 * factor)) << i;
    }
    EXPECT_NEAR (output.getSample (0, 0), 1.122, 0.001); // full scale positive: about 1 dB up
}

TEST (Balance, LevelFactorStaysFiniteForLargeSamples)
{
    // The largest samples, raised by the shelves, the factor and the output gain, would pass
    // float's range.
    const juce::ScopedNoDenormals noDenormals; // as on the audio thread: a factor near 0 flushes
    for (const float level : {700.0f, 800.0f, 5000.0f, 1.0e10f, 3.0e38f})
    {
        BalanceModule module;
        module.setMix (100.0f);
        module.setOutputGainDb (24.0f);
        module.setTilt (100.0f);
        prepareModule (module, 48000.0, 256);

        auto input = sine (100.0, 48000.0, 2048, level);
        input.resize (4096, 0.0f);
        const auto output = runModule (module, bufferFrom (input, 2), 256);
        EXPECT_TRUE (allFiniteAndNormal (output)) << level;
        EXPECT_GT (std::abs (output.getSample (0, 12)), 0.0f) << level;
    }

    EXPECT_NEAR (BalanceModule::applyLevelFactor (BalanceModule::levelFactor (500.0), 500.0), 500.0 * 1.258635,
                 500.0 * 1.0e-6);
    EXPECT_EQ (BalanceModule::applyLevelFactor (BalanceModule::levelFactor (3.0e38), 3.0e38 * 3.16),
               (float) BalanceModule::levelLimit);
}

struct LevelFactorPoint
{
    const char* name;
    double p;
    double lowest, highest; // the factor's range at p
};

class BalanceLevelFactor : public ::testing::TestWithParam<LevelFactorPoint>
{
};

// Within full scale the factor is the exponential itself; however loud the sample, it stays
// within 2 dB of unity.
TEST_P (BalanceLevelFactor, LiesInItsRange)
{
    const auto& point = GetParam();
    const double factor = BalanceModule::levelFactor (point.p);
    EXPECT_GE (factor, point.lowest);
    EXPECT_LE (factor, point.highest);
}

constexpr double infinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P (
    Points, BalanceLevelFactor,
    ::testing::Values (LevelFactorPoint{"Silence", 0.0, 1.0, 1.0},
                       LevelFactorPoint{"PlusTenth", 0.1, 1.011579 - 1.0e-6, 1.011579 + 1.0e-6},
                       LevelFactorPoint{"PlusHalf", 0.5, 1.059254 - 1.0e-6, 1.059254 + 1.0e-6},
                       LevelFactorPoint{"MinusQuarter", -0.25, 0.971628 - 1.0e-6, 0.971628 + 1.0e-6},
                       LevelFactorPoint{"MinusSixTenths", -0.6, 0.933254 - 1.0e-6, 0.933254 + 1.0e-6},
                       LevelFactorPoint{"FullScale", 1.0, 1.122018 - 1.0e-6, 1.122018 + 1.0e-6},
                       LevelFactorPoint{"MinusFullScale", -1.0, 0.891251 - 1.0e-6, 0.891251 + 1.0e-6},
                       LevelFactorPoint{"Plus10", 10.0, 1.122018, 1.259},
                       LevelFactorPoint{"Minus10", -10.0, 0.794, 0.891251},
                       LevelFactorPoint{"Plus1e4", 1.0e4, 1.122018, 1.259},
                       LevelFactorPoint{"Minus1e4", -1.0e4, 0.794, 0.891251},
                       LevelFactorPoint{"PlusInfinity", infinity, 1.122018, 1.259},
                       LevelFactorPoint{"MinusInfinity", -infinity, 0.794, 0.891251},
                       LevelFactorPoint{"NotANumber", std::numeric_limits<double>::quiet_NaN(), 1.0, 1.0}),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST (BalanceLevelFactorCurve, JoinsTheExponentialInValueAndSlope)
{
    // Slopes from either side by second-order one-sided differences, exact for a parabola: the
    // step is small next to how fast either curve bends.
    const auto slopeAbove = [] (double p, double h)
    {
        return (-3.0 * BalanceModule::levelFactor (p) + 4.0 * BalanceModule::levelFactor (p + h) -
                BalanceModule::levelFactor (p + 2 * h)) /
               (2.0 * h);
    };

    struct Join
    {
        double p, value, slope;
    };
    for (const auto& join : {Join{1.0, 1.122018, 0.129177}, Join{-1.0, 0.891251, 0.102609}})
    {
        const double outside = join.p > 0.0 ? 2.0 : -2.0;
        EXPECT_NEAR (BalanceModule::levelFactor (std::nextafter (join.p, outside)), join.value, 1.0e-6) << join.p;
        EXPECT_NEAR (BalanceModule::levelFactor (std::nextafter (join.p, 0.0)), join.value, 1.0e-6) << join.p;
        for (const double h : {1.0e-3, 1.0e-4})
        {
            EXPECT_NEAR (slopeAbove (join.p, h), join.slope, 1.0e-6) << join.p << " " << h;
            EXPECT_NEAR (slopeAbove (join.p, -h), join.slope, 1.0e-6) << join.p << " " << h;
        }
    }
}

TEST (BalanceLevelFactorCurve, RisesTowardsItsBoundsBeyondFullScale)
{
    // On the closed form, rising through the whole range of doubles.
    const std::vector<double> ascending{-infinity, -1.0e300, -1.0e4, -10.0, -3.0,  -1.5,    -1.0,
                                        1.0,       1.5,      3.0,    10.0,  1.0e4, 1.0e300, infinity};
    double previous = 0.794;
    for (const double p : ascending)
    {
        const double factor = BalanceModule::levelFactor (p);
        EXPECT_GE (factor, previous) << p;
        EXPECT_NEAR (factor, balanceLevelFactorReference (p), 2.0e-6) << p;
        previous = factor;
    }
    EXPECT_NEAR (BalanceModule::levelFactor (10.0), 1.244502, 1.0e-6);
    EXPECT_NEAR (BalanceModule::levelFactor (-10.0), 0.803534, 1.0e-6);
    EXPECT_NEAR (BalanceModule::levelFactor (1.0e4), 1.258911, 1.0e-6);
    EXPECT_NEAR (BalanceModule::levelFactor (-1.0e4), 0.794337, 1.0e-6);

    // Densely, no step falls, nor rises faster than the steepest slope (0.129 at full scale).
    for (double p = -40.0; p < 40.0; p += 0.001)
    {
        const double step = BalanceModule::levelFactor (p + 0.001) - BalanceModule::levelFactor (p);
        ASSERT_GE (step, 0.0) << p;
        ASSERT_LE (step, 0.1292 * 0.001) << p;
    }
}

/** The processor's output for an 82.4 Hz sine peaking at 0.7 (-3 dBFS), with Balance alone on at
    mix 100 and tilt 0 (its shelves then pass the signal unchanged), after the given gains. */
juce::AudioBuffer<float> balanceOnASine (float inputDb, float balanceInDb)
{
    auto processor = makePreparedProcessor (48000.0, 512);
    setParameter (*processor, "balanceMix", 100.0f);
    setParameter (*processor, "input", inputDb);
    setParameter (*processor, "balanceIn", balanceInDb);
    return processInBlocks (*processor, bufferFrom (sine (82.4, 48000.0, 4 * 48000, 0.7f), 2), 512);
}

TEST (BalanceInTheProcessor, KeepsTheSinesSteadyPeaksAtUnityGain)
{
    // The factor raises the positive half (by up to 1 dB at its crest) and lowers the negative
    // half; the processor's DC blocker then removes the offset that leaves.
    const auto output = balanceOnASine (0.0f, 0.0f);
    const int start = 3 * 48000, length = 48000;
    for (int c = 0; c < 2; ++c)
    {
        const auto range = output.findMinMax (c, start, length);
        EXPECT_NEAR (range.getEnd(), 0.72935f, 5.0e-5f) << c;
        EXPECT_NEAR (range.getStart(), -0.67310f, 5.0e-5f) << c;
    }
}

struct GainsAheadCase
{
    float inputDb, balanceInDb;
};

class BalanceAfterGain : public ::testing::TestWithParam<GainsAheadCase>
{
};

// Gain ahead of Balance raises its output by that gain and at most 2 dB more, where the
// exponential factor multiplied it without bound (1.07e11 at +24 dB twice).
TEST_P (BalanceAfterGain, RaisesTheSineByTheGainAndAtMostTwoDecibels)
{
    const auto [inputDb, balanceInDb] = GetParam();
    const auto output = balanceOnASine (inputDb, balanceInDb);
    const double gained = 0.7 * std::pow (10.0, (inputDb + balanceInDb) / 20.0);
    for (int c = 0; c < 2; ++c)
    {
        const float peak = output.getMagnitude (c, 0, output.getNumSamples());
        EXPECT_LE (peak, gained * 1.259) << c;
        EXPECT_LE (peak, 250.0f) << c;
        EXPECT_GE (peak, gained) << c;
    }
}

INSTANTIATE_TEST_SUITE_P (Gains, BalanceAfterGain,
                          ::testing::Values (GainsAheadCase{24.0f, 24.0f}, GainsAheadCase{24.0f, 0.0f},
                                             GainsAheadCase{0.0f, 24.0f}, GainsAheadCase{12.0f, 6.0f}),
                          [] (const auto& caseInfo)
                          {
                              const auto& c = caseInfo.param;
                              return "Input" + test_names::number (c.inputDb) + "dBBalanceIn" +
                                     test_names::number (c.balanceInDb) + "dB";
                          });

//==============================================================================
// Tone

TEST (Tone, SnapsGainsToTheNearestStepAndTiesToTheLower)
{
    const std::vector<std::pair<float, double>> cases{{4.5f, 4.0},   {-4.5f, -5.0},  {5.6f, 6.0},  {-0.2f, 0.0},
                                                      {3.75f, 3.5},  {-3.75f, -4.0}, {0.24f, 0.0}, {0.26f, 0.5},
                                                      {-6.0f, -6.0}, {6.0f, 6.0},    {1.3f, 1.5}};
    for (const auto& [db, step] : cases)
        EXPECT_EQ (ToneModule::snapGainDb (db), step) << db;
}

struct ToneCase
{
    double sampleRate;
    int bassIndex;
    float bassDb;
    int highIndex;
    float highDb;
    double bassStepDb, highStepDb; // the gains as the 21-step table snaps them
};

// The corner lists of "toneBassFreq" and "toneHighFreq", by choice index.
constexpr double toneBassCorners[6] = {20.0, 30.0, 40.0, 60.0, 85.0, 120.0};
constexpr double toneHighCorners[6] = {4500.0, 6500.0, 8000.0, 9500.0, 12000.0, 15000.0};

/** Tone's response: the two linear trapezoidal shelves at their analog prototypes (damping
    1 / 0.307, A = 10^(step / 40)) and the fixed band-pass. */
double toneDbAt (const ToneCase& c, double f)
{
    constexpr double k = 1.0 / 0.307;
    const auto p = bilinearFrequency (f, c.sampleRate);

    const double Ab = std::pow (10.0, c.bassStepDb / 40.0);
    const double gb = std::tan (pi * toneBassCorners[c.bassIndex] / c.sampleRate) / std::sqrt (Ab);
    const double Ah = std::pow (10.0, c.highStepDb / 40.0);
    const double gh = std::tan (pi * toneHighCorners[c.highIndex] / c.sampleRate) * std::sqrt (Ah);

    const double g = 0.9849404687460713;
    return quadraticRatioDb (p, 1, k * Ab * gb, Ab * Ab * gb * gb, 1, k * gb, gb * gb) +
           quadraticRatioDb (p, Ah * Ah, k * Ah * gh, gh * gh, 1, k * gh, gh * gh) +
           biquadDbAt (g, 0, -g, -0.030054575283046597, -0.9698809374921428, f, c.sampleRate);
}

class ToneResponse : public ::testing::TestWithParam<ToneCase>
{
};

TEST_P (ToneResponse, MatchesTheShelvesAndTheBandPass)
{
    const auto& param = GetParam();
    ToneModule module;
    module.setMix (100.0f);
    prepareModule (module, param.sampleRate, 512);
    module.setBassFrequencyIndex (param.bassIndex);
    module.setBassGainDb (param.bassDb);
    module.setHighFrequencyIndex (param.highIndex);
    module.setHighGainDb (param.highDb);

    // The DC blocker's pole is close to 1, so the response needs a long tail.
    const auto response = moduleImpulseResponse (module, 1 << 18);
    for (double f : {10.0, toneBassCorners[param.bassIndex], 200.0, 1000.0, toneHighCorners[param.highIndex], 19000.0})
        EXPECT_NEAR (responseDbAt (response, f, param.sampleRate), toneDbAt (param, f), 0.02) << f;

    EXPECT_LT (responseDbAt (response, 0.0, param.sampleRate), -40.0); // DC removed
}

INSTANTIATE_TEST_SUITE_P (Settings, ToneResponse,
                          ::testing::Values (ToneCase{44100.0, 5, 6.0f, 0, -6.0f, 6.0, -6.0},
                                             ToneCase{48000.0, 0, -4.5f, 5, 4.5f, -5.0, 4.0},
                                             ToneCase{96000.0, 3, 2.2f, 2, -0.2f, 2.0, 0.0},
                                             ToneCase{48000.0, 4, 0.0f, 4, 0.0f, 0.0, 0.0},
                                             ToneCase{192000.0, 1, -6.0f, 3, 6.0f, -6.0, 6.0},
                                             ToneCase{44100.0, 2, -3.0f, 1, 3.0f, -3.0, 3.0}),
                          [] (const auto& caseInfo)
                          {
                              const auto& c = caseInfo.param;
                              return test_names::rate (c.sampleRate) + "Bass" + std::to_string (c.bassIndex) + "At" +
                                     test_names::number (c.bassDb) + "dBHigh" + std::to_string (c.highIndex) + "At" +
                                     test_names::number (c.highDb) + "dB";
                          });

TEST (Tone, AtZeroGainsOnlyTheBandPassActs)
{
    ToneModule module;
    module.setMix (100.0f);
    module.setBassGainDb (-0.2f); // snaps to 0 dB
    prepareModule (module, 48000.0, 512);
    const auto response = moduleImpulseResponse (module, 1 << 18);

    for (double f : {5.0, 40.0, 1000.0, 15000.0})
        EXPECT_NEAR (responseDbAt (response, f, 48000.0),
                     biquadDbAt (0.9849404687460713, 0, -0.9849404687460713, -0.030054575283046597, -0.9698809374921428,
                                 f, 48000.0),
                     0.005)
            << f;
    EXPECT_NEAR (responseDbAt (response, 1000.0, 48000.0), 0.0, 0.01);
}
} // namespace
