// Large setting steps while a signal plays: Balance's pivot and tilt, LoBand's frequency and
// Excite's Amount, each measured against the steady peaks on either side of the step, through
// the module at the host rates and at 8x 48 kHz and once through the processor; and Excite at
// Amount 0 and Area 100, which must not store what it hears at Nyquist.

#include "TestHelpers.h"

#include "dsp/tone/BalanceModule.h"
#include "dsp/tone/ExciteModule.h"
#include "dsp/tone/LoBandModule.h"
#include "dsp/tone/ToneModule.h"

using namespace testing_helpers;

namespace
{
/** A step may leave the output no more than this far above the larger of the steady peaks before
    and after it. */
constexpr float largestOverSteady = 1.5f;

std::vector<float> square (double frequency, double sampleRate, int numSamples)
{
    std::vector<float> out ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        out[(size_t) i] = std::sin (2.0 * pi * frequency * i / sampleRate) >= 0.0 ? 1.0f : -1.0f;
    return out;
}

/** +0.25, -0.25, ...: all of it at the Nyquist frequency. */
std::vector<float> alternating (int numSamples)
{
    std::vector<float> out ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        out[(size_t) i] = i % 2 == 0 ? 0.25f : -0.25f;
    return out;
}

std::vector<float> nyquistTone (double, int numSamples) { return alternating (numSamples); }

/** The steady peak of the last quarter before a step, the steady peak of the last quarter after
    it, and the largest sample of the first half after it. */
struct StepPeaks
{
    float before, after, largest;
};

StepPeaks peaksAround (const juce::AudioBuffer<float>& before, const juce::AudioBuffer<float>& after)
{
    const int n1 = before.getNumSamples(), n2 = after.getNumSamples();
    return {before.getMagnitude (n1 - n1 / 4, n1 / 4), after.getMagnitude (n2 - n2 / 4, n2 / 4),
            after.getMagnitude (0, n2 / 2)};
}

void expectNoBurst (const StepPeaks& peaks)
{
    EXPECT_GT (peaks.before, 0.0f);
    EXPECT_GT (peaks.after, 0.0f);
    EXPECT_LE (peaks.largest, largestOverSteady * juce::jmax (peaks.before, peaks.after))
        << "steady " << peaks.before << " then " << peaks.after;
}

/** A module at full mix set up, run on a signal, changed at a block start, run on it again. */
template <typename Module, typename SetUp, typename Change>
StepPeaks stepModule (double sampleRate, const std::vector<float>& first, const std::vector<float>& second, SetUp setUp,
                      Change change)
{
    Module module;
    module.setMix (100.0f);
    setUp (module);
    prepareModule (module, sampleRate, 512, 2);
    const auto before = runModule (module, bufferFrom (first, 2), 512);
    change (module);
    const auto after = runModule (module, bufferFrom (second, 2), 512);
    return peaksAround (before, after);
}

//==============================================================================
// Through the modules

struct ModuleStep
{
    const char* name;
    StepPeaks (*run) (double sampleRate); // one second of the signal each side of the step
};

const ModuleStep moduleSteps[] = {
    // Before: 134 against steady peaks of 3.55 and 1.45 at 44.1 kHz, 263 at 384 kHz.
    {"BalancePivot7000To50HzAtTiltMinus100OnASquare",
     [] (double fs)
     {
         const auto signal = square (60.0, fs, (int) fs);
         return stepModule<BalanceModule> (
             fs, signal, signal,
             [] (auto& m)
             {
                 m.setTilt (-100.0f);
                 m.setFrequency (7000.0f);
             },
             [] (auto& m) { m.setFrequency (50.0f); });
     }},
    // Before: +9.3 dB over the steady peaks.
    {"BalanceTiltMinus100To100At50HzOnASine",
     [] (double fs)
     {
         const auto signal = sine (60.0, fs, (int) fs);
         return stepModule<BalanceModule> (
             fs, signal, signal,
             [] (auto& m)
             {
                 m.setTilt (-100.0f);
                 m.setFrequency (50.0f);
             },
             [] (auto& m) { m.setTilt (100.0f); });
     }},
    // Before: 7.6 against 1.8.
    {"LoBand500To30HzAtPlus12dBQ3OnASquare",
     [] (double fs)
     {
         const auto signal = square (60.0, fs, (int) fs);
         return stepModule<LoBandModule> (
             fs, signal, signal,
             [] (auto& m)
             {
                 m.setGainDb (12.0f);
                 m.setQ (3.0f);
                 m.setFrequency (500.0f);
             },
             [] (auto& m) { m.setFrequency (30.0f); });
     }},
    // On a sine: a raw square's edges, raised 17 dB in the treble at Amount 100, peak far above
    // the deep bass the stage holds. Before: 1.7 times the larger steady peak at 44.1 kHz, 16.5
    // times at 384 kHz.
    {"ExciteAmount100To0AtArea100OnASine",
     [] (double fs)
     {
         const auto signal = sine (60.0, fs, (int) fs);
         return stepModule<ExciteModule> (
             fs, signal, signal,
             [] (auto& m)
             {
                 m.setAmount (100.0f);
                 m.setArea (100.0f);
             },
             [] (auto& m) { m.setAmount (0.0f); });
     }},
};

class ModuleSettingStep : public ::testing::TestWithParam<std::tuple<ModuleStep, double>>
{
};

TEST_P (ModuleSettingStep, StaysNearTheSteadyPeaks)
{
    const auto& [step, sampleRate] = GetParam();
    expectNoBurst (step.run (sampleRate));
}

INSTANTIATE_TEST_SUITE_P (Steps, ModuleSettingStep,
                          ::testing::Combine (::testing::ValuesIn (moduleSteps),
                                              ::testing::Values (44100.0, 48000.0, 96000.0, 8 * 48000.0)),
                          [] (const auto& caseInfo) {
                              return std::string (std::get<0> (caseInfo.param).name) + "At" +
                                     test_names::rate (std::get<1> (caseInfo.param));
                          });

//==============================================================================
// Steps over treble, which a filter tuned high holds and one tuned far lower must not let out

/** A 0.25 sine at 15 kHz: treble below Nyquist at every rate. */
std::vector<float> sine15kHz (double sampleRate, int numSamples)
{
    return sine (15000.0, sampleRate, numSamples, 0.25f);
}

struct TrebleStep
{
    const char* name;
    std::vector<float> (*signal) (double sampleRate, int numSamples);
    StepPeaks (*run) (double sampleRate, const std::vector<float>& signal); // 1.5 s, then 0.5 s
};

template <typename Module, typename SetUp, typename Change>
StepPeaks stepOver (double fs, const std::vector<float>& signal, SetUp setUp, Change change)
{
    const auto split = signal.begin() + (std::ptrdiff_t) (signal.size() * 3 / 4);
    return stepModule<Module> (fs, {signal.begin(), split}, {split, signal.end()}, setUp, change);
}

StepPeaks balancePivotFall (double fs, const std::vector<float>& signal, float tilt)
{
    return stepOver<BalanceModule> (
        fs, signal,
        [tilt] (auto& m)
        {
            m.setTilt (tilt);
            m.setFrequency (7000.0f);
        },
        [] (auto& m) { m.setFrequency (50.0f); });
}

StepPeaks balanceTiltStep (double fs, const std::vector<float>& signal, float from, float to)
{
    return stepOver<BalanceModule> (
        fs, signal,
        [from] (auto& m)
        {
            m.setTilt (from);
            m.setFrequency (7000.0f);
        },
        [to] (auto& m) { m.setTilt (to); });
}

// Before, over the Nyquist tone, the pivot's fall at Tilt +100: 3.13 against steady peaks of 0.81
// at 44.1 kHz (3.8 times), 2.92 at 48 kHz, 1.91 at 88.2 kHz (2x 44.1 kHz), 1.82 at 96 kHz; at
// Tilt -100 3.4 to 3.7 times at 44.1 and 48 kHz. Over the 15 kHz sine at 48 kHz 1.64 against 0.81.
const TrebleStep trebleSteps[] = {
    {"BalancePivot7000To50HzAtTilt100OverNyquist", nyquistTone,
     [] (double fs, const std::vector<float>& x) { return balancePivotFall (fs, x, 100.0f); }},
    {"BalancePivot7000To50HzAtTiltMinus100OverNyquist", nyquistTone,
     [] (double fs, const std::vector<float>& x) { return balancePivotFall (fs, x, -100.0f); }},
    {"BalancePivot7000To50HzAtTilt100Over15kHz", sine15kHz,
     [] (double fs, const std::vector<float>& x) { return balancePivotFall (fs, x, 100.0f); }},
    {"BalancePivot7000To50HzAtTiltMinus100Over15kHz", sine15kHz,
     [] (double fs, const std::vector<float>& x) { return balancePivotFall (fs, x, -100.0f); }},
    {"BalanceTiltMinus100To100At7000HzOverNyquist", nyquistTone,
     [] (double fs, const std::vector<float>& x) { return balanceTiltStep (fs, x, -100.0f, 100.0f); }},
    {"BalanceTilt100ToMinus100At7000HzOver15kHz", sine15kHz,
     [] (double fs, const std::vector<float>& x) { return balanceTiltStep (fs, x, 100.0f, -100.0f); }},
};

class TrebleSettingStep : public ::testing::TestWithParam<std::tuple<TrebleStep, double>>
{
};

TEST_P (TrebleSettingStep, StaysNearTheSteadyPeaks)
{
    const auto& [step, sampleRate] = GetParam();
    expectNoBurst (step.run (sampleRate, step.signal (sampleRate, 2 * (int) sampleRate)));
}

// The host rates, and 2x 44.1 kHz and 8x 48 kHz as the oversampled chain runs.
INSTANTIATE_TEST_SUITE_P (Steps, TrebleSettingStep,
                          ::testing::Combine (::testing::ValuesIn (trebleSteps),
                                              ::testing::Values (44100.0, 48000.0, 96000.0, 2 * 44100.0, 8 * 48000.0)),
                          [] (const auto& caseInfo) {
                              return std::string (std::get<0> (caseInfo.param).name) + "At" +
                                     test_names::rate (std::get<1> (caseInfo.param));
                          });

// Tone passes nothing of the Nyquist tone (its band-pass has a zero there), but its shelves hold
// it: a change of High Freq from 15 to 4.5 kHz at +6 dB let out 0.41 at 44.1 kHz, 0.34 at 48 kHz,
// 0.15 at 96 kHz and 0.04 at 384 kHz.
class ToneOverNyquist : public ::testing::TestWithParam<double>
{
};

TEST_P (ToneOverNyquist, HighFrequencyChangeLetsNothingOut)
{
    const double fs = GetParam();
    const auto peaks = stepModule<ToneModule> (
        fs, alternating ((int) fs), alternating ((int) fs / 2),
        [] (auto& m)
        {
            m.setHighGainDb (6.0f);
            m.setHighFrequencyIndex (5);
        },
        [] (auto& m) { m.setHighFrequencyIndex (0); });
    EXPECT_LT (peaks.before, 0.001f);
    EXPECT_LT (peaks.largest, 0.01f);
}

INSTANTIATE_TEST_SUITE_P (Rates, ToneOverNyquist,
                          ::testing::Values (44100.0, 48000.0, 96000.0, 2 * 44100.0, 8 * 48000.0),
                          [] (const auto& caseInfo) { return test_names::rate (caseInfo.param); });

class ExciteNyquist : public ::testing::TestWithParam<double>
{
};

TEST_P (ExciteNyquist, AmountRaisedAfterTenSecondsReleasesNothingStored)
{
    // Before: 35.7 against a steady 1.86 at 48 kHz, growing with the time spent.
    const double fs = GetParam();
    expectNoBurst (stepModule<ExciteModule> (
        fs, alternating (10 * (int) fs), alternating ((int) fs),
        [] (auto& m)
        {
            m.setAmount (0.0f);
            m.setArea (100.0f);
        },
        [] (auto& m) { m.setAmount (100.0f); }));
}

INSTANTIATE_TEST_SUITE_P (Rates, ExciteNyquist, ::testing::Values (44100.0, 48000.0, 96000.0, 8 * 48000.0),
                          [] (const auto& caseInfo) { return test_names::rate (caseInfo.param); });

//==============================================================================
// Through the processor

struct ProcessorStep
{
    const char* name;
    double sampleRate;
    int oversample; // "oversample" choice
    const char* module;
    std::vector<std::pair<const char*, float>> setUp, change;
    enum class Signal
    {
        square,
        sine,
        nyquist,
        treble
    } signal;
    int secondsBefore;
};

std::vector<float> processorSignal (const ProcessorStep& step, int seconds)
{
    const int n = seconds * (int) step.sampleRate;
    switch (step.signal)
    {
        case ProcessorStep::Signal::square: return square (60.0, step.sampleRate, n);
        case ProcessorStep::Signal::sine: return sine (60.0, step.sampleRate, n);
        case ProcessorStep::Signal::nyquist: return alternating (n);
        case ProcessorStep::Signal::treble: return sine15kHz (step.sampleRate, n);
    }
    return {};
}

class ProcessorSettingStep : public ::testing::TestWithParam<ProcessorStep>
{
};

TEST_P (ProcessorSettingStep, StaysNearTheSteadyPeaks)
{
    const auto& step = GetParam();
    auto processor = makePreparedProcessor (step.sampleRate, 512);
    setParameter (*processor, "oversample", (float) step.oversample);
    processor->prepareToPlay (step.sampleRate, 512);
    setParameter (*processor, juce::String (step.module) + "Mix", 100.0f);
    for (const auto& [id, value] : step.setUp)
        setParameter (*processor, id, value);

    const auto before = processInBlocks (*processor, bufferFrom (processorSignal (step, step.secondsBefore), 2), 512);
    for (const auto& [id, value] : step.change)
        setParameter (*processor, id, value);
    const auto after = processInBlocks (*processor, bufferFrom (processorSignal (step, 1), 2), 512);

    expectNoBurst (peaksAround (before, after));
}

// Before, in this order: 250 against 3.50 and 1.29; +17.7 dB; 3.8 against 1.9; 35.1 against
// 9.4 and 2.1; 35.7 against 1.86; 1.16 against 0.59; 2.90 against 0.81; 1.63 against 0.81.
const ProcessorStep processorSteps[] = {
    {"BalancePivot7000To50Hz",
     48000.0,
     3,
     "balance",
     {{"balanceTilt", -100.0f}, {"balanceFreq", 7000.0f}},
     {{"balanceFreq", 50.0f}},
     ProcessorStep::Signal::square,
     1},
    {"BalanceTiltMinus100To100",
     48000.0,
     3,
     "balance",
     {{"balanceTilt", -100.0f}, {"balanceFreq", 50.0f}},
     {{"balanceTilt", 100.0f}},
     ProcessorStep::Signal::sine,
     1},
    {"LoBand500To30Hz",
     48000.0,
     3,
     "loBand",
     {{"loBandGain", 12.0f}, {"loBandQ", 3.0f}, {"loBandFreq", 500.0f}},
     {{"loBandFreq", 30.0f}},
     ProcessorStep::Signal::square,
     1},
    {"ExciteAmount100To0",
     48000.0,
     3,
     "excite",
     {{"exciteAmount", 100.0f}, {"exciteArea", 100.0f}},
     {{"exciteAmount", 0.0f}},
     ProcessorStep::Signal::square,
     1},
    {"ExciteAmountRaisedAfterNyquist",
     48000.0,
     0,
     "excite",
     {{"exciteAmount", 0.0f}, {"exciteArea", 100.0f}},
     {{"exciteAmount", 100.0f}},
     ProcessorStep::Signal::nyquist,
     10},
    {"BalancePivot7000To50HzOverNyquist",
     44100.0,
     1,
     "balance",
     {{"balanceTilt", 100.0f}, {"balanceFreq", 7000.0f}},
     {{"balanceFreq", 50.0f}},
     ProcessorStep::Signal::nyquist,
     1},
    {"BalancePivot7000To50HzOverNyquist",
     48000.0,
     0,
     "balance",
     {{"balanceTilt", 100.0f}, {"balanceFreq", 7000.0f}},
     {{"balanceFreq", 50.0f}},
     ProcessorStep::Signal::nyquist,
     1},
    {"BalancePivot7000To50HzOver15kHz",
     48000.0,
     0,
     "balance",
     {{"balanceTilt", 100.0f}, {"balanceFreq", 7000.0f}},
     {{"balanceFreq", 50.0f}},
     ProcessorStep::Signal::treble,
     1},
};

INSTANTIATE_TEST_SUITE_P (Steps, ProcessorSettingStep, ::testing::ValuesIn (processorSteps),
                          [] (const auto& caseInfo)
                          {
                              const auto& step = caseInfo.param;
                              return std::string (step.name) + "At" + test_names::rate (step.sampleRate) +
                                     test_names::oversampling (step.oversample);
                          });

// A host that moves the pivot to anywhere from 50 to 7000 Hz before every block, over the Nyquist
// tone at Tilt +100, where the shelves' steady peak is the same for every pivot. Before: 2.99
// against 0.84.
TEST (BalanceAutomation, PivotMovedEveryBlockOverNyquistStaysNearTheSteadyPeak)
{
    constexpr double fs = 44100.0;
    constexpr int blockSize = 512;
    auto processor = makePreparedProcessor (fs, blockSize);
    setParameter (*processor, "balanceMix", 100.0f);
    setParameter (*processor, "balanceTilt", 100.0f);
    setParameter (*processor, "balanceFreq", 7000.0f);

    const auto steady = processInBlocks (*processor, bufferFrom (alternating ((int) fs), 2), blockSize);
    const float steadyPeak = steady.getMagnitude ((int) fs / 2, (int) fs / 2);

    juce::Random random (37);
    auto moving = bufferFrom (alternating ((int) fs), 2);
    juce::MidiBuffer midi;
    for (int start = 0; start < moving.getNumSamples(); start += blockSize)
    {
        setParameter (*processor, "balanceFreq", juce::jmap (random.nextFloat(), 50.0f, 7000.0f));
        juce::AudioBuffer<float> block (moving.getArrayOfWritePointers(), 2, start,
                                        juce::jmin (blockSize, moving.getNumSamples() - start));
        processor->processBlock (block, midi);
    }

    EXPECT_GT (steadyPeak, 0.0f);
    EXPECT_LE (moving.getMagnitude (0, moving.getNumSamples()), largestOverSteady * steadyPeak);
}
} // namespace
