// Limit: the five curves against their formulas, the ceiling holding for every curve, the
// published clip amount, the ceiling's glide and bad input.

#include "DynamicsTestSupport.h"
#include "dsp/dynamics/LimitModule.h"

using namespace testing_helpers;
using namespace dynamics_testing;

namespace
{
// Tests the limiter at two levels: applyClipCurve is called directly with a drive where 1 means
// the ceiling, and the whole module is run on blocks. Module tests go through configure, then
// prepareModule, then processing, so the chosen ceiling is in force from the first sample. Only
// the glide test changes the ceiling after preparing, which starts the ramp it measures. Expected
// values are written out from each curve's formula, and the clip amount is read from the module
// after a run.
constexpr double pi = testing_helpers::pi;

// Full mix leaves no dry signal in the output, so what the tests read is the limited signal alone.
// The curve index goes through unchecked, which lets a test hand the setter one that is out of
// range.
void configure (LimitModule& module, float ceilingDb, int curve)
{
    module.setCeilingDb (ceilingDb);
    module.setCurve (curve);
    module.setMix (100.0f);
}

/** The module's output for one constant input level. */
float outputFor (float input, float ceilingDb, int curve)
{
    // A new module for each level keeps one call from affecting the next. Its 64 samples are far
    // shorter than the 20 ms glide (960 samples), so the ceiling has to be set before preparing.
    LimitModule module;
    configure (module, ceilingDb, curve);
    prepareModule (module, 48000.0, 64, 1);
    auto buffer = bufferFrom (std::vector<float> (64, input), 1);
    module.process (buffer);
    return buffer.getSample (0, 63);
}

TEST (Limit, CurvesAtHalfScaleGiveTheirFormulaValues)
{
    const double f03 = (double) 0.0002f, f01 = (double) 0.0001f;
    // Soft 3 is tanh (1.5 x) plus small sines of 2 pi x and 4 pi x. At x = 0.5 both sines vanish,
    // leaving tanh (0.75) = 0.635.
    const double soft3 = std::tanh (0.75) + f03 * std::sin (pi) + f01 * std::sin (2.0 * pi);
    // Below its knee Soft 4 starts from x - 0.015 x^3, here 0.498125. The next line turns that
    // into (0.4485 + 0.0071) * 1.24 = 0.565.
    const double b = 0.5 - (double) 0.015f * 0.125;
    const double soft4 = ((1.0 - (double) 0.2f * b) * b + (double) 0.01f * std::sin (0.75 * pi)) * 1.24;
    const double expected[] = {0.5, 0.5, 0.5, soft3, soft4};

    for (int curve = 0; curve < 5; ++curve)
        EXPECT_NEAR (outputFor (0.5f, 0.0f, curve), expected[curve], 1.0e-6) << "curve " << curve;

    // Plain numbers guard the expected values themselves against a slip in the formulas above.
    EXPECT_NEAR (soft3, 0.635, 0.001);
    EXPECT_NEAR (soft4, 0.565, 0.001);
}

TEST (Limit, SoftCurvesFollowTheirShapePastTheKnee)
{
    // The constants are floats widened to double: 0.7f is about 1.2e-8 away from 0.7, far more
    // than the 1e-12 tolerance below.
    const double knee = (double) 0.7f, headroom = (double) 0.3f;
    // 0.8 and 1.2 lie between the knee and both clamps, 2.5 is past Soft 4's clamp at 1.5 but not
    // Soft 1's at 3, and 5.0 is past both.
    for (const double x : {0.8, 1.2, 2.5, 5.0})
    {
        const double y1 = std::min (x, 3.0);
        EXPECT_NEAR (LimitModule::applyClipCurve (1, x), knee + headroom * std::tanh (2.0 * (y1 - knee)), 1.0e-12) << x;
        EXPECT_NEAR (LimitModule::applyClipCurve (1, -x), -LimitModule::applyClipCurve (1, x), 1.0e-15) << x;

        const double a = std::min (x, 1.5);
        const double b = knee + headroom * std::tanh (3.0 * (a - knee));
        EXPECT_NEAR (LimitModule::applyClipCurve (4, x),
                     ((1.0 - (double) 0.2f * b) * b + (double) 0.01f * std::sin (1.5 * pi * a)) * 1.24, 1.0e-12)
            << x;
    }
    EXPECT_NEAR (LimitModule::applyClipCurve (3, 2.0), std::tanh (3.0), 1.0e-6); // both harmonics vanish at the clamp
    EXPECT_EQ (LimitModule::applyClipCurve (9, 7.5), 7.5);                       // unknown index passes
}

// "Soft 2" is the same hard clamp as "Hard", sample for sample.
TEST (Limit, SoftTwoIsExactlyHard)
{
    for (double x = -4.0; x <= 4.0; x += 0.01)
        ASSERT_EQ (LimitModule::applyClipCurve (2, x), LimitModule::applyClipCurve (0, x)) << x;
}

//==============================================================================
struct CeilingCase
{
    int curve;
    float ceilingDb;
};

class LimitCeiling : public ::testing::TestWithParam<CeilingCase>
{
};

// A sine driven 8 times past the ceiling never leaves it, and a sine just inside it is shaped only
// by the curve (so "Hard" passes it exactly).
TEST_P (LimitCeiling, HoldsForALoudSine)
{
    const auto [curve, ceilingDb] = GetParam();
    const double ceiling = std::pow (10.0, ceilingDb / 20.0);

    LimitModule module;
    configure (module, ceilingDb, curve);
    prepareModule (module, 48000.0, 512, 2);
    const auto loud = runModule (module, bufferFrom (sine (97.0, 48000.0, 9600, (float) (8.0 * ceiling)), 2), 512);
    ASSERT_TRUE (allFiniteAndNormal (loud));
    const float peak = loud.getMagnitude (0, loud.getNumSamples());
    EXPECT_LE (peak, ceiling * (1.0 + 1.0e-6));
    // The bound leaves room for curves that flatten just short of the ceiling: Soft 3 ends near
    // tanh (3) = 0.995 and Soft 4 near 0.997.
    EXPECT_GT (peak, 0.99 * ceiling);
    // Eight times the ceiling is 18.06 dB. The last block has 384 samples, more than half of the
    // sine's 495-sample period, so it still contains a crest.
    EXPECT_NEAR (module.clipAmountDb.load(), toDb (8.0), 0.01);

    // The same module carries on, so a reading of 0 also shows that the loud run's clip amount
    // does not linger.
    const auto quiet = runModule (module, bufferFrom (sine (97.0, 48000.0, 4800, (float) (0.3 * ceiling)), 2), 512);
    EXPECT_EQ (module.clipAmountDb.load(), 0.0f);
    // 0.3 of the ceiling is under the 0.7 knee, where these three curves are a straight line. Soft
    // 3 and Soft 4 bend the signal at this level too, so they are left out.
    if (curve == LimitModule::hard || curve == LimitModule::soft1 || curve == LimitModule::soft2)
    {
        EXPECT_NEAR (quiet.getMagnitude (0, quiet.getNumSamples()), 0.3 * ceiling, 1.0e-6 * ceiling);
    }
}

// The names follow the curve indices 0 to 4 and leave out the space, which a test name may not
// contain.
std::string curveName (int curve)
{
    const char* names[] = {"Hard", "Soft1", "Soft2", "Soft3", "Soft4"};
    return names[curve];
}

INSTANTIATE_TEST_SUITE_P (CurvesAndCeilings, LimitCeiling,
                          ::testing::Values (CeilingCase{0, 0.0f}, CeilingCase{0, -6.0f}, CeilingCase{1, -3.0f},
                                             CeilingCase{2, -12.0f}, CeilingCase{3, 0.0f}, CeilingCase{3, -24.0f},
                                             CeilingCase{4, -6.0f}, CeilingCase{4, -24.0f}, CeilingCase{1, -18.0f}),
                          [] (const auto& caseInfo) {
                              return curveName (caseInfo.param.curve) + "Ceiling" +
                                     test_names::number (caseInfo.param.ceilingDb) + "dB";
                          });

TEST (Limit, HardCeilingAtMinusSixClipsAtHalfScale)
{
    EXPECT_NEAR (outputFor (0.9f, -6.0f, LimitModule::hard), std::pow (10.0, -6.0 / 20.0), 1.0e-6);
    EXPECT_NEAR (outputFor (-0.9f, -6.0f, LimitModule::hard), -0.501187, 1.0e-6);
    // The ceiling is about 0.501, so 0.4 is not clipped and must come back without any rounding
    // left from the ceiling's scaling.
    EXPECT_EQ (outputFor (0.4f, -6.0f, LimitModule::hard), 0.4f);
    EXPECT_EQ (outputFor (1.0f, 0.0f, LimitModule::hard), 1.0f);
}

// The clip amount is how far the block's peak went past the ceiling: 6.02 dB at twice the ceiling.
TEST (Limit, ClipAmountOfAPeakTwiceTheCeiling)
{
    for (const float ceilingDb : {0.0f, -6.0f, -13.5f, -24.0f})
    {
        LimitModule module;
        configure (module, ceilingDb, LimitModule::soft3);
        prepareModule (module, 48000.0, 480, 2);
        const auto ceiling = (float) std::pow (10.0, ceilingDb / 20.0);
        auto block = bufferFrom (sine (100.0, 48000.0, 480, ceiling), 2);
        // The sample is also negative, so the measurement has to use absolute values and look at
        // both channels.
        block.setSample (1, 200, -2.0f * ceiling); // the one peak, on the second channel
        module.process (block);
        // Soft 3 keeps its output within the ceiling, so 6.02 dB can only come from the level
        // before the curve.
        EXPECT_NEAR (module.clipAmountDb.load(), 6.0206, 1.0e-3) << ceilingDb;
    }
}

// A ceiling change glides over 20 ms instead of jumping.
TEST (Limit, CeilingChangeGlidesOverTwentyMilliseconds)
{
    const double rate = 48000.0;
    LimitModule module;
    configure (module, 0.0f, LimitModule::hard);
    // One 2048-sample block holds the whole 960-sample glide and the settled part after it.
    prepareModule (module, rate, 2048, 1);
    module.setCeilingDb (-12.0f);

    auto block = bufferFrom (std::vector<float> (2048, 0.9f), 1);
    module.process (block);
    const int ramp = (int) (0.02 * rate);
    const double target = std::pow (10.0, -12.0 / 20.0);
    EXPECT_GT (block.getSample (0, 0), 0.85f);
    // The ramp is linear in the drive, 1 / ceiling, not in the ceiling. The target is 0.2512, so
    // the drive goes from 1 to 3.981 and is 2.49 halfway, a ceiling of 0.4015; a linear ceiling
    // would be at 0.626 there.
    EXPECT_NEAR (block.getSample (0, ramp / 2), 2.0 / (1.0 + 1.0 / target),
                 2.0e-3); // drive halfway between 1 and 1/target
    EXPECT_NEAR (block.getSample (0, ramp + 10), target, 1.0e-6);
}

TEST (Limit, BadInputIsHeldOrRefused)
{
    const double inf = std::numeric_limits<double>::infinity();
    // An infinite drive is held at each curve's clamp, so it gives the curve's value there.
    const double knee = (double) 0.7f, headroom = (double) 0.3f;
    const double soft4Knee = knee + headroom * std::tanh (3.0 * (1.5 - knee));
    // The last two entries are Soft 3 at its clamp of 2, which gives sines of 4 pi and 8 pi, and
    // Soft 4 at its clamp of 1.5, where 1.5 pi * 1.5 = 2.25 pi.
    const double atInfinity[] = {
        1.0,                                              // Hard: clamp at 1
        knee + headroom * std::tanh (2.0 * (3.0 - knee)), // Soft 1: clamp at 3
        1.0,                                              // Soft 2: the hard clamp
        std::tanh (3.0) + (double) 0.0002f * std::sin (4.0 * pi) + (double) 0.0001f * std::sin (8.0 * pi),
        ((1.0 - (double) 0.2f * soft4Knee) * soft4Knee + (double) 0.01f * std::sin (2.25 * pi)) * 1.24,
    };
    for (int curve = 0; curve < 5; ++curve)
    {
        // NaN becomes silence in every curve instead of passing into the output.
        EXPECT_EQ (LimitModule::applyClipCurve (curve, std::nan ("")), 0.0) << curve;
        EXPECT_NEAR (LimitModule::applyClipCurve (curve, inf), atInfinity[curve], 1.0e-12) << curve;
        EXPECT_NEAR (LimitModule::applyClipCurve (curve, -inf), -atInfinity[curve], 1.0e-12) << curve;
        EXPECT_LE (std::abs (LimitModule::applyClipCurve (curve, -inf)), 1.0) << curve;
    }

    LimitModule module;
    configure (module, -3.0f, 7); // clamped to "Soft 4"
    EXPECT_EQ (module.curve.load(), LimitModule::soft4);
    module.setCeilingDb (-40.0f);
    EXPECT_EQ (module.ceilingDb.load(), -24.0f);
    // The setter limits the index at both ends. That matters because applyClipCurve returns its
    // input unlimited for an index it does not know.
    module.setCurve (-1);
    EXPECT_EQ (module.curve.load(), LimitModule::hard);
}
} // namespace
