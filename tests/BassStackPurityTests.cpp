// The Bass Stack's layers at the default quality ("Fast"), measured: a steady tone's layer is its
// octave and nothing else of note, a plucked note's layer keeps its attack, and the latency the
// host compensates stays what it was.

#include "TestHelpers.h"

#include "dsp/generators/BassStackModule.h"

using namespace testing_helpers;

namespace
{
/** A one-channel Bass Stack at mix 100 with unity gains, "Fast" quality. */
std::unique_ptr<BassStackModule> makeFastLayer (double rate, float octave)
{
    auto module = std::make_unique<BassStackModule>();
    module->quality.store (0);
    module->setOctave (octave);
    module->setMix (100.0f);
    prepareModule (*module, rate, 512, 1);
    return module;
}

/** Amplitude spectrum of a steady signal (Hann window; a sine of amplitude A peaks near A). */
std::vector<double> amplitudeSpectrum (const std::vector<float>& signal, int order)
{
    const int n = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<float> data ((size_t) (2 * n), 0.0f);
    double windowSum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double w = 0.5 * (1.0 - std::cos (2.0 * pi * i / n));
        data[(size_t) i] = (float) (signal[(size_t) i] * w);
        windowSum += w;
    }
    fft.performRealOnlyForwardTransform (data.data(), true);

    std::vector<double> amplitude ((size_t) (n / 2 + 1));
    for (int k = 0; k <= n / 2; ++k)
        amplitude[(size_t) k] = 2.0 * std::hypot (data[(size_t) (2 * k)], data[(size_t) (2 * k + 1)]) / windowSum;
    return amplitude;
}

struct Purity
{
    double octaveDb, strongestOtherDb, strongestOtherHz;
};

/** The level of the expected component and of the strongest other one above 10 Hz. Bins within
    4 of the expected frequency belong to its window's main lobe; the bins are at most 0.75 Hz
    apart, so a beat of a few hertz shows as components of its own. */
Purity measurePurity (const std::vector<float>& steady, double rate, int order, double expectedHz)
{
    const auto spectrum = amplitudeSpectrum (steady, order);
    const double binHz = rate / (double) (1 << order);
    const int expectedBin = (int) std::lround (expectedHz / binHz);

    double octave = 0.0, other = 0.0, otherHz = 0.0;
    for (int k = (int) std::ceil (10.0 / binHz); k < (int) spectrum.size(); ++k)
    {
        if (std::abs (k - expectedBin) <= 4)
            octave = std::max (octave, spectrum[(size_t) k]);
        else if (spectrum[(size_t) k] > other)
        {
            other = spectrum[(size_t) k];
            otherHz = k * binHz;
        }
    }
    return {toDb (octave), toDb (other), otherHz};
}

/** The smallest FFT order whose bins are at most 0.75 Hz apart at a rate. */
int orderForRate (double rate)
{
    int order = 10;
    while (rate / (double) (1 << order) > 0.75)
        ++order;
    return order;
}
} // namespace

struct SteadyToneCase
{
    double toneHz;
    double rate;
    float octave; // 0: layer -1, 1: layer -2
};

class BassStackFastPurityTest : public ::testing::TestWithParam<SteadyToneCase>
{
};

// At "Fast" quality the layer of a steady sine is that sine an octave (or two) down: every other
// component, the slow beat's sidebands a few hertz away included, stays at least 25 dB below it.
TEST_P (BassStackFastPurityTest, LayerIsTheOctaveAndNothingElse)
{
    const auto [toneHz, rate, octave] = GetParam();
    auto module = makeFastLayer (rate, octave);
    const double expectedHz = toneHz * (octave == 0.0f ? 0.5 : 0.25);

    const int order = orderForRate (rate);
    const int settle = (int) rate; // latency plus a generous settling time
    const int total = settle + (1 << order);
    const auto output = runGenerator (*module, bufferFrom (sine (toneHz, rate, total, 0.5f), 1), 512);
    ASSERT_TRUE (allFiniteAndNormal (output));

    const auto purity = measurePurity (channelOf (output, 0, settle, 1 << order), rate, order, expectedHz);
    ::testing::Test::RecordProperty ("octaveDb", juce::String (purity.octaveDb, 1).toStdString());
    ::testing::Test::RecordProperty ("strongestOtherDb", juce::String (purity.strongestOtherDb, 1).toStdString());

    EXPECT_GT (purity.octaveDb, -20.0) << "the layer is missing";
    EXPECT_GT (purity.octaveDb - purity.strongestOtherDb, 25.0)
        << "octave at " << expectedHz << " Hz: " << purity.octaveDb << " dB; strongest other component at "
        << purity.strongestOtherHz << " Hz: " << purity.strongestOtherDb << " dB";
}

INSTANTIATE_TEST_SUITE_P (TonesRatesAndOctaves, BassStackFastPurityTest,
                          ::testing::Values (SteadyToneCase{110.0, 48000.0, 0.0f}, SteadyToneCase{110.0, 48000.0, 1.0f},
                                             SteadyToneCase{82.41, 44100.0, 0.0f}, SteadyToneCase{55.0, 44100.0, 0.0f},
                                             SteadyToneCase{146.83, 48000.0, 1.0f},
                                             SteadyToneCase{110.0, 96000.0, 0.0f},
                                             SteadyToneCase{220.0, 192000.0, 1.0f}),
                          [] (const ::testing::TestParamInfo<SteadyToneCase>& testInfo)
                          {
                              const auto& c = testInfo.param;
                              return "Sine" + std::to_string ((int) std::lround (c.toneHz * 100)) + "cHzAt" +
                                     std::to_string ((int) (c.rate / 1000)) + "k" +
                                     (c.octave == 0.0f ? "OctaveDown1" : "OctaveDown2");
                          });

namespace
{
/** A plucked bass note: six harmonics (amplitudes 1/k), struck at once and dying away with a
    time constant of 0.4 s. */
std::vector<float> pluckedNote (double noteHz, double rate, int numSamples, int onset)
{
    std::vector<float> signal ((size_t) numSamples, 0.0f);
    for (int i = onset; i < numSamples; ++i)
    {
        const double t = (double) (i - onset) / rate;
        double v = 0.0;
        for (int k = 1; k <= 6; ++k)
            v += std::sin (2.0 * pi * noteHz * k * t) / k;
        signal[(size_t) i] = (float) (0.25 * v * std::exp (-t / 0.4));
    }
    return signal;
}

struct Attack
{
    double reaches10, reaches90; // seconds after the onset at which the envelope first reaches 10 and 90 % of its peak
};

/** The envelope is the RMS over one period of the layer's fundamental, centred on each
    millisecond from the onset on. */
Attack measureAttack (const std::vector<float>& signal, double rate, int onset, double layerHz)
{
    const int window = (int) (rate / layerHz), step = (int) (0.001 * rate);
    std::vector<double> envelope;
    for (int centre = onset; centre + window / 2 < (int) signal.size(); centre += step)
        envelope.push_back (rms (signal.data() + centre - window / 2, window));

    const auto peak = std::max_element (envelope.begin(), envelope.end());
    const auto reaches = [&] (double fraction)
    {
        const auto first = std::find_if (envelope.begin(), peak + 1, [&] (double e) { return e >= fraction * *peak; });
        return (double) (first - envelope.begin()) * step / rate;
    };
    return {reaches (0.1), reaches (0.9)};
}
} // namespace

struct PluckCase
{
    double noteHz;
    double rate;
};

class BassStackFastAttackTest : public ::testing::TestWithParam<PluckCase>
{
};

// The octave layer of a plucked note is at 90 % of its peak within 30 ms of the time the host's
// delay compensation puts the note at (the onset plus the reported latency). With the transient
// handling "Fast" used before, A1 at 48 kHz took 56 ms and A2 at 48 kHz 43 ms.
TEST_P (BassStackFastAttackTest, PluckedNoteLayerKeepsItsAttack)
{
    const auto [noteHz, rate] = GetParam();
    auto module = makeFastLayer (rate, 0.0f);
    const int onset = (int) (0.25 * rate);
    const auto input = pluckedNote (noteHz, rate, (int) (1.5 * rate), onset);
    const auto output = channelOf (runGenerator (*module, bufferFrom (input, 1), 512), 0);
    ASSERT_GT (rms (output), 0.02) << "the layer is missing";

    const double latency = module->latencySamples / rate;
    const auto attack = measureAttack (output, rate, onset, 0.5 * noteHz);
    ::testing::Test::RecordProperty ("reaches90AfterCompensatedOnsetMs",
                                     juce::String ((attack.reaches90 - latency) * 1000.0, 1).toStdString());
    ::testing::Test::RecordProperty ("rise10To90Ms",
                                     juce::String ((attack.reaches90 - attack.reaches10) * 1000.0, 1).toStdString());

    EXPECT_LT (attack.reaches90 - latency, 0.030);
}

INSTANTIATE_TEST_SUITE_P (NotesAndRates, BassStackFastAttackTest,
                          ::testing::Values (PluckCase{55.0, 44100.0}, PluckCase{82.41, 44100.0},
                                             PluckCase{110.0, 44100.0}, PluckCase{55.0, 48000.0},
                                             PluckCase{82.41, 48000.0}, PluckCase{110.0, 48000.0}),
                          [] (const ::testing::TestParamInfo<PluckCase>& testInfo)
                          {
                              return "Note" + std::to_string ((int) std::lround (testInfo.param.noteHz * 100)) +
                                     "cHzAt" + std::to_string ((int) (testInfo.param.rate / 1000)) + "k";
                          });

struct LatencyCase
{
    double rate;
    int oversample;
    int latency;
};

class BassStackFastLatencyTest : public ::testing::TestWithParam<LatencyCase>
{
};

// The latency hosts compensate at "Fast" quality, as it has always been reported.
TEST_P (BassStackFastLatencyTest, ReportedLatencyIsUnchanged)
{
    const auto [rate, oversample, latency] = GetParam();
    QLMorvaneBassBoosterAudioProcessor processor;
    setParameter (processor, "oversample", (float) oversample);
    processor.setRateAndBufferSizeDetails (rate, 512);
    processor.prepareToPlay (rate, 512);
    EXPECT_EQ (processor.getLatencySamples(), latency);
}

INSTANTIATE_TEST_SUITE_P (Rates, BassStackFastLatencyTest,
                          ::testing::Values (LatencyCase{44100.0, 0, 5120}, LatencyCase{48000.0, 0, 5120},
                                             LatencyCase{96000.0, 0, 5120}, LatencyCase{192000.0, 0, 10240},
                                             LatencyCase{48000.0, 3, 2625}),
                          [] (const ::testing::TestParamInfo<LatencyCase>& testInfo)
                          {
                              return "At" + std::to_string ((int) testInfo.param.rate) + "Hz" +
                                     (testInfo.param.oversample == 0 ? "NoOversampling" : "Oversampling8x");
                          });
