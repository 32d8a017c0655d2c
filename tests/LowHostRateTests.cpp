// The modules at the lowest rates hosts offer, without oversampling: every filter whose design
// frequency can reach the Nyquist frequency is designed below it, so nothing turns unstable, and
// the compressors' detectors still hear what they are meant to.

#include "TestHelpers.h"

#include "dsp/core/FilterSections.h"

using namespace testing_helpers;

namespace
{
const double lowHostRates[] = {8000.0, 11025.0, 16000.0, 22050.0, 24000.0};

struct ExtremeSetting
{
    const char* name;
    const char* module; // its Mix goes to 100
    std::vector<std::pair<const char*, float>> settings;
};

// The frequency settings at their ends, every other setting at unity gain. Before, Tone with a
// High Gain of +-6 dB gave 1.8e38 to 3.3e38 (High Freq 4.5 kHz and up at 8 kHz, 9.5 kHz and up at
// 16 kHz, 12 and 15 kHz at 22.05 kHz, 15 kHz at 24 kHz) and Balance 1.0e30 (LP on at 16 and
// 22.05 kHz, Freq 7000 Hz with Tilt +-100 at 8 and 11.025 kHz).
const ExtremeSetting extremeSettings[] = {
    {"ToneHigh4p5kHzPlus6dB", "tone", {{"toneHighGain", 6.0f}, {"toneHighFreq", 0.0f}}},
    {"ToneHigh6p5kHzMinus6dB", "tone", {{"toneHighGain", -6.0f}, {"toneHighFreq", 1.0f}}},
    {"ToneHigh8kHzPlus6dB", "tone", {{"toneHighGain", 6.0f}, {"toneHighFreq", 2.0f}}},
    {"ToneHigh9p5kHzMinus6dB", "tone", {{"toneHighGain", -6.0f}, {"toneHighFreq", 3.0f}}},
    {"ToneHigh12kHzPlus6dB", "tone", {{"toneHighGain", 6.0f}, {"toneHighFreq", 4.0f}}},
    {"ToneHigh15kHzPlus6dB", "tone", {{"toneHighGain", 6.0f}, {"toneHighFreq", 5.0f}}},
    {"ToneHigh15kHzMinus6dB", "tone", {{"toneHighGain", -6.0f}, {"toneHighFreq", 5.0f}}},
    {"ToneBass120HzPlus6dB", "tone", {{"toneBassGain", 6.0f}, {"toneBassFreq", 5.0f}}},
    {"BalanceLowPass", "balance", {{"balanceLP", 1.0f}}},
    {"BalanceHighAndLowPassAtTilt100", "balance", {{"balanceHP", 1.0f}, {"balanceLP", 1.0f}, {"balanceTilt", 100.0f}}},
    {"Balance7000HzTilt100", "balance", {{"balanceFreq", 7000.0f}, {"balanceTilt", 100.0f}}},
    {"Balance7000HzTiltMinus100", "balance", {{"balanceFreq", 7000.0f}, {"balanceTilt", -100.0f}}},
    {"Balance50HzTilt100", "balance", {{"balanceFreq", 50.0f}, {"balanceTilt", 100.0f}}},
    {"TapeTypeADrive100", "tape", {{"tapeType", 0.0f}, {"tapeDrive", 100.0f}}},
    {"TapeTypeBDrive100", "tape", {{"tapeType", 1.0f}, {"tapeDrive", 100.0f}}},
    {"TapeTypeCDrive100", "tape", {{"tapeType", 2.0f}, {"tapeDrive", 100.0f}}},
    {"LoPass2000Hz", "loPass", {{"loPassFreq", 2000.0f}, {"loPassRes", 0.0f}}},
    {"WidthBassMonoAt500Hz", "width", {{"monoFreq", 500.0f}, {"widthAmount", 200.0f}}},
    {"WobblerSplitAt500Hz", "wobbler", {{"monoFreq", 500.0f}}},
    {"PhasedSplitAt500Hz", "phased", {{"monoFreq", 500.0f}}},
    {"SubEngineLowPassedSaw", "subEngine", {{"subEngineWave", 4.0f}, {"subEngineSpd", 200.0f}}},
};

/** Peak of the last two thirds of 0.6 s of a 0.5 sine at the frequency, through the processor. */
float steadyPeak (const ExtremeSetting& setting, double sampleRate, double frequency)
{
    auto processor = makePreparedProcessor (sampleRate, 512);
    setParameter (*processor, juce::String (setting.module) + "Mix", 100.0f);
    for (const auto& [id, value] : setting.settings)
        setParameter (*processor, id, value);

    const int n = (int) (0.6 * sampleRate);
    const auto output = processInBlocks (*processor, bufferFrom (sine (frequency, sampleRate, n, 0.5f), 2), 512);
    EXPECT_TRUE (allFiniteAndNormal (output));
    return output.getMagnitude (n / 3, n - n / 3);
}

class LowHostRate : public ::testing::TestWithParam<std::tuple<ExtremeSetting, double>>
{
};

TEST_P (LowHostRate, ExtremeFrequencySettingsStayWithinTheirGains)
{
    const auto& [setting, sampleRate] = GetParam();
    // A bass tone and one near the top of the band, where a shelf or low-pass acts.
    for (const double frequency : {100.0, 0.4 * sampleRate})
        EXPECT_LT (steadyPeak (setting, sampleRate, frequency), 2.0f) << frequency << " Hz";
}

INSTANTIATE_TEST_SUITE_P (Settings, LowHostRate,
                          ::testing::Combine (::testing::ValuesIn (extremeSettings),
                                              ::testing::ValuesIn (lowHostRates)),
                          [] (const auto& caseInfo) {
                              return std::string (std::get<0> (caseInfo.param).name) + "At" +
                                     test_names::rate (std::get<1> (caseInfo.param));
                          });

//==============================================================================
struct Compressor
{
    const char* name;
    const char* module;
    double leastReductionDb;
};

// A 0.5 sine at 100 Hz, at the defaults: FET Comp takes it 20.4 dB down at 48 kHz and Opto Comp
// 12.7 dB. Their detectors' treble sections (a 10 kHz shelf in FET Comp, a 5 kHz shelf in Opto
// Comp) were unstable where the rate put them past Nyquist and left the tone untouched: FET Comp
// at 11.025 and 16 kHz (0.0 dB), Opto Comp at 8 kHz (0.0 dB).
const Compressor compressors[] = {
    {"FetComp", "fetComp", 15.0},
    {"OptoComp", "optoComp", 10.0},
};

class LowHostRateCompressor : public ::testing::TestWithParam<std::tuple<Compressor, double>>
{
};

TEST_P (LowHostRateCompressor, DetectorStillHearsTheTone)
{
    const auto& [compressor, sampleRate] = GetParam();
    auto processor = makePreparedProcessor (sampleRate, 512);
    setParameter (*processor, juce::String (compressor.module) + "Mix", 100.0f);

    const int n = (int) (2.0 * sampleRate);
    const auto input = sine (100.0, sampleRate, n, 0.5f);
    const auto output = processInBlocks (*processor, bufferFrom (input, 2), 512);
    const auto settled = channelOf (output, 0, n / 2);

    EXPECT_GT (toDb (rms (input.data() + n / 2, n - n / 2) / rms (settled)), compressor.leastReductionDb);
}

INSTANTIATE_TEST_SUITE_P (Compressors, LowHostRateCompressor,
                          ::testing::Combine (::testing::ValuesIn (compressors), ::testing::ValuesIn (lowHostRates)),
                          [] (const auto& caseInfo) {
                              return std::string (std::get<0> (caseInfo.param).name) + "At" +
                                     test_names::rate (std::get<1> (caseInfo.param));
                          });

//==============================================================================
TEST (DesignFrequencyBelowNyquist, KeepsAFrequencyBelowTheLimitAndHoldsOneAbove)
{
    EXPECT_EQ (designFrequencyBelowNyquist (15000.0, 44100.0), 15000.0);
    EXPECT_EQ (designFrequencyBelowNyquist (19845.0, 44100.0), 19845.0);
    EXPECT_EQ (designFrequencyBelowNyquist (15000.0, 24000.0), 10800.0);
    EXPECT_EQ (designFrequencyBelowNyquist (7000.0, 8000.0), 3600.0);
}

TEST (DesignFrequencyBelowNyquist, ToneHighShelfAt44kIsAsBefore)
{
    // The 15 kHz shelf at +6 dB at 44.1 kHz, on a 10 kHz sine at 0.5: the first second peaked at
    // 0.6366 before the limit.
    auto processor = makePreparedProcessor (44100.0, 512);
    setParameter (*processor, "toneMix", 100.0f);
    setParameter (*processor, "toneHighGain", 6.0f);
    setParameter (*processor, "toneHighFreq", 5.0f);
    const int n = 44100;
    const auto output = processInBlocks (*processor, bufferFrom (sine (10000.0, 44100.0, n, 0.5f), 2), 512);
    EXPECT_NEAR (output.getMagnitude (0, n), 0.6366f, 0.0005f) << output.getMagnitude (n / 2, n / 2);
}
} // namespace
