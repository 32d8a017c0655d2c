#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

/** What the module views share: white line drawings whose opacity follows the module's mix. */
namespace view_drawing
{
/** Half opaque at mix 0, opaque at mix 1. */
inline juce::Colour whiteForMix (float mix) noexcept
{
    const float m = std::isfinite (mix) ? mix : 0.0f;
    return juce::Colours::white.withAlpha (
        (juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((0.5f * m + 0.5f) * 255.0f)));
}

/** A percentage from the parameter state as the 0..1 fraction a view keeps. */
inline float fractionFromPercent (float percent) noexcept { return std::isfinite (percent) ? percent / 100.0f : 0.0f; }

/** The area a module view draws in: its bounds less 4 pixels on every side, empty in a direction
    of 8 pixels or less. */
inline juce::Rectangle<int> plotArea (int width, int height) noexcept
{
    return {4, 4, juce::jmax (0, width - 8), juce::jmax (0, height - 8)};
}

/** Strokes a line drawing: mitred joints, butt ends. */
inline void stroke (juce::Graphics& g, const juce::Path& path, float thickness)
{
    g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace view_drawing
