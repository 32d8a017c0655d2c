// Bitcrush and Degrade: quantisation levels per bit depth, rounding far beyond full scale, the bit
// glide; hold periods, fractional periods and the smoothing one-pole.

#include "TestHelpers.h"

#include <set>

using namespace testing_helpers;

namespace
{
std::vector<float> crushed (float bits, const std::vector<float>& signal)
{
    BitcrushModule module;
    module.setMix (100.0f);
    module.bits.store (bits);
    prepareModule (module, 48000.0, 512, 1);
    return channelOf (runModule (module, bufferFrom (signal, 1), 512), 0);
}

class BitcrushLevels : public ::testing::TestWithParam<float>
{
};

TEST_P (BitcrushLevels, EverySampleSitsOnTheNearestStep)
{
    const float bits = GetParam();
    const double h = std::exp2 ((double) bits) * 0.5;
    const auto input = sine (997.0, 48000.0, 48000, 0.999f);
    const auto output = crushed (bits, input);

    std::set<long> levels;
    for (size_t i = 0; i < input.size(); ++i)
    {
        const double n = (double) output[i] * h;
        ASSERT_NEAR (n, std::round (n), 1.0e-3) << i;
        ASSERT_LE (std::abs ((double) output[i] - (double) input[i]), 0.5 / h + 1.0e-6) << i;
        levels.insert (std::lround (n));
    }
    // Up to 12 bits a second of the sine visits every step within its amplitude.
    if (bits <= 12.0f)
    {
        EXPECT_EQ ((long) levels.size(), 2 * std::lround (0.999 * h) + 1);
    }
}

INSTANTIATE_TEST_SUITE_P (Depths, BitcrushLevels, ::testing::Values (16.0f, 12.0f, 8.0f, 4.0f, 3.5f, 1.0f),
                          [] (const auto& caseInfo) { return test_names::number (caseInfo.param) + "Bits"; });

TEST (BitcrushModule, OneBitSilencesSmallSinesAndSquaresLargerOnes)
{
    for (float v : crushed (1.0f, sine (100.0, 48000.0, 4800, 0.4f)))
        ASSERT_EQ (v, 0.0f);

    std::set<float> values;
    for (float v : crushed (1.0f, sine (100.0, 48000.0, 4800, 0.6f)))
        values.insert (v);
    EXPECT_EQ (values, (std::set<float>{-1.0f, 0.0f, 1.0f}));
}

TEST (BitcrushModule, RoundsFarBeyondTheIntegerRange)
{
    // 16 bits puts 1e10 at 3.3e14 steps, far past what a 32-bit integer holds.
    for (float x : {1.0e10f, -1.0e10f, 3.0e38f, -3.0e38f})
    {
        const float y = BitcrushModule::quantise (x, 32768.0f);
        EXPECT_TRUE (std::isfinite (y)) << x;
        EXPECT_NEAR (y / x, 1.0f, 1.0e-6f) << x;
    }
    EXPECT_EQ (BitcrushModule::quantise (0.5f / 32768.0f, 32768.0f), 1.0f / 32768.0f); // halves go away from zero
    EXPECT_EQ (BitcrushModule::quantise (-0.5f / 32768.0f, 32768.0f), -1.0f / 32768.0f);

    const auto out = crushed (16.0f, std::vector<float> (1024, -2.0e9f));
    for (float v : out)
        ASSERT_EQ (v, -2.0e9f);
}

TEST (BitcrushModule, BitChangeGlidesOverTwentyMilliseconds)
{
    BitcrushModule module;
    module.setMix (100.0f);
    prepareModule (module, 48000.0, 960, 1);
    module.bits.store (4.0f);

    const auto input = sine (997.0, 48000.0, 1920, 0.9f);
    const auto output = channelOf (runModule (module, bufferFrom (input, 1), 960), 0);
    auto onFourBitGrid = [] (float v) { return std::abs (v * 8.0f - std::round (v * 8.0f)) < 1.0e-6f; };

    // Early in the ramp the depth is still near 16 bits, from sample 960 on it is exactly 4.
    int offGrid = 0;
    for (int i = 0; i < 100; ++i)
        offGrid += onFourBitGrid (output[(size_t) i]) ? 0 : 1;
    EXPECT_GT (offGrid, 90);
    for (int i = 960; i < 1920; ++i)
        ASSERT_TRUE (onFourBitGrid (output[(size_t) i])) << i;
}

/** Degrade's output for a ramp input 1, 2, 3, ... (so a held value names its capture). */
std::vector<float> degradedRamp (float amount, bool smooth, int length, int blockSize = 64)
{
    DegradeModule module;
    module.setMix (100.0f);
    module.amount.store (amount);
    module.smooth.store (smooth);
    prepareModule (module, 48000.0, blockSize, 1);
    std::vector<float> ramp ((size_t) length);
    for (int i = 0; i < length; ++i)
        ramp[(size_t) i] = (float) (i + 1);
    return channelOf (runModule (module, bufferFrom (ramp, 1), blockSize), 0);
}

class DegradeHold : public ::testing::TestWithParam<float>
{
};

TEST_P (DegradeHold, HoldsForTheFractionalPeriod)
{
    const float amount = GetParam();
    const double period = amount / 100.0 * 49.0 + 1.0;
    const auto out = degradedRamp (amount, false, 5000);

    // The first capture comes after a whole period; the held value starts at 0.
    const int first = (int) std::ceil (period - 1.0e-4) - 1;
    for (int i = 0; i < first; ++i)
        ASSERT_EQ (out[(size_t) i], 0.0f) << i;

    std::vector<int> captures;
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i] == (float) (i + 1))
            captures.push_back ((int) i);
    ASSERT_FALSE (captures.empty());
    EXPECT_EQ (captures.front(), first);

    // Every hold lasts floor or ceil of the period and holds the captured sample throughout.
    for (size_t k = 1; k < captures.size(); ++k)
    {
        const int length = captures[k] - captures[k - 1];
        EXPECT_TRUE (length == (int) std::floor (period) || length == (int) std::ceil (period)) << length;
        for (int i = captures[k - 1]; i < captures[k]; ++i)
            ASSERT_EQ (out[(size_t) i], (float) (captures[k - 1] + 1)) << i;
    }
    const double meanHold = (double) (captures.back() - captures.front()) / (double) (captures.size() - 1);
    EXPECT_NEAR (meanHold, period, 0.01);
}

// Periods 1, 1.5, 25.5 and 50 samples.
INSTANTIATE_TEST_SUITE_P (Amounts, DegradeHold, ::testing::Values (0.0f, 50.0f / 49.0f, 50.0f, 100.0f),
                          [] (const auto& caseInfo) { return "Amount" + test_names::number (caseInfo.param); });

TEST (DegradeModule, AmountZeroWithoutSmoothPassesTheSignal)
{
    const auto out = degradedRamp (0.0f, false, 1000);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (out[(size_t) i], (float) (i + 1));
}

TEST (DegradeModule, SmoothIsAOnePoleOfTheHeldSignal)
{
    // At Amount 0 every sample is held, so the output is the one-pole alone: measure it.
    for (const auto& [amount, k] : {std::pair{0.0f, std::exp (-2.0)}, {100.0f, std::exp (-0.04)}})
    {
        DegradeModule module;
        module.setMix (100.0f);
        module.amount.store (amount);
        prepareModule (module, 48000.0, 4096, 1);
        const auto out = channelOf (runModule (module, bufferFrom (std::vector<float> (4096, 1.0f), 1), 4096), 0);

        // A unit step: held at 0 until the first capture, then 1 - k^n.
        const int first = amount > 0.0f ? 49 : 0;
        for (int n = 1; n < 200; ++n)
            ASSERT_NEAR (out[(size_t) (first + n - 1)], 1.0 - std::pow (k, n), 1.0e-5) << amount << " " << n;
    }
}

TEST (DegradeModule, StateRunsAcrossBlocks)
{
    const auto inOneBlock = degradedRamp (37.0f, true, 4096, 4096);
    const auto inSmallBlocks = degradedRamp (37.0f, true, 4096, 7);
    EXPECT_EQ (inOneBlock, inSmallBlocks);
}
} // namespace
