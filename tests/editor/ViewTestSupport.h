#pragma once

// Rendering a view headless and reading its pixels and paths.

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace view_testing
{
/** Names each case of a parameterised suite by its `name` field. */
template <typename Case>
std::string caseName (const ::testing::TestParamInfo<Case>& testCase)
{
    return testCase.param.name;
}

/** The component painted into an image: transparent, or over opaque black. */
inline juce::Image render (juce::Component& component, bool overBlack = false)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()),
                       true);
    juce::Graphics g (image);
    if (overBlack)
        g.fillAll (juce::Colours::black);
    component.paintEntireComponent (g, true);
    return image;
}

/** The largest alpha in the square of the given radius around a pixel. */
inline int maxAlphaAround (const juce::Image& image, int x, int y, int radius = 1)
{
    int best = 0;
    for (int yy = y - radius; yy <= y + radius; ++yy)
        for (int xx = x - radius; xx <= x + radius; ++xx)
            if (juce::isPositiveAndBelow (xx, image.getWidth()) && juce::isPositiveAndBelow (yy, image.getHeight()))
                best = juce::jmax (best, (int) image.getPixelAt (xx, yy).getAlpha());
    return best;
}

/** The largest alpha along a row, between two columns. */
inline int maxAlphaInRow (const juce::Image& image, int y, int fromX, int toX)
{
    int best = 0;
    for (int x = fromX; x <= toX; ++x)
        best = juce::jmax (best, (int) image.getPixelAt (x, y).getAlpha());
    return best;
}

/** True when no pixel of the image has any opacity. */
inline bool isBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        if (maxAlphaInRow (image, y, 0, image.getWidth() - 1) > 0)
            return false;
    return true;
}

/** The end points of a path's segments in drawing order (curves flattened to their end points). */
inline std::vector<juce::Point<float>> pathPoints (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    juce::Path::Iterator it (path);
    while (it.next())
    {
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath:
            case juce::Path::Iterator::lineTo: points.emplace_back (it.x1, it.y1); break;
            case juce::Path::Iterator::quadraticTo: points.emplace_back (it.x2, it.y2); break;
            case juce::Path::Iterator::cubicTo: points.emplace_back (it.x3, it.y3); break;
            case juce::Path::Iterator::closePath: break;
        }
    }
    return points;
}
} // namespace view_testing
