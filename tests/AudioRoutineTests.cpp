// The per-block signal path measured end to end: latency against an impulse's arrival, gains,
// dry/wet, phase, DC blocker, bypass crossfade and host bypass, oversampling choice.

#include "TestHelpers.h"

using namespace testing_helpers;

namespace
{
/** The 5 Hz DC blocker applied to a signal, as the routine does it. */
std::vector<float> dcBlocked (const std::vector<float>& x, double sampleRate)
{
    // 31.415928 is 2 pi times 5 Hz, which makes r about 0.99935 at 48 kHz.
    const float r = std::exp (-31.415928f / (float) sampleRate);
    std::vector<float> y (x.size());
    float previousInput = 0.0f, previousOutput = 0.0f;
    for (size_t i = 0; i < x.size(); ++i)
    {
        // The difference of inputs removes a constant while r lets the past output decay: a steady
        // 0.5 gives 0.5, then 0.5 r, 0.5 r squared and so on towards 0. Both memories start at
        // zero, like those of a freshly prepared processor.
        previousOutput = r * previousOutput + (x[i] - previousInput);
        previousInput = x[i];
        y[i] = previousOutput;
    }
    return y;
}

// Index of the sample with the largest magnitude, so an inverted peak counts too. The first one
// wins a tie, and an empty vector gives 0.
int peakIndex (const std::vector<float>& x)
{
    return (int) std::distance (
        x.begin(),
        std::max_element (x.begin(), x.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); }));
}

TEST (AudioRoutine, FreshInstanceIsTheDcBlockedInput)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        auto processor = makePreparedProcessor (rate, 256);
        // The Bass Stack's latency holds everything back, even while the module is off.
        const int latency = processor->getLatencySamples();
        // Equality, not a lower bound: at default settings nothing but the Bass Stack may add
        // delay, or the shifted comparison below would be off.
        ASSERT_EQ (latency, processor->bassStack.latencySamples);

        juce::Random random (3);
        std::vector<float> input (4096 + (size_t) latency);
        for (auto& v : input)
            v = random.nextFloat() - 0.3f; // with an offset for the blocker to remove

        const auto output = processInBlocks (*processor, bufferFrom (input, 2), 256);
        const auto expected = dcBlocked (input, rate);
        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < latency; ++i)
                ASSERT_EQ (output.getSample (c, i), 0.0f) << rate << " " << i;
            for (size_t i = (size_t) latency; i < input.size(); ++i)
                ASSERT_NEAR (output.getSample (c, (int) i), expected[i - (size_t) latency], 1.0e-5f)
                    << rate << " " << i;
        }
    }
}

struct LatencyCase
{
    double sampleRate;
    int oversample; // "oversample" choice index
    int expectedFactor;
};

class LatencyTest : public ::testing::TestWithParam<LatencyCase>
{
};

TEST_P (LatencyTest, ReportedLatencyIsWhereAnImpulseArrives)
{
    const auto& param = GetParam();
    auto processor = makePreparedProcessor (param.sampleRate, 512);
    // The processor is prepared again after the choice is set, so that the factor and latency read
    // below belong to it.
    setParameter (*processor, "oversample", (float) param.oversample);
    processor->prepareToPlay (param.sampleRate, 512);

    EXPECT_EQ (processor->getOversamplingFactor(), param.expectedFactor);
    const int latency = processor->getLatencySamples();
    if (param.expectedFactor > 1)
    {
        EXPECT_GT (latency, 0);
    }
    EXPECT_NEAR (processor->getTailLengthSeconds(), latency / param.sampleRate, 1.0e-12);

    // Room for the impulse at 1000, the delay and 4096 samples after it: a latency of 5120 gives
    // 10216 samples. In a shorter buffer the peak could fall past the end.
    std::vector<float> input ((size_t) juce::jmax (8192, 1000 + latency + 4096), 0.0f);
    input[1000] = 1.0f;
    const auto output = processInBlocks (*processor, bufferFrom (input, 2), 512);
    const auto response = channelOf (output, 0);
    // The peak is located instead of comparing values, because oversampling filters spread an
    // impulse over several samples.
    EXPECT_EQ (peakIndex (response) - 1000, latency);

    // The dry path is held back by the same amount: at mix 0 the impulse lands exactly there.
    setParameter (*processor, "mix", 0.0f);
    processor->prepareToPlay (param.sampleRate, 512);
    const auto dry = channelOf (processInBlocks (*processor, bufferFrom (input, 2), 512), 0);
    EXPECT_EQ (peakIndex (dry) - 1000, latency);

    // Half wet with the phase flipped: the two paths line up and cancel.
    setParameter (*processor, "mix", 50.0f);
    setParameter (*processor, "phase", 1.0f);
    processor->prepareToPlay (param.sampleRate, 512);
    // Cancelling needs exact timing: at 48 kHz, one sample of misalignment between equal halves of
    // a 100 Hz tone leaves about -44 dB. Both halves must also be DC blocked alike, since the
    // blocker's phase shift of about 3 degrees at 100 Hz would leave about -32 dB if only one had
    // it.
    const auto tone = sine (100.0, param.sampleRate, 16384, 0.5f);
    const auto cancelled = channelOf (processInBlocks (*processor, bufferFrom (tone, 2), 512), 0, 8192);
    EXPECT_LT (toDb (rms (cancelled) / (0.5 / std::sqrt (2.0))), -60.0);
}

// Choice n asks for a factor of 2 to the power n, and the factors expected here keep the
// oversampled rate at or below 384 kHz: 48000 x 8 and 192000 x 2 reach it exactly, 96000 drops
// from 8 to 4, and 200000 x 2 would be 400 kHz, so it stays at 1.
INSTANTIATE_TEST_SUITE_P (
    RatesAndFactors, LatencyTest,
    ::testing::Values (LatencyCase{44100.0, 0, 1}, LatencyCase{48000.0, 1, 2}, LatencyCase{48000.0, 2, 4},
                       LatencyCase{44100.0, 3, 8}, LatencyCase{48000.0, 3, 8}, LatencyCase{88200.0, 3, 4},
                       LatencyCase{96000.0, 3, 4}, LatencyCase{176400.0, 3, 2}, LatencyCase{192000.0, 3, 2},
                       LatencyCase{384000.0, 3, 1}, LatencyCase{192000.0, 1, 2}, LatencyCase{200000.0, 1, 1}),
    [] (const auto& caseInfo)
    { return test_names::rate (caseInfo.param.sampleRate) + test_names::oversampling (caseInfo.param.oversample); });

TEST (AudioRoutine, OversamplingKeepsTheLevelOfABassTone)
{
    for (int oversample : {1, 2, 3})
    {
        auto processor = makePreparedProcessor (48000.0, 512);
        setParameter (*processor, "oversample", (float) oversample);
        processor->prepareToPlay (48000.0, 512);
        const auto output = processInBlocks (*processor, bufferFrom (sine (110.0, 48000.0, 48000, 0.5f), 2), 512);
        // The first half second is left out as start-up. At 110 Hz the DC blocker costs only about
        // 0.009 dB, well inside the 0.05 dB allowed.
        const auto tail = channelOf (output, 0, 24000);
        EXPECT_NEAR (toDb (amplitudeAt (tail, 110.0, 48000.0) / 0.5), 0.0, 0.05) << oversample;
    }
}

TEST (AudioRoutine, InputAndOutputGainsScaleTheSignal)
{
    auto processor = makePreparedProcessor (48000.0, 512);
    setParameter (*processor, "input", 6.0f);
    setParameter (*processor, "output", -12.0f);
    EXPECT_FLOAT_EQ (processor->inputGainDb.load(), 6.0f);

    const auto output = processInBlocks (*processor, bufferFrom (sine (1000.0, 48000.0, 24000, 0.25f), 2), 512);
    const auto tail = channelOf (output, 1, 12000);
    EXPECT_NEAR (toDb (amplitudeAt (tail, 1000.0, 48000.0) / 0.25), -6.0, 0.02);
}

TEST (AudioRoutine, MixZeroGivesTheDryCopyAndPhaseCancelsAtHalfMix)
{
    auto processor = makePreparedProcessor (48000.0, 512);
    setParameter (*processor, "input", 12.0f); // acts on the processed path only
    setParameter (*processor, "mix", 0.0f);
    processor->prepareToPlay (48000.0, 512);
    const auto input = sine (200.0, 48000.0, 24000, 0.3f);
    auto output = processInBlocks (*processor, bufferFrom (input, 2), 512);
    EXPECT_NEAR (toDb (amplitudeAt (channelOf (output, 0, 12000), 200.0, 48000.0) / 0.3), 0.0, 0.02);

    // Back to 0 dB: with 12 dB more on the processed path the two halves would differ in level and
    // could not cancel.
    setParameter (*processor, "input", 0.0f);
    setParameter (*processor, "mix", 50.0f);
    setParameter (*processor, "phase", 1.0f);
    EXPECT_FLOAT_EQ (processor->phaseDegrees.load(), 180.0f);
    processor->prepareToPlay (48000.0, 512);
    output = processInBlocks (*processor, bufferFrom (input, 2), 512);
    EXPECT_LT (rms (channelOf (output, 0, 12000)), 1.0e-4);
}

TEST (AudioRoutine, BypassFadesToTheRawDelayedInputAfterTheLatency)
{
    auto processor = makePreparedProcessor (48000.0, 256);
    setParameter (*processor, "oversample", 1.0f);
    processor->prepareToPlay (48000.0, 256);
    const int latency = processor->getLatencySamples();
    ASSERT_GT (latency, 0);

    // A processed path that is 24 dB down and carries added noise differs clearly from the raw
    // full-scale input.
    setParameter (*processor, "output", -24.0f);
    setParameter (*processor, "analog", 1.0f);
    processor->prepareToPlay (48000.0, 256);

    juce::Random random (11);
    std::vector<float> input (9600);
    for (auto& v : input)
        v = random.nextFloat() * 2.0f - 1.0f;

    juce::AudioBuffer<float> buffer = bufferFrom (input, 2);
    juce::MidiBuffer midi;

    // First block processed, then bypass switched on for the rest.
    juce::AudioBuffer<float> first (buffer.getArrayOfWritePointers(), 2, 0, 256);
    // The block is a view into buffer, so processing replaces the samples in place, while input
    // keeps the originals for the comparison. The switch comes between two blocks and so belongs
    // to sample 256.
    processor->processBlock (first, midi);
    setParameter (*processor, "bypass", 1.0f);
    for (int start = 256; start < buffer.getNumSamples(); start += 256)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start,
                                        juce::jmin (256, buffer.getNumSamples() - start));
        processor->processBlock (block, midi);
    }

    // 480 samples are 10 ms at 48 kHz. A full-scale sample at -24 dB is about 0.063, so the limit
    // of 0.08 below leaves some room for filtering and noise.
    const int fadeLength = 480;
    // Until the switch has travelled through the latency, the output is still the processed one
    // (24 dB down); once the fade is over, it is the input itself, delayed.
    EXPECT_LT (std::abs (buffer.getSample (0, 256 + latency - 1)), 0.08f);
    for (int i = 256 + latency + fadeLength + 1; i < buffer.getNumSamples(); ++i)
        ASSERT_NEAR (buffer.getSample (0, i), input[(size_t) (i - latency)], 1.0e-5f) << i;
    // The position counts down during the fade, and 0 is where the dry signal has full gain.
    EXPECT_EQ (processor->bypassFadePosition, 0);
}

// Bypass that is on before preparation must not fade in: the first sample to come out of the delay
// already has to equal the input.
TEST (AudioRoutine, BypassOnAtPreparationIsDryAtOnce)
{
    auto processor = makePreparedProcessor (48000.0, 256);
    setParameter (*processor, "bypass", 1.0f);
    setParameter (*processor, "output", -24.0f);
    processor->prepareToPlay (48000.0, 256);
    const int latency = processor->getLatencySamples();
    const auto input = sine (440.0, 48000.0, 256 + latency, 0.5f);
    const auto output = processInBlocks (*processor, bufferFrom (input, 2), 256);
    for (int i = latency; i < 256 + latency; ++i)
        ASSERT_NEAR (output.getSample (0, i), input[(size_t) (i - latency)], 1.0e-6f);
}

// A host's own bypass calls processBlockBypassed instead of setting the parameter. It has to keep
// the reported delay, or the track would shift against the others.
TEST (AudioRoutine, HostBypassPassesTheInputDelayedByTheLatency)
{
    auto processor = makePreparedProcessor (48000.0, 512);
    setParameter (*processor, "oversample", 2.0f);
    processor->prepareToPlay (48000.0, 512);
    const int latency = processor->getLatencySamples();
    ASSERT_GT (latency, 0);

    // The latency in whole blocks, rounded down, plus four blocks always contains sample 100 +
    // latency: a latency of 5120 gives 14 blocks, 7168 samples.
    const int length = (latency / 512 + 4) * 512;
    std::vector<float> input ((size_t) length, 0.0f);
    input[100] = 1.0f;
    auto buffer = bufferFrom (input, 2);
    juce::MidiBuffer midi;
    for (int start = 0; start < length; start += 512)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, 512);
        processor->processBlockBypassed (block, midi);
    }
    EXPECT_EQ (peakIndex (channelOf (buffer, 1)), 100 + latency);
    // The impulse keeps its full height because this path is a pure delay; a filter would lower or
    // spread it.
    EXPECT_NEAR (buffer.getSample (1, 100 + latency), 1.0f, 1.0e-6f);
}

TEST (AudioRoutine, EmptyBlocksAreLeftAlone)
{
    auto processor = makePreparedProcessor (48000.0, 512);
    auto untouched = makePreparedProcessor (48000.0, 512);
    // A gain ramp under way: a routine that ran on an empty block would move it on.
    for (auto* p : {processor.get(), untouched.get()})
        setParameter (*p, "output", -6.0f);
    // Marker values that a level measurement would overwrite, so finding them unchanged shows that
    // the empty blocks never reached it.
    processor->inputRms[0].store (0.25f);
    processor->outputRms[1].store (0.5f);

    // Both kinds of emptiness matter: the second buffer has 64 samples but no channel, so a check
    // of the sample count alone would let it through.
    juce::AudioBuffer<float> noSamples (2, 0), noChannels (0, 64);
    juce::MidiBuffer midi;
    processor->processBlock (noSamples, midi);
    processor->processBlock (noChannels, midi);
    EXPECT_EQ (noSamples.getNumChannels(), 2);
    EXPECT_EQ (noSamples.getNumSamples(), 0);
    EXPECT_EQ (noChannels.getNumChannels(), 0);
    EXPECT_EQ (noChannels.getNumSamples(), 64);
    EXPECT_EQ (processor->inputRms[0].load(), 0.25f);
    EXPECT_EQ (processor->outputRms[1].load(), 0.5f);
    EXPECT_EQ (processor->preparedBlockSize, 512);

    // Afterwards the processor carries on exactly as one that never saw them.
    const auto input = bufferFrom (sine (300.0, 48000.0, 2048, 0.5f), 2);
    const auto a = processInBlocks (*processor, input, 512);
    const auto b = processInBlocks (*untouched, input, 512);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << c << " " << i;
}

TEST (AudioRoutine, ALongerBlockThanPreparedEqualsItsPieces)
{
    for (int oversample : {0, 2})
    {
        // One processor gets 1000 samples in a single call, the other gets them as 256, 256, 256
        // and 232.
        auto whole = makePreparedProcessor (48000.0, 256);
        auto pieces = makePreparedProcessor (48000.0, 256);
        for (auto* p : {whole.get(), pieces.get()})
        {
            setParameter (*p, "oversample", (float) oversample);
            p->prepareToPlay (48000.0, 256);
        }

        const auto input = bufferFrom (sine (77.0, 48000.0, 1000, 0.7f), 2);
        const auto a = processInBlocks (*whole, input, 1000);
        const auto b = processInBlocks (*pieces, input, 256);
        EXPECT_EQ (whole->preparedBlockSize, 256);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << i;
    }
}

TEST (AudioRoutine, MonoBusProcessesItsOneChannel)
{
    auto processor = makePreparedProcessor (48000.0, 512, 1);
    setParameter (*processor, "output", -6.0f);
    processor->prepareToPlay (48000.0, 512);
    processor->outputRms[1].store (0.123f);
    const auto output = processInBlocks (*processor, bufferFrom (sine (500.0, 48000.0, 9600, 0.5f), 1), 512);
    EXPECT_NEAR (toDb (amplitudeAt (channelOf (output, 0, 4800), 500.0, 48000.0) / 0.5), -6.0, 0.02);
    // -6 dB halves the 0.5 amplitude, and a sine's RMS is its amplitude over the root of 2, here
    // about 0.177. The last block holds 384 samples, four whole periods of 500 Hz, so no partial
    // period disturbs the value.
    EXPECT_NEAR (processor->outputRms[0].load(), 0.25f / std::sqrt (2.0f), 0.01f);
    EXPECT_FLOAT_EQ (processor->outputRms[1].load(), 0.123f);
}

TEST (AudioRoutine, OutputIsAlwaysFiniteUnderExtremeSettings)
{
    auto processor = makePreparedProcessor (44100.0, 64);
    setParameter (*processor, "input", 24.0f);
    setParameter (*processor, "output", 24.0f);
    setParameter (*processor, "analog", 1.0f);
    setParameter (*processor, "oversample", 3.0f);
    processor->prepareToPlay (44100.0, 64);

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    for (int block = 0; block < 200; ++block)
    {
        // Full scale with the sign changing at every sample. Since block + i decides the sign, the
        // alternation slips at each block boundary: sample 63 of block 0 and sample 0 of block 1
        // are both -1.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 64; ++i)
                buffer.setSample (c, i, (block + i) % 2 == 0 ? 1.0f : -1.0f);
        processor->processBlock (buffer, midi);
        ASSERT_TRUE (allFiniteAndNormal (buffer)) << block;
    }
}
TEST (AudioRoutine, ABlockBeforeAnyPreparationIsLeftUntouched)
{
    // Built directly rather than by the helper, so prepareToPlay has not run. The block has to
    // come back unchanged, without even the latency.
    QLMorvaneBassBoosterAudioProcessor processor;
    auto buffer = bufferFrom (sine (300.0, 48000.0, 512, 0.5f), 2);
    const juce::AudioBuffer<float> original (buffer);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (buffer.getSample (0, i), original.getSample (0, i));
}

TEST (AudioRoutine, NonFiniteInputNeverLeavesAndDoesNotStickInTheState)
{
    auto processor = makePreparedProcessor (48000.0, 256);
    setParameter (*processor, "oversample", 1.0f);
    setParameter (*processor, "analog", 1.0f);
    processor->prepareToPlay (48000.0, 256);

    auto poisoned = bufferFrom (sine (200.0, 48000.0, 256, 0.5f), 2);
    // One kind of bad value per channel. The same processor then goes on without a new
    // preparation: a NaN kept in a feedback state such as the DC blocker's would turn every later
    // output into NaN, because r times NaN is NaN.
    poisoned.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    poisoned.setSample (1, 20, std::numeric_limits<float>::infinity());
    juce::MidiBuffer midi;
    processor->processBlock (poisoned, midi);
    EXPECT_TRUE (allFiniteAndNormal (poisoned));

    const auto output = processInBlocks (*processor, bufferFrom (sine (200.0, 48000.0, 9600, 0.5f), 2), 256);
    EXPECT_TRUE (allFiniteAndNormal (output));
    EXPECT_NEAR (toDb (amplitudeAt (channelOf (output, 0, 4800), 200.0, 48000.0) / 0.5), 0.0, 0.1);
}

/** A processor whose module preparation fails a given number of times. */
class FailingPreparationProcessor : public QLMorvaneBassBoosterAudioProcessor
{
public:
    int failuresLeft = 0;

protected:
    void prepareModules (const juce::dsp::ProcessSpec& spec) override
    {
        // The throw comes before the base class call, so a failing round prepares none of the
        // modules.
        if (failuresLeft > 0)
        {
            --failuresLeft;
            throw std::runtime_error ("cannot build the pitch shifter");
        }
        QLMorvaneBassBoosterAudioProcessor::prepareModules (spec);
    }
};

TEST (AudioRoutine, AFailedPreparationPassesTheInputAndRecovers)
{
    FailingPreparationProcessor processor;
    processor.failuresLeft = 1;
    setParameter (processor, "output", -12.0f);
    // The exception has to stay inside prepareToPlay; the failure shows only through
    // isDspPrepared.
    EXPECT_NO_THROW (processor.prepareToPlay (48000.0, 512));
    EXPECT_FALSE (processor.isDspPrepared());

    const auto input = sine (220.0, 48000.0, 48000, 0.5f);
    auto output = processInBlocks (processor, bufferFrom (input, 2), 512);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (output.getSample (0, i), input[(size_t) i]); // untouched, no exception
    EXPECT_TRUE (processor.isUpdatePending());                  // a retry was asked for

    // Runs the pending retry at once instead of waiting for the message loop. The one failure is
    // used up, so this preparation succeeds.
    processor.handleUpdateNowIfNeeded();
    EXPECT_TRUE (processor.isDspPrepared());
    EXPECT_FALSE (processor.isSuspended());
    output = processInBlocks (processor, bufferFrom (input, 2), 512);
    EXPECT_NEAR (toDb (amplitudeAt (channelOf (output, 0, 24000), 220.0, 48000.0) / 0.5), -12.0, 0.05);
}

// While a failed preparation passes the input untouched the host is told the plug-in delays
// nothing; once a retry succeeds it is told the real latency again, and the signal keeps it.
TEST (AudioRoutine, LatencyIsZeroWhileAPreparationHasFailedAndRealOnceARetrySucceeds)
{
    struct LatencyReports final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor* processor, const ChangeDetails& details) override
        {
            if (details.latencyChanged)
                latencies.push_back (processor->getLatencySamples());
        }
        std::vector<int> latencies;
    } reports;

    FailingPreparationProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (processor.isDspPrepared());
    const int latency = processor.getLatencySamples();
    ASSERT_EQ (latency, 5120);
    // Added after the first preparation, so that one is not in the list and the first entry comes
    // from the failure.
    processor.addListener (&reports);

    // Sends one second of audio holding an impulse through the processor and returns the index of
    // the largest output sample, the real delay. In the failed state the run also asks for the
    // retry.
    const auto impulseThrough = [&processor]
    {
        auto output = processInBlocks (processor, bufferFrom (impulse (48000), 2), 512);
        const auto channel = channelOf (output, 0);
        return (int) (std::max_element (channel.begin(), channel.end(),
                                        [] (float a, float b) { return std::abs (a) < std::abs (b); }) -
                      channel.begin());
    };

    // A re-preparation that fails: the input passes at once, and the latency reads 0.
    processor.failuresLeft = 1;
    // Requests a preparation through the asynchronous path and runs it at once, which uses up the
    // one failure.
    processor.triggerAsyncUpdate();
    processor.handleUpdateNowIfNeeded();
    ASSERT_FALSE (processor.isDspPrepared());
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (impulseThrough(), 0);

    // The second of audio just run asked for a retry, which succeeds.
    ASSERT_TRUE (processor.isUpdatePending());
    processor.handleUpdateNowIfNeeded();
    ASSERT_TRUE (processor.isDspPrepared());
    EXPECT_EQ (processor.getLatencySamples(), latency);
    EXPECT_EQ (impulseThrough(), latency);

    processor.removeListener (&reports);
    // Only the first and last reports are fixed, 0 for the failure and the real latency for the
    // recovery; repeated notices between them are allowed.
    ASSERT_FALSE (reports.latencies.empty());
    EXPECT_EQ (reports.latencies.front(), 0);
    EXPECT_EQ (reports.latencies.back(), latency);
}

TEST (AudioRoutine, AFailedAsynchronousPreparationDoesNotLeaveProcessingSuspended)
{
    FailingPreparationProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    // Set after the first preparation, so that the failure hits the one requested by the
    // oversampling change.
    processor.failuresLeft = 1;
    setParameter (processor, "oversample", 1.0f);
    EXPECT_NO_THROW (processor.handleUpdateNowIfNeeded());
    // The suspension has to end even when the preparation throws, because JUCE's plug-in wrappers
    // do not run the normal processing of a suspended processor.
    EXPECT_FALSE (processor.isSuspended());
    EXPECT_FALSE (processor.isDspPrepared());
}
TEST (AudioRoutine, BypassCrossfadeFollowsSineAndCosine)
{
    auto processor = makePreparedProcessor (48000.0, 480);
    setParameter (*processor, "output", -24.0f);
    processor->prepareToPlay (48000.0, 480);
    const float wetGain = juce::Decibels::decibelsToGain (-24.0f);

    // A DC input: the processed path blocks it, so the output is the fade's dry gain alone
    // once the blocker has settled.
    std::vector<float> input (48000, 0.5f);
    auto buffer = bufferFrom (input, 2);
    juce::MidiBuffer midi;
    for (int start = 0; start < 48000; start += 480)
    {
        // 24000 is the start of block 50, so the switch belongs to exactly that sample. By then
        // the blocker has had half a second, and the constant has decayed by a factor of about e
        // to the -15.7.
        if (start == 24000)
            setParameter (*processor, "bypass", 1.0f);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, 480);
        processor->processBlock (block, midi);
    }

    const int fadeLength = 480;
    for (int step : {0, 120, 240, 360, 480})
    {
        // The switch reaches the crossfade after the latency, like the signal it fades to.
        const int index = 24000 + processor->getLatencySamples() + step;
        // The position counts down from 479, and the dry gain is the cosine of position / 480
        // times a quarter turn: step 0 gives 0.003 and step 240 gives 0.709. At step 480 the angle
        // is negative, jmax holds it at 0 and the gain is 1.
        const double angle = (double) (fadeLength - step - 1) / fadeLength * pi / 2.0;
        const double expectedDryGain = std::cos (juce::jmax (0.0, angle));
        EXPECT_NEAR (buffer.getSample (0, index) / 0.5, expectedDryGain, 0.01 + wetGain * 0.01) << step;
    }
}

TEST (AudioRoutine, SkipRuleRunsAModuleOnlyWhileItsMixIsUp)
{
    auto processor = makePreparedProcessor (48000.0, 64);
    // The module's smoothed mix serves as a probe, since it moves only when the module is
    // processed.
    auto& module = processor->limit;
    const auto input = bufferFrom (sine (100.0, 48000.0, 64, 0.5f), 2);

    processInBlocks (*processor, input, 64);
    EXPECT_EQ (module.getSmoothedMix(), 0.0f); // skipped: its smoother never moved

    setParameter (*processor, "limitMix", 100.0f);
    processInBlocks (*processor, input, 64);
    const float rising = module.getSmoothedMix();
    EXPECT_NEAR (rising, 64.0f / 960.0f, 1.0e-4f); // 20 ms ramp at 48 kHz, processed

    setParameter (*processor, "limitMix", 0.0f);
    for (int block = 0; block < 40; ++block)
        processInBlocks (*processor, input, 64);
    const float settled = module.getSmoothedMix();
    // Not compared with exactly 0: once the mix is low enough the module is skipped, and its
    // smoother stops where it is.
    EXPECT_LE (settled, 0.001f);
    processInBlocks (*processor, input, 64);
    EXPECT_EQ (module.getSmoothedMix(), settled); // skipped again, state left as it was
}
} // namespace
