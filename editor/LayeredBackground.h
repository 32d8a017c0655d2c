#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The window's background: opaque black with image layers on top, each stretched over the whole
    area, in order. Resampling full-size layers on every paint costs far more than the views
    drawn over them, so the layers are drawn once into one opaque image at the physical pixel size
    of the context (sharp on a HiDPI display), and painting blits that image unscaled. The image
    is drawn again only when the pixel size or one of the layers changes. The lower layers are
    kept in an image of their own, so that a change of the top layer alone (another page) draws
    only that layer again.

    A layer more than twice the size of the image is first halved (2 x 2 averages) until one more
    halving would make it smaller than the image: a plain bilinear stretch by more than 2 skips
    source pixels and breaks up thin drawn text. At a ratio of 2 or less the result is the plain
    stretch. A layer kept as the part of its frame that holds pixels (WindowImages) is drawn at
    its place in the frame, the frame stretched over the area. */
class LayeredBackground
{
public:
    static constexpr int maxLayers = 5;
    /** The layers from the bottom up; a null pointer or an invalid image is skipped. */
    using Layers = std::array<const juce::Image*, maxLayers>;

    /** Fills the area with the layers, drawing the composite first when something changed. */
    void paint (juce::Graphics&, const Layers&, juce::Rectangle<int> area);

    /** The composite for the layers at a pixel size; drawn now only when something changed. */
    const juce::Image& getImageFor (const Layers&, int pixelWidth, int pixelHeight);

    /** The composite last drawn (invalid before the first paint). */
    const juce::Image& getImage() const noexcept { return composite; }
    /** How many times the composite was drawn: a steady window draws it once. */
    int getRenderCount() const noexcept { return renderCount; }
    /** How many times the layers below the top one were drawn. */
    int getLowerLayersRenderCount() const noexcept { return lowerRenderCount; }
    /** How many halvings of layers were made in all. */
    int getReductionCount() const noexcept { return reductionCount; }

    /** A layer reduced by halvings for stretching its frame to a pixel size, as the composite
        uses it. */
    static juce::Image reducedFor (const juce::Image& layer, int pixelWidth, int pixelHeight);

private:
    static int halvingsFor (int frameWidth, int frameHeight, int pixelWidth, int pixelHeight) noexcept;
    static juce::Image halve (const juce::Image& layer, int halvings);
    /** Draws drawnLayers[index] stretched over the area, from its kept reduction. */
    void drawStretched (juce::Graphics&, size_t index, juce::Rectangle<int> area);
    void renderLowerLayers (const Layers&);
    void renderTopLayer (const juce::Image* top);

    juce::Image composite, lowerLayers;
    // Handles of the layers drawn into the composite: an image replaced by another (a new page,
    // images loaded again) compares unequal, and keeping them stops a freed image's address
    // from being reused by a new one.
    std::array<juce::Image, maxLayers> drawnLayers;
    // Each layer as last reduced, kept while the layer and the number of halvings stay.
    struct Reduced
    {
        juce::Image source, image;
        int halvings = -1;
    };
    std::array<Reduced, maxLayers> reducedLayers;
    int renderCount = 0, lowerRenderCount = 0, reductionCount = 0;
};
