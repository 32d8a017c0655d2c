// Warmth, Odd Sat and Even Sat: Warmth's tone filter against its z-domain polynomial, its guarded
// atanh and finite output for any input; the saturators' harmonic parity, silence and unity level.

#include "TestHelpers.h"

using namespace testing_helpers;

namespace
{
/** Warmth's filter as the polynomial it factorises: b0 (z^2 - 1)(z + 1)^2 / P(z). */
std::complex<double> warmthFilterFormula (double frequency, double fs)
{
    const double X = 2.0 * fs, X2 = X * X, X3 = X2 * X, X4 = X3 * X;
    const double d = 1.20275473057067e-20 * X4 + 2.22125411838863e-15 * X3 + 1.57031225260495e-10 * X2 +
                     6.67902279713139e-6 * X + 0.00081068027183072;
    const double e =
        (-4.81101892228267e-20 * X4 - 4.44250823677727e-15 * X3 + 1.33580455942628e-5 * X + 3.24272108732288e-5) / d;
    const double g = (7.21652838342401e-20 * X4 - 3.14062450520989e-10 * X2 + 4.86408163098432e-5) / d;
    const double a =
        (-4.81101892228267e-20 * X4 + 4.44250823677727e-15 * X3 - 1.33580455942628e-5 * X + 3.24272108732288e-5) / d;
    const double c = (1.20275473057067e-20 * X4 - 2.22125411838863e-15 * X3 + 1.57031225260495e-10 * X2 -
                      6.67902279713139e-6 * X + 0.00081068027183072) /
                     d;
    const double b0 = X * 4.42189239180392e-6 / d;

    const auto z = std::polar (1.0, 2.0 * pi * frequency / fs);
    const auto numerator = b0 * (z * z - 1.0) * (z + 1.0) * (z + 1.0);
    const auto denominator = (((z + e) * z + g) * z + a) * z + c;
    return numerator / denominator;
}

class WarmthFilterTest : public ::testing::TestWithParam<double>
{
};

TEST_P (WarmthFilterTest, ImpulseResponseMatchesItsPolynomial)
{
    const double fs = GetParam();
    WarmthFilter filter;
    filter.design (fs);

    // One second: long enough for the low corner to have died away at any rate.
    std::vector<float> response ((size_t) fs);
    for (size_t i = 0; i < response.size(); ++i)
        response[i] = (float) filter.processSample (i == 0 ? 1.0 : 0.0);

    for (double f : {20.0, 100.0, 1000.0, 5000.0, 10000.0, 15000.0})
        EXPECT_NEAR (responseDbAt (response, f, fs), toDb (std::abs (warmthFilterFormula (f, fs))), 0.02)
            << f << " Hz at " << fs;

    // The body of the band sits near -3.6 dB at every rate.
    EXPECT_NEAR (responseDbAt (response, 1000.0, fs), -3.6, 0.2);
}

INSTANTIATE_TEST_SUITE_P (Rates, WarmthFilterTest, ::testing::Values (44100.0, 48000.0, 96000.0, 352800.0, 384000.0),
                          [] (const auto& caseInfo) { return test_names::rate (caseInfo.param); });

TEST (WarmthFilter, RollsOffAtTheTopAt44k)
{
    WarmthFilter filter;
    filter.design (44100.0);
    std::vector<float> response (1 << 15);
    for (size_t i = 0; i < response.size(); ++i)
        response[i] = (float) filter.processSample (i == 0 ? 1.0 : 0.0);

    const std::pair<double, double> expected[] = {{20.0, -3.6}, {5000.0, -3.2}, {10000.0, -6.3}, {15000.0, -22.0}};
    for (const auto& [f, db] : expected)
        EXPECT_NEAR (responseDbAt (response, f, 44100.0), db, 0.5) << f;
}

TEST (WarmthModule, GuardedAtanhIsFiniteEverywhere)
{
    EXPECT_NEAR (WarmthModule::guardedAtanh (0.5), std::atanh (0.5), 1.0e-15);
    EXPECT_NEAR (WarmthModule::guardedAtanh (-0.99), std::atanh (-0.99), 1.0e-12);
    EXPECT_NEAR (WarmthModule::guardedAtanh (1.0), 345.4, 0.5);
    EXPECT_NEAR (WarmthModule::guardedAtanh (-1.0), -345.4, 0.5);

    double previous = WarmthModule::guardedAtanh (1.0);
    for (double x : {1.5, 10.0, 1.0e10, 1.0e300, std::numeric_limits<double>::max()})
    {
        const double v = WarmthModule::guardedAtanh (x);
        EXPECT_TRUE (std::isfinite (v)) << x;
        EXPECT_LE (v, previous) << x;
        EXPECT_EQ (WarmthModule::guardedAtanh (-x), -v) << x;
        previous = v;
    }
    EXPECT_EQ (WarmthModule::guardedAtanh (std::numeric_limits<double>::infinity()), 0.0);
    EXPECT_EQ (WarmthModule::guardedAtanh (-std::numeric_limits<double>::infinity()), 0.0);
}

TEST (WarmthModule, HugeInputsGiveFiniteOutput)
{
    for (float amplitude : {1.0f, 1.0e6f, 1.0e20f, 1.0e37f})
    {
        WarmthModule module;
        module.setMix (100.0f);
        module.setDrive (100.0f);
        prepareModule (module, 48000.0, 512, 2);
        auto input = bufferFrom (sine (100.0, 48000.0, 4096, amplitude), 2);
        input.applyGain (1, 0, 4096, -1.0f);
        const auto output = runModule (module, input, 512);
        EXPECT_TRUE (allFiniteAndNormal (output)) << amplitude;
    }
}

TEST (WarmthModule, SmallSignalFollowsTheFilterAndDriveFadesInAfterPrepare)
{
    WarmthModule module;
    module.setMix (100.0f);
    module.setDrive (100.0f);
    prepareModule (module, 48000.0, 512, 1);
    const int ramp = FxModuleFrame::rampLengthFor (48000.0);

    // The first block starts at unity drive even though Drive is already set.
    juce::AudioBuffer<float> block (1, 100);
    block.clear();
    module.process (block);
    const float target = WarmthModule::driveGainFor (100.0f);
    EXPECT_NEAR (module.driveSmoother.getCurrentValue(), 1.0f + (target - 1.0f) * 100.0f / (float) ramp, 1.0e-3f);

    const auto output = runModule (module, bufferFrom (sine (1000.0, 48000.0, 9600, 0.001f), 1), 480);
    const auto steady = channelOf (output, 0, 4800);
    EXPECT_NEAR (toDb (amplitudeAt (steady, 1000.0, 48000.0) / 0.001),
                 toDb (std::abs (warmthFilterFormula (1000.0, 48000.0))), 0.05);
}

// Below the join just short of |v| = 1 the shaper is its formula; through and past the singular
// point it moves in small steps, so no sample can land on a spike however near to 1 it falls.
TEST (WarmthModule, ShaperIsItsCurveBelowTheJoinAndContinuousThroughOne)
{
    const auto curve = [] (double v)
    { return v + 0.9 * std::atanh (std::pow (v, 4.0)) + 0.01 * std::atanh (v * v * v); };
    for (double v : {-0.98, -0.9, -0.5, -0.1, 0.0, 0.1, 0.5, 0.9, 0.98})
        EXPECT_NEAR (WarmthModule::shape (v, 1.0f), curve (v), 1.0e-6) << v;

    // A grid of 1e-4 that lands exactly on -1 and 1.
    double previous = WarmthModule::shape (-3.0, 1.0f), largestStep = 0.0, where = 0.0;
    for (int k = -29999; k <= 30000; ++k)
    {
        const double v = k / 10000.0;
        const double y = WarmthModule::shape (v, 1.0f);
        ASSERT_TRUE (std::isfinite (y)) << v;
        if (std::abs (y - previous) > largestStep)
        {
            largestStep = std::abs (y - previous);
            where = v;
        }
        previous = y;
    }
    EXPECT_LT (largestStep, 0.01) << "at v = " << where;
}

//==============================================================================
/** A 50 Hz sine whose amplitude rises linearly over four seconds through Warmth at full mix,
    either through the module alone or through the processor with only Warmth turned up. */
struct WarmthRampCase
{
    const char* name;
    float drive, inputGainDb, fromAmplitude, toAmplitude;
    double rate;
    bool throughProcessor;
};

std::vector<float> warmthRampOutput (const WarmthRampCase& c)
{
    const int length = (int) (4.0 * c.rate);
    std::vector<float> ramp ((size_t) length);
    for (int i = 0; i < length; ++i)
    {
        const double amplitude = c.fromAmplitude + (double) (c.toAmplitude - c.fromAmplitude) * i / (double) length;
        ramp[(size_t) i] = (float) (amplitude * std::sin (2.0 * pi * 50.0 * i / c.rate));
    }
    const auto input = bufferFrom (ramp, 2);

    if (c.throughProcessor)
    {
        auto processor = makePreparedProcessor (c.rate, 512);
        setParameter (*processor, "warmthMix", 100.0f);
        setParameter (*processor, "warmthDrive", c.drive);
        setParameter (*processor, "warmthIn", c.inputGainDb);
        return channelOf (processInBlocks (*processor, input, 512), 0);
    }

    WarmthModule module;
    module.setMix (100.0f);
    module.setDrive (c.drive);
    module.setInputGainDb (c.inputGainDb);
    prepareModule (module, c.rate, 512, 2);
    return channelOf (runModule (module, input, 512), 0);
}

/** How far the highest sample of any period rises above the waveform's local top there: the
    highest of all other samples of that period and of the periods either side. */
double worstRiseAboveLocalTop (const std::vector<float>& y, int period)
{
    const size_t count = y.size() / (size_t) period;
    std::vector<float> top (count), second (count);
    for (size_t k = 0; k < count; ++k)
    {
        float first = 0.0f, next = 0.0f;
        for (size_t i = k * (size_t) period; i < (k + 1) * (size_t) period; ++i)
        {
            const float v = std::abs (y[i]);
            if (v > first)
            {
                next = first;
                first = v;
            }
            else if (v > next)
                next = v;
        }
        top[k] = first;
        second[k] = next;
    }

    double worst = 0.0;
    for (size_t k = 1; k + 1 < count; ++k)
    {
        const float localTop = std::max ({second[k], top[k - 1], top[k + 1]});
        worst = std::max (worst, (double) top[k] / (double) localTop);
    }
    return worst;
}

class WarmthRamp : public ::testing::TestWithParam<WarmthRampCase>
{
};

// A loud bass note crossing |v| = 1 used to give a one-sample spike whose height depended on how
// near to 1 a sample fell: 2.91 against 2.02 beside it at the default drive, 8.33 at Drive 0
// with In +24 dB.
TEST_P (WarmthRamp, NoSampleStandsAboveTheWaveformsLocalTop)
{
    const auto& c = GetParam();
    const auto output = warmthRampOutput (c);
    float peak = 0.0f;
    for (float v : output)
        peak = std::max (peak, std::abs (v));

    EXPECT_LE (worstRiseAboveLocalTop (output, (int) std::lround (c.rate / 50.0)), 1.1) << "peak " << peak;
}

INSTANTIATE_TEST_SUITE_P (
    DrivesRatesAndPaths, WarmthRamp,
    ::testing::Values (WarmthRampCase{"DefaultDriveModuleAt", 50.0f, 0.0f, 0.5f, 1.0f, 44100.0, false},
                       WarmthRampCase{"DefaultDriveModuleAt", 50.0f, 0.0f, 0.5f, 1.0f, 48000.0, false},
                       WarmthRampCase{"DefaultDriveModuleAt", 50.0f, 0.0f, 0.5f, 1.0f, 96000.0, false},
                       WarmthRampCase{"DefaultDriveProcessorAt", 50.0f, 0.0f, 0.5f, 1.0f, 48000.0, true},
                       WarmthRampCase{"DriveZeroIn24dBModuleAt", 0.0f, 24.0f, 0.1f, 0.4f, 44100.0, false},
                       WarmthRampCase{"DriveZeroIn24dBModuleAt", 0.0f, 24.0f, 0.1f, 0.4f, 48000.0, false},
                       WarmthRampCase{"DriveZeroIn24dBModuleAt", 0.0f, 24.0f, 0.1f, 0.4f, 96000.0, false},
                       WarmthRampCase{"DriveZeroIn24dBProcessorAt", 0.0f, 24.0f, 0.1f, 0.4f, 48000.0, true}),
    [] (const auto& caseInfo) { return caseInfo.param.name + test_names::rate (caseInfo.param.rate); });

/** A sine through a saturator at full mix; at fs / 96 harmonics that alias fold onto harmonics of
    the same parity. */
template <typename Module>
std::vector<float> saturatedSine (float drive, double fs, float amplitude, double frequency)
{
    Module module;
    module.setMix (100.0f);
    module.setDrive (drive);
    prepareModule (module, fs, 512, 2);
    const auto output = runModule (module, bufferFrom (sine (frequency, fs, (int) fs, amplitude), 2), 512);
    return channelOf (output, 0, (int) fs / 2); // the output filter has settled
}

struct ParityCase
{
    double rate;
    float drive;
};

class SaturatorParity : public ::testing::TestWithParam<ParityCase>
{
};

TEST_P (SaturatorParity, OddSatAddsOnlyOddHarmonics)
{
    const auto [fs, drive] = GetParam();
    const double f = fs / 96.0;
    const auto out = saturatedSine<OddSatModule> (drive, fs, 0.5f, f);
    const double fundamental = amplitudeAt (out, f, fs);
    EXPECT_GT (amplitudeAt (out, 3.0 * f, fs) / fundamental, 0.02);
    for (int even : {2, 4})
        EXPECT_LT (amplitudeAt (out, even * f, fs) / fundamental, 1.0e-6) << even;
}

TEST_P (SaturatorParity, EvenSatAddsTheSecondHarmonicAndNoDc)
{
    const auto [fs, drive] = GetParam();
    const double f = fs / 96.0;
    const auto out = saturatedSine<EvenSatModule> (drive, fs, 0.5f, f);
    const double fundamental = amplitudeAt (out, f, fs);
    EXPECT_GT (amplitudeAt (out, 2.0 * f, fs) / fundamental, 0.005);
    double mean = 0.0;
    for (float v : out)
        mean += v;
    EXPECT_LT (std::abs (mean / (double) out.size()) / fundamental, 1.0e-3);
}

INSTANTIATE_TEST_SUITE_P (RatesAndDrives, SaturatorParity,
                          ::testing::Values (ParityCase{44100.0, 75.0f}, ParityCase{48000.0, 100.0f},
                                             ParityCase{96000.0, 100.0f}, ParityCase{192000.0, 90.0f}),
                          [] (const auto& caseInfo) {
                              return test_names::rate (caseInfo.param.rate) + "Drive" +
                                     test_names::number (caseInfo.param.drive);
                          });

template <typename Module>
class SaturatorTwins : public ::testing::Test
{
};

using Saturators = ::testing::Types<OddSatModule, EvenSatModule>;
TYPED_TEST_SUITE (SaturatorTwins, Saturators, test_names::TypeIndex);

TYPED_TEST (SaturatorTwins, SilenceStaysSilent)
{
    for (float drive : {0.0f, 50.0f, 100.0f})
    {
        TypeParam module;
        module.setMix (100.0f);
        module.setDrive (drive);
        prepareModule (module, 48000.0, 512, 2);
        juce::AudioBuffer<float> silence (2, 4096);
        silence.clear();
        const auto output = runModule (module, silence, 512);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 4096; ++i)
                ASSERT_LE (std::abs (output.getSample (c, i)), 1.5e-15f) << drive; // the offset's own size
    }
}

TYPED_TEST (SaturatorTwins, UnityDriveKeepsASmallSineLevel)
{
    const auto out = saturatedSine<TypeParam> (50.0f, 48000.0, 0.01f, 1000.0);
    EXPECT_NEAR (toDb (amplitudeAt (out, 1000.0, 48000.0) / 0.01), 0.0, 0.1);
}

/** The two shaping curves as written for the saturators, in double precision. */
template <typename Module>
struct SaturatorCurve;

template <>
struct SaturatorCurve<OddSatModule>
{
    static double shape (double m)
    {
        return std::tanh (1.0e-6 * std::sin (m * m) + 0.05 * std::tanh (m * m * m)) + std::tanh (m) -
               0.001 * std::sin (std::pow (m, 7.0));
    }
};

template <>
struct SaturatorCurve<EvenSatModule>
{
    static double shape (double m)
    {
        return std::tan (0.1 * std::tanh (m * m * m) + 0.5 * std::tanh (m * m)) + std::atan (m) -
               0.01 * std::atan (std::pow (m, 6.0));
    }
};

TYPED_TEST (SaturatorTwins, FullDriveClipsAndDividesTheLevelBackDown)
{
    // +30 dB of drive into a curve that flattens near 1, then divided by 31.6.
    const auto out = saturatedSine<TypeParam> (100.0f, 48000.0, 0.5f, 1000.0);
    double peak = 0.0;
    for (float v : out)
        peak = std::max (peak, (double) std::abs (v));
    EXPECT_LT (peak, 0.1);
    EXPECT_GT (peak, 0.02);

    // The formula itself: the curve at drive 10^1.5, divided by it, then the 48 kHz row of the
    // DC-removing band-pass (G = 0.9967253989774, a1 = -0.00519583131881, a2 = -0.9934507979548).
    const double g = (double) (float) std::pow (10.0, 1.5);
    const double b0 = 0.9967253989774, a1 = -0.00519583131881, a2 = -0.9934507979548;
    const auto input = sine (1000.0, 48000.0, 48000, 0.5f);
    std::vector<float> expected (input.size());
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = 0; i < input.size(); ++i)
    {
        const double y = (double) (float) (SaturatorCurve<TypeParam>::shape ((double) input[i] * g) / g);
        const double z = b0 * y + s1;
        s1 = -a1 * z + s2;
        s2 = -b0 * y - a2 * z;
        expected[i] = (float) z;
    }
    const std::vector<float> settled (expected.begin() + 24000, expected.end());
    ASSERT_EQ (settled.size(), out.size());
    EXPECT_NEAR (toDb (rms (out) / rms (settled)), 0.0, 0.001);
    EXPECT_NEAR (toDb (amplitudeAt (out, 1000.0, 48000.0) / amplitudeAt (settled, 1000.0, 48000.0)), 0.0, 0.001);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR (out[i], settled[i], 1.0e-6) << i;
}
} // namespace
