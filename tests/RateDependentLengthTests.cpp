// Lengths given in time, measured at 44.1, 96 and 192 kHz and compared with the length the rate
// gives: the bypass crossfade (10 ms), the processor's and the modules' smoothing ramps (20 ms at
// the rate each runs at, the oversampled one for the modules) and the Sub Engine's glide (its
// speed in ms). A length fixed for 48 kHz fails at every one of these rates.

#include "TestHelpers.h"

#include "dsp/generators/SubEngineModule.h"

using namespace testing_helpers;

namespace
{
using Processor = QLMorvaneBassBoosterAudioProcessor;

/** Runs exactly numSamples of a quiet tone through the processor, in blocks of at most 512. */
void runSamples (Processor& processor, int numSamples, double rate)
{
    if (numSamples > 0)
        processInBlocks (processor, bufferFrom (sine (220.0, rate, numSamples, 0.1f), 2), 512);
}

/** A smoother that a parameter change sets moving, and how long it must take. */
struct RampProbe
{
    const char* name;
    double seconds;
    bool atModuleRate;                      // runs at the oversampled rate, not the host's
    std::function<void (Processor&)> setUp; // values in place before the preparation
    std::function<void (Processor&)> change;
    std::function<const juce::SmoothedValue<float>&(Processor&)> smoother;
};

const RampProbe rampProbes[] = {
    {"InputGain", 0.02, false, [] (Processor&) {}, [] (Processor& p) { setParameter (p, "input", 6.0f); },
     [] (Processor& p) -> const juce::SmoothedValue<float>& { return p.inputGainSmoother; }},
    {"OutputGain", 0.02, false, [] (Processor&) {}, [] (Processor& p) { setParameter (p, "output", -6.0f); },
     [] (Processor& p) -> const juce::SmoothedValue<float>& { return p.outputGainSmoother; }},
    {"DryWetMix", 0.02, false, [] (Processor&) {}, [] (Processor& p) { setParameter (p, "mix", 40.0f); },
     [] (Processor& p) -> const juce::SmoothedValue<float>& { return p.mixSmoother; }},
    {"ChainModuleMix", 0.02, true, [] (Processor&) {}, [] (Processor& p) { setParameter (p, "limitMix", 100.0f); },
     [] (Processor& p) -> const juce::SmoothedValue<float>& { return p.limit.frame.mixSmoother; }},
    {"ChainModuleOutputGain", 0.02, true, [] (Processor& p) { setParameter (p, "loPassMix", 100.0f); },
     [] (Processor& p) { setParameter (p, "loPassOut", -9.0f); },
     [] (Processor& p) -> const juce::SmoothedValue<float>& { return p.loPass.frame.outputGainSmoother; }},
    {"LimitCeiling", 0.02, true, [] (Processor& p) { setParameter (p, "limitMix", 100.0f); },
     [] (Processor& p) { setParameter (p, "limitCeiling", -12.0f); },
     [] (Processor& p) -> const juce::SmoothedValue<float>& { return p.limit.ceilingGainSmoother; }},
    {"SaturatorDrive", 0.02, true, [] (Processor& p) { setParameter (p, "oddSatMix", 100.0f); },
     [] (Processor& p) { setParameter (p, "oddSatDrive", 90.0f); },
     [] (Processor& p) -> const juce::SmoothedValue<float>& { return p.oddSat.driveSmoother; }},
    {"EnhanceMix", 0.02, true, [] (Processor&) {}, [] (Processor& p) { setParameter (p, "enhanceMix", 100.0f); },
     [] (Processor& p) -> const juce::SmoothedValue<float>& { return p.enhance.mixSmoother; }},
    {"BassStackMix", 0.02, true, [] (Processor&) {}, [] (Processor& p) { setParameter (p, "bassStackMix", 100.0f); },
     [] (Processor& p) -> const juce::SmoothedValue<float>& { return p.bassStack.mixSmoother; }},
    {"SubEngineMix", 0.02, true, [] (Processor&) {}, [] (Processor& p) { setParameter (p, "subEngineMix", 100.0f); },
     [] (Processor& p) -> const juce::SmoothedValue<float>& { return p.subEngine.mixSmoother; }},
};

struct RampCase
{
    double rate;
    int oversample; // "oversample" choice index
    const RampProbe* probe;
};

std::vector<RampCase> rampCases()
{
    std::vector<RampCase> cases;
    for (const auto& probe : rampProbes)
        for (const auto& [rate, oversample] : {std::pair{44100.0, 0}, std::pair{96000.0, 0}, std::pair{192000.0, 0},
                                               std::pair{44100.0, 2}, std::pair{96000.0, 1}})
            cases.push_back ({rate, oversample, &probe});
    return cases;
}

class RampLengthTest : public ::testing::TestWithParam<RampCase>
{
};

// The ramp is still moving one sample before floor (0.02 x rate) and has arrived on it; a
// module's ramp counts samples of the oversampled rate, which a host sample holds factor of.
TEST_P (RampLengthTest, TakesItsTimeAtTheRateItRunsAt)
{
    const auto [rate, oversample, probe] = GetParam();
    auto processor = makePreparedProcessor (rate, 512);
    setParameter (*processor, "oversample", (float) oversample);
    probe->setUp (*processor);
    processor->prepareToPlay (rate, 512); // every smoother starts at its target
    const int factor = processor->getOversamplingFactor();
    ASSERT_EQ (factor, 1 << oversample);

    const int moduleFactor = probe->atModuleRate ? factor : 1;
    const int length = (int) std::floor (probe->seconds * rate * moduleFactor);
    const auto& smoother = probe->smoother (*processor);
    ASSERT_FALSE (smoother.isSmoothing());

    probe->change (*processor);
    const int before = (length - 1) / moduleFactor;
    const int after = (length + moduleFactor - 1) / moduleFactor;
    runSamples (*processor, before, rate);
    EXPECT_TRUE (smoother.isSmoothing()) << "arrived early, after " << before * moduleFactor << " of " << length;
    runSamples (*processor, after - before, rate);
    EXPECT_FALSE (smoother.isSmoothing()) << "still moving after " << after * moduleFactor << " of " << length;
    EXPECT_EQ (smoother.getCurrentValue(), smoother.getTargetValue());
}

INSTANTIATE_TEST_SUITE_P (RatesAndOversampling, RampLengthTest, ::testing::ValuesIn (rampCases()),
                          [] (const ::testing::TestParamInfo<RampCase>& testInfo)
                          {
                              const auto& c = testInfo.param;
                              return std::string (c.probe->name) + "At" + test_names::rate (c.rate) +
                                     test_names::oversampling (c.oversample);
                          });

class BypassFadeLengthTest : public ::testing::TestWithParam<double>
{
};

// A DC input, which the processed path blocks: once bypass reaches the crossfade the output is
// the dry copy times cos of the fade angle, and the fade is over after floor (0.01 x rate).
TEST_P (BypassFadeLengthTest, CrossfadeTakesTenMillisecondsAtTheRate)
{
    const double rate = GetParam();
    const int blockSize = 64;
    auto processor = makePreparedProcessor (rate, blockSize);
    setParameter (*processor, "output", -24.0f);
    processor->prepareToPlay (rate, blockSize);
    const int latency = processor->getLatencySamples();
    const int fade = (int) std::floor (0.01 * rate);

    const int switchAt = (int) rate / blockSize * blockSize; // the blocker has long settled by then
    const int total = switchAt + latency + fade + 4 * blockSize;
    auto buffer = bufferFrom (std::vector<float> ((size_t) total, 0.5f), 2);
    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += blockSize)
    {
        if (start == switchAt)
            setParameter (*processor, "bypass", 1.0f);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start,
                                        juce::jmin (blockSize, total - start));
        processor->processBlock (block, midi);
    }

    const int first = switchAt + latency; // the first sample whose switch state says bypassed
    EXPECT_NEAR (buffer.getSample (0, first - 1), 0.0f, 1.0e-5f);
    for (int step : {0, fade / 4, fade / 2, 3 * fade / 4, fade - 2, fade - 1, fade})
    {
        const double angle = (double) juce::jmax (0, fade - step - 1) / fade * pi / 2.0;
        EXPECT_NEAR (buffer.getSample (0, first + step) / 0.5f, std::cos (angle), 1.0e-5)
            << "step " << step << " of " << fade;
    }
    EXPECT_EQ (processor->bypassFadePosition, 0);
}

INSTANTIATE_TEST_SUITE_P (Rates, BypassFadeLengthTest, ::testing::Values (44100.0, 96000.0, 192000.0),
                          [] (const ::testing::TestParamInfo<double>& testInfo)
                          { return "At" + test_names::rate (testInfo.param); });

class SubEngineGlideLengthTest : public ::testing::TestWithParam<double>
{
};

// Once the note has left the analysis frame the gate closes over the glide time: floor (rate x
// speed / 1000) samples from the first sample below full level to silence.
TEST_P (SubEngineGlideLengthTest, GateClosesOverTheGlideTimeAtTheRate)
{
    const double rate = GetParam();
    const float speedMs = 50.0f;
    SubEngineModule module;
    module.setMix (100.0f);
    module.setSpeed (speedMs);
    prepareModule (module, rate, 512, 1);
    const int glide = (int) std::floor (rate * speedMs / 1000.0);

    runGenerator (module, bufferFrom (sine (110.0, rate, (int) rate, 0.5f), 1), 512);
    ASSERT_EQ (module.getGateLevel(), 1.0f);
    ASSERT_FLOAT_EQ (module.getGlideTarget(), 55.0f);

    // Silence, one sample at a time, until the gate has closed. While the note's tail is still in
    // the frame a check may close and reopen the gate; a linear ramp takes its full length from
    // wherever it starts, so the last descent is counted from the last sample that did not fall.
    juce::AudioBuffer<float> one (1, 1);
    int lastNotFalling = -1, closedAt = -1;
    float previous = module.getGateLevel();
    for (int i = 0; i < 2 * (int) rate && closedAt < 0; ++i)
    {
        one.clear();
        module.process (one, 1);
        const float gate = module.getGateLevel();
        if (gate >= previous)
            lastNotFalling = i;
        if (gate == 0.0f)
            closedAt = i;
        previous = gate;
    }
    ASSERT_GE (closedAt, 0);
    EXPECT_EQ (closedAt - lastNotFalling, glide);
}

INSTANTIATE_TEST_SUITE_P (Rates, SubEngineGlideLengthTest, ::testing::Values (44100.0, 96000.0, 192000.0),
                          [] (const ::testing::TestParamInfo<double>& testInfo)
                          { return "At" + test_names::rate (testInfo.param); });
} // namespace
