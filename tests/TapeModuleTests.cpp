// Tape: each type's cascade against its 48 kHz design formulas, the same response and dynamics at
// every running rate, the small-signal level per type, and a finite compressor after huge inputs.

#include "TestHelpers.h"

using namespace testing_helpers;

namespace
{
using Complex = std::complex<double>;

struct Row
{
    char kind; // 'b'ell, 'h'igh-pass, 'l'ow-pass
    double frequency, q, gainDb;
};

const std::vector<Row> typeRows[] = {
    {{'h', 20, 0.71, 0},
     {'b', 3600, 0.59, 1.09},
     {'b', 1200, 0.77, -0.44},
     {'l', 15872.58, 0.71, 0},
     {'b', 15055.77, 0.35, -0.99},
     {'b', 27.64, 1.0, 0.66},
     {'b', 2100, 1.9, 0}},
    {{'b', 850.12, 1.3, -0.22},
     {'b', 1269.16, 3.18, -0.22},
     {'b', 1969.42, 0.3, 0.17},
     {'b', 14597.9, 1.0, 0.65},
     {'b', 7629.95, 1.3, -0.44},
     {'b', 10553.7, 3.64, -0.22},
     {'b', 8700, 0.59, 1.31},
     {'b', 164.42, 1.0, -0.66},
     {'b', 5200, 1.9, 0},
     {'b', 37.18, 0.75, 1.31},
     {'b', 64.37, 1.0, 1.32},
     {'b', 93.17, 2.2, -0.66},
     {'b', 250.67, 2.86, -0.44},
     {'b', 327.43, 2.86, 0.44},
     {'b', 532.67, 0.35, 0.83}},
    {{'b', 4890, 0.85, 0.78},
     {'b', 1000, 1.0, 0},
     {'b', 60, 1.45, 0.65},
     {'b', 33, 1.94, -0.73},
     {'b', 12187.79, 0.46, 1.16},
     {'b', 71, 2.49, -0.54}},
};

Complex biquadAt (Complex z, double b0, double b1, double b2, double a1, double a2)
{
    const Complex zi = 1.0 / z;
    return (b0 + b1 * zi + b2 * zi * zi) / (1.0 + a1 * zi + a2 * zi * zi);
}

/** The cascade of a type at 48 kHz: the trapezoidal sections as bilinear images of their analog
    prototypes, then the fixed biquads and high-pass stages. */
double typeResponseDbAt48k (int type, double frequency)
{
    constexpr double fs = 48000.0;
    const Complex z = std::polar (1.0, 2.0 * pi * frequency / fs);
    Complex h = 1.0;

    for (const auto& row : typeRows[type])
    {
        const double g = std::tan (pi * row.frequency / fs);
        const Complex s = (z - 1.0) / (g * (z + 1.0)); // normalised to the corner
        const Complex d = s * s + s / row.q + 1.0;
        if (row.kind == 'h')
            h *= s * s / d;
        else if (row.kind == 'l')
            h *= 1.0 / d;
        else
        {
            const double A = std::pow (10.0, row.gainDb / 40.0);
            h *= (s * s + s * A / row.q + 1.0) / (s * s + s / (row.q * A) + 1.0);
        }
    }

    if (type == 1)
    {
        h *= biquadAt (z, 0.9963966608047485, -1.992793321609497, 0.9963966608047485, -1.992780327796936,
                       0.9928063154220581);
        h *= biquadAt (z, 0.40911221504211426, 0.8182244300842285, 0.40911221504211426, 0.4317319393157959,
                       0.20471690595149994);
    }
    if (type == 2)
    {
        h *= biquadAt (z, 0.5101343989372253, 1.0202687978744507, 0.5101343989372253, 0.7638648152351379,
                       0.2766728699207306);
        const double g = 0.0017016977071762085;
        const Complex s = (z - 1.0) / (g * (z + 1.0));
        const Complex stage = s * s / (s * s + 1.4142135381698608 * s + 1.0);
        h *= stage * stage;
    }
    return toDb (std::abs (h));
}

std::vector<float> cascadeImpulseResponse (int type, double fs)
{
    TapeModule module;
    module.setType (type);
    prepareModule (module, fs, 512, 2);
    TapeFilterState state;
    std::vector<float> response ((size_t) fs);
    for (size_t i = 0; i < response.size(); ++i)
        response[i] = module.applyTypeFilters (state, i == 0 ? 1.0f : 0.0f, type);
    return response;
}

const double checkFrequencies[] = {20.0, 40.0, 60.0, 100.0, 300.0, 1000.0, 3000.0, 8000.0, 12000.0, 15000.0};

struct RateCase
{
    int type;
    double rate;
};

std::string tapeTypeName (int type) { return std::string ("Type") + (char) ('A' + type); }

class TapeCascade : public ::testing::TestWithParam<RateCase>
{
};

TEST_P (TapeCascade, GivesThe48kResponseAtEveryRate)
{
    const auto [type, fs] = GetParam();
    const auto response = cascadeImpulseResponse (type, fs);
    for (double f : checkFrequencies)
    {
        // From a few kHz up the 48 kHz design's zeros at its own Nyquist frequency steepen the low-pass
        // corners, which no higher rate reproduces; below that the response is the same.
        const double tolerance = fs == 48000.0 ? 0.01 : (f <= 3000.0 ? 0.05 : (f <= 8000.0 ? 0.3 : 1.1));
        EXPECT_NEAR (responseDbAt (response, f, fs), typeResponseDbAt48k (type, f), tolerance)
            << "type " << type << ", " << f << " Hz at " << fs;
    }
}

INSTANTIATE_TEST_SUITE_P (TypesAndRates, TapeCascade,
                          ::testing::Values (RateCase{0, 48000.0}, RateCase{1, 48000.0}, RateCase{2, 48000.0},
                                             RateCase{0, 44100.0}, RateCase{1, 96000.0}, RateCase{2, 96000.0},
                                             RateCase{0, 192000.0}, RateCase{1, 384000.0}, RateCase{2, 352800.0}),
                          [] (const auto& caseInfo) {
                              return tapeTypeName (caseInfo.param.type) + "At" + test_names::rate (caseInfo.param.rate);
                          });

class TapeCascadeNoise : public ::testing::TestWithParam<RateCase>
{
};

// The cascade's rounding noise, measured by linearity: run a bass signal and three times that
// signal through the cascade; exact arithmetic would give outputs in the ratio 3, so what is left
// of y (3 x) / 3 - y (x) is the rounding of the two runs. It stays below -130 dBFS for a signal of
// about -11 dBFS at every rate. With single-precision biquad states Type B's 39 Hz high-pass
// alone put it at -96 dBFS at 48 kHz and -69 dBFS at 384 kHz, a rumble below 50 Hz.
TEST_P (TapeCascadeNoise, RoundingNoiseStaysFarBelowTheSignal)
{
    const auto [type, fs] = GetParam();
    TapeModule module;
    module.setType (type);
    prepareModule (module, fs, 512, 2);

    TapeFilterState once, thrice;
    juce::Random random (3);
    const int total = (int) (1.5 * fs), settle = (int) (0.5 * fs);
    double noise = 0.0;
    for (int i = 0; i < total; ++i)
    {
        const double t = i / fs;
        const auto x = (float) (0.3 * std::sin (2.0 * pi * 55.0 * t) + 0.2 * std::sin (2.0 * pi * 110.0 * t) +
                                0.05 * (random.nextFloat() * 2.0f - 1.0f));
        const double difference =
            (double) module.applyTypeFilters (thrice, 3.0f * x, type) / 3.0 - module.applyTypeFilters (once, x, type);
        if (i >= settle)
            noise += difference * difference;
    }

    // Two runs' worth of rounding: half the power is one run's.
    const double noiseDb = toDb (std::sqrt (noise / (total - settle) / 2.0));
    ::testing::Test::RecordProperty ("noiseDbFS", juce::String (noiseDb, 1).toStdString());
    EXPECT_LT (noiseDb, -130.0);
}

INSTANTIATE_TEST_SUITE_P (TypesAndRates, TapeCascadeNoise,
                          ::testing::Values (RateCase{0, 48000.0}, RateCase{1, 48000.0}, RateCase{2, 48000.0},
                                             RateCase{0, 384000.0}, RateCase{1, 384000.0}, RateCase{2, 384000.0},
                                             RateCase{1, 96000.0}),
                          [] (const ::testing::TestParamInfo<RateCase>& testInfo)
                          {
                              return std::string ("Type") + (char) ('A' + testInfo.param.type) + "At" +
                                     std::to_string ((int) (testInfo.param.rate / 1000)) + "k";
                          });

/** Output of a Tape at full mix for a signal, as one channel. */
std::vector<float> tapeOutput (int type, float drive, double fs, const std::vector<float>& signal)
{
    TapeModule module;
    module.setMix (100.0f);
    module.setType (type);
    module.setDrive (drive);
    prepareModule (module, fs, 512, 2);
    return channelOf (runModule (module, bufferFrom (signal, 2), 512), 0);
}

TEST (TapeModule, QuietSignalLevelPerTypeAtDriveZero)
{
    // The cascade at 1 kHz times the saturation scale (asinh and atan are about linear here) and
    // the output factors.
    const double factors[] = {1.597717523574829 * 0.8128306269645691 * 0.6760830879211426 * 1.0839271545410156,
                              1.0964782238006592 * 0.9046904444694519 * 0.9549927711486816 * 1.1415632963180542,
                              0.7244361042976379 * 1.1415632963180542};
    for (int type = 0; type < 3; ++type)
    {
        const auto out = tapeOutput (type, 0.0f, 48000.0, sine (1000.0, 48000.0, 24000, 0.001f));
        const double measured = toDb (amplitudeAt ({out.begin() + 12000, out.end()}, 1000.0, 48000.0) / 0.001);
        EXPECT_NEAR (measured, typeResponseDbAt48k (type, 1000.0) + toDb (factors[type]), 0.05) << type;
    }
}

class TapeDynamics : public ::testing::TestWithParam<int>
{
};

TEST_P (TapeDynamics, CompressorTimingIsTheSameAtEveryRate)
{
    // A loud burst then a quiet tail: attack, hold and release shape the level envelope, which
    // must not depend on the running rate.
    const int type = GetParam();
    auto envelope = [type] (double fs)
    {
        auto signal = sine (200.0, fs, (int) fs, 0.9f);
        for (size_t i = signal.size() / 2; i < signal.size(); ++i)
            signal[i] *= 0.05f;
        const auto out = tapeOutput (type, 100.0f, fs, signal);
        std::vector<double> levels;
        const int window = (int) (fs * 0.025);
        for (int start = 0; start + window <= (int) out.size(); start += window)
            levels.push_back (toDb (rms (out.data() + start, window)));
        return levels;
    };

    const auto at48k = envelope (48000.0);
    const auto at192k = envelope (192000.0);
    ASSERT_EQ (at48k.size(), at192k.size());
    for (size_t i = 0; i < at48k.size(); ++i)
        EXPECT_NEAR (at192k[i], at48k[i], 0.25) << "type " << type << ", window " << i;
}

INSTANTIATE_TEST_SUITE_P (Types, TapeDynamics, ::testing::Values (0, 1, 2),
                          [] (const auto& caseInfo) { return tapeTypeName (caseInfo.param); });

TEST (TapeModule, HugeNegativeInputKeepsTheCompressorFinite)
{
    for (int type = 0; type < 3; ++type)
    {
        TapeModule module;
        module.setMix (100.0f);
        module.setType (type);
        module.setDrive (100.0f);
        prepareModule (module, 48000.0, 512, 2);

        auto spike = bufferFrom (impulse (512, -1.0e9f), 2);
        runModule (module, spike, 512);
        EXPECT_TRUE (std::isfinite (module.compressor.smoothedGainDb)) << type;

        // The module carries on: music after the spike comes out finite and audible.
        const auto after = runModule (module, bufferFrom (sine (440.0, 48000.0, 48000, 0.5f), 2), 512);
        EXPECT_TRUE (allFiniteAndNormal (after)) << type;
        EXPECT_GT (rms (channelOf (after, 0, 24000)), 0.01) << type;
    }
}

TEST (TapeCompressor, NonFiniteLevelsLeaveAFiniteGain)
{
    TapeCompressor compressor;
    compressor.thresholdDb = -12.7;
    compressor.ratio = 0.2;
    compressor.attackCoefficient = 0.5;
    compressor.releaseCoefficient = 0.9;
    for (double level :
         {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 1.0e300, 0.0, -1.0})
    {
        const double gain = compressor.computeCompressorGain (level);
        EXPECT_TRUE (std::isfinite (gain)) << level;
        EXPECT_TRUE (std::isfinite (compressor.smoothedGainDb)) << level;
    }
}

TEST (TapeModule, SilenceLetsTheGainRecover)
{
    TapeModule module;
    module.setMix (100.0f);
    module.setType (1);
    prepareModule (module, 48000.0, 512, 2);
    runModule (module, bufferFrom (sine (200.0, 48000.0, 48000, 0.9f), 2), 512);
    ASSERT_LT (module.compressor.smoothedGainDb, -1.0);

    juce::AudioBuffer<float> silence (2, 48000 * 4);
    silence.clear();
    runModule (module, silence, 512);
    EXPECT_GT (module.compressor.smoothedGainDb, -0.01);
}
} // namespace

namespace
{
/** Each type's compressor as the figures give it: threshold, slope of the gain reduction and the
    attack and release time constants in seconds. */
struct TapeCompressorFigures
{
    int type;
    double thresholdDb, ratio, attackSeconds, releaseSeconds;
};

constexpr TapeCompressorFigures tapeCompressors[] = {
    {0, -12.7, 0.2, 0.100, 0.1506},
    {1, -11.2, 0.2, 0.0052, 0.1871},
    {2, 0.0, 0.001, 0.00001, 0.0377},
};

struct CompressorStepCase
{
    int type;
    double rate;
};

class TapeCompressorStep : public ::testing::TestWithParam<CompressorStepCase>
{
};

// A level step 20 dB over the threshold and back to silence: the gain reduction moves toward
// (ratio - 1) x 20 dB by 1 - exp (-t / attack) and returns by exp (-t / release), in seconds at
// every running rate.
TEST_P (TapeCompressorStep, AttackAndReleaseFollowTheirTimeConstants)
{
    const auto [type, rate] = GetParam();
    const auto& figures = tapeCompressors[type];
    TapeModule module;
    module.setType (type);
    prepareModule (module, rate, 512, 2);
    auto& compressor = module.compressor;

    const double loud = std::pow (10.0, (figures.thresholdDb + 20.0) / 20.0);
    const double target = (figures.ratio - 1.0) * 20.0;
    const auto gainDbAfter = [&compressor] (double level, int samples)
    {
        double gain = 1.0;
        for (int i = 0; i < samples; ++i)
            gain = compressor.computeCompressorGain (level);
        return toDb (gain);
    };

    // Attack: checked at a tenth, one and three time constants (at least one sample).
    int done = 0;
    for (double constants : {0.1, 1.0, 3.0})
    {
        // Type C's attack is a fraction of a sample: then the first three samples are checked.
        const int at = juce::jmax (done + 1, (int) std::lround (constants * figures.attackSeconds * rate));
        const double expected = target * (1.0 - std::exp (-at / (figures.attackSeconds * rate)));
        EXPECT_NEAR (gainDbAfter (loud, at - done), expected, 0.002 * std::abs (target))
            << constants << " attack time constants";
        done = at;
    }
    EXPECT_NEAR (gainDbAfter (loud, (int) (20.0 * figures.attackSeconds * rate) + 1), target, 1.0e-3);

    // Release from the settled reduction.
    done = 0;
    for (double constants : {0.1, 1.0, 3.0})
    {
        const int at = (int) std::lround (constants * figures.releaseSeconds * rate);
        EXPECT_NEAR (gainDbAfter (0.0, at - done), target * std::exp (-at / (figures.releaseSeconds * rate)),
                     0.002 * std::abs (target))
            << constants << " release time constants";
        done = at;
    }
}

INSTANTIATE_TEST_SUITE_P (TypesAndRates, TapeCompressorStep,
                          ::testing::Values (CompressorStepCase{0, 48000.0}, CompressorStepCase{1, 48000.0},
                                             CompressorStepCase{2, 48000.0}, CompressorStepCase{0, 44100.0},
                                             CompressorStepCase{1, 96000.0}, CompressorStepCase{2, 192000.0},
                                             CompressorStepCase{1, 192000.0}),
                          [] (const ::testing::TestParamInfo<CompressorStepCase>& testInfo) {
                              return std::string ("Type") + "ABC"[testInfo.param.type] + "At" +
                                     test_names::rate (testInfo.param.rate);
                          });
} // namespace
