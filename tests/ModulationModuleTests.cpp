// The Wobbler, Rumbler, Shaker and Phased modules measured against their formulas: the vibrato's
// delay from a ramp, the tremolo's gain on DC, the auto-pan's power and angle, the phaser's
// response against its analog prototype; plus what all four share: the mono split keeps the low
// mid out of the frame, the published LFO phase, and finite output under abuse.

#include "TestHelpers.h"

#include "dsp/modulation/PhasedModule.h"
#include "dsp/modulation/RumblerModule.h"
#include "dsp/modulation/ShakerModule.h"
#include "dsp/modulation/WobblerModule.h"

using namespace testing_helpers;

namespace
{
/** A module at mix 100 with unity gains and its split off, prepared for the given bus. */
template <typename Module>
void prepareWet (Module& module, double sampleRate, int blockSize, int numChannels, float rate, float depth)
{
    module.setMix (100.0f);
    module.setRate (rate);
    module.depth.store (depth);
    module.monoSplitEnabled.store (false);
    prepareModule (module, sampleRate, blockSize, numChannels);
}

double lfoSine (double rate, double sampleRate, int n) { return std::sin (2.0 * pi * rate * n / sampleRate); }

juce::AudioBuffer<float> constant (float value, int numChannels, int numSamples)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int c = 0; c < numChannels; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, numSamples);
    return buffer;
}

juce::AudioBuffer<float> noiseBuffer (int numChannels, int numSamples, float amplitude, int seed)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    juce::Random random (seed);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, amplitude * (random.nextFloat() * 2.0f - 1.0f));
    return buffer;
}

struct LfoCase
{
    double sampleRate;
    int numChannels;
    float rate;
    float depth;
};

std::string lfoCaseName (const ::testing::TestParamInfo<LfoCase>& info)
{
    const auto& p = info.param;
    return (p.numChannels == 1 ? "Mono" : "Stereo") + test_names::rate (p.sampleRate) + "Rate" +
           test_names::number (p.rate) + "HzDepth" + test_names::number (p.depth);
}

// Slow, medium and the fastest rate, each over at least one whole LFO cycle, so the end of a cycle
// (where an unwrapped fast sine steps) is always inside the measurement.
const auto lfoCases = ::testing::Values (LfoCase{44100.0, 2, 0.5f, 100.0f}, LfoCase{44100.0, 1, 3.0f, 50.0f},
                                         LfoCase{48000.0, 2, 20.0f, 100.0f}, LfoCase{96000.0, 2, 7.0f, 100.0f},
                                         LfoCase{96000.0, 1, 20.0f, 0.0f}, LfoCase{44100.0, 2, 3.0f, 0.0f});

int cycleLength (const LfoCase& p) { return (int) std::ceil (1.2 * p.sampleRate / p.rate); }

//==============================================================================
class WobblerDelayTest : public ::testing::TestWithParam<LfoCase>
{
};

TEST_P (WobblerDelayTest, RampShowsTheSweptDelay)
{
    const auto p = GetParam();
    WobblerModule wobbler;
    prepareWet (wobbler, p.sampleRate, 512, p.numChannels, p.rate, p.depth);

    // A sawtooth of long linear stretches: the cubic interpolation reproduces a line exactly, so
    // wherever all four taps lie on one stretch, input index minus output value is the delay.
    constexpr int period = 4096;
    const int numSamples = cycleLength (p);
    juce::AudioBuffer<float> input (p.numChannels, numSamples);
    for (int c = 0; c < p.numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            input.setSample (c, i, (float) (i % period));

    const auto output = runModule (wobbler, input, 512);
    const int maxDelay = (int) std::ceil (0.015 * p.sampleRate) + 3;

    double worst = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        if (i % period < maxDelay || i < period)
            continue;
        const double expected =
            p.sampleRate * 0.001 * (10.0 + lfoSine (p.rate, p.sampleRate, i) * p.depth / 100.0 * 5.0);
        for (int c = 0; c < p.numChannels; ++c)
            worst = std::max (worst, std::abs ((i % period) - output.getSample (c, i) - expected));
    }
    EXPECT_LT (worst, 0.01);
}

INSTANTIATE_TEST_SUITE_P (RatesAndDepths, WobblerDelayTest, lfoCases, lfoCaseName);

//==============================================================================
class RumblerGainTest : public ::testing::TestWithParam<LfoCase>
{
};

TEST_P (RumblerGainTest, GainOnDcFollowsTheLfo)
{
    const auto p = GetParam();
    RumblerModule rumbler;
    prepareWet (rumbler, p.sampleRate, 512, p.numChannels, p.rate, p.depth);

    const int numSamples = cycleLength (p);
    const auto output = runModule (rumbler, constant (1.0f, p.numChannels, numSamples), 512);

    double worst = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        const double expected = (lfoSine (p.rate, p.sampleRate, i) + 1.0) * 0.5 * p.depth / 100.0;
        for (int c = 0; c < p.numChannels; ++c)
            worst = std::max (worst, std::abs (output.getSample (c, i) - expected));
    }
    EXPECT_LT (worst, 2.0e-5);
}

INSTANTIATE_TEST_SUITE_P (RatesAndDepths, RumblerGainTest, lfoCases, lfoCaseName);

//==============================================================================
class ShakerPanTest : public ::testing::TestWithParam<LfoCase>
{
};

TEST_P (ShakerPanTest, PansChannelZeroAtEqualPowerOrTremolosMono)
{
    const auto p = GetParam();
    ShakerModule shaker;
    prepareWet (shaker, p.sampleRate, 512, p.numChannels, p.rate, p.depth);

    // Channel 1 carries different content, which must not reach the wet output.
    const int numSamples = cycleLength (p);
    const auto left = sine (1000.0, p.sampleRate, numSamples, 0.5f);
    auto input = noiseBuffer (p.numChannels, numSamples, 0.5f, 3);
    input.copyFrom (0, 0, left.data(), numSamples);
    const auto output = runModule (shaker, input, 512);

    double worstPower = 0.0, worstAngle = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        const double s = lfoSine (p.rate, p.sampleRate, i), x = left[(size_t) i];
        const double l = output.getSample (0, i);

        if (p.numChannels == 1)
        {
            worstPower = std::max (worstPower, std::abs (l - x * (1.0 - (s + 1.0) * p.depth / 200.0)));
            continue;
        }

        const double r = output.getSample (1, i);
        worstPower = std::max (worstPower, std::abs (l * l + r * r - x * x));
        if (std::abs (x) > 0.1)
        {
            const double angle = (s * p.depth / 200.0 + 0.5) * pi / 2.0;
            worstAngle = std::max (worstAngle, std::abs (std::atan2 (r * x, l * x) - angle));
        }
    }
    EXPECT_LT (worstPower, 1.0e-5);
    EXPECT_LT (worstAngle, 1.0e-4);
}

INSTANTIATE_TEST_SUITE_P (RatesAndDepths, ShakerPanTest, lfoCases, lfoCaseName);

TEST (ShakerModule, RateSetBeforePreparationUsesARealSampleRate)
{
    ShakerModule shaker;
    shaker.setRate (5.0f);
    EXPECT_DOUBLE_EQ (shaker.phaseIncrement.load(), 5.0 * 2.0 * pi / 44100.0);

    // Preparing at another rate moves the step with it.
    prepareWet (shaker, 48000.0, 480, 2, 5.0f, 100.0f);
    runModule (shaker, constant (0.5f, 2, 4800), 480);
    EXPECT_NEAR (shaker.lfoPhase.load(), std::fmod (4800 * 5.0 * 2.0 * pi / 48000.0, 2.0 * pi), 1.0e-4);
}

//==============================================================================
struct PhaserCase
{
    double sampleRate;
    float feedback;
};

class PhasedResponseTest : public ::testing::TestWithParam<PhaserCase>
{
};

/** The static phaser (depth 0) at small signals: the analog prototype (tau s - 1)^2 / (w s^2 + u s + v)
    through the bilinear transform prewarped at the poles' frequency, times eight unit-magnitude
    all-pass stages. */
double prototypeDb (double frequency, double sampleRate, double feedbackPercent)
{
    const double tau = 0.00068 * 23.529411, fb = feedbackPercent * 0.009;
    const double v = 1.0 + fb, u = 2.0 * tau * (1.0 - fb), w = tau * tau * v;
    const double discriminant = u * u - 4.0 * w * v;
    double k = 2.0 * sampleRate;
    if (discriminant < 0.0)
    {
        const double omega = std::sqrt (-discriminant) / (2.0 * w);
        k = omega / std::tan (omega / (2.0 * sampleRate));
    }
    const std::complex<double> s (0.0, k * std::tan (pi * frequency / sampleRate));
    return toDb (std::abs ((tau * s - 1.0) * (tau * s - 1.0) / (w * s * s + u * s + v)));
}

TEST_P (PhasedResponseTest, StaticResponseMatchesThePrototype)
{
    const auto [rate, feedback] = GetParam();
    juce::ScopedNoDenormals noDenormals;
    PhasedModule phased;
    phased.feedback.store (feedback);
    prepareWet (phased, rate, 512, 2, 3.0f, 0.0f);

    // Small enough that the saturation is linear to well below the tolerance.
    const float amplitude = 1.0e-3f;
    const auto output = runModule (phased, bufferFrom (impulse ((int) (2.0 * rate), amplitude), 2), 512);

    for (int c = 0; c < 2; ++c)
    {
        auto response = channelOf (output, c);
        for (auto& x : response)
            x /= amplitude;
        for (double f : {5.0, 10.0, 20.0, 100.0, 1000.0, 10000.0})
            EXPECT_NEAR (responseDbAt (response, f, rate), prototypeDb (f, rate, feedback), 0.05)
                << f << " Hz, channel " << c;
    }
}

INSTANTIATE_TEST_SUITE_P (RatesAndFeedback, PhasedResponseTest,
                          ::testing::Values (PhaserCase{44100.0, 0.0f}, PhaserCase{44100.0, 90.0f},
                                             PhaserCase{96000.0, 45.0f}, PhaserCase{48000.0, 90.0f}),
                          [] (const auto& caseInfo) {
                              return test_names::rate (caseInfo.param.sampleRate) + "Feedback" +
                                     test_names::number (caseInfo.param.feedback);
                          });

TEST (PhasedModule, SweptAtZeroFeedbackKeepsTheLevel)
{
    // Swept, the chain is an all-pass at every instant; far below the sweep's range the moving
    // phase itself shifts some level around, so the tones sit at and above it.
    juce::ScopedNoDenormals noDenormals;
    for (double f : {440.0, 2500.0, 9000.0})
    {
        PhasedModule phased;
        prepareWet (phased, 48000.0, 512, 2, 3.0f, 100.0f);
        const auto input = bufferFrom (sine (f, 48000.0, 96000, 0.25f), 2);
        const auto output = runModule (phased, input, 512);
        const int settled = 9600;
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR (toDb (rms (channelOf (output, c, settled)) / rms (channelOf (input, c, settled))), 0.0, 0.1)
                << f;
    }
}

/** At zero feedback the phaser is ten identical first-order all-passes (two in the feedback
    section, eight in the chain), each the bilinear image of (tau s - 1) / (tau s + 1). */
std::complex<double> zeroFeedbackPhaserResponse (double tau, double frequency, double sampleRate)
{
    const double b = 2.0 * sampleRate * tau, g = (b - 1.0) / (b + 1.0);
    const auto zInverse = std::polar (1.0, -2.0 * pi * frequency / sampleRate);
    return std::pow ((g - zInverse) / (1.0 - g * zInverse), 10);
}

/** The time constant whose zero-feedback response best fits (least squares over magnitude and
    phase) an impulse response, searched over a factor of two either side of a guess. */
double fitTimeConstant (const std::vector<float>& response, double sampleRate, double guess)
{
    std::vector<double> frequencies;
    for (double f = 2.0; f < 0.49 * sampleRate; f *= 1.25)
        frequencies.push_back (f);
    std::vector<std::complex<double>> measured;
    for (double f : frequencies)
        measured.push_back (dftAt (response.data(), (int) response.size(), f, sampleRate));

    const auto misfit = [&] (double tau)
    {
        double sum = 0.0;
        for (size_t k = 0; k < frequencies.size(); ++k)
            sum += std::norm (measured[k] - zeroFeedbackPhaserResponse (tau, frequencies[k], sampleRate));
        return sum;
    };

    // A fine scan finds the valley, golden-section search its floor.
    double best = guess, bestMisfit = misfit (guess);
    const double step = std::pow (4.0, 1.0 / 4000.0);
    for (double tau = 0.5 * guess; tau < 2.0 * guess; tau *= step)
    {
        if (const double m = misfit (tau); m < bestMisfit)
        {
            best = tau;
            bestMisfit = m;
        }
    }

    double lo = best / step, hi = best * step;
    const double ratio = 0.5 * (std::sqrt (5.0) - 1.0);
    for (int i = 0; i < 60; ++i)
    {
        const double a = hi - ratio * (hi - lo), b = lo + ratio * (hi - lo);
        if (misfit (a) < misfit (b))
            hi = b;
        else
            lo = a;
    }
    return 0.5 * (lo + hi);
}

/** Impulse response of a mono Phased module at mix 100, zero feedback, split off, with the
    impulse arriving after `lead` samples of silence; small enough that the saturation stays linear. */
std::vector<float> phasedImpulseResponse (PhasedModule& phased, int lead, int length)
{
    const float amplitude = 1.0e-3f;
    std::vector<float> signal ((size_t) (lead + length), 0.0f);
    signal[(size_t) lead] = amplitude;
    const auto output = runModule (phased, bufferFrom (signal, 1), 512);
    auto response = channelOf (output, 0, lead, length);
    for (auto& x : response)
        x /= amplitude;
    return response;
}

// The swept time constant at the two ends of the depth range, measured from the phase of the
// response: at depth 0 it stays at 0.016 s; at full depth the LFO's crest brings it down to
// 0.00068 s (at its trough it is 0.016 s again).
TEST (PhasedModule, TimeConstantAtBothEndsOfTheDepthRange)
{
    juce::ScopedNoDenormals noDenormals;
    constexpr double rate = 48000.0;

    PhasedModule still;
    prepareWet (still, rate, 512, 1, 3.0f, 0.0f);
    const double atDepthZero = fitTimeConstant (phasedImpulseResponse (still, 0, (int) (2.0 * rate)), rate, 0.016);
    ::testing::Test::RecordProperty ("tauAtDepthZero", juce::String (atDepthZero, 9).toStdString());
    EXPECT_NEAR (atDepthZero, 0.016, 0.016 * 2.0e-5);

    // The slowest rate, so the time constant holds still over the response: the crest of the
    // sine is 12.5 s in, and the response (about 2500 samples long here) starts just before it.
    PhasedModule swept;
    prepareWet (swept, rate, 512, 1, 0.02f, 100.0f);
    const int crest = (int) (12.5 * rate);
    const double atFullDepth = fitTimeConstant (phasedImpulseResponse (swept, crest - 300, 4096), rate, 0.00068);
    ::testing::Test::RecordProperty ("tauAtFullDepthCrest", juce::String (atFullDepth, 9).toStdString());
    EXPECT_NEAR (atFullDepth, 0.00068, 0.00068 * 2.0e-5);
}

TEST (PhasedModule, FullFeedbackStaysFiniteAndBounded)
{
    juce::ScopedNoDenormals noDenormals;
    PhasedModule phased;
    phased.feedback.store (90.0f);
    phased.setInputGainDb (24.0f);
    prepareWet (phased, 44100.0, 512, 2, 20.0f, 100.0f);

    // Loud noise, then a loud low tone at the resonance's range, then DC.
    auto input = noiseBuffer (2, 44100 * 3, 4.0f, 5);
    const auto tone = sine (60.0, 44100.0, 44100, 8.0f);
    for (int c = 0; c < 2; ++c)
    {
        input.copyFrom (c, 44100, tone.data(), 44100);
        juce::FloatVectorOperations::fill (input.getWritePointer (c, 88200), 10.0f, 44100);
    }
    const auto output = runModule (phased, input, 512);

    EXPECT_TRUE (allFiniteAndNormal (output));
    // Input after +24 dB reaches 160; the saturated states hold the section to a small multiple.
    EXPECT_LT (output.getMagnitude (0, output.getNumSamples()), 1000.0f);
}

// The saturation beyond its knee k = 1 / (2a) against its curve written with tanh, over the whole
// range of levels: from the knee, where it joins the line, up to far beyond the bound.
TEST (PhasedModule, SoftLimitFollowsItsTanhCurve)
{
    for (double a : {0.9, 1.1})
    {
        const double knee = 0.5 / a;
        EXPECT_EQ (PhaserFeedbackSection::softLimit (0.7 * knee, a), 0.7 * knee);
        EXPECT_EQ (PhaserFeedbackSection::softLimit (-knee, a), -knee);
        for (double x = knee; x < 1.0e4; x *= 1.01)
        {
            const double curve = knee + knee * std::tanh ((x - knee) / knee);
            EXPECT_NEAR (PhaserFeedbackSection::softLimit (x, a), curve, 4.0e-16 * curve) << x;
            EXPECT_NEAR (PhaserFeedbackSection::softLimit (-x, a), -curve, 4.0e-16 * curve) << x;
        }
        EXPECT_EQ (PhaserFeedbackSection::softLimit (1.0e300, a), 1.0 / a);
    }
}

struct SweepCase
{
    double sampleRate;
    float feedback;
    float depth;
};

class PhasedSweepTest : public ::testing::TestWithParam<SweepCase>
{
};

// The block's sweep, designed in one pass, against the per-sample design from the time constant
// over a whole LFO cycle: every coefficient the same to within a few units in the last place.
TEST_P (PhasedSweepTest, BlockDesignMatchesThePerSampleDesign)
{
    const auto [rate, feedbackPercent, depthPercent] = GetParam();
    const double fb = feedbackPercent * 0.009;
    const float depthFraction = depthPercent * 0.01f;
    constexpr int n = 4096;

    PhasedModule::Sweep sweep;
    sweep.resize ((size_t) n);
    for (int i = 0; i < n; ++i)
        sweep.argument[(size_t) i] = (float) (-pi + 2.0 * pi * i / (n - 1));
    PhasedModule::designSweep (sweep, n, depthFraction, fb, rate, (float) rate);

    double worst = 0.0, worstG = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const auto k = PhasedModule::design (
            PhasedModule::timeConstantFor (juce::dsp::FastMathApproximations::sin (sweep.argument[(size_t) i]),
                                           depthFraction),
            fb, rate, (float) rate);
        const auto at = (size_t) i;
        // Relative to the section's largest coefficient, about 2, whose size sets its rounding.
        for (const auto& [block, single] : {std::pair{sweep.a1[at], k.a1},
                                            {sweep.a2[at], k.a2},
                                            {sweep.b0[at], k.b0},
                                            {sweep.b1[at], k.b1},
                                            {sweep.b2[at], k.b2}})
            worst = std::max (worst, std::abs (block - single) / std::abs (k.a1));
        worstG = std::max (worstG, (double) std::abs (sweep.g[at] - k.g));
    }
    ::testing::Test::RecordProperty ("worstRelativeDifference", juce::String (worst, 20).toStdString());
    EXPECT_LT (worst, 2.0e-15);
    EXPECT_LE (worstG, 1.2e-7);
}

INSTANTIATE_TEST_SUITE_P (RatesFeedbackAndDepth, PhasedSweepTest,
                          ::testing::Values (SweepCase{44100.0, 0.0f, 100.0f}, SweepCase{48000.0, 90.0f, 100.0f},
                                             SweepCase{96000.0, 45.0f, 50.0f}, SweepCase{384000.0, 90.0f, 100.0f},
                                             SweepCase{2500.0, 90.0f, 100.0f}, SweepCase{48000.0, 60.0f, 0.0f}),
                          [] (const auto& caseInfo)
                          {
                              return test_names::rate (caseInfo.param.sampleRate) + "Feedback" +
                                     test_names::number (caseInfo.param.feedback) + "Depth" +
                                     test_names::number (caseInfo.param.depth);
                          });

//==============================================================================
// What all four modules share.

template <typename Module>
class ModulationModuleTest : public ::testing::Test
{
};

using ModulationModules = ::testing::Types<WobblerModule, RumblerModule, ShakerModule, PhasedModule>;
TYPED_TEST_SUITE (ModulationModuleTest, ModulationModules, test_names::TypeIndex);

TYPED_TEST (ModulationModuleTest, MonoSplitKeepsTheLowMidOutOfTheFrame)
{
    juce::ScopedNoDenormals noDenormals;
    constexpr double rate = 48000.0, crossover = 300.0;
    const int numSamples = 24000;

    // Identical bass in both channels, plus side content well above the crossover.
    auto input = bufferFrom (sine (40.0, rate, numSamples, 0.5f), 2);
    const auto side = sine (1500.0, rate, numSamples, 0.3f);
    input.addFrom (0, 0, side.data(), numSamples);
    input.addFrom (1, 0, side.data(), numSamples, -1.0f);

    juce::dsp::LinkwitzRileyFilter<float> reference;
    reference.prepare ({rate, 512, 1});
    reference.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
    reference.setCutoffFrequency ((float) crossover);
    std::vector<float> lowMid ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        lowMid[(size_t) i] = reference.processSample (0, (input.getSample (0, i) + input.getSample (1, i)) * 0.5f);

    for (const bool splitOn : {true, false})
    {
        TypeParam module;
        prepareWet (module, rate, 512, 2, 5.0f, 100.0f);
        module.setInputGainDb (-24.0f);
        module.setOutputGainDb (-24.0f);
        module.setMonoSplitFrequency (crossover);
        module.monoSplitEnabled.store (splitOn);
        prepareModule (module, rate, 512, 2); // gains settle at their new values
        module.setMonoSplitFrequency (crossover);

        const auto output = runModule (module, input, 512);

        // The frame scales whatever it sees by -48 dB: the low mid must be all that is left.
        double worst = 0.0;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < numSamples; ++i)
                worst = std::max (worst, (double) std::abs (output.getSample (c, i) - lowMid[(size_t) i]));

        if (splitOn)
            EXPECT_LT (worst, 0.005);
        else
            EXPECT_GT (worst, 0.4);
    }
}

TYPED_TEST (ModulationModuleTest, PublishesItsLfoPhaseAndResetsItToZero)
{
    TypeParam module;
    prepareWet (module, 44100.0, 441, 2, 7.0f, 100.0f);
    EXPECT_EQ (module.lfoPhase.load(), 0.0f);

    const int numSamples = 441 * 23;
    runModule (module, bufferFrom (sine (500.0, 44100.0, numSamples, 0.2f), 2), 441);
    EXPECT_NEAR (module.lfoPhase.load(), std::fmod (numSamples * 7.0 * 2.0 * pi / 44100.0, 2.0 * pi), 1.0e-5);

    module.reset();
    EXPECT_EQ (module.lfoPhase.load(), 0.0f);
}

TYPED_TEST (ModulationModuleTest, AbusiveInputAndBlockSizesStayFinite)
{
    juce::ScopedNoDenormals noDenormals;
    TypeParam module;
    module.setRate (1000.0f); // clamped to 20 Hz
    module.setInputGainDb (24.0f);
    prepareWet (module, 44100.0, 256, 2, 1000.0f, 100.0f);
    module.depth.store (250.0f); // written directly: the module clamps on reading
    module.monoSplitEnabled.store (true);
    module.setMonoSplitFrequency (std::numeric_limits<double>::infinity());

    auto input = noiseBuffer (2, 8192, 8.0f, 9);
    for (int length : {0, 1, 256, 1000, 17}) // 1000 exceeds the prepared block
    {
        juce::AudioBuffer<float> block (input.getArrayOfWritePointers(), 2, 0, length);
        module.process (block);
    }
    const auto output = runModule (module, input, 256);
    EXPECT_TRUE (allFiniteAndNormal (input));
    EXPECT_TRUE (allFiniteAndNormal (output));
    EXPECT_GT (rms (channelOf (output, 0)), 0.01);
}

//==============================================================================
TEST (ModulationRouting, ParametersReachAllFourModules)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    for (const auto* prefix : {"wobbler", "rumbler", "shaker", "phased"})
    {
        setParameter (processor, juce::String (prefix) + "MonoSplit", 0.0f);
        setParameter (processor, juce::String (prefix) + "Rate", 7.5f);
        setParameter (processor, juce::String (prefix) + "Depth", 40.0f);
    }
    setParameter (processor, "phasedFeedback", 60.0f);
    setParameter (processor, "monoFreq", 310.0f);

    const auto check = [] (auto& module, const char* name)
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (module.monoSplitEnabled.load());
        EXPECT_NEAR (module.getMonoSplitFrequency(), 310.0, 1.0e-3); // the switch is off: it still arrives
        EXPECT_NEAR (module.rate.load(), 7.5f, 1.0e-3f);
        EXPECT_NEAR (module.depth.load(), 40.0f, 1.0e-3f);
    };
    check (processor.wobbler, "wobbler");
    check (processor.rumbler, "rumbler");
    check (processor.shaker, "shaker");
    check (processor.phased, "phased");
    EXPECT_NEAR (processor.phased.feedback.load(), 60.0f, 1.0e-3f);
    EXPECT_NEAR (processor.shaker.phaseIncrement.load(), 7.5 * 2.0 * pi / 44100.0, 1.0e-9);
}
} // namespace
