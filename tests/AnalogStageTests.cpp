// The analog stage: its cascade's response, the 16-sample delay, and the noise floor it adds.

#include "TestHelpers.h"

using namespace testing_helpers;

namespace
{
std::vector<float> cascadeImpulseResponse (int length)
{
    AnalogStageFilter filter;
    std::vector<float> response ((size_t) length);
    for (int i = 0; i < length; ++i)
        response[(size_t) i] = filter.processSample (0, i == 0 ? 1.0f : 0.0f);
    return response;
}

TEST (AnalogStageFilter, DelaysBySixteenSamples)
{
    const auto response = cascadeImpulseResponse (64);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (response[(size_t) i], 0.0f);
    EXPECT_NEAR (response[16], 0.9995, 0.001);
}

TEST (AnalogStageFilter, FlatAboveFiftyHertzAndAHighPassBelow)
{
    const auto response = cascadeImpulseResponse (1 << 18);
    for (double f : {60.0, 200.0, 1000.0, 5000.0, 15000.0})
        EXPECT_NEAR (responseDbAt (response, f, 44100.0), 0.0, 0.015) << f;

    EXPECT_NEAR (responseDbAt (response, 5.0, 44100.0), -3.0, 0.3);
    // Second order: an octave lower is about 12 dB further down.
    EXPECT_LT (responseDbAt (response, 1.25, 44100.0), -18.0);
}

TEST (AnalogStage, SilenceInGivesTheFaintNoiseFloorWithHum)
{
    auto processor = makePreparedProcessor (48000.0, 480);
    setParameter (*processor, "analog", 1.0f);
    processor->seedAnalogNoise (42);

    juce::AudioBuffer<float> silence (2, 96000);
    silence.clear();
    const auto output = processInBlocks (*processor, silence, 480);
    const auto left = channelOf (output, 0, 48000);

    const double humGain = juce::Decibels::decibelsToGain (-69.0) * juce::Decibels::decibelsToGain (-7.0);
    EXPECT_NEAR (amplitudeAt (left, 50.0, 48000.0), humGain, humGain * 0.1);

    double mean = 0.0;
    for (float v : left)
        mean += v;
    mean /= (double) left.size();
    EXPECT_GT (mean, 0.0); // pink and white values are positive
    EXPECT_LT (rms (left), 1.0e-3);

    // The two channels share the hum but not the noise.
    const auto right = channelOf (output, 1, 48000);
    EXPECT_NE (left, right);
}

class AnalogNoiseFloor : public ::testing::TestWithParam<double>
{
};

// The noise floor measured against its four gains: hum -69 dB, pink -69 dB and white -82 dB, the
// sum added at -7 dB. Pink and white values lie in [0, 1): the white one has mean 1/2 and variance
// 1/12, the pink one (thirteen such values over 13) mean 1/2 and variance 1/156. So the floor's mean
// is g7 (gw + gp) / 2, its hum amplitude g7 gh, and what remains has the RMS
// g7 sqrt (gw^2 / 12 + gp^2 / 156): three figures that between them pin every gain.
TEST_P (AnalogNoiseFloor, LevelsAreThoseOfItsGains)
{
    const double rate = GetParam();
    const double gh = std::pow (10.0, -69.0 / 20.0), gp = std::pow (10.0, -69.0 / 20.0),
                 gw = std::pow (10.0, -82.0 / 20.0), g7 = std::pow (10.0, -7.0 / 20.0);

    auto processor = makePreparedProcessor (rate, 512);
    setParameter (*processor, "analog", 1.0f);
    processor->seedAnalogNoise (7);

    const int length = (int) rate * 8; // 400 whole periods of the hum
    juce::AudioBuffer<float> silence (2, length);
    silence.clear();
    const auto floor = channelOf (processInBlocks (*processor, silence, 512), 0);

    double mean = 0.0;
    for (float v : floor)
        mean += v;
    mean /= length;

    // The hum over whole periods: one DFT bin, exact without a window.
    const auto hum = dftAt (floor.data(), length, 50.0, rate) * (2.0 / length);
    std::vector<double> rest ((size_t) length);
    for (int i = 0; i < length; ++i)
        rest[(size_t) i] = floor[(size_t) i] - mean - std::real (hum * std::polar (1.0, 2.0 * pi * 50.0 * i / rate));
    double sum = 0.0;
    for (double v : rest)
        sum += v * v;

    EXPECT_NEAR (toDb (mean), toDb (g7 * (gw + gp) / 2.0), 0.1);
    EXPECT_NEAR (toDb (std::abs (hum)), toDb (g7 * gh), 0.1);
    EXPECT_NEAR (toDb (std::sqrt (sum / length)), toDb (g7 * std::sqrt (gw * gw / 12.0 + gp * gp / 156.0)), 0.1);
}

INSTANTIATE_TEST_SUITE_P (Rates, AnalogNoiseFloor, ::testing::Values (44100.0, 48000.0, 96000.0),
                          [] (const ::testing::TestParamInfo<double>& testInfo)
                          { return "At" + test_names::rate (testInfo.param); });

TEST (AnalogStage, MonoUsesChannelZeroOnly)
{
    auto processor = makePreparedProcessor (48000.0, 480, 1);
    setParameter (*processor, "analog", 1.0f);
    juce::AudioBuffer<float> silence (1, 4800);
    silence.clear();
    const auto output = processInBlocks (*processor, silence, 480);
    EXPECT_GT (rms (channelOf (output, 0)), 0.0);
    EXPECT_TRUE (allFiniteAndNormal (output));
}

TEST (PinkNoise, StaysInRangeAndIsLowHeavy)
{
    PinkNoiseGenerator generator (5);
    std::vector<float> noise (1 << 16);
    for (auto& v : noise)
    {
        v = generator.next();
        ASSERT_GE (v, 0.0f);
        ASSERT_LT (v, 1.0f);
    }
    // Remove the offset, then compare a low and a high band.
    double mean = 0.0;
    for (float v : noise)
        mean += v;
    mean /= (double) noise.size();
    for (auto& v : noise)
        v -= (float) mean;
    const auto bandPower = [&noise] (double from, double to)
    {
        double sum = 0.0;
        int count = 0;
        for (double f = from; f <= to; f += (to - from) / 20.0, ++count)
            sum += std::pow (amplitudeAt (noise, f, 48000.0), 2.0);
        return sum / count;
    };
    // 1/f power: two decades apart is 20 dB; allow for the white component and the estimate.
    EXPECT_GT (toDb (bandPower (80.0, 120.0) / bandPower (8000.0, 12000.0)) / 2.0, 6.0);
}
} // namespace
