// The dynamics modules inside the processor: their published gain change and clip amount follow
// the programme through the whole chain, at every oversampling factor.

#include "DynamicsTestSupport.h"
#include "dsp/dynamics/FetCompModule.h"

using namespace testing_helpers;

namespace
{
/** FET Comp (Drive 20), Opto Comp (Peak 40) and Limit (In +24 dB, ceiling -12 dB) at full mix,
    nothing else on, at an "oversample" choice. */
std::unique_ptr<QLMorvaneBassBoosterAudioProcessor> makeDynamicsChain (double rate, int blockSize, int oversample)
{
    auto processor = makePreparedProcessor (rate, blockSize);
    for (const auto* prefix : {"fetComp", "optoComp", "limit"})
        setParameter (*processor, juce::String (prefix) + "Mix", 100.0f);
    setParameter (*processor, "fetCompDrive", 20.0f);
    setParameter (*processor, "optoCompPeak", 40.0f);
    setParameter (*processor, "limitCeiling", -12.0f);
    setParameter (*processor, "limitIn", 24.0f);
    setParameter (*processor, "oversample", (float) oversample);
    processor->prepareToPlay (rate, blockSize);
    return processor;
}

// With the three modules on, a loud bass tone is compressed by both compressors and then held at
// the ceiling, at every oversampling factor.
class DynamicsInTheChain : public ::testing::TestWithParam<int>
{
};

TEST_P (DynamicsInTheChain, LoudToneIsCompressedAndHeldAtTheCeiling)
{
    const double rate = 48000.0;
    auto processor = makeDynamicsChain (rate, 512, GetParam());

    const auto output = processInBlocks (*processor, bufferFrom (sine (110.0, rate, (int) rate, 0.8f), 2), 512);
    ASSERT_TRUE (allFiniteAndNormal (output));

    EXPECT_LT (processor->fetComp.gainReductionDb.load(), -3.0f);
    EXPECT_LT (processor->optoComp.gainReductionDb.load(), -3.0f);
    EXPECT_GT (processor->limit.clipAmountDb.load(), 0.0f);

    const int half = output.getNumSamples() / 2;
    const float peak = output.getMagnitude (0, half, half);
    const auto ceiling = (float) std::pow (10.0, -12.0 / 20.0);
    EXPECT_LT (peak, ceiling * 1.1f); // the 5 Hz DC blocker tilts the clipped plateaus a little
    EXPECT_GT (peak, ceiling * 0.9f);
}

/** Magnitude in dB of a section of the Opto Comp's side chain at a frequency: the high shelf of
    +6 dB at 5 kHz or the 70 Hz high-pass, both Q 0.707 (the 50 Hz peak of 0 dB passes). */
double optoSideChainDbAt (double frequency, double rate)
{
    const double q = 0.707;
    double k = std::tan (pi * 5000.0 / rate), d = 1.0 + k / q + k * k;
    const double a = std::pow (10.0, 6.0 / 20.0);
    const double shelf = biquadDbAt ((a + a * k / q + k * k) / d, 2.0 * (k * k - a) / d, (a - a * k / q + k * k) / d,
                                     2.0 * (k * k - 1.0) / d, (1.0 - k / q + k * k) / d, frequency, rate);
    k = std::tan (pi * 70.0 / rate);
    d = 1.0 + k / q + k * k;
    const double highPass =
        biquadDbAt (1.0 / d, -2.0 / d, 1.0 / d, 2.0 * (k * k - 1.0) / d, (1.0 - k / q + k * k) / d, frequency, rate);
    return shelf + highPass;
}

/** The FET Comp's fixed output band-pass, whatever the rate. */
double fetOutputDbAt (double frequency, double rate)
{
    const double g = 0.9983600143393365;
    return biquadDbAt (g, 0.0, -g, -0.0026021762038342666, -0.9967200286786729, frequency, rate);
}

/** Runs numBlocks blocks and averages a published gain change over the last third of them. */
template <typename Run, typename Read>
double meanOfLastThird (int numBlocks, Run&& runBlock, Read&& read)
{
    double sum = 0.0;
    int count = 0;
    for (int b = 0; b < numBlocks; ++b)
    {
        runBlock (b);
        if (3 * b >= 2 * numBlocks)
        {
            sum += read();
            ++count;
        }
    }
    return sum / count;
}

/** A 110 Hz tone of amplitude 0.8 faded in over half a second with a raised cosine, so that
    neither compressor overshoots on the way in (the Opto Comp would take seconds to let go),
    then held for a second. */
std::vector<float> fadedInTone (double rate)
{
    auto tone = sine (110.0, rate, (int) (1.5 * rate), 0.8f);
    const int fade = (int) (0.5 * rate);
    for (int i = 0; i < fade; ++i)
        tone[(size_t) i] *= (float) (0.5 - 0.5 * std::cos (pi * i / fade));
    return tone;
}

// The same chain measured against the formulas. The FET Comp reduces the tone as it does on its
// own at the rate the chain runs at; the Opto Comp sees the FET Comp's output (its fixed band-pass
// included) raised by 7.5 dB through its side chain, and above its threshold of -Peak / 2 = -20 dB
// takes half the overshoot away; the Limit, driven far past its ceiling c, leaves a clipped sine
// whose fundamental is (2 / pi) (A asin (c / A) + c cos (asin (c / A))) for its input amplitude A,
// 4 c / pi in the limit, then the 5 Hz DC blocker.
TEST_P (DynamicsInTheChain, GainReductionAndCeilingFollowTheirFormulas)
{
    const double rate = 48000.0, f = 110.0;
    const int hostBlock = 64;
    auto processor = makeDynamicsChain (rate, hostBlock, GetParam());
    const int factor = processor->getOversamplingFactor();
    const double moduleRate = rate * factor;

    const int numBlocks = (int) (1.5 * rate) / hostBlock;
    auto signal = bufferFrom (fadedInTone (rate), 2);
    juce::MidiBuffer midi;
    double optoSum = 0.0;
    const double fetInChain = meanOfLastThird (
        numBlocks,
        [&] (int b)
        {
            juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, b * hostBlock, hostBlock);
            processor->processBlock (block, midi);
            if (3 * b >= 2 * numBlocks)
                optoSum += processor->optoComp.gainReductionDb.load();
        },
        [&] { return (double) processor->fetComp.gainReductionDb.load(); });
    const double optoInChain = optoSum / (numBlocks - (2 * numBlocks + 2) / 3);

    // The FET Comp alone, with the chain's settings, at the chain's rate.
    FetCompModule fet;
    fet.setDrive (20.0f);
    fet.setRatio (processor->fetComp.ratioIndex.load());
    fet.setAttack (processor->fetComp.attack.load());
    fet.setRelease (processor->fetComp.release.load());
    fet.setMix (100.0f);
    prepareModule (fet, moduleRate, hostBlock * factor, 2);
    auto alone = bufferFrom (fadedInTone (moduleRate), 2);
    const double fetAlone = meanOfLastThird (
        numBlocks,
        [&] (int b)
        {
            juce::AudioBuffer<float> block (alone.getArrayOfWritePointers(), 2, b * hostBlock * factor,
                                            hostBlock * factor);
            fet.process (block);
        },
        [&] { return (double) fet.gainReductionDb.load(); });
    EXPECT_NEAR (fetInChain, fetAlone, 0.05);

    const double optoLevelDb = toDb (0.8) + fetInChain + fetOutputDbAt (f, moduleRate) + toDb (2.371373705661655) +
                               optoSideChainDbAt (f, moduleRate);
    ASSERT_GT (optoLevelDb, -19.5) << "below the knee";
    EXPECT_NEAR (optoInChain, 0.5 * (-20.0 - optoLevelDb), 0.1);

    const double c = std::pow (10.0, -12.0 / 20.0);
    const double amplitude =
        0.8 * std::pow (10.0, (fetInChain + fetOutputDbAt (f, moduleRate) + optoInChain + 24.0) / 20.0);
    const double alpha = std::asin (c / amplitude);
    const double r = (double) std::exp (-31.415928f / (float) rate);
    const double dcBlockerDb = biquadDbAt (1.0, -1.0, 0.0, -r, 0.0, f, rate);
    const double fundamentalDb = toDb (2.0 / pi * (amplitude * alpha + c * std::cos (alpha))) + dcBlockerDb;
    const auto tail = channelOf (signal, 0, (int) rate);
    EXPECT_NEAR (toDb (amplitudeAt (tail, f, rate)), fundamentalDb, 0.02);
}

INSTANTIATE_TEST_SUITE_P (OversamplingOrders, DynamicsInTheChain, ::testing::Values (0, 1, 2, 3),
                          [] (const auto& caseInfo) { return test_names::oversampling (caseInfo.param); });
} // namespace
