/*
 * Feeds sines to the sub generator and measures the level, frequency and timing of what comes out.
 * The module detects a pitch, folds it into one low octave, glides to that note and opens or
 * closes a gate over the glide time. The tests follow that path: the note at different rates, the
 * fade when the input drops out, a change of speed during a glide, the detection threshold and the
 * shape of each wave. The last ones check that bad samples, heap use and the block length leave
 * the result alone.
 */
#include "TestHelpers.h"

#include "dsp/generators/SubEngineModule.h"

using namespace testing_helpers;

namespace
{
// Mix, glide time and wave are set before the preparation, so the module starts with them in
// place. With the mix at 100 the output is the sub alone: the fade test expects exact silence
// while a quiet input is still playing.
std::unique_ptr<SubEngineModule> makeSubEngine (double rate, int blockSize, float glideMs = 5.0f, int wave = 0)
{
    auto module = std::make_unique<SubEngineModule>();
    module->setMix (100.0f);
    module->setSpeed (glideMs);
    module->wave.store (wave);
    prepareModule (*module, rate, blockSize);
    return module;
}

/** A tone of one frequency, then another (or silence when the second amplitude is 0). */
std::vector<float> twoTones (double rate, double f1, double seconds1, double f2, float a2, double seconds2)
{
    auto first = sine (f1, rate, (int) (rate * seconds1), 0.5f);
    const auto second = sine (f2, rate, (int) (rate * seconds2), a2);
    first.insert (first.end(), second.begin(), second.end());
    return first;
}
} // namespace

struct NoteCase
{
    // The rate before oversampling; the module itself is prepared at hostRate times factor.
    double hostRate;
    int factor;
    double input;
    int pitchClass; // of the note the input should fold to
};

class SubEngineNoteTest : public ::testing::TestWithParam<NoteCase>
{
};

// The detector runs at the same rate at every oversampling setting, reads its frame in time
// order, and the note is folded into 32.70 to 61.74 Hz without jitter.
TEST_P (SubEngineNoteTest, PlaysTheFoldedNoteSteadily)
{
    const auto [hostRate, factor, input, pitchClass] = GetParam();
    // Pitch classes count semitones up from C, and 45 steps below 440 Hz is the lowest C. Class 9
    // gives 440 x 2^-3 = 55 Hz, class 0 gives 32.70 and class 11 gives 61.74.
    const float expected = 440.0f * std::pow (2.0f, (float) (pitchClass - 45) / 12.0f);
    const double rate = hostRate * factor;
    auto module = makeSubEngine (rate, 512 * factor);

    // The tolerance of 0 asks for exactly this value. At 44100 Hz with factor 8 it is 32, and
    // 352800 / 32 is 11025 Hz, the same detector rate as 44100 / 4 without oversampling.
    EXPECT_NEAR (module->getDecimation(), 4 * factor, 0);
    const auto output =
        runGenerator (*module, bufferFrom (sine (input, rate, (int) (rate * 1.5), 0.5f), 2), 512 * factor);
    ASSERT_TRUE (allFiniteAndNormal (output));

    EXPECT_FLOAT_EQ (module->getGlideTarget(), expected);
    // The first half second, in which the frame fills and the note glides in, is left out. The two
    // halves after it are measured apart, so a note that drifts or wavers later fails even if it
    // began right.
    const int half = (int) (rate * 0.5);
    const auto early = channelOf (output, 0, half, half), late = channelOf (output, 0, 2 * half, half);
    EXPECT_NEAR (zeroCrossingFrequency (early, rate), expected, expected * 0.002);
    EXPECT_NEAR (zeroCrossingFrequency (late, rate), expected, expected * 0.002);
    // A sine of amplitude 1 has this level, although the input peaks at 0.5: the sub's level does
    // not follow the input's.
    EXPECT_NEAR (rms (late), std::sqrt (0.5), 0.01);
}

INSTANTIATE_TEST_SUITE_P (
    RatesAndOversampling, SubEngineNoteTest,
    // 110 Hz plays 55.00 (A), 98 Hz 49.00 (G), 261.63 Hz 32.70 (C), 82.41 Hz 41.20 (E), 987.77 Hz 61.74 (B).
    ::testing::Values (NoteCase{44100.0, 1, 110.0, 9}, NoteCase{44100.0, 1, 82.41, 4}, NoteCase{44100.0, 2, 98.0, 7},
                       NoteCase{44100.0, 4, 261.63, 0}, NoteCase{44100.0, 8, 110.0, 9}, NoteCase{48000.0, 1, 98.0, 7},
                       NoteCase{48000.0, 1, 261.63, 0}, NoteCase{48000.0, 2, 110.0, 9}, NoteCase{48000.0, 4, 82.41, 4},
                       NoteCase{48000.0, 8, 98.0, 7}, NoteCase{48000.0, 8, 987.77, 11}),
    [] (const auto& caseInfo)
    {
        return "Sine" + test_names::number (caseInfo.param.input) + "HzAt" +
               test_names::rate (caseInfo.param.hostRate) + "Times" + std::to_string (caseInfo.param.factor);
    });

struct FadeCase
{
    double secondFrequency;
    float secondAmplitude;
};

class SubEngineFadeTest : public ::testing::TestWithParam<FadeCase>
{
};

// Once the note's samples have left the analysis frame, the gate closes over the glide time.
TEST_P (SubEngineFadeTest, QuietOrTooLowInputFadesOutWithinTheGlideTime)
{
    const auto [f2, a2] = GetParam();
    const double rate = 48000.0;
    const float glideMs = 50.0f;
    auto module = makeSubEngine (rate, 512, glideMs);

    const auto output = runGenerator (*module, bufferFrom (twoTones (rate, 110.0, 1.0, f2, a2, 1.0), 1), 512);
    ASSERT_TRUE (allFiniteAndNormal (output));

    // The frame holds decimated samples, so it spans frameSize times the decimation at the
    // module's rate. Until that many have passed, part of the old note is still being analysed.
    const int frameSpan = SubEngineModule::frameSize * module->getDecimation();
    // Counted from the change at one second: the frame has to empty, the gate needs 50 ms or 2400
    // samples to close, and one block of 512 is allowed on top.
    const int silentFrom = (int) rate + frameSpan + (int) (rate * glideMs / 1000.0) + 512;
    EXPECT_NEAR (rms (channelOf (output, 0, (int) rate - 4800, 4800)), std::sqrt (0.5), 0.01);
    // Exact zero is required, so the gate has to reach its end and not merely fade towards it.
    EXPECT_EQ (rms (channelOf (output, 0, silentFrom)), 0.0);
    EXPECT_EQ (module->getGateLevel(), 0.0f);
}

// Silence, a tone of 0.1 that stays under the 0.15 gate, and two loud tones below the range the
// detector accepts.
INSTANTIATE_TEST_SUITE_P (Inputs, SubEngineFadeTest,
                          ::testing::Values (FadeCase{110.0, 0.0f}, FadeCase{110.0, 0.1f}, FadeCase{41.2, 0.5f},
                                             FadeCase{70.0, 0.5f}),
                          [] (const auto& caseInfo)
                          {
                              return "Then" + test_names::number (caseInfo.param.secondFrequency) + "HzAtLevel" +
                                     test_names::number (caseInfo.param.secondAmplitude);
                          });

TEST (SubEngine, SpeedChangeMidGlideKeepsTheCurrentFrequency)
{
    const double rate = 48000.0;
    auto module = makeSubEngine (rate, 512, 200.0f);
    const auto tone = bufferFrom (sine (110.0, rate, 48000, 0.5f), 1);

    // Run until the glide from 0 Hz is under way.
    float before = 0.0f;
    // Small blocks let the loop stop soon after the glide passes 20 Hz, well short of its 55 Hz
    // target. 48000 is a multiple of 64, so the last copy ends with the tone.
    for (int start = 0; start < 48000 && before < 20.0f; start += 64)
    {
        juce::AudioBuffer<float> block (1, 64);
        block.copyFrom (0, 0, tone, 0, start, 64);
        module->process (block, 64);
        before = module->getGlideFrequency();
    }
    ASSERT_GT (before, 0.0f);
    // If the glide were already at its target, the change of speed below would prove nothing.
    ASSERT_LT (before, 50.0f);

    module->setSpeed (100.0f);
    juce::AudioBuffer<float> one (1, 1);
    // A JUCE buffer made by size alone has undefined contents, so it is cleared before use.
    one.clear();
    module->process (one, 1);
    const float after = module->getGlideFrequency();

    // The two limits work together: a glide restarted from 0 Hz would fall below the old value,
    // and a jump to the target would exceed the 0.05 Hz allowed for one sample.
    EXPECT_GT (after, before);
    EXPECT_LT (after - before, 0.05f);
    EXPECT_FLOAT_EQ (module->getGlideTarget(), 55.0f);
}

TEST (SubEngine, InputGainMovesOnlyTheDetectionLevel)
{
    // Measures the second half second, after the note has settled. At +12 dB the detector sees
    // about 2.0 instead of 0.5 and yet the level stays the same; at -24 dB it sees about 0.03 and
    // no note starts.
    auto levelWith = [] (float inputGainDb)
    {
        auto module = makeSubEngine (48000.0, 512);
        module->setInputGainDb (inputGainDb);
        const auto output = runGenerator (*module, bufferFrom (sine (110.0, 48000.0, 48000, 0.5f), 1), 512);
        return rms (channelOf (output, 0, 24000));
    };
    EXPECT_NEAR (levelWith (0.0f), std::sqrt (0.5), 0.01);
    EXPECT_NEAR (levelWith (12.0f), std::sqrt (0.5), 0.01);
    EXPECT_EQ (levelWith (-24.0f), 0.0); // 0.5 x 0.063 is below the 0.15 gate
}

class SubEngineWaveTest : public ::testing::TestWithParam<int>
{
};

// Each wave against the same formula rendered here at the locked note, with unity gate.
TEST_P (SubEngineWaveTest, ShapeMatchesItsFormula)
{
    const int wave = GetParam();
    const double rate = 48000.0;
    auto module = makeSubEngine (rate, 512, 5.0f, wave);
    module->setOutputGainDb (-6.0f);
    // makeSubEngine prepared the module before the gain was set, so it is prepared again to start
    // with the -6 dB in place.
    prepareModule (*module, rate, 512);
    const auto output = runGenerator (*module, bufferFrom (sine (110.0, rate, 48000, 0.5f), 1), 512);
    ASSERT_TRUE (allFiniteAndNormal (output));

    const double f = 55.0, twoPi = 2.0 * pi;
    double phase = 0.0, state = 0.0, sum = 0.0;
    const int n = 48000;
    for (int i = 0; i < n; ++i)
    {
        // The position within the cycle, from 0 up to 1, used by the waves that are not built on a
        // sine.
        const double t = phase / twoPi;
        double s;
        switch (wave)
        {
            // The inner sine drives the outer one to 0.8 pi, past its peak at pi / 2, so the crest
            // folds back down to about 0.59.
            case 1: s = std::sin (std::sin (phase) * 1.6 * pi / 2.0); break;
            // Runs from 1 at the start of the cycle to -1 in the middle and back to 1.
            case 2: s = std::abs (t - 0.5) * 4.0 - 1.0; break;
            case 3:
            case 4:
            {
                const double h = wave == 3 ? (t < 0.5 ? 1.0 : -1.0) : 2.0 * t - 1.0;
                // One-pole low-pass at four times the note, here 220 Hz, which makes c about
                // 0.972; the limit of 0.45 times the rate does not come into play at 55 Hz. The
                // state carries over from sample to sample, so it is declared outside the loop.
                const double c = std::exp (-twoPi * std::min (0.45 * rate, 4.0 * f) / rate);
                state = c * (state - h) + h;
                s = 1.4 * state;
                break;
            }
            default: s = std::sin (phase); break;
        }
        phase = std::fmod (phase + twoPi * f / rate, twoPi);
        // Only the second half counts, when the filter has settled, matching the part of the
        // module's output measured below. Levels are compared and not samples, so the two phases
        // need not agree.
        if (i >= n / 2)
            sum += s * s;
    }
    const double expectedRms = gainFromDb (-6.0f) * std::sqrt (sum / (n / 2));

    const auto late = channelOf (output, 0, 24000);
    EXPECT_NEAR (rms (late), expectedRms, 0.01 * expectedRms);
    EXPECT_NEAR (zeroCrossingFrequency (late, rate), f, 0.2);
}

namespace
{
// The names stand in the order of the wave numbers in the switch above, and Range (0, 5) stops at
// 4, the last of them. A new wave needs an entry in both.
std::string waveName (int wave)
{
    const char* names[] = {"Sine", "WavefoldedSine", "Triangle", "LowPassedSquare", "LowPassedSaw"};
    return names[wave];
}
} // namespace

INSTANTIATE_TEST_SUITE_P (Waves, SubEngineWaveTest, ::testing::Range (0, 5),
                          [] (const auto& caseInfo) { return waveName (caseInfo.param); });

TEST (SubEngine, NonFiniteInputStaysOutAndProcessNeverGrowsTheHeap)
{
    auto module = makeSubEngine (48000.0, 512);
    auto signal = sine (110.0, 48000.0, 48000, 0.5f);
    // The NaN arrives near the start and the infinity while the note is sounding; the level from
    // sample 40000 on shows that the module has recovered from both.
    signal[100] = std::numeric_limits<float>::quiet_NaN();
    signal[30000] = -std::numeric_limits<float>::infinity();
    const auto input = bufferFrom (signal, 2);

    juce::AudioBuffer<float> output (input);
    long largestGrowth = 0;
    for (int start = 0; start < 48000; start += 512)
    {
        const int n = std::min (512, 48000 - start);
        // Refers to the channels of output without copying, so process works in place and the test
        // itself takes no heap between the two readings. The last block is shorter, 384 samples.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, n);
        const auto before = heapBytesInUse();
        module->process (block, n);
        // Both readings are made signed before subtracting, so a heap that shrank gives a negative
        // number and not a huge one.
        largestGrowth = std::max (largestGrowth, (long) heapBytesInUse() - (long) before);
    }
    EXPECT_LE (largestGrowth, 0);
    ASSERT_TRUE (allFiniteAndNormal (output));
    EXPECT_NEAR (rms (channelOf (output, 0, 40000)), std::sqrt (0.5), 0.01);

    std::vector<float> scope (4096);
    module->getScopeSamples (scope.data(), 4096);
    EXPECT_NEAR (rms (scope), std::sqrt (0.5), 0.02);
    module->clearScopes();
    module->getScopeSamples (scope.data(), 4096);
    EXPECT_EQ (rms (scope), 0.0);
}

class SubEngineBlockSizeTest : public ::testing::TestWithParam<int>
{
};

// A note that starts in the middle of a block: in blocks of any length the sub is the one it is
// in blocks of one sample, and it starts after the note, never at the start of the block in
// which the note was detected.
TEST_P (SubEngineBlockSizeTest, OnsetIsTheSameInEveryBlockLengthAndNeverBeforeTheNote)
{
    const double rate = 48000.0;
    // In blocks of 2048 the note begins 952 samples into the second block. A sub placed at the
    // start of the block that detects it could then sound too early.
    const int blockSize = GetParam(), onset = 3000, length = 24000;
    std::vector<float> note ((size_t) length, 0.0f);
    const auto tone = sine (110.0, rate, length - onset, 0.5f);
    std::copy (tone.begin(), tone.end(), note.begin() + onset);
    const auto input = bufferFrom (note, 1);

    // Both modules are prepared for 2048 samples, so they differ only in the length of the blocks
    // they are fed.
    auto bySample = makeSubEngine (rate, 2048);
    const auto expected = channelOf (runGenerator (*bySample, input, 1), 0);
    auto byBlock = makeSubEngine (rate, 2048);
    const auto output = channelOf (runGenerator (*byBlock, input, blockSize), 0);

    // Any value other than exact zero counts as sound, so the module has to stay fully silent up
    // to the note.
    const auto firstSound = std::find_if (output.begin(), output.end(), [] (float v) { return v != 0.0f; });
    ASSERT_NE (firstSound, output.end()) << "no sub at all";
    EXPECT_GT (firstSound - output.begin(), onset) << "the sub starts before the note";
    for (size_t i = 0; i < output.size(); ++i)
        ASSERT_NEAR (output[i], expected[i], 1.0e-6f) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P (BlockLengths, SubEngineBlockSizeTest, ::testing::Values (2048, 512, 100, 32),
                          [] (const ::testing::TestParamInfo<int>& testInfo)
                          { return "BlocksOf" + std::to_string (testInfo.param); });
