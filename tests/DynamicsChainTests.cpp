// The dynamics modules inside the processor: their published gain change and clip amount follow
// the programme through the whole chain, at every oversampling factor.

#include "DynamicsTestSupport.h"

using namespace testing_helpers;

namespace
{
// With the three modules on, a loud bass tone is compressed by both compressors and then held at
// the ceiling, at every oversampling factor.
class DynamicsInTheChain : public ::testing::TestWithParam<int>
{
};

TEST_P (DynamicsInTheChain, LoudToneIsCompressedAndHeldAtTheCeiling)
{
    const double rate = 48000.0;
    auto processor = makePreparedProcessor (rate, 512);
    for (const auto* prefix : {"fetComp", "optoComp", "limit"})
        setParameter (*processor, juce::String (prefix) + "Mix", 100.0f);
    setParameter (*processor, "fetCompDrive", 20.0f);
    setParameter (*processor, "optoCompPeak", 40.0f);
    setParameter (*processor, "limitCeiling", -12.0f);
    setParameter (*processor, "limitIn", 24.0f);
    setParameter (*processor, "oversample", (float) GetParam());
    processor->prepareToPlay (rate, 512);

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

INSTANTIATE_TEST_SUITE_P (OversamplingOrders, DynamicsInTheChain, ::testing::Values (0, 1, 2, 3),
                          [] (const auto& caseInfo) { return test_names::oversampling (caseInfo.param); });
} // namespace
