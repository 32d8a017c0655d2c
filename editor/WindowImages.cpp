/*
 * Loads the window's images through JUCE's shared cache and cuts mostly transparent layers down to
 * the part that holds pixels. On a cache miss loadShared decodes the file, passes it through
 * trimmed and caches the result. trimmed stores the full frame size and the offset in the new
 * image's properties, and placementOf reads them back for whoever draws it.
 */
#include "WindowImages.h"

#include <atomic>
#include <cstring>

namespace
{
// trimmed sets all four together, and placementOf takes the presence of frameWidth as proof of the
// rest.
const juce::Identifier frameWidthId{"frameWidth"}, frameHeightId{"frameHeight"}, offsetXId{"offsetX"},
    offsetYId{"offsetY"};

std::atomic<int> decodeCount{0};

/** The smallest rectangle that holds every pixel with any alpha; empty when there is none. */
juce::Rectangle<int> opaquePart (const juce::Image::BitmapData& pixels)
{
    // The bounds start inside out, so the first pixel found replaces them, and a right edge still
    // at -1 means that none was found. Pixels are read as PixelARGB, so the image must be ARGB;
    // trimmed checks that first.
    int left = pixels.width, right = -1, top = pixels.height, bottom = -1;
    for (int y = 0; y < pixels.height; ++y)
    {
        const auto* line = pixels.getLinePointer (y);
        int first = -1, last = -1;
        for (int x = 0; x < pixels.width; ++x)
            if (reinterpret_cast<const juce::PixelARGB*> (line + x * pixels.pixelStride)->getAlpha() != 0)
            {
                first = first < 0 ? x : first;
                last = x;
            }
        if (first < 0)
            continue;
        left = juce::jmin (left, first);
        right = juce::jmax (right, last);
        top = juce::jmin (top, y);
        bottom = y;
    }
    // right and bottom are the last pixels found, while the rectangle's edges are exclusive:
    // columns 40 to 99 give 40 and 100.
    return right < 0 ? juce::Rectangle<int>()
                     : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
}

// With a grid of 16, 37 goes down to 32 and up to 48, while 32 stays 32 both ways.
int alignDown (int value) noexcept { return value / WindowImages::alignment * WindowImages::alignment; }
int alignUp (int value) noexcept { return alignDown (value + WindowImages::alignment - 1); }
} // namespace

namespace WindowImages
{
juce::Image trimmed (const juce::Image& image)
{
    if (! image.isValid() || image.getFormat() != juce::Image::ARGB)
        return image;

    // With the margin, columns 40 to 100 become 16 to 128. A fully transparent layer ends up as a
    // corner of at most 16 x 16, so the result is still a valid image.
    juce::Rectangle<int> part;
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        part = opaquePart (pixels);
    }
    // A transparent margin of one grid step: bilinear filtering at the part's edges then reads the
    // same transparent pixels the whole layer has there.
    part = juce::Rectangle<int>::leftTopRightBottom (
               alignDown (part.getX() - alignment), alignDown (part.getY() - alignment),
               alignUp (part.getRight() + alignment), alignUp (part.getBottom() + alignment))
               .getIntersection (image.getBounds());
    if (part.isEmpty())
        part = {0, 0, juce::jmin (alignment, image.getWidth()), juce::jmin (alignment, image.getHeight())};
    // Cropping has to save at least a quarter of the pixels. In a 1000 x 1000 layer, a part of 800
    // x 928 is cut out, but 800 x 960 returns the whole image. The products are 64-bit so large
    // images do not overflow.
    if ((juce::int64) part.getWidth() * part.getHeight() * 4 > (juce::int64) image.getWidth() * image.getHeight() * 3)
        return image;

    // Left uncleared because the copy below writes every row in full. It goes row by row since the
    // two images can have different line strides.
    juce::Image kept (juce::Image::ARGB, part.getWidth(), part.getHeight(), false);
    {
        const juce::Image::BitmapData from (image, part.getX(), part.getY(), part.getWidth(), part.getHeight());
        const juce::Image::BitmapData to (kept, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < part.getHeight(); ++y)
            std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) (part.getWidth() * from.pixelStride));
    }

    // Properties belong to the shared pixel data, so every handle to this image, including one
    // from the cache, carries its placement.
    auto& properties = *kept.getProperties();
    properties.set (frameWidthId, image.getWidth());
    properties.set (frameHeightId, image.getHeight());
    properties.set (offsetXId, part.getX());
    properties.set (offsetYId, part.getY());
    return kept;
}

Placement placementOf (const juce::Image& image)
{
    Placement placement{image.getWidth(), image.getHeight(), {}};
    if (const auto* properties = image.isValid() ? image.getProperties() : nullptr;
        properties != nullptr && properties->contains (frameWidthId))
    {
        placement.frameWidth = (*properties)[frameWidthId];
        placement.frameHeight = (*properties)[frameHeightId];
        placement.offset = {(int) (*properties)[offsetXId], (int) (*properties)[offsetYId]};
    }
    return placement;
}

juce::Image loadShared (const juce::File& file)
{
    // Keyed apart from ImageCache::getFromFile, which holds the whole decoded file.
    const auto key = ("window image " + file.getFullPathName()).hashCode64();
    // The key holds only the path, so a file changed on disk is not read again while its image is
    // cached. A missing file caches nothing and is looked for again on the next call.
    auto image = juce::ImageCache::getFromHashCode (key);
    if (image.isNull() && file.existsAsFile())
    {
        ++decodeCount;
        image = trimmed (juce::ImageFileFormat::loadFrom (file));
        juce::ImageCache::addImageToCache (image, key);
    }
    return image;
}

int getDecodeCount() noexcept { return decodeCount.load(); }
} // namespace WindowImages
