// Width, LoPass, LoShelf and LoBand: measured responses against their analog prototypes and
// formulas, the mono and side behaviour of Width, and LoPass on more channels than prepared.

#include "TestHelpers.h"

#include "dsp/tone/LoBandModule.h"
#include "dsp/tone/LoPassModule.h"
#include "dsp/tone/LoShelfModule.h"
#include "dsp/tone/WidthModule.h"

using namespace testing_helpers;

namespace
{
//==============================================================================
// Width

struct WidthCase
{
    double sampleRate;
    // In percent: the test divides it by 100 to get the factor w on the side, so 50 halves the
    // side and 200 doubles it.
    float amount;
    bool bassMono;
    // In hertz. It also places the probe frequencies when bassMono is false, although the expected
    // curve is then flat.
    double monoFrequency;
};

class WidthResponse : public ::testing::TestWithParam<WidthCase>
{
};

// One run gives both measurements: the sum of the output channels is the response of the mid,
// their difference that of the side. Each is then compared at five frequencies, the mid with unity
// and the side with its width factor times the high-pass.
TEST_P (WidthResponse, ScalesTheSideAndHighPassesItBelowTheMonoFrequency)
{
    const auto& param = GetParam();
    WidthModule module;
    module.setMix (100.0f);
    module.setAmount (param.amount);
    module.setBassMono (param.bassMono);
    prepareModule (module, param.sampleRate, 512);
    module.setBassMonoFrequency (param.monoFrequency); // reaches the filter at the next block

    // An impulse on the left alone: mid and side are both half of it.
    const int length = 1 << 15;
    // 32768 samples, which is 0.68 s at 48 kHz but only 0.17 s at 192 kHz. The response has to die
    // away within that, because a tail cut short would show as an error in the measured level.
    juce::AudioBuffer<float> input (2, length);
    input.clear();
    input.setSample (0, 0, 1.0f);
    const auto output = runModule (module, input, 512);

    // With L = 1 and R = 0, mid and side are both 0.5. The module rebuilds L as mid + side and R
    // as mid - side, so the sum and the difference each restore the factor of two: at an amount of
    // 50 the side reads 0.5, which is -6.02 dB.
    std::vector<float> mid ((size_t) length), side ((size_t) length);
    for (int i = 0; i < length; ++i)
    {
        mid[(size_t) i] = output.getSample (0, i) + output.getSample (1, i);  // 2 x mid: unity
        side[(size_t) i] = output.getSample (0, i) - output.getSample (1, i); // 2 x side x w x HP
    }

    const double w = param.amount / 100.0;
    // The corner is pre-warped: the bilinear transform bends the frequency axis, and the tangent
    // puts the analog corner where the digital filter has its own.
    const double g = std::tan (pi * param.monoFrequency / param.sampleRate);
    for (double f : {0.3 * param.monoFrequency, param.monoFrequency, 2.0 * param.monoFrequency, 1000.0, 10000.0})
    {
        // Neither the amount nor the mono filter may touch the mid, hence a bound ten times
        // tighter than the side's.
        EXPECT_NEAR (responseDbAt (mid, f, param.sampleRate), 0.0, 1.0e-3) << f;
        // A factor of zero has no finite level in decibels, so the side is checked in the time
        // domain after the loop instead.
        if (w == 0.0)
            continue;
        // Linkwitz-Riley: the square of a Butterworth high-pass.
        const double highPassDb = param.bassMono ? 2.0 * quadraticRatioDb (bilinearFrequency (f, param.sampleRate), 1,
                                                                           0, 0, 1, std::sqrt (2.0) * g, g * g)
                                                 : 0.0;
        // At the mono frequency each Butterworth stage is down 3.01 dB and the pair 6.02 dB. For
        // an amount of 200 at 300 Hz, the +6.02 dB of width cancels that exactly and the expected
        // side level is 0 dB.
        EXPECT_NEAR (responseDbAt (side, f, param.sampleRate), toDb (w) + highPassDb, 0.01) << f;
    }
    if (w == 0.0)
    {
        // No width leaves no side at all: both channels carry the same mid, sample for sample.
        float largestSide = 0.0f;
        for (float s : side)
            largestSide = std::max (largestSide, std::abs (s));
        EXPECT_LT (largestSide, 1.0e-7f);
    }
}

// The cases cover widening (200 and 150), the side's own level (100), narrowing (50) and full
// collapse (0), with the mono filter switched off in the narrowing case.
INSTANTIATE_TEST_SUITE_P (Settings, WidthResponse,
                          ::testing::Values (WidthCase{48000.0, 100.0f, true, 120.0},
                                             WidthCase{44100.0, 200.0f, true, 300.0},
                                             WidthCase{96000.0, 50.0f, false, 120.0},
                                             WidthCase{192000.0, 150.0f, true, 20.0},
                                             WidthCase{48000.0, 0.0f, true, 500.0}),
                          [] (const auto& caseInfo)
                          {
                              const auto& c = caseInfo.param;
                              // The first case becomes "48kAmount100BassMonoBelow120Hz" and the
                              // third "96kAmount50BassStereo"; gtest needs the names within a
                              // suite to differ.
                              return test_names::rate (c.sampleRate) + "Amount" + test_names::number (c.amount) +
                                     (c.bassMono ? "BassMonoBelow" + test_names::number (c.monoFrequency) + "Hz"
                                                 : std::string ("BassStereo"));
                          });

// The amount is never set here, so the case also depends on the module's default being full width.
TEST (Width, AtFullAmountWithoutBassMonoReturnsTheChannels)
{
    WidthModule module;
    module.setMix (100.0f);
    module.setBassMono (false);
    prepareModule (module, 48000.0, 256);

    // The channels differ in level, frequency and phase, so a swap or a leak of one into the other
    // would fail the comparison.
    juce::AudioBuffer<float> input (2, 1024);
    for (int i = 0; i < 1024; ++i)
    {
        input.setSample (0, i, 0.7f * (float) std::sin (0.05 * i));
        input.setSample (1, i, -0.3f * (float) std::cos (0.011 * i));
    }
    const auto output = runModule (module, input, 256);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 1024; ++i)
            ASSERT_NEAR (output.getSample (c, i), input.getSample (c, i), 1.0e-7f) << c << " " << i;
}

// One channel has no side to scale. The settings are chosen to be noticed if they were applied:
// the gains would add up to +6 dB.
TEST (Width, MonoBlockPassesUntouchedWhateverTheSettings)
{
    WidthModule module;
    module.setMix (100.0f);
    module.setAmount (0.0f);
    module.setInputGainDb (12.0f);
    module.setOutputGainDb (-6.0f);
    prepareModule (module, 48000.0, 512, 1);

    const auto input = sine (200.0, 48000.0, 2048, 0.5f);
    const auto output = runModule (module, bufferFrom (input, 1), 512);
    // Exact equality, not a tolerance: even a path that only rounds the samples would fail.
    EXPECT_EQ (channelOf (output, 0), input);
}

//==============================================================================
// LoPass

struct LoPassCase
{
    double sampleRate;
    float frequency, resonance;
};

class LoPassResponse : public ::testing::TestWithParam<LoPassCase>
{
};

// The impulse response is compared with g^2 / (s^2 + (g / Q) s + g^2), which is unity at 0 Hz and
// Q at the corner.
TEST_P (LoPassResponse, IsTheResonantLowPassOfItsQ)
{
    const auto& param = GetParam();
    LoPassModule module;
    module.setMix (100.0f);
    // Set before the preparation: a cutoff changed afterwards glides, and an impulse sent during
    // the glide would not measure one fixed filter.
    module.setFrequency (param.frequency);
    module.setResonance (param.resonance);
    prepareModule (module, param.sampleRate, 512);

    // Resonance of 0 to 100 maps linearly to a Q of 0.7071 (no peak) to 8: a setting of 60 gives
    // 60 x 7.2929 / 100 + 0.7071 = 5.083.
    const double q = param.resonance * 7.2929 / 100.0 + 0.7071;
    const double g = std::tan (pi * param.frequency / param.sampleRate);
    // 65536 samples are 1.49 s at 44.1 kHz. The 40 Hz case with Q 8 rings longest there, with a
    // time constant of Q / (pi f) = 0.064 s, so its tail has vanished by the end.
    const auto response = moduleImpulseResponse (module, 1 << 16);
    for (double f : {10.0, 0.5 * param.frequency, (double) param.frequency, 2.0 * param.frequency, 8000.0})
        EXPECT_NEAR (responseDbAt (response, f, param.sampleRate),
                     quadraticRatioDb (bilinearFrequency (f, param.sampleRate), 0, 0, g * g, 1, g / q, g * g), 0.01)
            << f;

    // That is -3.01 dB at resonance 0 and +18.06 dB at resonance 100.
    EXPECT_NEAR (responseDbAt (response, param.frequency, param.sampleRate), toDb (q), 0.01); // Q at the corner
}

INSTANTIATE_TEST_SUITE_P (Settings, LoPassResponse,
                          ::testing::Values (LoPassCase{48000.0, 500.0f, 0.0f}, LoPassCase{44100.0, 40.0f, 100.0f},
                                             LoPassCase{96000.0, 2000.0f, 20.0f}, LoPassCase{192000.0, 150.0f, 60.0f}),
                          [] (const auto& caseInfo)
                          {
                              const auto& c = caseInfo.param;
                              return test_names::rate (c.sampleRate) + "At" + test_names::number (c.frequency) +
                                     "HzResonance" + test_names::number (c.resonance);
                          });

// Two modules with the same settings get the same stereo input; only the channel count they were
// prepared for differs.
TEST (LoPass, StereoBlockAfterAMonoPreparationFiltersBothChannels)
{
    // The filter keeps one state per channel and does not check the index: it must hold two.
    LoPassModule reference, module;
    for (auto* m : {&reference, &module})
    {
        m->setMix (100.0f);
        m->setFrequency (300.0f);
        m->setResonance (50.0f);
    }
    prepareModule (reference, 48000.0, 512, 2);
    prepareModule (module, 48000.0, 512, 1);

    juce::AudioBuffer<float> input (2, 4096);
    for (int i = 0; i < 4096; ++i)
    {
        input.setSample (0, i, (float) std::sin (0.02 * i));
        input.setSample (1, i, i == 0 ? 1.0f : 0.0f);
    }
    const auto expected = runModule (reference, input, 512);
    const auto output = runModule (module, input, 512);
    // Equal bit for bit: the same arithmetic from the same starting state leaves no room for a
    // tolerance.
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (channelOf (output, c), channelOf (expected, c)) << c;
}

TEST (LoPass, CutoffGlidesOverTwentyMilliseconds)
{
    LoPassModule module;
    module.setMix (100.0f);
    module.setFrequency (40.0f);
    prepareModule (module, 48000.0, 480);
    module.setFrequency (2000.0f);

    // 960 samples. They are run as 959 and then 1, so the glide must still be moving one sample
    // before its end and have landed after it. Neither run is a whole number of 480-sample blocks,
    // so a ramp that advanced by blocks would fail too.
    const int ramp = (int) std::floor (0.02 * 48000.0);
    juce::AudioBuffer<float> silence (2, ramp - 1);
    silence.clear();
    runModule (module, silence, 480);
    EXPECT_TRUE (module.frequencySmoother.isSmoothing());
    EXPECT_LT (module.frequencySmoother.getCurrentValue(), 2000.0f);
    // This buffer only refers to the first sample of each channel of silence; it copies nothing,
    // so silence must outlive the call.
    runModule (module, juce::AudioBuffer<float> (silence.getArrayOfWritePointers(), 2, 1), 480);
    EXPECT_FALSE (module.frequencySmoother.isSmoothing());
    EXPECT_EQ (module.frequencySmoother.getCurrentValue(), 2000.0f);
}

//==============================================================================
// LoShelf and LoBand

struct LowFilterCase
{
    double sampleRate;
    // The shelf cases leave q at 0 because their test never reads it. The band test divides by it,
    // so there it must not be zero.
    float gainDb, frequency, q;
};

// Shared by the shelf and band suites. A 44.1 kHz case at 80 Hz, -12 dB and q 0.7 becomes
// "44kAt80HzMinus12dBQ0p7".
std::string lowFilterCaseName (const ::testing::TestParamInfo<LowFilterCase>& info)
{
    const auto& c = info.param;
    return test_names::rate (c.sampleRate) + "At" + test_names::number (c.frequency) + "Hz" +
           test_names::number (c.gainDb) + "dBQ" + test_names::number (c.q);
}

class LoShelfResponse : public ::testing::TestWithParam<LowFilterCase>
{
};

TEST_P (LoShelfResponse, IsTheLowShelfOfItsGain)
{
    const auto& param = GetParam();
    LoShelfModule module;
    module.setMix (100.0f);
    prepareModule (module, param.sampleRate, 512);
    module.setGainDb (param.gainDb);
    module.setFrequency (param.frequency);

    // The shelf's Q is fixed at 0.307; k is its reciprocal, about 3.257.
    constexpr double k = 1.0 / 0.307;
    // The square root of the linear gain, hence 40 and not 20: for 12 dB, A is 1.995 and A^2, the
    // ratio at 0 Hz, is 3.98.
    const double A = std::pow (10.0, param.gainDb / 40.0);
    // Dividing by sqrt (A) centres the slope on the set frequency: there the ratio comes out as A,
    // half the gain in decibels, so the 12 dB case passes through 6 dB at 100 Hz.
    const double g = std::tan (pi * param.frequency / param.sampleRate) / std::sqrt (A);
    const auto response = moduleImpulseResponse (module, 1 << 17);
    for (double f : {0.0, 10.0, (double) param.frequency, 3.0 * param.frequency, 5000.0})
        EXPECT_NEAR (
            responseDbAt (response, f, param.sampleRate),
            quadraticRatioDb (bilinearFrequency (f, param.sampleRate), 1, k * A * g, A * A * g * g, 1, k * g, g * g),
            0.01)
            << f;
    EXPECT_NEAR (responseDbAt (response, 0.0, param.sampleRate), param.gainDb, 0.01); // the shelf's level
}

INSTANTIATE_TEST_SUITE_P (Settings, LoShelfResponse,
                          ::testing::Values (LowFilterCase{48000.0, 12.0f, 100.0f, 0},
                                             LowFilterCase{44100.0, -12.0f, 30.0f, 0},
                                             LowFilterCase{96000.0, 5.0f, 300.0f, 0},
                                             LowFilterCase{192000.0, -3.0f, 60.0f, 0}),
                          lowFilterCaseName);

class LoBandResponse : public ::testing::TestWithParam<LowFilterCase>
{
};

TEST_P (LoBandResponse, PeaksByItsGainAtItsFrequency)
{
    const auto& param = GetParam();
    LoBandModule module;
    module.setMix (100.0f);
    prepareModule (module, param.sampleRate, 512);
    module.setGainDb (param.gainDb);
    module.setFrequency (param.frequency);
    module.setQ (param.q);

    // As for the shelf, A^2 is the full gain: at the centre frequency numerator and denominator
    // reduce to terms in alpha x A and alpha / A, whose ratio is A^2.
    const double A = std::pow (10.0, param.gainDb / 40.0);
    const double w = 2.0 * pi * param.frequency / param.sampleRate;
    const double alpha = std::sin (w) / (2.0 * param.q);
    // Scales all coefficients so that the denominator's leading one, 1 + alpha / A, becomes 1;
    // biquadDbAt is given only the other five.
    const double e = 1.0 / (1.0 + alpha / A);
    const auto response = moduleImpulseResponse (module, 1 << 17);
    for (double f : {0.0, 0.7 * param.frequency, (double) param.frequency, 1.5 * param.frequency, 4000.0})
        EXPECT_NEAR (responseDbAt (response, f, param.sampleRate),
                     biquadDbAt ((1.0 + alpha * A) * e, -2.0 * std::cos (w) * e, (1.0 - alpha * A) * e,
                                 -2.0 * std::cos (w) * e, (1.0 - alpha / A) * e, f, param.sampleRate),
                     0.01)
            << f;

    EXPECT_NEAR (responseDbAt (response, param.frequency, param.sampleRate), param.gainDb, 0.01);
    // At 0 Hz numerator and denominator both add up to (2 - 2 cos (w)) e, so the band leaves the
    // level there alone at every gain.
    EXPECT_NEAR (responseDbAt (response, 0.0, param.sampleRate), 0.0, 0.01);
}

INSTANTIATE_TEST_SUITE_P (Settings, LoBandResponse,
                          ::testing::Values (LowFilterCase{48000.0, 12.0f, 30.0f, 3.0f},
                                             LowFilterCase{44100.0, -12.0f, 80.0f, 0.7f},
                                             LowFilterCase{96000.0, 6.0f, 500.0f, 0.3f},
                                             LowFilterCase{192000.0, -4.0f, 200.0f, 1.5f}),
                          lowFilterCaseName);

// Neither gain is set, so the case depends on both defaults being 0 dB. With A = 1 the numerator
// and denominator of each formula are the same, whatever the frequency or Q.
TEST (LowFilters, AtZeroDecibelsPassTheSignalUnchanged)
{
    LoShelfModule shelf;
    LoBandModule band;
    shelf.setMix (100.0f);
    band.setMix (100.0f);
    shelf.setFrequency (250.0f);
    band.setQ (3.0f);
    prepareModule (shelf, 48000.0, 512);
    prepareModule (band, 48000.0, 512);

    const auto input = sine (90.0, 48000.0, 4096, 0.6f);
    // The shelf has to return the input exactly; the band is allowed a small rounding error.
    EXPECT_EQ (channelOf (runModule (shelf, bufferFrom (input, 2), 512), 1), input);
    const auto banded = runModule (band, bufferFrom (input, 2), 512);
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR (banded.getSample (1, (int) i), input[i], 1.0e-6f) << i;
}
} // namespace
