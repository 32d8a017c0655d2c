// Notes as a bass player plays them: a few cents off and dying away after the pluck. The Sub
// Engine folds a note detuned by 10 or 30 cents either way to the same sub note as the tuned
// one, and the Bass Stack's layer of a plucked, decaying note stays an octave below it for
// the whole decay and dies away with it, as its layer of a steady note holds.

#include "TestHelpers.h"

#include "dsp/generators/BassStackModule.h"
#include "dsp/generators/SubEngineModule.h"

using namespace testing_helpers;

namespace
{
/** A bass note with six harmonics (amplitudes 1/k) from the first sample on; decaying with a
    time constant of decaySeconds, or steady when that is 0. */
std::vector<float> bassNote (double frequency, double rate, int numSamples, float amplitude, double decaySeconds)
{
    std::vector<float> signal ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / rate;
        double v = 0.0;
        for (int k = 1; k <= 6; ++k)
            v += std::sin (2.0 * pi * frequency * k * t) / k;
        signal[(size_t) i] = (float) (amplitude * v * (decaySeconds > 0.0 ? std::exp (-t / decaySeconds) : 1.0));
    }
    return signal;
}

double cents (double frequency, double reference) { return 1200.0 * std::log2 (frequency / reference); }

std::string detuneName (double detuneCents)
{
    return detuneCents == 0.0
               ? std::string ("Tuned")
               : (detuneCents < 0 ? "Flat" : "Sharp") + test_names::number (std::abs (detuneCents)) + "Cents";
}

//==============================================================================
struct DetunedCase
{
    const char* note;
    double tunedHz;
    double subHz; // the note's pitch class in the octave from 32.70 to 61.74 Hz
    double detuneCents;
};

class SubEngineDetunedNote : public ::testing::TestWithParam<DetunedCase>
{
};

// Detection rounds to the nearest note, so up to half a semitone off still plays the note's own
// sub, at its exact pitch, steadily.
TEST_P (SubEngineDetunedNote, PlaysTheTunedNotesSub)
{
    const auto [note, tunedHz, subHz, detune] = GetParam();
    const double rate = 48000.0;
    SubEngineModule module;
    module.setMix (100.0f);
    prepareModule (module, rate, 512, 1);

    const double played = tunedHz * std::pow (2.0, detune / 1200.0);
    const auto output =
        runGenerator (module, bufferFrom (bassNote (played, rate, (int) (rate * 1.5), 0.3f, 0.0), 1), 512);
    ASSERT_TRUE (allFiniteAndNormal (output));

    EXPECT_NEAR (module.getGlideTarget(), subHz, 1.0e-3 * subHz) << note << " " << detune << " cents";
    const int half = (int) (rate * 0.5);
    for (int start : {half, 2 * half})
        EXPECT_NEAR (cents (zeroCrossingFrequency (channelOf (output, 0, start, half), rate), subHz), 0.0, 0.1)
            << note << " " << detune << " cents, from sample " << start;
}

std::vector<DetunedCase> detunedCases()
{
    // E2, A2, D3, G3 and C4 fold to E1, A1, D1, G1 and C1.
    const DetunedCase notes[] = {{"E2", 82.4069, 41.2034, 0.0},
                                 {"A2", 110.0, 55.0, 0.0},
                                 {"D3", 146.8324, 36.7081, 0.0},
                                 {"G3", 195.9977, 48.9994, 0.0},
                                 {"C4", 261.6256, 32.7032, 0.0}};
    std::vector<DetunedCase> cases;
    for (const auto& n : notes)
        for (double detune : {-30.0, -10.0, 10.0, 30.0})
            cases.push_back ({n.note, n.tunedHz, n.subHz, detune});
    return cases;
}

INSTANTIATE_TEST_SUITE_P (NotesAndDetunings, SubEngineDetunedNote, ::testing::ValuesIn (detunedCases()),
                          [] (const ::testing::TestParamInfo<DetunedCase>& testInfo)
                          {
                              const auto& c = testInfo.param;
                              return std::string (c.note) + detuneName (c.detuneCents);
                          });

//==============================================================================
struct LayerCase
{
    const char* note;
    double noteHz;
    double detuneCents;
    double decaySeconds; // 0: a steady note
    double rate;
};

class BassStackNoteLayer : public ::testing::TestWithParam<LayerCase>
{
};

/** The frequency within 50 cents of a guess where a steady stretch of signal peaks (a Hann-
    windowed DFT searched in one-cent steps, then refined by a parabola). */
double peakFrequencyNear (const std::vector<float>& signal, double guess, double rate)
{
    std::vector<double> level;
    for (int c = -50; c <= 50; ++c)
        level.push_back (amplitudeAt (signal, guess * std::pow (2.0, c / 1200.0), rate));
    const auto best = (int) std::distance (level.begin(), std::max_element (level.begin() + 1, level.end() - 1));
    const double a = level[(size_t) best - 1], b = level[(size_t) best], c = level[(size_t) best + 1];
    const double offset = (a - c) / (2.0 * (a - 2.0 * b + c));
    return guess * std::pow (2.0, (best - 50 + offset) / 1200.0);
}

// The layer an octave down, measured in stretches of 0.3 s from 0.1 s after the pluck on: its
// pitch is the played note's (detuning included) an octave lower in every stretch, and its level
// falls as the note's does, by 20 log10 (e) x t / tau dB.
TEST_P (BassStackNoteLayer, StaysAnOctaveDownAndFollowsTheNotesLevel)
{
    const auto [note, noteHz, detune, decay, rate] = GetParam();
    BassStackModule module;
    module.quality.store (0);
    module.setOctave (0.0f);
    module.setMix (100.0f);
    prepareModule (module, rate, 512, 1);

    const double played = noteHz * std::pow (2.0, detune / 1200.0);
    const int latency = module.latencySamples;
    const int stretch = (int) (0.3 * rate);
    const auto output = channelOf (
        runGenerator (module, bufferFrom (bassNote (played, rate, latency + 4 * stretch, 0.25f, decay), 1), 512), 0);
    ASSERT_TRUE (std::all_of (output.begin(), output.end(), [] (float v) { return std::isfinite (v); }));

    // The layer of the input's sample i is at latency + i.
    std::vector<double> levelsDb;
    for (int k = 0; k < 3; ++k)
    {
        const int from = latency + (int) (0.1 * rate) + k * stretch;
        const std::vector<float> piece (output.begin() + from, output.begin() + from + stretch);
        const double layerHz = peakFrequencyNear (piece, 0.5 * played, rate);
        EXPECT_NEAR (cents (layerHz, 0.5 * played), 0.0, 2.0) << note << ", stretch " << k;
        levelsDb.push_back (toDb (amplitudeAt (piece, layerHz, rate)));
    }
    EXPECT_GT (levelsDb[0], toDb (0.25 * 0.3)) << "the layer is missing";

    const double expectedFallDb = decay > 0.0 ? 20.0 * std::log10 (std::exp (1.0)) * (stretch / rate) / decay : 0.0;
    for (int k = 1; k < 3; ++k)
        EXPECT_NEAR (levelsDb[(size_t) k - 1] - levelsDb[(size_t) k], expectedFallDb, 0.25)
            << note << ", from stretch " << k - 1 << " to " << k;
}

INSTANTIATE_TEST_SUITE_P (
    NotesAndRates, BassStackNoteLayer,
    ::testing::Values (LayerCase{"E1", 41.2034, 0.0, 0.4, 48000.0}, LayerCase{"A1", 55.0, 20.0, 0.4, 48000.0},
                       LayerCase{"D2", 73.4162, -15.0, 0.4, 44100.0}, LayerCase{"A2", 110.0, 30.0, 0.4, 96000.0},
                       LayerCase{"G2", 97.9989, -25.0, 0.8, 48000.0}, LayerCase{"A1", 55.0, 20.0, 0.0, 48000.0},
                       LayerCase{"D2", 73.4162, -15.0, 0.0, 44100.0}),
    [] (const ::testing::TestParamInfo<LayerCase>& testInfo)
    {
        const auto& c = testInfo.param;
        return std::string (c.decaySeconds > 0.0 ? "Plucked" : "Steady") + c.note + detuneName (c.detuneCents) + "At" +
               test_names::rate (c.rate);
    });
} // namespace
