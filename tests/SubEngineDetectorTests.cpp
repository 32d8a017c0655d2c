/*
 * Checks the real FFT and the pitch detector against slow sums worked out here in double precision
 * from their definitions, and against sines of known frequency. The transform is tried at several
 * lengths, forwards and back. The detector is always fed frames of 1024 samples, and its
 * autocorrelation is read after the getPitch call that fills it. Two tests compare the heap before
 * and after, with their lasting buffers made before the first reading.
 */
#include "TestHelpers.h"

#include "dsp/generators/PitchMPM.h"
#include "dsp/core/RealFft.h"

using namespace testing_helpers;

class RealFftSizeTest : public ::testing::TestWithParam<int>
{
};

TEST_P (RealFftSizeTest, MatchesNaiveDftAndInvertsExactly)
{
    const int n = GetParam();
    RealFft fft ((size_t) n);

    // Seeding with the length gives each size the same noise on every run, so a failure can be
    // repeated.
    juce::Random random (n);
    std::vector<float> x ((size_t) n);
    for (auto& v : x)
        v = random.nextFloat() * 2.0f - 1.0f;

    // A real signal's upper bins mirror the lower ones, so n / 2 + 1 are enough: for n = 8, bins 0
    // to 4.
    std::vector<float> re ((size_t) n / 2 + 1), im ((size_t) n / 2 + 1);
    fft.fft (x.data(), re.data(), im.data());

    double largestError = 0.0, scale = 0.0;
    for (int k = 0; k <= n / 2; ++k)
    {
        std::complex<double> expected{0.0, 0.0};
        // The negative exponent and the absence of any scaling fix the sign and size that fft must
        // deliver.
        for (int t = 0; t < n; ++t)
            expected += (double) x[(size_t) t] * std::polar (1.0, -2.0 * pi * k * t / n);
        largestError =
            std::max (largestError, std::abs (expected - std::complex<double> (re[(size_t) k], im[(size_t) k])));
        scale = std::max (scale, std::abs (expected));
    }
    // The allowance is relative to the largest bin and grows with the logarithm of the length:
    // 3e-5 of it at 8 points, 1.1e-4 at 2048.
    EXPECT_LT (largestError, 1.0e-5 * scale * std::log2 (n));
    // The first and last bins of a real signal have no imaginary part, and exact zeros are
    // required, not rounding residue.
    EXPECT_EQ (im[0], 0.0f);
    EXPECT_EQ (im[(size_t) n / 2], 0.0f);

    std::vector<float> back ((size_t) n);
    // Nothing is divided by n here, so ifft has to do the scaling itself to give the input back.
    fft.ifft (back.data(), re.data(), im.data());
    double roundTrip = 0.0;
    for (int t = 0; t < n; ++t)
        roundTrip = std::max (roundTrip, (double) std::abs (back[(size_t) t] - x[(size_t) t]));
    EXPECT_LT (roundTrip, 1.0e-5);
}

INSTANTIATE_TEST_SUITE_P (Sizes, RealFftSizeTest, ::testing::Values (4, 8, 64, 512, 2048),
                          [] (const auto& caseInfo) { return "Size" + std::to_string (caseInfo.param); });

TEST (SubEngineFft, TransformsAllocateNothing)
{
    RealFft fft (2048);
    std::vector<float> x (2048, 0.25f), re (1025), im (1025);
    const auto before = heapBytesInUse();
    for (int i = 0; i < 10; ++i)
    {
        fft.fft (x.data(), re.data(), im.data());
        fft.ifft (x.data(), re.data(), im.data());
    }
    EXPECT_EQ (heapBytesInUse(), before);
}

namespace
{
// getPitch takes a bare pointer with no length, so each frame passed to this detector must hold
// the 1024 samples set here.
PitchMPM detectorAt (float rate)
{
    PitchMPM detector;
    detector.setBufferSize (1024);
    detector.setSampleRate (rate);
    return detector;
}
} // namespace

TEST (SubEnginePitchDetector, AutocorrelationIsThePlainLaggedSum)
{
    auto detector = detectorAt (12000.0f);
    const auto frame = sine (300.0, 12000.0, 1024, 0.7f);
    detector.getPitch (frame.data());
    // Belongs to the latest getPitch call, which is made for this alone; its pitch is ignored.
    const auto& r = detector.getAutocorrelation();

    for (int lag : {0, 1, 17, 40, 500, 1023})
    {
        double expected = 0.0;
        // The sum is not normalised: lag 0 adds 1024 products and lag 1023 a single one.
        for (int i = 0; i + lag < 1024; ++i)
            expected += (double) frame[(size_t) i] * frame[(size_t) (i + lag)];
        // The added 1 keeps the tolerance from vanishing at lags where the sum is close to zero.
        EXPECT_NEAR (r[(size_t) lag], expected, 1.0e-3 * (1.0 + std::abs (expected))) << "lag " << lag;
    }
}

struct PitchCase
{
    double frequency;
    float rate;
};

class PitchAccuracyTest : public ::testing::TestWithParam<PitchCase>
{
};

TEST_P (PitchAccuracyTest, SineGivesItsFrequency)
{
    const auto [frequency, rate] = GetParam();
    auto detector = detectorAt (rate);
    const auto frame = sine (frequency, rate, 1024, 0.5f, 0.3);
    // Unnormalised lag sums lean slightly towards shorter periods; a sixth of a semitone is far
    // inside the half semitone the note choice needs.
    EXPECT_NEAR (detector.getPitch (frame.data()), frequency, frequency * 0.01);
}

// 345 Hz and above used to produce more than 64 estimates; 2 kHz gives hundreds.
INSTANTIATE_TEST_SUITE_P (Frequencies, PitchAccuracyTest,
                          ::testing::Values (PitchCase{82.41, 11025.0f}, PitchCase{110.0, 11025.0f},
                                             PitchCase{196.0, 12000.0f}, PitchCase{261.63, 11025.0f},
                                             PitchCase{440.0, 12000.0f}, PitchCase{987.77, 11025.0f},
                                             PitchCase{2000.0, 12000.0f}),
                          [] (const auto& caseInfo)
                          {
                              return "Sine" + test_names::number (caseInfo.param.frequency) + "HzAt" +
                                     test_names::number (caseInfo.param.rate) + "Hz";
                          });

TEST (SubEnginePitchDetector, SilenceLowPitchAndNullFrame)
{
    auto detector = detectorAt (11025.0f);
    const std::vector<float> silence (1024, 0.0f);
    EXPECT_EQ (detector.getPitch (silence.data()), -1.0f);

    // More than six periods of 70 Hz fit into the frame, about 157 samples each, so it is refused
    // for being too low and not for want of data. No pitch is reported as -1, a null frame as 0.
    const auto low = sine (70.0, 11025.0, 1024, 0.5f);
    EXPECT_EQ (detector.getPitch (low.data()), -1.0f);

    EXPECT_EQ (detector.getPitch (nullptr), 0.0f);
}

TEST (SubEnginePitchDetector, HighPitchesAllocateNothing)
{
    auto detector = detectorAt (12000.0f);
    const auto frame = sine (2000.0, 12000.0, 1024, 0.5f);
    // The detector has not run yet, so memory taken on its first call would count as well. Each
    // tone is freed at the end of its pass and leaves no trace in the final reading.
    const auto before = heapBytesInUse();
    for (double f : {350.0, 800.0, 2000.0, 2700.0})
    {
        const auto tone = sine (f, 12000.0, 1024, 0.5f);
        detector.getPitch (tone.data());
    }
    detector.getPitch (frame.data());
    EXPECT_EQ (heapBytesInUse(), before);
}
