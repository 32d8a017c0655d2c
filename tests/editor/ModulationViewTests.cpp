// The Wobbler, Rumbler and Shaker views: their drawings by pixel at given LFO phases and at mix
// 0, nothing without a module, and a repaint only when the drawing changes.

#include "ViewTestSupport.h"
#include "editor/views/ModulationVisualizers.h"
#include "processor/PluginProcessor.h"

#include <cmath>

using namespace view_testing;

namespace
{
constexpr float pi = 3.14159265f;

class ModulationViews : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { processor = std::make_unique<QLMorvaneBassBoosterAudioProcessor>(); }
    static void TearDownTestSuite() { processor.reset(); }

    /** The view of the given kind over a module of the processor, 90 x 90 pixels: plot 82 x 82,
        centre (45, 45). */
    static std::unique_ptr<LfoVisualizer> makeView (char kind)
    {
        std::unique_ptr<LfoVisualizer> view;
        if (kind == 'W')
        {
            auto v = std::make_unique<WobblerVisualizer>();
            v->setModule (&processor->wobbler);
            view = std::move (v);
        }
        else if (kind == 'R')
        {
            auto v = std::make_unique<RumblerVisualizer>();
            v->setModule (&processor->rumbler);
            view = std::move (v);
        }
        else
        {
            auto v = std::make_unique<ShakerVisualizer>();
            v->setModule (&processor->shaker);
            view = std::move (v);
        }
        view->setProcessor (processor.get());
        view->setBounds (0, 0, 90, 90);
        return view;
    }

    static std::unique_ptr<QLMorvaneBassBoosterAudioProcessor> processor;
};

std::unique_ptr<QLMorvaneBassBoosterAudioProcessor> ModulationViews::processor;

struct DrawingCase
{
    const char* name;
    char kind; // 'W'obbler, 'R'umbler, 'S'haker
    float phase, mixPercent;
    juce::Point<int> drawn, empty;
    int maxAlpha;
};

class ModulationDrawings : public ModulationViews, public ::testing::WithParamInterface<DrawingCase>
{
};

TEST_P (ModulationDrawings, DrawWhereThePhaseAndMixSay)
{
    const auto& c = GetParam();
    auto view = makeView (c.kind);
    view->setPhase (c.phase);
    view->setMix (c.mixPercent);
    const auto image = render (*view);

    EXPECT_GT (maxAlphaAround (image, c.drawn.x, c.drawn.y), c.maxAlpha / 3) << c.drawn.toString();
    EXPECT_LE (maxAlphaAround (image, c.drawn.x, c.drawn.y), c.maxAlpha);
    EXPECT_EQ (maxAlphaAround (image, c.empty.x, c.empty.y), 0) << c.empty.toString();
}

// Shaker: half height 0.3 x 82, swing 0.4 x 82 = 32.8. Rumbler: a dome of diameter 0.5 W + 0.3 W k
// whose top lies that far above the plot's bottom edge (y = 86). Wobbler: side 0.6 x 82, apex
// between the top (y = 23.7) and the base line (y = 66.3).
INSTANTIATE_TEST_SUITE_P (
    ModulationViews, ModulationDrawings,
    ::testing::Values (
        DrawingCase{"ShakerSwingsRightAtHalfPi", 'S', pi / 2, 100.0f, {78, 45}, {12, 45}, 255},
        DrawingCase{"ShakerSwingsLeftAtThreeHalvesPi", 'S', 3 * pi / 2, 100.0f, {12, 45}, {78, 45}, 255},
        DrawingCase{"ShakerIsAVerticalLineAtMixZero", 'S', pi / 2, 0.0f, {45, 45}, {78, 45}, 128},
        DrawingCase{"RumblerIsWidestAtHalfPi", 'R', pi / 2, 100.0f, {45, 20}, {45, 45}, 255},
        DrawingCase{"RumblerIsNarrowestAtThreeHalvesPi", 'R', 3 * pi / 2, 100.0f, {45, 45}, {45, 20}, 255},
        DrawingCase{"RumblerFreezesAtTheSineOfOneRadianAtMixZero", 'R', 3 * pi / 2, 0.0f, {45, 22}, {45, 45}, 128},
        DrawingCase{"WobblerApexMidwayAtHalfPi", 'W', pi / 2, 100.0f, {45, 45}, {45, 24}, 255},
        DrawingCase{"WobblerApexMidwayAtThreeHalvesPi", 'W', 3 * pi / 2, 100.0f, {45, 45}, {45, 24}, 255},
        DrawingCase{"WobblerApexOnTopAtPi", 'W', pi, 100.0f, {45, 24}, {45, 45}, 255},
        DrawingCase{"WobblerApexOnTopAtMixZero", 'W', 0.0f, 0.0f, {45, 24}, {45, 66}, 128},
        DrawingCase{"WobblerFlatAtPhaseZero", 'W', 0.0f, 100.0f, {45, 66}, {45, 24}, 255}),
    caseName<DrawingCase>);

TEST_F (ModulationViews, NothingIsDrawnWithoutAModule)
{
    for (auto* view : std::initializer_list<LfoVisualizer*>{new WobblerVisualizer(), new RumblerVisualizer(),
                                                            new ShakerVisualizer()})
    {
        std::unique_ptr<LfoVisualizer> owned (view);
        owned->setBounds (0, 0, 90, 90);
        owned->setMix (100.0f);
        EXPECT_TRUE (isBlank (render (*owned)));
        EXPECT_TRUE (owned->createShape().isEmpty());
    }
}

TEST_F (ModulationViews, RefreshCopiesThePhaseAndRepaintsOnlyOnChange)
{
    auto view = makeView ('S');
    view->setMix (100.0f);
    processor->shaker.lfoPhase.store (1.25f);
    EXPECT_TRUE (view->refresh());
    EXPECT_FLOAT_EQ (view->getPhase(), 1.25f);
    EXPECT_FALSE (view->refresh());

    processor->shaker.lfoPhase.store (1.5f);
    EXPECT_TRUE (view->refresh());

    // Frozen below a mix of 0.5 %: the phase no longer changes the picture.
    view->setMix (0.2f);
    EXPECT_TRUE (view->refresh()); // the opacity changed
    processor->shaker.lfoPhase.store (2.5f);
    EXPECT_FALSE (view->refresh());
    EXPECT_FLOAT_EQ (view->getPhase(), 2.5f);
    processor->shaker.lfoPhase.store (0.0f);
}
} // namespace
