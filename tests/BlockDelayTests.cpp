// The whole-sample latency delay: any block pattern gives the input shifted by exactly the delay,
// channels stay apart, and the limits clamp.

#include "TestNames.h"
#include "dsp/core/BlockDelay.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace
{
// One run of the shift test. The list needs at least one length and each length must be above
// zero: the processing loop takes an index modulo the list size and moves forward by the length it
// picks.
struct DelayCase
{
    int delay;
    std::vector<int> blocks; // lengths of successive blocks, cycled
};

class BlockDelayShift : public ::testing::TestWithParam<DelayCase>
{
};

TEST_P (BlockDelayShift, OutputIsTheInputLateByTheDelay)
{
    const auto& param = GetParam();
    constexpr int numChannels = 2;
    constexpr int total = 5000;

    BlockDelay delay;
    delay.prepare ({48000.0, 512, (juce::uint32) numChannels});
    // Seven samples of headroom keep the clamp out of these cases; the assertion on getDelay stops
    // a case whose delay was altered, since the expected output is computed from the requested
    // one.
    delay.setMaximumDelayInSamples (param.delay + 7);
    delay.setDelay (param.delay);
    ASSERT_EQ (delay.getDelay(), param.delay);

    // Distinct ramps per channel, so a mixed-up channel or a misplaced run shows.
    std::vector<std::vector<float>> out (numChannels, std::vector<float> (total));
    // Channel 0 holds 1 to 5000 and channel 1 holds 10001 to 15000. No input sample is zero, so
    // real signal can't pass for the silent start, and floats hold these whole numbers exactly,
    // which permits exact comparison.
    for (int c = 0; c < numChannels; ++c)
        std::iota (out[(size_t) c].begin(), out[(size_t) c].end(), 1.0f + 10000.0f * (float) c);
    const auto in = out;

    size_t blockIndex = 0;
    for (int start = 0; start < total;)
    {
        // The last block is cut to what remains: with blocks of 512, nine of them cover 4608
        // samples and the tenth is 392 long. The pattern with 999 also goes beyond the 512 passed
        // to prepare.
        const int length = std::min (param.blocks[blockIndex++ % param.blocks.size()], total - start);
        float* channels[numChannels] = {out[0].data() + start, out[1].data() + start};
        delay.process (channels, numChannels, length);
        start += length;
    }

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < total; ++i)
            ASSERT_EQ (out[(size_t) c][(size_t) i], i < param.delay ? 0.0f : in[(size_t) c][(size_t) (i - param.delay)])
                << "channel " << c << " sample " << i;
}

INSTANTIATE_TEST_SUITE_P (DelaysAndBlocks, BlockDelayShift,
                          ::testing::Values (DelayCase{0, {512}}, DelayCase{1, {1}}, DelayCase{1, {512}},
                                             DelayCase{37, {512}}, DelayCase{37, {5, 64, 1, 100}},
                                             DelayCase{512, {512}}, DelayCase{513, {512}},
                                             DelayCase{2000, {512, 3, 999}}, DelayCase{4096, {64}}),
                          [] (const auto& caseInfo)
                          {
                              // GoogleTest accepts only letters, digits and underscores here and
                              // needs unique names, so delay 37 with blocks 5, 64, 1, 100 becomes
                              // Delay37Blocks_5_64_1_100.
                              auto name = "Delay" + std::to_string (caseInfo.param.delay) + "Blocks";
                              for (const int length : caseInfo.param.blocks)
                                  name += "_" + std::to_string (length);
                              return name;
                          });

TEST (BlockDelay, LimitsClampAndResetHoldsSilence)
{
    BlockDelay delay;
    delay.prepare ({48000.0, 16, 1});
    delay.setMaximumDelayInSamples (4);
    delay.setDelay (10);
    EXPECT_EQ (delay.getDelay(), 4);
    delay.setDelay (-3);
    EXPECT_EQ (delay.getDelay(), 0);

    // With a delay of 3, a block of four lets out only the 1; the values 2, 3 and 4 are still held
    // inside when the block ends.
    delay.setDelay (3);
    std::vector<float> data{1.0f, 2.0f, 3.0f, 4.0f};
    float* channel = data.data();
    delay.process (&channel, 1, 4);
    EXPECT_EQ (data, (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));

    // Without the reset the next block would begin with the held 2, 3, 4. The delay of 3 itself
    // must survive, which is why the 5 arrives in the last place.
    delay.reset();
    data = {5.0f, 6.0f, 7.0f, 8.0f};
    delay.process (&channel, 1, 4);
    EXPECT_EQ (data, (std::vector<float>{0.0f, 0.0f, 0.0f, 5.0f}));

    // A channel the delay was not prepared for passes as it is.
    std::vector<float> first{1.0f, 1.0f}, second{2.0f, 2.0f};
    float* both[2] = {first.data(), second.data()};
    delay.process (both, 2, 2);
    EXPECT_EQ (second, (std::vector<float>{2.0f, 2.0f}));
}
} // namespace
