#pragma once

#include <juce_graphics/juce_graphics.h>

/** The window's images as the process holds them. Each file is decoded once and shared by every
    instance through JUCE's image cache, which keeps an image while anyone holds it and for a few
    seconds after. A layer that is mostly transparent (the captions, a page's texts) is kept as the
    part of it that holds pixels, with its place in the full-size frame carried by the image's
    properties: drawn there, it gives the pixels the whole layer would at a quarter or less of its
    memory. */
namespace WindowImages
{
/** The image in a file, from the cache while the process holds it; invalid when unreadable. */
juce::Image loadShared (const juce::File& file);

/** Where an image's pixels lie in the frame it stands for. An image kept whole is its own frame. */
struct Placement
{
    int frameWidth = 0, frameHeight = 0;
    juce::Point<int> offset;
};
Placement placementOf (const juce::Image&);

/** The part of a layer that holds pixels, with a transparent margin, on a grid of `alignment`
    pixels (so that up to four halvings of it fall on the halvings of the whole layer); the image
    itself when that part is most of it or the image has no alpha. */
juce::Image trimmed (const juce::Image&);
inline constexpr int alignment = 16;

/** How many image files this process has decoded for the window so far. */
int getDecodeCount() noexcept;
} // namespace WindowImages
