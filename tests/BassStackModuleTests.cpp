/*
 * Feeds synthetic sines through a BassStackModule and checks its two pitched-down layers by
 * frequency, timing, sum and scope contents. Modules are prepared first, then driven block by
 * block, and the scopes are read afterwards because they hold the most recent samples processed.
 * Expected values come from the input tone, from a separate pitch shifter run alongside, or from a
 * second module given the same samples in other block sizes. Each test builds its own modules, so
 * no state passes between tests.
 */
#include "TestHelpers.h"

#include "dsp/generators/BassStackModule.h"
#include "dsp/generators/FastRubberBandPitchShifter.h"

using namespace testing_helpers;

namespace
{
// Settings go in before prepareModule, so the module is prepared with its quality, octave and mix
// already in place. The block limit is 512; a test that sends longer blocks has to prepare the
// module again.
std::unique_ptr<BassStackModule> makeBassStack (double rate, float octave, float mixPercent = 100.0f, int quality = 0)
{
    auto module = std::make_unique<BassStackModule>();
    module->quality.store (quality);
    module->setOctave (octave);
    module->setMix (mixPercent);
    prepareModule (*module, rate, 512);
    return module;
}
} // namespace

struct OctaveCase
{
    double rate;
    // 0 is the layer one octave down, 1 the layer two octaves down and 2 both.
    float octave;
    int quality;
};

class BassStackOctaveTest : public ::testing::TestWithParam<OctaveCase>
{
};

// A 220 Hz sine gives 110 Hz (octave 0), 55 Hz (octave 1) or both (octave 2), and the layers
// start near the reported latency.
TEST_P (BassStackOctaveTest, LayersSitAnOctaveAndTwoBelow)
{
    const auto [rate, octave, quality] = GetParam();
    auto module = makeBassStack (rate, octave, 100.0f, quality);

    // A quarter second of silence comes first, so the onset can be timed. At 48000 Hz the tone
    // starts at sample 12000 of 96000.
    const int start = (int) rate / 4;
    const int total = (int) rate * 2;
    std::vector<float> signal ((size_t) total, 0.0f);
    const auto tone = sine (220.0, rate, total - start, 0.5f);
    std::copy (tone.begin(), tone.end(), signal.begin() + start);

    const auto output = runGenerator (*module, bufferFrom (signal, 2), 512);
    ASSERT_TRUE (allFiniteAndNormal (output));

    // Only the last half second is measured, long after the onset; at 48000 Hz that is samples
    // 72000 to 95999.
    const auto steady = channelOf (output, 0, total - (int) rate / 2, (int) rate / 2);
    const double at110 = amplitudeAt (steady, 110.0, rate), at55 = amplitudeAt (steady, 55.0, rate);
    const double at220 = amplitudeAt (steady, 220.0, rate);
    const bool expect110 = octave != 1.0f, expect55 = octave != 0.0f;

    // The stretcher's level on a pure tone varies with rate and quality (formant keeping lowers
    // it); what matters is which components are there.
    if (expect110)
        EXPECT_GT (at110, 0.1) << "110 Hz";
    else
        EXPECT_LT (at110, 0.01 * at55);
    if (expect55)
        EXPECT_GT (at55, 0.1) << "55 Hz";
    else
        EXPECT_LT (at55, 0.01 * at110);
    EXPECT_LT (at220, 0.01 * std::max (at110, at55));
    // Both channels get the same input, so their levels must agree exactly, with no tolerance.
    EXPECT_EQ (rms (channelOf (output, 1)), rms (channelOf (output, 0)));

    // Nothing before the reported latency; the layer is there within a third of it later.
    const int latency = module->latencySamples;
    EXPECT_LT (rms (channelOf (output, 0, 0, start + (int) (0.8 * latency))), 0.02);
    // The bound is relative to the steady level because that level differs between rates and
    // qualities.
    EXPECT_GT (rms (channelOf (output, 0, start + (int) (1.35 * latency), (int) rate / 10)), 0.7 * rms (steady));
}

namespace
{
std::string octaveName (float octave)
{
    const char* names[] = {"OctaveMinus1", "OctaveMinus2", "BothOctaves"};
    // The octave is the array index, so it must be 0, 1 or 2.
    return names[(int) octave];
}
} // namespace

// Six chosen cases rather than every combination: each octave setting runs once at quality 0 and
// once at quality 1.
INSTANTIATE_TEST_SUITE_P (RatesAndOctaves, BassStackOctaveTest,
                          ::testing::Values (OctaveCase{44100.0, 0.0f, 0}, OctaveCase{44100.0, 1.0f, 1},
                                             OctaveCase{48000.0, 2.0f, 0}, OctaveCase{48000.0, 0.0f, 1},
                                             OctaveCase{96000.0, 1.0f, 0}, OctaveCase{192000.0, 2.0f, 1}),
                          [] (const auto& caseInfo)
                          {
                              return octaveName (caseInfo.param.octave) + "At" +
                                     test_names::rate (caseInfo.param.rate) +
                                     (caseInfo.param.quality == 1 ? "HighQuality" : "FastQuality");
                          });

// Layer -1 is held back by the difference of the two latencies, so both layers and the input
// scope meet at the longer one.
TEST (BassStack, ShorterLayerIsDelayedToTheLongerLatency)
{
    auto module = std::make_unique<BassStackModule>();
    module->setOctave (2.0f);
    module->setMix (100.0f);
    prepareModule (*module, 48000.0, 512, 1);
    const int lat1 = module->getShifter (0)->getLatencySamples();
    const int lat2 = module->getShifter (1)->getLatencySamples();
    ASSERT_EQ (module->latencySamples, std::max (lat1, lat2));
    // The strict order matters below: with equal latencies the delay would go untested, and a
    // negative shift would index before the start of the vectors.
    ASSERT_GT (lat2, lat1);

    // A ratio of 0.5 is one octave down. The reference gets the same blocks as the module, so the
    // two can be compared sample by sample.
    FastRubberBandPitchShifter reference (48000, 1, 0.5f, false);
    const int total = 48000;
    const auto input = sine (220.0, 48000.0, total, 0.4f);
    std::vector<float> expected ((size_t) total), down1, scopedInput, ring (512);
    juce::AudioBuffer<float> output = bufferFrom (input, 1);

    for (int start = 0; start < total; start += 512)
    {
        // 48000 is 93 blocks of 512 and a last one of 384.
        const int n = std::min (512, total - start);
        const float* in[] = {input.data() + start};
        float* out[] = {expected.data() + start};
        reference.process (in, out, n);

        // The block refers to output's own memory and is processed in place; input stays untouched
        // for the reference and for the scope check.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 1, start, n);
        module->process (block, n);
        // Reading exactly n samples after each block joins the scope's pieces into one gapless
        // record.
        module->getScopeOctaveDown1 (ring.data(), n);
        down1.insert (down1.end(), ring.begin(), ring.begin() + n);
        module->getScopeInput (ring.data(), n);
        scopedInput.insert (scopedInput.end(), ring.begin(), ring.begin() + n);
    }

    // If the latencies were 1000 and 1500, the shift would be 500 and sample 500 of the layer
    // would have to equal sample 0 of the reference.
    const int shift = lat2 - lat1;
    double largest = 0.0;
    for (int i = shift; i < total; ++i)
        largest = std::max (largest, (double) std::abs (down1[(size_t) i] - expected[(size_t) (i - shift)]));
    EXPECT_LT (largest, 1.0e-6);
    // Two silent signals would also agree, so the layer must have a level.
    EXPECT_GT (rms (down1), 0.05);

    // The input scope is the input delayed by the whole latency.
    for (int i : {lat2, lat2 + 1, lat2 + 777, total - 1})
        EXPECT_NEAR (scopedInput[(size_t) i], input[(size_t) (i - lat2)], 1.0e-6) << i;
    EXPECT_EQ (rms (std::vector<float> (scopedInput.begin(), scopedInput.begin() + lat2)), 0.0);
}

TEST (BassStack, MixZeroIsSilentAndScopesShowGainButNotMix)
{
    auto module = makeBassStack (48000.0, 0.0f, 0.0f);
    module->setOutputGainDb (-6.0f);
    prepareModule (*module, 48000.0, 512);

    const auto tone = sine (220.0, 48000.0, 48000, 0.5f);
    const auto output = runGenerator (*module, bufferFrom (tone, 2), 512);
    EXPECT_EQ (rms (channelOf (output, 0)), 0.0);

    // 4096 samples hold almost 19 periods of 220 Hz, enough for the largest sample to stand for
    // the peak.
    std::vector<float> scope (4096);
    module->getScopeInput (scope.data(), 4096);
    // The input scope is the delayed input times the output gain (0.5 x 0.501).
    EXPECT_NEAR (*std::max_element (scope.begin(), scope.end()), 0.5 * gainFromDb (-6.0f), 0.01);
    module->getScopeOctaveDown1 (scope.data(), 4096);
    // The layer shows here although the output was silent at mix 0.
    EXPECT_GT (rms (scope), 0.05);

    module->reset();
    module->getScopeOctaveDown1 (scope.data(), 4096);
    EXPECT_EQ (rms (scope), 0.0);
}

TEST (BassStack, BothLayersAreSummedAndNaNInputStaysOut)
{
    auto module = makeBassStack (48000.0, 2.0f);
    // 96256 is 188 full blocks of 512, so the last block is complete and lines up with the newest
    // 512 scope samples. The bad samples come early, leaving about two seconds in which any
    // lasting damage would show.
    auto signal = sine (220.0, 48000.0, 96256, 0.5f);
    signal[1000] = std::numeric_limits<float>::quiet_NaN();
    signal[2000] = std::numeric_limits<float>::infinity();

    const auto output = runGenerator (*module, bufferFrom (signal, 2), 512);
    ASSERT_TRUE (allFiniteAndNormal (output));

    // The last block is the sample-wise sum of the two layers the scopes show.
    std::vector<float> down1 (512), down2 (512);
    module->getScopeOctaveDown1 (down1.data(), 512);
    module->getScopeOctaveDown2 (down2.data(), 512);
    const auto last = channelOf (output, 0, 96256 - 512, 512);
    for (int i = 0; i < 512; ++i)
        ASSERT_NEAR (last[(size_t) i], down1[(size_t) i] + down2[(size_t) i], 1.0e-6f) << i;
}

TEST (BassStack, LongBlockEqualsItsPiecesAndScopeTakesAtMost4096)
{
    auto whole = makeBassStack (48000.0, 2.0f), split = makeBassStack (48000.0, 2.0f);
    // Prepared again for 8192, since 6000 samples in one call exceed the helper's 512.
    prepareModule (*whole, 48000.0, 8192);
    prepareModule (*split, 48000.0, 8192);

    const auto input = bufferFrom (sine (220.0, 48000.0, 6000, 0.5f), 2);
    juce::AudioBuffer<float> a (input), b (input);
    whole->process (a, 6000);
    // Both pieces refer to b's memory, samples 0 to 511 and 512 to 5999, so b ends up holding the
    // whole split result.
    juce::AudioBuffer<float> first (b.getArrayOfWritePointers(), 2, 0, 512),
        second (b.getArrayOfWritePointers(), 2, 512, 5488);
    split->process (first, 512);
    split->process (second, 5488);

    EXPECT_EQ (channelOf (a, 0), channelOf (b, 0));
    // One call advances the index by 4096 at most: 6000 samples count as 4096, while 512 and 5488
    // count as 512 + 4096 = 4608, each wrapped at scopeSize.
    EXPECT_EQ (whole->scopeWriteIndex.load(), 4096 % BassStackModule::scopeSize);
    EXPECT_EQ (split->scopeWriteIndex.load(), (512 + 4096) % BassStackModule::scopeSize);
}

TEST (BassStack, ProcessNeverGrowsTheHeap)
{
    auto module = makeBassStack (48000.0, 2.0f, 100.0f, 1);
    juce::AudioBuffer<float> block (2, 512);
    const auto tone = sine (110.0, 48000.0, 512, 0.5f);
    long largestGrowth = 0;
    for (int i = 0; i < 100; ++i)
    {
        // The block is refilled each time because process overwrites it, and before the first heap
        // reading so that only process is measured.
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, tone.data(), 512);
        const auto before = heapBytesInUse();
        module->process (block, 512);
        // Starting from 0, the maximum ignores calls that shrink the heap; converting before
        // subtracting keeps such a difference negative.
        largestGrowth = std::max (largestGrowth, (long) heapBytesInUse() - (long) before);
    }
    EXPECT_LE (largestGrowth, 0);
}
