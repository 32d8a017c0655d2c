#pragma once

// Where the module popup's elements sit, as data. The popup places its close button, title and
// rows from these values and the artwork renderer draws the popup's background image
// ("FXModulePopup.png") from the same values, so the drawn title band, rows and close mark lie
// exactly under the components. Only juce_core and juce_graphics are needed: no components.
//
// Geometry is given in a design space 1600 units wide and scaled by s = popup width / 1600. Each
// scaled length is rounded on its own to the nearest pixel, halves away from zero; the two gaps
// between the three row columns are whole pixels that do not scale. The popup covers the whole
// editor, whose aspect ratio is 1.6, so the design space is 1600 x 1000.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace PopupLayout
{
inline constexpr double designWidth = 1600.0;
inline constexpr double designHeight = 1000.0;

/** The scale used while the popup has no width yet. */
inline constexpr float fallbackScale = 0.6f;

/** No module has more than three rows. */
inline constexpr int maxRows = 3;

// Design units.
inline constexpr double closeX = 1350.4, closeY = 123.5, closeSize = 41.7;
inline constexpr double titleX = 560.9, titleY = 128.7, titleWidth = 478.1, titleHeight = 50.0;
inline constexpr double firstRowTop = 190.0, rowPitch = 63.0, rowHeight = 54.0;
inline constexpr double nameWidth = 216.0, controlWidth = 324.0, valueWidth = 216.0;

// Pixels, at every size.
inline constexpr int nameToControlGap = 10;
inline constexpr int controlToValueGap = 20;

// Font heights and the title's extra kerning, in design units (multiplied by s).
inline constexpr float titleFontHeight = 40.0f;
inline constexpr float titleKerning = 0.1f;
inline constexpr float rowFontHeight = 21.0f;

/** The area the artwork's panel covers, in design units: it holds the close mark, the title band
    and three rows with a margin, centred like the title and the rows. Everything outside it is
    the dimmed backdrop over the editor. */
inline const juce::Rectangle<float> panel{190.0f, 95.0f, 1220.0f, 330.0f};

/** s for a popup of this width: width / 1600, or the fallback while the width is below 1. */
inline float scaleFor (int popupWidth) noexcept
{
    return popupWidth < 1 ? fallbackScale : (float) popupWidth / (float) designWidth;
}

/** A design length in pixels at this width, rounded halves away from zero. Computed as
    length x width / 1600 in double precision, so that exact halves stay exact. */
inline int pixels (double designLength, int popupWidth) noexcept
{
    const double width = popupWidth < 1 ? (double) fallbackScale * designWidth : (double) popupWidth;
    return (int) std::lround (designLength * width / designWidth);
}

/** Every rectangle of the popup at one width, in pixels. */
struct Geometry
{
    int width = 0;
    float scale = fallbackScale;

    juce::Rectangle<int> closeButton;
    juce::Rectangle<int> title;

    int left = 0; // x of the name column, which centres the three columns (within a few pixels)
    int nameWidth = 0, controlWidth = 0, valueWidth = 0;
    int rowHeight = 0, firstRowTop = 0, rowPitch = 0;

    int rowTop (int row) const noexcept { return firstRowTop + row * rowPitch; }
    int controlX() const noexcept { return left + nameWidth + nameToControlGap; }
    int valueX() const noexcept { return left + nameWidth + controlWidth + controlToValueGap; }

    juce::Rectangle<int> nameColumn (int row) const noexcept { return {left, rowTop (row), nameWidth, rowHeight}; }
    juce::Rectangle<int> controlColumn (int row) const noexcept
    {
        return {controlX(), rowTop (row), controlWidth, rowHeight};
    }
    juce::Rectangle<int> valueColumn (int row) const noexcept
    {
        return {valueX(), rowTop (row), valueWidth, rowHeight};
    }

    /** The rows' whole area, from the first row's name to the last row's value. */
    juce::Rectangle<int> rowsArea (int numRows = maxRows) const noexcept
    {
        if (numRows < 1)
            return {};
        return nameColumn (0).getUnion (valueColumn (numRows - 1));
    }

    float titleFontHeightPixels() const noexcept { return titleFontHeight * scale; }
    float titleKerningFactor() const noexcept { return titleKerning * scale; }
    float rowFontHeightPixels() const noexcept { return rowFontHeight * scale; }
};

inline Geometry geometryFor (int popupWidth) noexcept
{
    Geometry g;
    g.width = popupWidth;
    g.scale = scaleFor (popupWidth);

    const auto px = [popupWidth] (double designLength) { return pixels (designLength, popupWidth); };

    g.closeButton = {px (closeX), px (closeY), px (closeSize), px (closeSize)};
    g.title = {px (titleX), px (titleY), px (titleWidth), px (titleHeight)};

    g.nameWidth = px (nameWidth);
    g.controlWidth = px (controlWidth);
    g.valueWidth = px (valueWidth);
    g.rowHeight = px (rowHeight);
    g.firstRowTop = px (firstRowTop);
    g.rowPitch = px (rowPitch);

    // Integer division truncating toward zero, like the editor's other centring.
    g.left = (popupWidth - g.controlWidth - g.nameWidth - g.valueWidth - controlToValueGap) / 2;
    return g;
}
} // namespace PopupLayout
