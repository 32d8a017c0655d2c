// Spectrum analysers and level values: frames, decibel floor, torn reads, levels per channel.

#include "TestHelpers.h"

using namespace testing_helpers;

namespace
{
std::vector<float> read (SpectrumAnalyser& analyser)
{
    std::vector<float> values (SpectrumAnalyser::numDisplayValues);
    analyser.readSpectrum (values.data());
    return values;
}

TEST (SpectrumAnalyser, ReadsMinus60UntilTheFirstFrame)
{
    SpectrumAnalyser analyser;
    std::vector<float> silence (2047, 0.0f);
    analyser.pushSamples (silence.data(), (int) silence.size());
    for (float v : read (analyser))
        ASSERT_EQ (v, -60.0f);

    const float one = 0.0f;
    analyser.pushSamples (&one, 1);
    for (float v : read (analyser))
        ASSERT_EQ (v, -100.0f); // silence sits on the floor once a frame exists
}

TEST (SpectrumAnalyser, ASinePeaksAtItsBinAndFramesComeEvery1024)
{
    SpectrumAnalyser analyser;
    // Bin k of a 2048-point frame at 48 kHz is k x 23.4375 Hz; display value j is bin 2j.
    const double frequency = 40 * 48000.0 / 2048.0;
    const auto tone = sine (frequency, 48000.0, 2048 + 1024, 0.5f);
    analyser.pushSamples (tone.data(), 2048);
    auto values = read (analyser);
    const auto peak = std::distance (values.begin(), std::max_element (values.begin(), values.end()));
    EXPECT_EQ (peak, 20);
    // Hann window: coherent gain 0.5, so |X| = 0.5 x 0.5 x 2048 / 2 = 256.
    EXPECT_NEAR (values[20], 20.0 * std::log10 (256.0), 0.1);

    // A second frame after 1024 more samples, overlapping the first by half.
    std::vector<float> silence (1024, 0.0f);
    analyser.pushSamples (silence.data(), 1024);
    values = read (analyser);
    EXPECT_LT (values[20], 20.0 * std::log10 (256.0) - 3.0);
    EXPECT_GT (values[20], 20.0 * std::log10 (256.0) - 12.0);

    // Exactly: the tone's second half, windowed afresh by the first half of the Hann window
    // 0.5 (1 - cos (2 pi j / 2047)), then 1024 zeros; bin 40 of that frame.
    std::complex<double> bin{0.0, 0.0};
    for (int j = 0; j < 1024; ++j)
        bin += 0.5 * (1.0 - std::cos (2.0 * pi * j / 2047.0)) * (double) tone[(size_t) (1024 + j)] *
               std::polar (1.0, -2.0 * pi * 40.0 * j / 2048.0);
    EXPECT_NEAR (values[20], toDb (std::abs (bin)), 0.001);
}

TEST (SpectrumAnalyser, AHugeButFiniteInputKeepsAFiniteLevel)
{
    // |X| = 512 x amplitude at the sine's bin; its square lies far beyond float range.
    SpectrumAnalyser analyser;
    const float amplitude = 1.0e20f;
    const auto tone = sine (40 * 48000.0 / 2048.0, 48000.0, 2048, amplitude);
    analyser.pushSamples (tone.data(), 2048);
    const auto values = read (analyser);
    ASSERT_TRUE (std::isfinite (values[20]));
    EXPECT_NEAR (values[20], 20.0 * std::log10 (512.0 * (double) amplitude), 0.1);
}

// Each displayed level is 20 log10 of its bin's magnitude, floored at 1e-5: checked against a
// direct transform in double precision on noise at three levels, the quietest below the floor.
TEST (SpectrumAnalyser, EveryLevelIsTheDecibelsOfItsBinsMagnitude)
{
    constexpr int n = 2048;
    juce::Random random (5);
    for (const double amplitude : {1.0, 1.0e-3, 1.0e-7})
    {
        SpectrumAnalyser analyser;
        std::vector<float> noise (n);
        for (auto& x : noise)
            x = (float) (amplitude * (random.nextDouble() * 2.0 - 1.0));
        analyser.pushSamples (noise.data(), n);
        const auto values = read (analyser);

        double worst = 0.0;
        for (int k = 0; k < SpectrumAnalyser::numDisplayValues; ++k)
        {
            const int bin = 2 * k;
            double re = 0.0, im = 0.0;
            for (int j = 0; j < n; ++j)
            {
                const double w = 0.5 * (1.0 - std::cos (2.0 * juce::MathConstants<double>::pi * j / (n - 1)));
                const double angle = -2.0 * juce::MathConstants<double>::pi * (double) bin * j / n;
                re += noise[(size_t) j] * w * std::cos (angle);
                im += noise[(size_t) j] * w * std::sin (angle);
            }
            const double expected = 20.0 * std::log10 (std::max (std::sqrt (re * re + im * im), 1.0e-5));
            worst = std::max (worst, std::abs (values[(size_t) k] - expected));
        }
        EXPECT_LT (worst, 1.0e-3) << "noise amplitude " << amplitude;
    }
}

TEST (SpectrumAnalyser, AReaderRacingTheWriterKeepsThePreviousFrame)
{
    SpectrumAnalyser analyser;
    const auto tone = sine (1000.0, 48000.0, 2048, 0.5f);
    analyser.pushSamples (tone.data(), 2048);
    const auto first = read (analyser);

    std::vector<float> silence (1024, 0.0f);
    std::vector<float> values (SpectrumAnalyser::numDisplayValues);
    // Every try sees a new frame land between its copy and its check.
    analyser.readSpectrumWith (values.data(), [&] { analyser.pushSamples (silence.data(), 1024); });
    EXPECT_EQ (values, first);
}

TEST (Levels, InputAndOutputRmsPerChannel)
{
    auto processor = makePreparedProcessor (48000.0, 480);
    juce::AudioBuffer<float> buffer (2, 480);
    const auto tone = sine (1000.0, 48000.0, 480, 0.5f);
    buffer.copyFrom (0, 0, tone.data(), 480);
    buffer.copyFrom (1, 0, tone.data(), 480, 0.5f);
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);
    EXPECT_NEAR (processor->inputRms[0].load(), 0.5 / std::sqrt (2.0), 1.0e-4);
    EXPECT_NEAR (processor->inputRms[1].load(), 0.25 / std::sqrt (2.0), 1.0e-4);

    buffer.clear();
    processor->processBlock (buffer, midi);
    EXPECT_EQ (processor->inputRms[0].load(), 0.0f);
}

TEST (Levels, InputSpectrumFollowsTheInputGain)
{
    auto processor = makePreparedProcessor (48000.0, 512);
    setParameter (*processor, "input", -20.0f);
    processor->prepareToPlay (48000.0, 512);
    const double frequency = 40 * 48000.0 / 2048.0;
    const int length = 4096 + (processor->getLatencySamples() / 512 + 1) * 512;
    processInBlocks (*processor, bufferFrom (sine (frequency, 48000.0, length, 0.5f), 2), 512);

    std::vector<float> in (512), out (512);
    processor->getInputSpectrum (in.data());
    processor->getOutputSpectrum (out.data());
    EXPECT_NEAR (in[20], 20.0 * std::log10 (256.0) - 20.0, 0.2);
    EXPECT_NEAR (out[20], in[20], 0.2);
}
} // namespace
