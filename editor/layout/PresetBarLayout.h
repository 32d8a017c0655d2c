#pragma once

// Where the preset bar's controls sit, as data. The bar's layout pass places its hit areas from
// this grid and the artwork draws the icons and the dark name field from the same grid, so what
// the user sees and what the user clicks cannot drift apart. Only juce_core and juce_graphics
// are needed: no processor, no components.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <array>

namespace PresetBarLayout
{
// The grid, stretched over the bar: sx = bar width / 660, sy = bar height / 50.
inline constexpr float gridWidth = 660.0f;
inline constexpr float gridHeight = 50.0f;

/** The five places of the bar, left to right. */
enum class Control
{
    menu,       // opens the menu; a burger icon
    save,       // opens the save dialog; a save icon
    presetName, // the preset list, showing the current preset's name over a dark field
    previous,   // the previous preset; an arrow pointing left
    next        // the next preset; an arrow pointing right
};

inline constexpr int numControls = 5;

/** A control and its rectangle in grid units. */
struct Cell
{
    Control control;
    juce::Rectangle<float> area;
};

inline juce::Rectangle<float> areaOf (Control control) noexcept
{
    switch (control)
    {
        case Control::menu: return {0.0f, 0.0f, 50.0f, 50.0f};
        case Control::save: return {50.0f, 0.0f, 50.0f, 50.0f};
        case Control::presetName: return {100.0f, 0.0f, 400.0f, 50.0f};
        case Control::previous: return {540.0f, 0.0f, 50.0f, 50.0f};
        case Control::next: return {610.0f, 0.0f, 50.0f, 50.0f};
    }
    return {};
}

/** Every place, left to right. */
inline std::array<Cell, numControls> cells() noexcept
{
    return {{{Control::menu, areaOf (Control::menu)},
             {Control::save, areaOf (Control::save)},
             {Control::presetName, areaOf (Control::presetName)},
             {Control::previous, areaOf (Control::previous)},
             {Control::next, areaOf (Control::next)}}};
}

/** Pixel bounds of a control in a bar of the given pixel size: x, y, width and height are each
    scaled and rounded on their own. */
inline juce::Rectangle<int> place (Control control, int barWidth, int barHeight) noexcept
{
    const auto area = areaOf (control);
    const float sx = (float) barWidth / gridWidth;
    const float sy = (float) barHeight / gridHeight;
    return {juce::roundToInt (area.getX() * sx), juce::roundToInt (area.getY() * sy),
            juce::roundToInt (area.getWidth() * sx), juce::roundToInt (area.getHeight() * sy)};
}

/** A control's rectangle inside any area that stands for the whole bar, unrounded: where the
    artwork draws it when the bar's area is given in the editor's design units. */
inline juce::Rectangle<float> mapInto (Control control, juce::Rectangle<float> barArea) noexcept
{
    const auto area = areaOf (control);
    const float sx = barArea.getWidth() / gridWidth;
    const float sy = barArea.getHeight() / gridHeight;
    return {barArea.getX() + area.getX() * sx, barArea.getY() + area.getY() * sy, area.getWidth() * sx,
            area.getHeight() * sy};
}

// The preset name is drawn in white, left-justified and vertically centred, 5 pixels in from
// both ends of the name field, at a height of 12 pixels times the editor's drawing scale
// (editor width / 960). The field itself draws nothing: the artwork provides it.
inline constexpr int nameTextInset = 5;
inline constexpr float nameFontHeight = 12.0f;
inline constexpr juce::uint32 nameTextColour = 0xffffffff;

/** The name text's area inside a name field of the given pixel size, relative to the field. */
inline juce::Rectangle<int> nameTextArea (int fieldWidth, int fieldHeight) noexcept
{
    return {nameTextInset, 0, juce::jmax (0, fieldWidth - 2 * nameTextInset), fieldHeight};
}
} // namespace PresetBarLayout
