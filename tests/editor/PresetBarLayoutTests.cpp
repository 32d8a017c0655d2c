// The preset bar's grid: the places of its five controls, their pixels at the three window sizes
// that matter, and the same places mapped into the editor's design space for the artwork.

#include "editor/layout/PresetBarLayout.h"

#include <gtest/gtest.h>

namespace
{
using PresetBarLayout::Control;

struct BarSizeCase
{
    const char* name;
    int barWidth, barHeight;
    // Expected pixel bounds of menu, save, preset name, previous, next.
    std::array<juce::Rectangle<int>, PresetBarLayout::numControls> expected;
};

void PrintTo (const BarSizeCase& c, std::ostream* os) { *os << c.name; }

class PresetBarPlacement : public ::testing::TestWithParam<BarSizeCase>
{
};

TEST_P (PresetBarPlacement, EveryControlLandsOnItsRoundedGridRectangle)
{
    const auto& c = GetParam();
    const auto cells = PresetBarLayout::cells();
    for (size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ (PresetBarLayout::place (cells[i].control, c.barWidth, c.barHeight), c.expected[i])
            << "control " << i;
}

// The bar is 660 x 50 design units of the editor: 396 x 30 pixels in a 960 x 600 window,
// 330 x 25 in an 800 x 500 one and 792 x 60 in a 1920 x 1200 one.
INSTANTIATE_TEST_SUITE_P (
    Sizes, PresetBarPlacement,
    ::testing::Values (
        BarSizeCase{"Grid660x50",
                    660,
                    50,
                    {{{0, 0, 50, 50}, {50, 0, 50, 50}, {100, 0, 400, 50}, {540, 0, 50, 50}, {610, 0, 50, 50}}}},
        BarSizeCase{"Window960x600",
                    396,
                    30,
                    {{{0, 0, 30, 30}, {30, 0, 30, 30}, {60, 0, 240, 30}, {324, 0, 30, 30}, {366, 0, 30, 30}}}},
        BarSizeCase{"Window800x500",
                    330,
                    25,
                    {{{0, 0, 25, 25}, {25, 0, 25, 25}, {50, 0, 200, 25}, {270, 0, 25, 25}, {305, 0, 25, 25}}}},
        BarSizeCase{"Window1920x1200",
                    792,
                    60,
                    {{{0, 0, 60, 60}, {60, 0, 60, 60}, {120, 0, 480, 60}, {648, 0, 60, 60}, {732, 0, 60, 60}}}}),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST (PresetBarLayout, PlacesRunLeftToRightWithoutOverlapInsideTheGrid)
{
    const auto cells = PresetBarLayout::cells();
    const std::array<Control, 5> order{Control::menu, Control::save, Control::presetName, Control::previous,
                                       Control::next};
    const juce::Rectangle<float> grid{0.0f, 0.0f, 660.0f, 50.0f};
    for (size_t i = 0; i < cells.size(); ++i)
    {
        EXPECT_EQ (cells[i].control, order[i]);
        EXPECT_TRUE (grid.contains (cells[i].area));
        if (i > 0)
        {
            EXPECT_LE (cells[i - 1].area.getRight(), cells[i].area.getX());
        }
    }
    // The gaps of the artwork: 40 units between the name field and "previous", 20 between the
    // two arrows.
    EXPECT_FLOAT_EQ (cells[3].area.getX() - cells[2].area.getRight(), 40.0f);
    EXPECT_FLOAT_EQ (cells[4].area.getX() - cells[3].area.getRight(), 20.0f);
}

TEST (PresetBarLayout, MapsIntoTheBarsPlaceInTheEditorDesignSpace)
{
    // The bar's rectangle in the editor's 1600 x 1000 design space.
    const juce::Rectangle<float> bar{500.0f, 14.0f, 660.0f, 50.0f};
    EXPECT_EQ (PresetBarLayout::mapInto (Control::menu, bar), (juce::Rectangle<float>{500.0f, 14.0f, 50.0f, 50.0f}));
    EXPECT_EQ (PresetBarLayout::mapInto (Control::presetName, bar),
               (juce::Rectangle<float>{600.0f, 14.0f, 400.0f, 50.0f}));
    EXPECT_EQ (PresetBarLayout::mapInto (Control::next, bar), (juce::Rectangle<float>{1110.0f, 14.0f, 50.0f, 50.0f}));

    // A bar drawn at twice the grid's size doubles every rectangle.
    const auto doubled = PresetBarLayout::mapInto (Control::previous, {10.0f, 20.0f, 1320.0f, 100.0f});
    EXPECT_EQ (doubled, (juce::Rectangle<float>{1090.0f, 20.0f, 100.0f, 100.0f}));
}

TEST (PresetBarLayout, NameTextSitsFivePixelsInFromBothEnds)
{
    EXPECT_EQ (PresetBarLayout::nameTextArea (240, 30), (juce::Rectangle<int>{5, 0, 230, 30}));
    EXPECT_EQ (PresetBarLayout::nameTextArea (8, 30), (juce::Rectangle<int>{5, 0, 0, 30}));
    EXPECT_FLOAT_EQ (PresetBarLayout::nameFontHeight, 12.0f);
}
} // namespace
