/*
 * Keeps a stack of image layers flattened in one opaque composite and copies that to the screen.
 * paint() converts the area to physical pixels and asks getImageFor() for the composite, which
 * compares size and layers with those last drawn and redraws only the lower part, the top, or
 * nothing. Drawing a layer goes through drawStretched(), which keeps a halved copy of each so that
 * small size changes need no new reduction.
 */
#include "LayeredBackground.h"

#include "editor/WindowImages.h"

namespace
{
// Turns a null pointer into an invalid image that compares equal to an empty entry in drawnLayers,
// so a layer that stays absent does not count as a change.
const juce::Image& layerOrNone (const juce::Image* layer) noexcept
{
    static const juce::Image none;
    return layer != nullptr ? *layer : none;
}
} // namespace

void LayeredBackground::paint (juce::Graphics& g, const Layers& layers, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;

    // An area of 800 x 600 at scale 1.5 gets a composite of 1200 x 900, later drawn at a factor of
    // 1/1.5.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int pixelWidth = juce::roundToInt ((float) area.getWidth() * scale);
    const int pixelHeight = juce::roundToInt ((float) area.getHeight() * scale);
    // A non-empty area can still round to zero pixels at a small scale.
    if (pixelWidth <= 0 || pixelHeight <= 0)
    {
        g.fillAll (juce::Colours::black);
        return;
    }

    const auto& image = getImageFor (layers, pixelWidth, pixelHeight);
    if (pixelWidth == area.getWidth() && pixelHeight == area.getHeight())
    {
        g.drawImageAt (image, area.getX(), area.getY());
        return;
    }

    // Back from physical pixels to the context's units: the renderer's own transform then makes
    // this a one-to-one copy.
    g.drawImageTransformed (image, juce::AffineTransform::scale ((float) area.getWidth() / (float) pixelWidth,
                                                                 (float) area.getHeight() / (float) pixelHeight)
                                       .translated ((float) area.getX(), (float) area.getY()));
}

const juce::Image& LayeredBackground::getImageFor (const Layers& layers, int pixelWidth, int pixelHeight)
{
    pixelWidth = juce::jmax (1, pixelWidth);
    pixelHeight = juce::jmax (1, pixelHeight);

    bool lowerChanged = false;
    if (! composite.isValid() || composite.getWidth() != pixelWidth || composite.getHeight() != pixelHeight)
    {
        // Neither image is cleared on creation; renderLowerLayers() fills one with black and
        // renderTopLayer() copies it over the other.
        composite = juce::Image (juce::Image::RGB, pixelWidth, pixelHeight, false);
        lowerLayers = juce::Image (juce::Image::RGB, pixelWidth, pixelHeight, false);
        lowerChanged = true;
    }

    // Leaves out the last layer, which has its own check below. Images compare by shared pixel
    // data, not by content, so painting into a layer in place goes unnoticed here.
    for (size_t i = 0; i + 1 < layers.size(); ++i)
        lowerChanged = lowerChanged || drawnLayers[i] != layerOrNone (layers[i]);

    if (lowerChanged)
        renderLowerLayers (layers);

    // A change below also forces the top to be drawn again, because the composite starts as a copy
    // of the lower layers.
    if (lowerChanged || drawnLayers.back() != layerOrNone (layers.back()))
        renderTopLayer (layers.back());

    return composite;
}

// Reads the layer from drawnLayers, so the caller must store the current handle there first.
void LayeredBackground::drawStretched (juce::Graphics& g, size_t index, juce::Rectangle<int> area)
{
    const auto& layer = drawnLayers[index];
    if (! layer.isValid())
        return;

    // A resize step keeps the halvings it needs, as long as it needs as many.
    auto& reduced = reducedLayers[index];
    const auto placement = WindowImages::placementOf (layer);
    const int halvings = halvingsFor (placement.frameWidth, placement.frameHeight, area.getWidth(), area.getHeight());
    if (reduced.source != layer || reduced.halvings != halvings)
    {
        // Lets go of the old reduction before the new one is built, so both need not be held in
        // memory at once.
        reduced.image = {};
        reduced.image = halve (layer, halvings);
        reduced.source = layer;
        reduced.halvings = halvings;
        reductionCount += halvings;
    }

    // The whole frame stretched over the area, the layer's pixels at their place in it (a layer
    // kept whole is its own frame at no offset: the plain stretch).
    float frameWidth = (float) placement.frameWidth, frameHeight = (float) placement.frameHeight;
    float offsetX = (float) placement.offset.x, offsetY = (float) placement.offset.y;
    // Follows the rounding in halve(): a frame width of 1001 becomes 501, then 251. The offset is
    // not rounded, since pixel positions scale by exactly one half: 101 becomes 50.5.
    for (int i = 0; i < halvings; ++i)
    {
        frameWidth = std::ceil (frameWidth / 2.0f);
        frameHeight = std::ceil (frameHeight / 2.0f);
        offsetX /= 2.0f;
        offsetY /= 2.0f;
    }
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // The order matters: the offset is in reduced frame pixels, so it is applied before the scale
    // to the area, and the area's own position comes last.
    g.drawImageTransformed (reduced.image,
                            juce::AffineTransform::translation (offsetX, offsetY)
                                .scaled ((float) area.getWidth() / frameWidth, (float) area.getHeight() / frameHeight)
                                .translated ((float) area.getX(), (float) area.getY()));
}

void LayeredBackground::renderLowerLayers (const Layers& layers)
{
    ++lowerRenderCount;
    juce::Graphics g (lowerLayers);
    g.fillAll (juce::Colours::black);
    for (size_t i = 0; i + 1 < layers.size(); ++i)
    {
        drawnLayers[i] = layerOrNone (layers[i]);
        drawStretched (g, i, lowerLayers.getBounds());
    }
}

void LayeredBackground::renderTopLayer (const juce::Image* top)
{
    ++renderCount;
    juce::Graphics g (composite);
    // Covers the whole composite, which also removes the previous top layer.
    g.drawImageAt (lowerLayers, 0, 0);
    drawnLayers.back() = layerOrNone (top);
    drawStretched (g, drawnLayers.size() - 1, composite.getBounds());
}

// Both sides must still reach the target after another halving. A 4000 x 2000 frame for 900 x 500
// goes to 2000 x 1000, then 1000 x 500, and stops at 2 because 500 is below 900. Target sizes must
// be at least 1: with both at 0 the test would hold forever.
int LayeredBackground::halvingsFor (int frameWidth, int frameHeight, int pixelWidth, int pixelHeight) noexcept
{
    int halvings = 0;
    for (int w = frameWidth, h = frameHeight; w / 2 >= pixelWidth && h / 2 >= pixelHeight;
         w = (w + 1) / 2, h = (h + 1) / 2)
        ++halvings;
    return halvings;
}

// With 0 halvings the result shares its pixels with the layer. Odd sizes round up, 5 to 3, so the
// last row or column is kept, and the cleared ARGB image preserves transparency.
juce::Image LayeredBackground::halve (const juce::Image& layer, int halvings)
{
    auto source = layer;
    for (int i = 0; i < halvings; ++i)
    {
        // At exactly half scale the bilinear filter samples between each 2 x 2 block: its mean.
        juce::Image half (juce::Image::ARGB, (source.getWidth() + 1) / 2, (source.getHeight() + 1) / 2, true);
        juce::Graphics g (half);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImageTransformed (source, juce::AffineTransform::scale (0.5f));
        source = half;
    }
    return source;
}

// Uses the same steps as drawStretched() but neither reads nor fills the kept reductions, and does
// not add to reductionCount.
juce::Image LayeredBackground::reducedFor (const juce::Image& layer, int pixelWidth, int pixelHeight)
{
    const auto placement = WindowImages::placementOf (layer);
    return halve (layer, halvingsFor (placement.frameWidth, placement.frameHeight, pixelWidth, pixelHeight));
}
