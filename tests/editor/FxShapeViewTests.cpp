// The FX shape views: the mix table, the idle figures, the defining points of a few figures
// (the FET Comp needle, the Bitcrush and Degrade steps, the Limit's ceiling, the Opto Comp
// circle), the smoothing in tick, a repaint only when the figure changed, and an animation that
// runs on across the wrap of its phase.

#include "../TestHelpers.h"
#include "ViewTestSupport.h"
#include "editor/views/FxShapeVisualizer.h"

#include <cmath>
#include <set>

using namespace view_testing;

namespace
{
// A 90 x 90 view: plot 82 x 82 from (4, 4), centre (45, 45).
constexpr float plot = 82.0f, centre = 45.0f;

class FxShapeViews : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { processor = std::make_unique<QLMorvaneBassBoosterAudioProcessor>(); }
    static void TearDownTestSuite() { processor.reset(); }

    void SetUp() override
    {
        for (const auto* id : FxShapeVisualizer::getMixParameterIds())
            set (*id, 0.0f);
        processor->fetComp.gainReductionDb.store (0.0f);
        processor->optoComp.gainReductionDb.store (0.0f);
        processor->limit.clipAmountDb.store (0.0f);
        view.setBounds (0, 0, 90, 90);
    }

    static void set (const juce::String& id, float value) { testing_helpers::setParameter (*processor, id, value); }

    static std::unique_ptr<QLMorvaneBassBoosterAudioProcessor> processor;
    FxShapeVisualizer view{processor.get(), &processor->parameters};
};

std::unique_ptr<QLMorvaneBassBoosterAudioProcessor> FxShapeViews::processor;

/** The distinct heights of a path's points, rounded to a thousandth of a pixel. */
std::set<int> distinctHeights (const juce::Path& path)
{
    std::set<int> heights;
    for (const auto& p : pathPoints (path))
        heights.insert (juce::roundToInt (p.y * 1000.0f));
    return heights;
}

TEST_F (FxShapeViews, MixTableNamesEachModulesMix)
{
    const char* expected[] = {"enhanceMix",  "phasedMix",  "warmthMix", "balanceMix", "toneMix",     "exciteMix",
                              "bitcrushMix", "degradeMix", "tapeMix",   "oddSatMix",  "evenSatMix",  "widthMix",
                              "loPassMix",   "loShelfMix", "loBandMix", "fetCompMix", "optoCompMix", "limitMix"};
    const auto& ids = FxShapeVisualizer::getMixParameterIds();
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ (*ids[i], juce::String (expected[i])) << i;
}

TEST_F (FxShapeViews, OnlyModulesThreeToTwentyDrawAndNoClicksAreTaken)
{
    bool self = true, children = true;
    view.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);

    for (int index : {-1, 0, 2, 21})
    {
        view.setModuleType (index);
        EXPECT_TRUE (view.createFigure().isEmpty()) << index;
        EXPECT_TRUE (isBlank (render (view))) << index;
    }
    for (int index = 3; index <= 20; ++index)
    {
        view.setModuleType (index);
        EXPECT_FALSE (view.createFigure().isEmpty()) << index;
    }
}

TEST_F (FxShapeViews, IdleFigureIsHalfTransparentAndStill)
{
    view.setModuleType (11); // Tape: the reel's spoke rests at pi / 4
    set ("tapeMix", 0.4f);   // below 0.5 %
    const auto idle = view.createFigure();
    for (int tick = 0; tick < 10; ++tick)
        view.tick();
    EXPECT_TRUE (view.createFigure() == idle);

    const auto spoke = pathPoints (idle).back();
    EXPECT_NEAR (std::atan2 (spoke.y - centre, spoke.x - centre), 3.14159265f / 4.0f, 1.0e-4f);
    EXPECT_LE (maxAlphaAround (render (view), (int) spoke.x - 2, (int) spoke.y - 2, 2), 128);

    // Turned up, the reel turns with the animation and is drawn opaque.
    set ("tapeMix", 100.0f);
    view.tick();
    const auto turned = pathPoints (view.createFigure()).back();
    EXPECT_NEAR (std::atan2 (turned.y - centre, turned.x - centre),
                 std::remainder (1.2f * view.getAnimationPhase(), 2.0f * 3.14159265f), 1.0e-3f);
    const auto image = render (view);
    EXPECT_GT (maxAlphaAround (image, (int) (centre + 20), (int) centre, 20), 200);
}

TEST_F (FxShapeViews, FetCompNeedleSwingsWithTheGainReduction)
{
    view.setModuleType (18);
    set ("fetCompMix", 100.0f);
    const float radius = 0.8f * plot;
    const juce::Point<float> pivot (centre, 4.0f + plot - 2.0f);
    auto needleAngle = [&]
    {
        const auto tip = pathPoints (view.createFigure()).back();
        EXPECT_NEAR (tip.getDistanceFrom (pivot), radius, 1.0e-3f);
        return std::atan2 (tip.y - pivot.y, tip.x - pivot.x);
    };
    EXPECT_NEAR (needleAngle(), -0.79f, 1.0e-4f);

    // 20 dB or more of reduction: the smoothing (0.6 per tick on the way up) reaches -2.35 rad.
    processor->fetComp.gainReductionDb.store (-26.0f);
    view.tick();
    EXPECT_NEAR (view.getGainReduction(), 0.6f, 1.0e-5f);
    for (int tick = 0; tick < 30; ++tick)
        view.tick();
    EXPECT_NEAR (needleAngle(), -2.35f, 1.0e-4f);

    // Back down at 0.25 per tick.
    processor->fetComp.gainReductionDb.store (0.0f);
    const float before = view.getGainReduction();
    view.tick();
    EXPECT_NEAR (view.getGainReduction(), 0.75f * before, 1.0e-5f);
}

TEST_F (FxShapeViews, OptoCompCircleFollowsTheDecayingReductionPeak)
{
    view.setModuleType (19);
    set ("optoCompMix", 100.0f);
    processor->optoComp.gainReductionDb.store (-40.0f);
    for (int tick = 0; tick < 40; ++tick)
        view.tick();
    EXPECT_NEAR (view.createFigure().getBounds().getWidth(), 2.0f * 0.38f * plot, 1.0e-2f);

    // The reduction settles slowly (0.06 per tick); the peak falls by 0.94 while above it.
    processor->optoComp.gainReductionDb.store (0.0f);
    const float peak = view.getReductionPeak();
    view.tick();
    EXPECT_NEAR (view.getGainReduction(), 0.94f * peak, 1.0e-4f); // 1 - 0.06 of a near-full reduction
    EXPECT_NEAR (view.getReductionPeak(), juce::jmax (0.94f * peak, view.getGainReduction()), 1.0e-6f);
    for (int tick = 0; tick < 5; ++tick)
    {
        const float previous = view.getReductionPeak();
        view.tick();
        EXPECT_NEAR (view.getReductionPeak(), juce::jmax (0.94f * previous, view.getGainReduction()), 1.0e-6f);
    }
}

struct BitcrushCase
{
    const char* name;
    float bits, levels;
};

class BitcrushSteps : public FxShapeViews, public ::testing::WithParamInterface<BitcrushCase>
{
};

TEST_P (BitcrushSteps, QuantiseTheSineToTheCountedLevels)
{
    view.setModuleType (9);
    set ("bitcrushMix", 100.0f);
    set ("bitcrushBits", GetParam().bits);
    const float n = GetParam().levels;
    const float stepHeight = 0.32f * plot / n;

    const auto points = pathPoints (view.createFigure());
    ASSERT_EQ (points.size(), 1u + 2u * 50u); // a start, then across and up or down per sample
    int highest = 0;
    for (const auto& p : points)
    {
        const float q = (centre - p.y) / stepHeight;
        ASSERT_NEAR (q, std::round (q), 1.0e-3f) << p.toString();
        highest = juce::jmax (highest, (int) std::round (std::abs (q)));
    }
    EXPECT_EQ ((float) highest, n);
}

INSTANTIATE_TEST_SUITE_P (FxShapeViews, BitcrushSteps,
                          ::testing::Values (BitcrushCase{"SixteenBitsCountAsFive", 16.0f, 16.0f},
                                             BitcrushCase{"FiveBits", 5.0f, 16.0f},
                                             BitcrushCase{"ThreeBits", 3.0f, 4.0f},
                                             BitcrushCase{"OneBitKeepsTwoLevels", 1.0f, 2.0f}),
                          caseName<BitcrushCase>);

TEST_F (FxShapeViews, BitcrushIdleFigureHasTwelveLevels)
{
    view.setModuleType (9);
    set ("bitcrushBits", 1.0f);
    // Idle: 12 levels whatever the bits; at u = 0.25 the sine reaches the top level.
    std::set<int> heights = distinctHeights (view.createFigure());
    EXPECT_EQ (heights.count (juce::roundToInt ((centre - 0.32f * plot) * 1000.0f)), 1u);
    EXPECT_EQ (heights.count (juce::roundToInt ((centre - 0.32f * plot * 11.0f / 12.0f) * 1000.0f)), 1u);
}

struct DegradeCase
{
    const char* name;
    float amount;
    int steps;
};

class DegradeSteps : public FxShapeViews, public ::testing::WithParamInterface<DegradeCase>
{
};

TEST_P (DegradeSteps, HoldTheSineInSteps)
{
    view.setModuleType (10);
    set ("degradeMix", 100.0f);
    set ("degradeAmount", GetParam().amount);

    std::set<int> columns;
    for (const auto& p : pathPoints (view.createFigure()))
        columns.insert (juce::roundToInt (p.x * 1000.0f));
    EXPECT_EQ ((int) columns.size(), GetParam().steps + 1);
}

INSTANTIATE_TEST_SUITE_P (FxShapeViews, DegradeSteps,
                          ::testing::Values (DegradeCase{"NoAmountTwentySteps", 0.0f, 20},
                                             DegradeCase{"HalfAmountTwelveSteps", 50.0f, 12},
                                             DegradeCase{"FullAmountFourSteps", 100.0f, 4}),
                          caseName<DegradeCase>);

TEST_F (FxShapeViews, LimitSineIsFlattenedAtTheCeilingForEveryCurve)
{
    view.setModuleType (20);
    set ("limitMix", 100.0f);
    set ("limitCeiling", -24.0f);

    juce::Path first;
    for (float curve : {0.0f, 2.0f, 4.0f})
    {
        set ("limitCurve", curve);
        const auto figure = view.createFigure();
        const auto bounds = figure.getBounds();
        EXPECT_NEAR (centre - bounds.getY(), 0.36f * plot * 0.4f, 1.0e-3f);
        EXPECT_NEAR (bounds.getBottom() - centre, 0.36f * plot * 0.4f, 1.0e-3f);
        if (first.isEmpty())
            first = figure;
        EXPECT_TRUE (figure == first) << curve;
    }

    // Clipping of 6 dB or more lowers the ceiling by a further 0.15.
    processor->limit.clipAmountDb.store (9.0f);
    EXPECT_NEAR (centre - view.createFigure().getBounds().getY(), 0.36f * plot * 0.25f, 1.0e-3f);

    // Idle: 0.75 of the height.
    set ("limitMix", 0.0f);
    EXPECT_NEAR (centre - view.createFigure().getBounds().getY(), 0.36f * plot * 0.75f, 1.0e-3f);
}

TEST_F (FxShapeViews, SampledCurvesHaveFiftyOneOrThirtyFourPoints)
{
    view.setModuleType (3); // Enhance: step 0.02
    EXPECT_EQ (pathPoints (view.createFigure()).size(), 51u);
    view.setModuleType (5); // Warmth: step 0.03
    EXPECT_EQ (pathPoints (view.createFigure()).size(), 34u);
    view.setModuleType (4); // Phased: a start at the left edge, then the 51 samples
    EXPECT_EQ (pathPoints (view.createFigure()).size(), 52u);
}

TEST_F (FxShapeViews, BalanceLineRisesToTheRightForAPositiveTilt)
{
    view.setModuleType (6);
    set ("balanceMix", 100.0f);
    set ("balanceTilt", 100.0f);
    const auto points = pathPoints (view.createFigure());
    ASSERT_EQ (points.size(), 2u);
    EXPECT_NEAR (std::atan2 (points[0].y - points[1].y, points[1].x - points[0].x), 0.45f, 1.0e-4f);
    EXPECT_NEAR (points[0].getDistanceFrom (points[1]), 0.9f * plot, 1.0e-3f);
}

TEST_F (FxShapeViews, TickRepaintsOnlyWhenTheFigureChanged)
{
    view.setModuleType (17); // LoBand: no animation
    set ("loBandMix", 100.0f);
    EXPECT_TRUE (view.tick());
    EXPECT_FALSE (view.tick());
    set ("loBandGain", 6.0f);
    EXPECT_TRUE (view.tick());
    EXPECT_FALSE (view.tick());
    set ("loBandMix", 50.0f); // only the opacity changes
    EXPECT_TRUE (view.tick());

    view.setModuleType (8); // Excite pulses with the animation
    set ("exciteMix", 100.0f);
    EXPECT_TRUE (view.tick());
    EXPECT_TRUE (view.tick());
}

TEST_F (FxShapeViews, AnimationPhaseWrapsAfterSixtyTurns)
{
    // 0.13 per tick: 120 pi is passed once in 2900 ticks, and the phase never exceeds it.
    int wraps = 0;
    float previous = view.getAnimationPhase();
    for (int tick = 0; tick < 2900; ++tick)
    {
        view.tick();
        ASSERT_LE (view.getAnimationPhase(), 376.99112f);
        if (view.getAnimationPhase() < previous)
        {
            ++wraps;
            EXPECT_NEAR (previous + 0.13f - 376.99112f, view.getAnimationPhase(), 1.0e-4f);
        }
        previous = view.getAnimationPhase();
    }
    EXPECT_EQ (wraps, 1);
}

struct WrapCase
{
    const char* name;
    int module;
    const char* mixId;
};

class AnimatedFigures : public FxShapeViews, public ::testing::WithParamInterface<WrapCase>
{
};

/** The farthest any point moves from one figure to the next; both have the same points. */
float farthestMove (const juce::Path& from, const juce::Path& to)
{
    const auto a = pathPoints (from), b = pathPoints (to);
    EXPECT_EQ (a.size(), b.size());
    float farthest = 0.0f;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        farthest = juce::jmax (farthest, a[i].getDistanceFrom (b[i]));
    return farthest;
}

TEST_P (AnimatedFigures, MoveByOneStepAcrossThePhaseWrap)
{
    view.setModuleType (GetParam().module);
    set (GetParam().mixId, 100.0f);

    // The figures of the two ticks before the wrap, of the wrap's own tick and of the next one.
    juce::Path beforeLast, last = view.createFigure();
    float previousPhase = view.getAnimationPhase();
    for (int tick = 0; tick < 4000; ++tick)
    {
        view.tick();
        if (view.getAnimationPhase() < previousPhase)
            break;
        previousPhase = view.getAnimationPhase();
        beforeLast = last;
        last = view.createFigure();
    }
    ASSERT_LT (view.getAnimationPhase(), previousPhase) << "no wrap in 4000 ticks";
    const auto wrapped = view.createFigure();
    view.tick();
    const auto next = view.createFigure();

    // One tick moves a figure a little; the wrap's tick must move it no more than its neighbours.
    const float ordinary = juce::jmax (farthestMove (beforeLast, last), farthestMove (wrapped, next));
    EXPECT_LE (farthestMove (last, wrapped), 1.5f * ordinary + 1.0e-3f)
        << "an ordinary tick moves the figure by up to " << ordinary << " pixels";
}

INSTANTIATE_TEST_SUITE_P (FxShapeViews, AnimatedFigures,
                          ::testing::Values (WrapCase{"Excite", 8, "exciteMix"}, WrapCase{"Bitcrush", 9, "bitcrushMix"},
                                             WrapCase{"Degrade", 10, "degradeMix"}, WrapCase{"Tape", 11, "tapeMix"},
                                             WrapCase{"Width", 14, "widthMix"}, WrapCase{"Limit", 20, "limitMix"}),
                          caseName<WrapCase>);

TEST_F (FxShapeViews, UnknownParameterReadsAsZero)
{
    set ("warmthDrive", 70.0f);
    EXPECT_FLOAT_EQ (view.getParameterValue ("warmthDrive"), 70.0f);
    EXPECT_FLOAT_EQ (view.getParameterValue ("noSuchParameter"), 0.0f);
}

TEST_F (FxShapeViews, LevelFollowsTheOutputSmoothly)
{
    processor->outputRms[0].store (0.1f);
    processor->outputRms[1].store (0.3f); // 2.5 x the louder channel, limited to 1
    view.tick();
    EXPECT_NEAR (view.getLevel(), 0.35f * 0.75f, 1.0e-6f);
    view.tick();
    EXPECT_NEAR (view.getLevel(), 0.35f * 0.75f + 0.35f * (0.75f - 0.35f * 0.75f), 1.0e-6f);
    processor->outputRms[0].store (0.0f);
    processor->outputRms[1].store (0.0f);
}
} // namespace
