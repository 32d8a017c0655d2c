#pragma once

// Reading the drawn artwork in tests: where the build writes it, and what a person would call
// "drawn" at a place of an image.

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace ArtworkTestSupport
{
/** The images the editor and the module popup load, by file name. */
inline juce::StringArray artworkNames()
{
    juce::StringArray names{"Morvane Skin.png",
                            "Morvane ZR Text Base.png",
                            "Morvane ZR Text Main 2 FX.png",
                            "Morvane Global Controls Text.png",
                            "Arrow Right.png",
                            "FXModulePopup.png"};
    for (int n = 1; n <= 7; ++n)
        names.add ("Morvane ZR 3D Page " + juce::String (n) + ".png");
    return names;
}

/** The folder the artwork program writes into. */
inline juce::File artworkFolder() { return juce::File (MORVANE_ARTWORK_DIR); }

/** An image as written by the artwork program, read without the image cache. */
inline juce::Image loadArtwork (const juce::String& name)
{
    return juce::ImageFileFormat::loadFrom (artworkFolder().getChildFile (name));
}

inline float luminance (juce::Colour c) noexcept
{
    return 0.2126f * c.getFloatRed() + 0.7152f * c.getFloatGreen() + 0.0722f * c.getFloatBlue();
}

/** A point at an angle of JUCE's rotary convention: 0 straight up, growing clockwise. */
inline juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle) noexcept
{
    return {centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle)};
}

inline juce::Colour pixelAt (const juce::Image& image, juce::Point<float> p)
{
    return image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y));
}

/** How many of the samples on a knob's sweep stand out from the face just outside the ring: a
    ring is drawn there when nearly all of them do. The samples keep a pixel and a half clear of
    the sweep's ends, where a smoothed edge may blend with the face. */
struct RingSamples
{
    int standingOut = 0, total = 0;
};

inline RingSamples sampleRing (const juce::Image& image, juce::Point<float> centre, float ringRadius,
                               float outsideRadius, float startAngle, float endAngle)
{
    RingSamples samples;
    constexpr int count = 36;
    const auto clear = 1.5f / ringRadius;
    startAngle += clear;
    endAngle -= clear;
    for (int i = 0; i < count; ++i)
    {
        const auto angle = startAngle + (endAngle - startAngle) * (float) i / (float) (count - 1);
        const auto ring = luminance (pixelAt (image, onCircle (centre, ringRadius, angle)));
        const auto face = luminance (pixelAt (image, onCircle (centre, outsideRadius, angle)));
        ++samples.total;
        if (std::abs (ring - face) > 0.05f)
            ++samples.standingOut;
    }
    return samples;
}

/** The share of pixels in an area whose alpha is at least the given value. */
inline float coverage (const juce::Image& image, juce::Rectangle<int> area, juce::uint8 minimumAlpha = 128)
{
    area = area.getIntersection (image.getBounds());
    if (area.isEmpty())
        return 0.0f;

    const juce::Image::BitmapData pixels (image, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    int covered = 0;
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            if (pixels.getPixelColour (x, y).getAlpha() >= minimumAlpha)
                ++covered;
    return (float) covered / (float) (area.getWidth() * area.getHeight());
}
} // namespace ArtworkTestSupport
