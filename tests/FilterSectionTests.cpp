// The shared filter sections against their transfer functions.

#include "TestHelpers.h"

#include "dsp/core/FilterSections.h"

using namespace testing_helpers;

namespace
{
// Feeds each filter section a unit impulse and compares the gain read from the response at single
// frequencies with the gain its formula gives. impulseResponseOf runs the section from whatever
// state it holds, so a section must be fresh, or cleared after earlier use. The response must also
// be long enough to die away, since the gain is taken from the finite run alone. Shelf cases come
// from a parameter table, while the other tests fix their own coefficients, rates and lengths.
template <typename Section>
std::vector<float> impulseResponseOf (Section& section, int length)
{
    std::vector<float> response ((size_t) length);
    for (int i = 0; i < length; ++i)
        response[(size_t) i] = (float) section.processSample (i == 0 ? 1.0 : 0.0);
    return response;
}

TEST (BiquadSection, IdentityUntilDesigned)
{
    BiquadSection section;
    // Three unequal inputs in a row must come back exactly, so a section that mixed in earlier
    // samples would fail from the second one on.
    for (double x : {0.5, -1.0, 3.0})
        EXPECT_EQ (section.processSample (x), x);
}

TEST (BiquadSection, MatchesItsTransferFunction)
{
    BiquadSection section;
    // The order is b0, b1, b2, a1, a2 with a0 taken as 1, as the formula below spells out. The
    // poles have radius sqrt (0.25) = 0.5, so the response is gone long before 4096 samples.
    section.setCoefficients (0.2, 0.3, 0.1, -0.5, 0.25);
    const auto response = impulseResponseOf (section, 4096);
    for (double f : {100.0, 3000.0, 15000.0})
    {
        const auto z1 = std::polar (1.0, -2.0 * pi * f / 48000.0);
        const auto h = (0.2 + 0.3 * z1 + 0.1 * z1 * z1) / (1.0 - 0.5 * z1 + 0.25 * z1 * z1);
        EXPECT_NEAR (responseDbAt (response, f, 48000.0), toDb (std::abs (h)), 1.0e-3) << f;
    }
}

struct ShelfCase
{
    bool low;
    double frequency, gainDb;
};

class ShelfSectionTest : public ::testing::TestWithParam<ShelfCase>
{
};

TEST_P (ShelfSectionTest, ReachesItsGainOnTheShelfAndUnityOffIt)
{
    const auto& param = GetParam();
    ShelfSection section;
    if (param.low)
        section.designLowShelf (param.frequency, 48000.0, param.gainDb);
    else
        section.designHighShelf (param.frequency, 48000.0, param.gainDb);

    const auto response = impulseResponseOf (section, 1 << 16);
    // The damping is broad, so the shelf is only reached well away from its frequency.
    const double onShelf = param.low ? param.frequency / 30.0 : 23500.0;
    // For the low shelves listed below, 30 times the frequency is 3000 and 9000 Hz; the cap keeps
    // a higher shelf's probe under the 24 kHz Nyquist limit.
    const double offShelf = param.low ? juce::jmin (20000.0, param.frequency * 30.0) : param.frequency / 30.0;
    EXPECT_NEAR (responseDbAt (response, onShelf, 48000.0), param.gainDb, 0.75);
    EXPECT_NEAR (responseDbAt (response, offShelf, 48000.0), 0.0, 0.5);

    // At its frequency the shelf gives exactly half its gain in dB, and everywhere it is the
    // bilinear image of its prototype: A = 10^(dB / 40), damping 1 / 0.307, the corner warped
    // and moved by sqrt (A).
    EXPECT_NEAR (responseDbAt (response, param.frequency, 48000.0), param.gainDb / 2.0, 0.001);
    const double A = std::pow (10.0, param.gainDb / 40.0), k = 1.0 / 0.307;
    const double t = std::tan (pi * param.frequency / 48000.0);
    for (double f : {onShelf, param.frequency / 3.0, param.frequency, param.frequency * 3.0, offShelf})
    {
        const auto p = bilinearFrequency (f, 48000.0);
        // Coefficients run from the highest power of p down. The low shelf tends to A * A at p = 0
        // and to 1 far above, and the high shelf the other way round. For 6 dB, A = 1.4125 and A *
        // A = 1.995, which is the full gain.
        const double expected = param.low ? quadraticRatioDb (p, 1, k * A * (t / std::sqrt (A)), A * t * t, 1,
                                                              k * t / std::sqrt (A), t * t / A)
                                          : quadraticRatioDb (p, A * A, k * A * t * std::sqrt (A), A * t * t, 1,
                                                              k * t * std::sqrt (A), A * t * t);
        EXPECT_NEAR (responseDbAt (response, f, 48000.0), expected, 0.001) << f;
    }
}

INSTANTIATE_TEST_SUITE_P (Shelves, ShelfSectionTest,
                          ::testing::Values (ShelfCase{true, 100.0, 6.0}, ShelfCase{true, 300.0, -12.0},
                                             ShelfCase{false, 6500.0, 6.0}, ShelfCase{false, 4500.0, -6.0}),
                          [] (const auto& caseInfo)
                          {
                              // GoogleTest needs unique names made of letters, digits and
                              // underscores, so type, frequency and gain all go into the name.
                              return std::string (caseInfo.param.low ? "Low" : "High") +
                                     test_names::number (caseInfo.param.frequency) + "Hz" +
                                     test_names::number (caseInfo.param.gainDb) + "dB";
                          });

TEST (ShelfSection, ZeroDecibelsIsTheIdentity)
{
    ShelfSection section;
    // At 0 dB A is 1, so numerator and denominator are equal and cancel.
    section.designLowShelf (120.0, 48000.0, 0.0);
    const auto response = impulseResponseOf (section, 8);
    // The tolerance is finer than float spacing near 1, so this sample has to be exactly 1.0f.
    EXPECT_NEAR (response[0], 1.0f, 1.0e-12);
    for (size_t i = 1; i < response.size(); ++i)
        EXPECT_NEAR (response[i], 0.0f, 1.0e-12);
}

TEST (SaturatorOutputFilter, SilentUntilPreparedThenPicksTheNearestRow)
{
    SaturatorOutputFilter filter;
    EXPECT_EQ (filter.processSample (1.0), 0.0);

    struct Case
    {
        double rate, expectedGain;
    };
    // 46050 lies halfway between 44100 and 48000 and takes the lower rate's gain, while 47000
    // already gives another. 384000 gives the same gain as 192000.
    for (const auto& c :
         {Case{44100.0, 0.9969495281953}, Case{46050.0, 0.9969495281953}, Case{47000.0, 0.9967253989774},
          Case{88200.0, 0.9942972108453}, Case{192000.0, 0.9938164626938}, Case{384000.0, 0.9938164626938}})
    {
        filter.prepare (c.rate);
        EXPECT_EQ (filter.b0, c.expectedGain) << c.rate;
        // With b2 = -b0 these two terms cancel for a constant input.
        EXPECT_EQ (filter.b2, -c.expectedGain) << c.rate;
    }

    filter.prepare (48000.0);
    // The filter has already processed a sample above, so it is cleared before the impulse goes
    // in.
    filter.clear();
    const auto response = impulseResponseOf (filter, 1 << 15);
    EXPECT_LT (responseDbAt (response, 0.0, 48000.0), -60.0); // DC removed
    EXPECT_NEAR (responseDbAt (response, 1000.0, 48000.0), 0.0, 0.1);
}
} // namespace
