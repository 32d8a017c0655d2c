#include "LayeredBackground.h"

namespace
{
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

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int pixelWidth = juce::roundToInt ((float) area.getWidth() * scale);
    const int pixelHeight = juce::roundToInt ((float) area.getHeight() * scale);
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
        composite = juce::Image (juce::Image::RGB, pixelWidth, pixelHeight, false);
        lowerLayers = juce::Image (juce::Image::RGB, pixelWidth, pixelHeight, false);
        lowerChanged = true;
    }

    for (size_t i = 0; i + 1 < layers.size(); ++i)
        lowerChanged = lowerChanged || drawnLayers[i] != layerOrNone (layers[i]);

    if (lowerChanged)
        renderLowerLayers (layers);

    if (lowerChanged || drawnLayers.back() != layerOrNone (layers.back()))
        renderTopLayer (layers.back());

    return composite;
}

void LayeredBackground::drawStretched (juce::Graphics& g, const juce::Image& layer, juce::Rectangle<int> area)
{
    if (! layer.isValid())
        return;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (reducedFor (layer, area.getWidth(), area.getHeight()), area.toFloat(),
                 juce::RectanglePlacement::stretchToFit, false);
}

void LayeredBackground::renderLowerLayers (const Layers& layers)
{
    ++lowerRenderCount;
    juce::Graphics g (lowerLayers);
    g.fillAll (juce::Colours::black);
    for (size_t i = 0; i + 1 < layers.size(); ++i)
    {
        drawnLayers[i] = layerOrNone (layers[i]);
        drawStretched (g, drawnLayers[i], lowerLayers.getBounds());
    }
}

void LayeredBackground::renderTopLayer (const juce::Image* top)
{
    ++renderCount;
    juce::Graphics g (composite);
    g.drawImageAt (lowerLayers, 0, 0);
    drawnLayers.back() = layerOrNone (top);
    drawStretched (g, drawnLayers.back(), composite.getBounds());
}

juce::Image LayeredBackground::reducedFor (const juce::Image& layer, int pixelWidth, int pixelHeight)
{
    auto source = layer;
    while (source.getWidth() / 2 >= pixelWidth && source.getHeight() / 2 >= pixelHeight)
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
