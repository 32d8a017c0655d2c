// The mono split: an identity effect gives the input back, a silencing effect leaves exactly the
// low-passed mid, crossover changes land at the next block with the filter state kept, and the
// band is a view of storage sized at preparation. The low-passed mid is JUCE's Linkwitz-Riley
// low-pass bit for bit.

#include "TestHelpers.h"

#include "dsp/modulation/MonoSplit.h"

using namespace testing_helpers;

namespace
{
/** Two different channels: a bass tone, a mid tone that differs per channel, and noise. */
juce::AudioBuffer<float> testSignal (double sampleRate, int numSamples, int numChannels)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    juce::Random random (11);
    for (int c = 0; c < numChannels; ++c)
    {
        const auto bass = sine (45.0, sampleRate, numSamples, 0.4f);
        const auto mid = sine (700.0 + 300.0 * c, sampleRate, numSamples, 0.3f, 0.5 * c);
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, bass[(size_t) i] + mid[(size_t) i] + 0.1f * (random.nextFloat() * 2.0f - 1.0f));
    }
    return buffer;
}

/** Feeds a buffer to the split in blocks whose sizes cycle through the list. */
template <typename Effect>
void runSplit (MonoSplit& split, juce::AudioBuffer<float>& buffer, std::initializer_list<int> blockSizes,
               Effect&& effect, std::function<void (int)> beforeBlock = {})
{
    const std::vector<int> sizes (blockSizes);
    int block = 0;
    for (int start = 0; start < buffer.getNumSamples(); ++block)
    {
        const int length = juce::jmin (sizes[(size_t) block % sizes.size()], buffer.getNumSamples() - start);
        if (beforeBlock)
            beforeBlock (block);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        split.process (view, effect);
        start += length;
    }
}

struct SplitCase
{
    double sampleRate;
    int numChannels;
    double crossover;
};

class MonoSplitTest : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P (MonoSplitTest, IdentityEffectReturnsTheInput)
{
    const auto [rate, channels, crossover] = GetParam();
    MonoSplit split;
    split.prepare ({rate, 512, (juce::uint32) channels}, crossover);

    const auto input = testSignal (rate, (int) rate / 2, channels);
    auto output = input;
    runSplit (split, output, {512, 100, 1, 333}, [] (juce::AudioBuffer<float>&) {});

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_NEAR (output.getSample (c, i), input.getSample (c, i), 1.0e-6) << "channel " << c << " sample " << i;
}

TEST_P (MonoSplitTest, SilencingEffectLeavesTheLowPassedMid)
{
    const auto [rate, channels, crossover] = GetParam();
    MonoSplit split;
    split.prepare ({rate, 512, (juce::uint32) channels}, MonoSplit::defaultFrequency);
    split.setCrossoverFrequency (crossover); // lands at the first block

    juce::dsp::LinkwitzRileyFilter<float> reference;
    reference.prepare ({rate, 512, 1});
    reference.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
    reference.setCutoffFrequency ((float) crossover);

    const auto input = testSignal (rate, (int) rate / 2, channels);
    auto output = input;

    // Halfway through, the crossover moves to 500 Hz: the next block uses it, the state carries on.
    const int switchBlock = output.getNumSamples() / 2 / 256;
    runSplit (
        split, output, {256}, [] (juce::AudioBuffer<float>& band) { band.clear(); },
        [&] (int block)
        {
            if (block == switchBlock)
                split.setCrossoverFrequency (500.0);
        });

    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        if (i == switchBlock * 256)
            reference.setCutoffFrequency (500.0f);

        const float mid =
            channels > 1 ? (input.getSample (0, i) + input.getSample (1, i)) * 0.5f : input.getSample (0, i);
        // The split's own filter does JUCE's float operations in JUCE's order: the same bits.
        const float expected = reference.processSample (0, mid);
        for (int c = 0; c < channels; ++c)
            ASSERT_EQ (output.getSample (c, i), expected) << "channel " << c << " sample " << i;
    }

    // Mono bass below the crossover passes at the Linkwitz-Riley gain 1 / (1 + (f / fc)^4).
    // Measured past the filter's start-up, before the crossover moves.
    const int settled = (int) (0.05 * rate), length = switchBlock * 256 - settled;
    const auto bassIn = amplitudeAt (channelOf (input, 0, settled, length), 45.0, rate);
    const auto bassOut = amplitudeAt (channelOf (output, 0, settled, length), 45.0, rate);
    EXPECT_NEAR (toDb (bassOut / bassIn), -toDb (1.0 + std::pow (45.0 / crossover, 4.0)), 0.02);
}

INSTANTIATE_TEST_SUITE_P (RatesChannelsCrossovers, MonoSplitTest,
                          ::testing::Values (SplitCase{44100.0, 2, 120.0}, SplitCase{44100.0, 1, 120.0},
                                             SplitCase{48000.0, 2, 20.0}, SplitCase{96000.0, 2, 500.0},
                                             SplitCase{384000.0, 2, 120.0}, SplitCase{96000.0, 1, 300.0}),
                          [] (const auto& caseInfo)
                          {
                              return (caseInfo.param.numChannels == 1 ? "Mono" : "Stereo") +
                                     test_names::rate (caseInfo.param.sampleRate) + "SplitAt" +
                                     test_names::number (caseInfo.param.crossover) + "Hz";
                          });

TEST (MonoSplit, BandIsExactlyTheBlockOverStorageSizedAtPreparation)
{
    MonoSplit split;
    split.prepare ({48000.0, 512, 2}, 120.0);

    std::vector<int> lengths, channelCounts;
    std::vector<const float*> storage;
    auto buffer = testSignal (48000.0, 512 + 100 + 512 + 7, 2);
    runSplit (split, buffer, {512, 100, 512, 7},
              [&] (juce::AudioBuffer<float>& band)
              {
                  lengths.push_back (band.getNumSamples());
                  channelCounts.push_back (band.getNumChannels());
                  storage.push_back (band.getReadPointer (0));
              });

    EXPECT_EQ (lengths, (std::vector<int>{512, 100, 512, 7}));
    EXPECT_EQ (channelCounts, (std::vector<int>{2, 2, 2, 2}));

    // A smaller block and a return to the full size reuse the same storage: nothing reallocates.
    for (auto* pointer : storage)
        EXPECT_EQ (pointer, storage.front());
}

// Prepared for one channel and 256 samples, a three-channel block of 1000 allocates nothing: the
// first two channels are split in prepared-size pieces (an identity effect gives them back) and
// the third keeps what it held.
TEST (MonoSplit, WiderOrLongerBlockThanPreparedAllocatesNothing)
{
    MonoSplit split;
    split.prepare ({48000.0, 256, 1}, 120.0);

    const auto input = testSignal (48000.0, 1000, 3);
    auto buffer = input;
    std::vector<int> lengths, channelCounts;
    lengths.reserve (16);
    channelCounts.reserve (16);

    const auto heapBefore = heapBytesInUse();
    split.process (buffer,
                   [&] (juce::AudioBuffer<float>& band)
                   {
                       lengths.push_back (band.getNumSamples());
                       channelCounts.push_back (band.getNumChannels());
                   });
    EXPECT_EQ (heapBytesInUse(), heapBefore);

    EXPECT_EQ (lengths, (std::vector<int>{256, 256, 256, 232}));
    EXPECT_EQ (channelCounts, (std::vector<int>{2, 2, 2, 2}));
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 1000; ++i)
            ASSERT_NEAR (buffer.getSample (c, i), input.getSample (c, i), 1.0e-6) << "channel " << c << ", " << i;
}

TEST (MonoSplit, MonoBandIsInputMinusItsLowPassedCopy)
{
    MonoSplit split;
    split.prepare ({44100.0, 256, 1}, 200.0);
    juce::dsp::LinkwitzRileyFilter<float> reference;
    reference.prepare ({44100.0, 256, 1});
    reference.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
    reference.setCutoffFrequency (200.0f);

    const auto input = testSignal (44100.0, 256, 1);
    auto buffer = input;
    std::vector<float> band;
    split.process (buffer, [&] (juce::AudioBuffer<float>& b) { band = channelOf (b, 0); });

    ASSERT_EQ ((int) band.size(), 256);
    for (int i = 0; i < 256; ++i)
    {
        const float x = input.getSample (0, i);
        EXPECT_FLOAT_EQ (band[(size_t) i], x - reference.processSample (0, x)) << i;
    }
}

TEST (MonoSplit, CrossoverIsClampedAndNonFiniteValuesIgnored)
{
    MonoSplit split;
    split.setCrossoverFrequency (5.0);
    EXPECT_DOUBLE_EQ (split.getCrossoverFrequency(), 20.0);
    split.setCrossoverFrequency (2000.0);
    EXPECT_DOUBLE_EQ (split.getCrossoverFrequency(), 500.0);
    split.setCrossoverFrequency (std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ (split.getCrossoverFrequency(), 500.0);

    juce::AudioBuffer<float> empty (2, 0);
    int calls = 0;
    split.process (empty, [&] (juce::AudioBuffer<float>&) { ++calls; });
    EXPECT_EQ (calls, 0);
}
} // namespace
