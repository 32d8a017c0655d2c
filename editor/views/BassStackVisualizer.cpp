/*
 * Turns the module's scope samples into line traces and strokes them. refresh() copies the rings
 * into currentPoints, decides whether the picture would differ from the last one built, and only
 * then rebuilds the paths and asks for a repaint. paint() never reads the rings; it strokes the
 * stored paths. The dirty flag links the steps: a new module or size raises it, and only a
 * completed rebuild lowers it.
 */
#include "BassStackVisualizer.h"

#include "editor/views/ViewDrawing.h"
#include "processor/PluginProcessor.h"

void BassStackVisualizer::setModule (const BassStackModule* moduleToShow) noexcept
{
    // The pointer is kept, not owned, so the module must outlive its use here. Null is allowed and
    // makes paint() draw flat lines.
    module = moduleToShow;
    dirty = true;
}

// Does not raise dirty: refresh() notices the change by comparing with lastMode. Relaxed order is
// enough because no other data is published with this number.
void BassStackVisualizer::setLayerMode (int mode) noexcept { layerMode.store (mode, std::memory_order_relaxed); }

bool BassStackVisualizer::isLayerShown (int layer, int mode) noexcept
{
    switch (layer)
    {
        case 0: return true;
        case 1: return mode == 0 || mode == 2;
        case 2: return mode == 1 || mode == 2;
        default: return false;
    }
}

void BassStackVisualizer::readRings() noexcept
{
    if (module == nullptr || processor == nullptr)
        return;

    const int factor = oversamplingFactor();
    scope_points::read ([this] (float* d, int n) { module->getScopeInput (d, n); }, factor, scratch, currentPoints[0]);
    scope_points::read ([this] (float* d, int n) { module->getScopeOctaveDown1 (d, n); }, factor, scratch,
                        currentPoints[1]);
    scope_points::read ([this] (float* d, int n) { module->getScopeOctaveDown2 (d, n); }, factor, scratch,
                        currentPoints[2]);
}

bool BassStackVisualizer::refresh()
{
    readRings();

    const int mode = getLayerMode();
    const float m = getMix();
    // lastMix moves only when the threshold is passed, so slow drift adds up: from 0.5, a mix of
    // 0.5005 is ignored, but 0.5011 then redraws.
    if (mode != lastMode || std::abs (m - lastMix) > 0.001f)
    {
        lastMode = mode;
        lastMix = m;
        dirty = true;
    }
    else if (! dirty)
    {
        // previousPoints holds the points last drawn, not those of the last tick, so small
        // movements add up too. Hidden layers are compared as well.
        bool anyMoved = false;
        for (int layer = 0; layer < numLayers; ++layer)
            anyMoved = anyMoved || scope_points::moved (currentPoints[(size_t) layer], previousPoints[(size_t) layer]);
        if (! anyMoved)
            return false;
    }

    rebuildPaths();
    repaint();
    return true;
}

float BassStackVisualizer::baseline (int layer, juce::Rectangle<int> area) noexcept
{
    const auto y = (float) area.getY();
    const auto h = (float) area.getHeight();
    // Baselines lie at a quarter, half and three quarters: top 4 and height 40 give 14, 24 and 34.
    if (layer == 0)
        return y + 0.25f * h;
    if (layer == 1)
        return y + (float) (area.getHeight() / 2);
    return y + 0.75f * h;
}

void BassStackVisualizer::rebuildPaths()
{
    // Returns with dirty still set, so the paths are built once the view has a size.
    if (plotArea.getWidth() < 1 || plotArea.getHeight() < 1)
        return;

    const auto x = (float) plotArea.getX();
    const auto w = (float) plotArea.getWidth();
    const auto h = (float) plotArea.getHeight();

    for (int layer = 0; layer < numLayers; ++layer)
    {
        auto& path = paths[(size_t) layer];
        const float base = baseline (layer, plotArea);
        path.clear();
        for (int i = 0; i < scope_points::numPoints; ++i)
        {
            const float v = juce::jlimit (-1.0f, 1.0f, currentPoints[(size_t) layer][(size_t) i]);
            // Full scale swings 15% of the height, 6 pixels at height 40. Dividing by numPoints
            // ends the trace one step short of the right edge.
            const juce::Point<float> p (x + (float) i / (float) scope_points::numPoints * w, base - h * 0.15f * v);
            if (i == 0)
                path.startNewSubPath (p);
            else
                path.lineTo (p);
        }
    }

    previousPoints = currentPoints;
    dirty = false;
}

void BassStackVisualizer::resized()
{
    plotArea = view_drawing::plotArea (getWidth(), getHeight());
    // The paths hold absolute coordinates, so they no longer fit after a size change.
    dirty = true;
}

void BassStackVisualizer::paint (juce::Graphics& g)
{
    const int mode = getLayerMode();
    const float m = getMix();

    if (module == nullptr || m < 0.0001f)
    {
        // Flat lines at the shown layers' baselines: grey without a module, white at mix 0.
        const auto area = view_drawing::plotArea (getWidth(), getHeight());
        const auto right = (float) area.getRight();
        g.setColour (module == nullptr ? juce::Colour (0xff808080).withAlpha ((juce::uint8) 128)
                                       : juce::Colours::white.withAlpha ((juce::uint8) 128));
        for (int layer = 0; layer < numLayers; ++layer)
            if (isLayerShown (layer, mode))
            {
                const float y = baseline (layer, area);
                g.drawLine (4.0f, y, right, y, 1.0f);
            }
        return;
    }

    g.setColour (view_drawing::whiteForMix (m));
    for (int layer = 0; layer < numLayers; ++layer)
        if (isLayerShown (layer, mode))
            view_drawing::stroke (g, paths[(size_t) layer], 1.5f);
}
