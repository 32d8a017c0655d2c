#include "editor/layout/PopupLayout.h"

#include <gtest/gtest.h>

namespace
{
using juce::Rectangle;

// The popup at the editor's first size, 960 x 600 (s = 0.6).
TEST (PopupLayout, ElementsAtTheFirstWindowSize)
{
    const auto g = PopupLayout::geometryFor (960);

    EXPECT_FLOAT_EQ (g.scale, 0.6f);
    EXPECT_EQ (g.closeButton, Rectangle<int> (810, 74, 25, 25));
    EXPECT_EQ (g.title, Rectangle<int> (337, 77, 287, 30));

    EXPECT_EQ (g.nameWidth, 130);
    EXPECT_EQ (g.controlWidth, 194);
    EXPECT_EQ (g.valueWidth, 130);
    EXPECT_EQ (g.rowHeight, 32);
    EXPECT_EQ (g.left, 243);

    const int rowTops[] = {114, 152, 190};
    for (int row = 0; row < 3; ++row)
    {
        SCOPED_TRACE (row);
        EXPECT_EQ (g.nameColumn (row), Rectangle<int> (243, rowTops[row], 130, 32));
        EXPECT_EQ (g.controlColumn (row), Rectangle<int> (383, rowTops[row], 194, 32));
        EXPECT_EQ (g.valueColumn (row), Rectangle<int> (587, rowTops[row], 130, 32));
    }
    EXPECT_EQ (g.rowsArea(), Rectangle<int> (243, 114, 717 - 243, 222 - 114));

    EXPECT_FLOAT_EQ (g.titleFontHeightPixels(), 24.0f);
    EXPECT_FLOAT_EQ (g.titleKerningFactor(), 0.06f);
    EXPECT_FLOAT_EQ (g.rowFontHeightPixels(), 12.6f);
}

// Each length is rounded on its own, halves away from zero: 190 x 880 / 1600 = 104.5.
TEST (PopupLayout, ExactHalvesRoundAwayFromZero)
{
    EXPECT_EQ (PopupLayout::geometryFor (880).rowTop (0), 105);
    EXPECT_EQ (PopupLayout::pixels (190.0, 880), 105);
}

// Before the popup has a size it lays out at s = 0.6 (960 pixels wide) but centres in no width.
TEST (PopupLayout, NoWidthFallsBackToTheFirstWindowScale)
{
    const auto g = PopupLayout::geometryFor (0);
    EXPECT_FLOAT_EQ (g.scale, 0.6f);
    EXPECT_EQ (g.closeButton, Rectangle<int> (810, 74, 25, 25));
    EXPECT_EQ (g.left, (0 - 194 - 130 - 130 - 20) / 2);
}

// The artwork's panel holds the close mark, the title band and three rows at every window size.
TEST (PopupLayout, PanelHoldsEveryElementAtEverySize)
{
    for (int width = 800; width <= 1920; width += 8)
    {
        SCOPED_TRACE (width);
        const auto g = PopupLayout::geometryFor (width);
        const auto panel = PopupLayout::panel * g.scale;
        EXPECT_TRUE (panel.contains (g.closeButton.toFloat()));
        EXPECT_TRUE (panel.contains (g.title.toFloat()));
        EXPECT_TRUE (panel.contains (g.rowsArea().toFloat()));
    }
}
} // namespace
