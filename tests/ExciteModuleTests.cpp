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

/** The stage's settled linear response from its coefficient polynomials, with trim and 1.3, at
    amount a and (1 - area) term cS; the input's boost cancels against the output's. */
double stageDbAt (double a, double cS, double fs, double f)
{
    const double R = std::min (std::trunc (fs), 192000.0), gS = a;
    constexpr double K1 = 7.885034847276984e-7, K2 = 4.408584936754778e-5;
    const double h1 = -6.506085981072829e-8 - 1.1702375735112014e-9 * R;
    const double h2 = 6.506085981072829e-8 - 1.1702375735112014e-9 * R;
    const double j1 = 1.1827552270915476e-9 * R + 6.612877001543893e-8;
    const double j2 = 1.1827552270915476e-9 * R - 6.612877001543893e-8;
    const double k1 = 2.3655102876496414e-10 * R + 1.3225754713630522e-8;
    const double k2 = 2.3655102876496414e-10 * R - 1.3225754713630522e-8;
    const double A0 = ((gS * h1 + j1) * gS + cS * k1 + K1) * R + K2;
    const double A1 = ((2.3404751470224028e-9 * gS - 2.365510454183095e-9) * gS - 4.731020575299283e-10 * cS) * R * R +
                      8.817169873509556e-5;
    const double A2 = ((gS * h2 + j2) * gS + cS * k2 - K1) * R + K2;
    const double T = ((5.126665343612778e-23 * gS - 1.590410136920184e-9) * gS - 3.180820329351519e-10 * cS) * R * R;
    const double B1 = ((3.180820273840368e-9 - 1.0253330687225556e-22 * gS) * gS + 6.361640658703038e-10 * cS) * R * R;
    const double trim = std::pow (10.0, -8.0 * a / 20.0);
    return biquadDbAt ((T - 1.0602733482301119e-6 * R) / A0, B1 / A0, (T + 1.0602733482301119e-6 * R) / A0, A1 / A0,
                       A2 / A0, f, fs) +
           toDb (trim / 1.3);
}

struct FullAreaCase
{
    float amount;
    double sampleRate;
};

class ExciteAtFullArea : public ::testing::TestWithParam<FullAreaCase>
{
};

// At Area 100 the stage's pole sits a hair inside Nyquist instead of on it; the response stays
// within 0.01 dB of the polynomials' own from 20 Hz to 20 kHz.
TEST_P (ExciteAtFullArea, MatchesItsPolynomialsWithin001dB)
{
    const auto& param = GetParam();
    const auto response = settledImpulseResponse (param.amount, 100.0f, param.sampleRate);
    const double a = param.amount / 105.0;
    for (double f : {20.0, 100.0, 1000.0, 5000.0, 10000.0, 15000.0, 20000.0})
        EXPECT_NEAR (responseDbAt (response, f, param.sampleRate), stageDbAt (a, 0.0, param.sampleRate, f), 0.01)
            << f << " Hz";
}

INSTANTIATE_TEST_SUITE_P (Settings, ExciteAtFullArea,
                          ::testing::Values (FullAreaCase{0.0f, 44100.0}, FullAreaCase{10.0f, 44100.0},
                                             FullAreaCase{50.0f, 48000.0}, FullAreaCase{100.0f, 96000.0}),
                          [] (const auto& caseInfo)
                          {
                              return "Amount" + test_names::number (caseInfo.param.amount) + "At" +
                                     test_names::rate (caseInfo.param.sampleRate);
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
