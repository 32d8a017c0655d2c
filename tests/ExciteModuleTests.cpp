// Excite: the settled small-signal response against the module's response table, the rate clamp
// of its stage, the gradual take-up of Amount and silence.

#include "TestHelpers.h"

using namespace testing_helpers;

namespace
{
/** Impulse response of a settled Excite at full mix; the impulse is small enough for the stage's
    tanh terms to vanish. */
std::vector<float> settledImpulseResponse (float amount, float area, double fs)
{
    ExciteModule module;
    module.setMix (100.0f);
    module.setAmount (amount);
    module.setArea (area);
    prepareModule (module, fs, 1024, 2);

    juce::AudioBuffer<float> silence (2, (int) fs);
    silence.clear();
    runModule (module, silence, 1024); // both smoothings settle

    constexpr float height = 1.0e-4f;
    const auto output = runModule (module, bufferFrom (impulse ((int) fs, height), 2), 1024);
    auto response = channelOf (output, 0);
    for (auto& v : response)
        v /= height;
    return response;
}

struct ExciteRow
{
    float amount, area;
    std::array<double, 7> db; // at 20, 100, 500, 1k, 2k, 5k and 10k Hz
};

class ExciteResponse : public ::testing::TestWithParam<ExciteRow>
{
};

TEST_P (ExciteResponse, MatchesTheResponseTableAt44k)
{
    const auto& row = GetParam();
    const auto response = settledImpulseResponse (row.amount, row.area, 44100.0);
    const double frequencies[] = {20.0, 100.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0};
    for (size_t i = 0; i < std::size (frequencies); ++i)
        EXPECT_NEAR (responseDbAt (response, frequencies[i], 44100.0), row.db[i], 0.15) << frequencies[i] << " Hz";
}

INSTANTIATE_TEST_SUITE_P (Table, ExciteResponse,
                          ::testing::Values (ExciteRow{0.0f, 0.0f, {-2.2, 0.2, 0.3, 0.3, 0.3, 0.3, 0.3}},
                                             ExciteRow{0.0f, 100.0f, {-2.2, 0.2, 0.3, 0.3, 0.3, 0.3, 0.3}},
                                             ExciteRow{50.0f, 0.0f, {-6.0, -3.4, -1.3, -0.5, -0.1, 0.0, 0.0}},
                                             ExciteRow{50.0f, 100.0f, {-6.0, -3.5, -1.3, 0.5, 1.5, 1.9, 2.0}},
                                             ExciteRow{100.0f, 0.0f, {-9.8, -6.4, 0.6, 3.6, 5.1, 5.7, 5.7}},
                                             ExciteRow{100.0f, 100.0f, {-9.8, -6.7, 0.4, 5.6, 10.8, 15.5, 17.0}}),
                          [] (const auto& caseInfo) {
                              return "Amount" + test_names::number (caseInfo.param.amount) + "Area" +
                                     test_names::number (caseInfo.param.area);
                          });

TEST (ExciteModule, StageRateIsClampedTo192k)
{
    for (const auto& [fs, expected] : {std::pair{44100.7, 44100.0}, {192000.0, 192000.0}, {352800.0, 192000.0}})
    {
        ExciteModule module;
        prepareModule (module, fs, 512, 2);
        EXPECT_EQ (module.circuit[0].rate, expected);
        EXPECT_EQ (module.circuit[1].rate, expected);
    }
}

TEST (ExciteModule, AmountTakesEffectGradually)
{
    ExciteModule module;
    module.setMix (100.0f);
    module.setAmount (0.0f);
    module.setArea (100.0f);
    prepareModule (module, 44100.0, 441, 2);
    const auto input = bufferFrom (sine (5000.0, 44100.0, 44100, 0.01f), 2);
    runModule (module, input, 441);

    // From Amount 0 to 100: the 5 kHz level climbs from +0.3 dB towards +15.5 dB over some
    // milliseconds, never jumping.
    module.setAmount (100.0f);
    const auto output = runModule (module, input, 441);
    std::vector<double> levels; // 2 ms windows, ten periods each
    for (int start = 0; start + 88 <= 4410; start += 88)
        levels.push_back (toDb (rms (output.getReadPointer (0, start), 88) / (0.01 / std::sqrt (2.0))));

    EXPECT_LT (levels.front(), 3.0);
    EXPECT_NEAR (levels.back(), 15.5, 0.3);
    for (size_t i = 1; i < levels.size(); ++i)
        EXPECT_GE (levels[i], levels[i - 1] - 0.1) << i;
}

TEST (ExciteModule, SilenceStaysSilentAndMonoStillRuns)
{
    ExciteModule module;
    module.setMix (100.0f);
    module.setAmount (100.0f);
    prepareModule (module, 48000.0, 512, 1);
    juce::AudioBuffer<float> silence (1, 4096);
    silence.clear();
    const auto output = runModule (module, silence, 512);
    EXPECT_EQ (rms (channelOf (output, 0)), 0.0);
    // The second stage followed channel 0 through the mono block.
    EXPECT_EQ (module.circuit[0].amountSmoothed, module.circuit[1].amountSmoothed);
}
} // namespace
