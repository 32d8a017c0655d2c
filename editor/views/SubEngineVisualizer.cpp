/*
 * Samples the shown module's output into 32 points and draws them as a ring of two open half
 * paths. A periodic caller drives refresh(), which reads the points, decides whether the picture
 * is stale and, if so, rebuilds the paths and asks for a repaint. The dirty flag links the steps:
 * setModule() and resized() set it, and rebuildPaths() clears it once the paths match the points.
 * paint() only strokes what was built last, so a new size shows in the ring after the next
 * refresh.
 */
#include "SubEngineVisualizer.h"

#include "editor/views/ViewDrawing.h"
#include "processor/PluginProcessor.h"

void SubEngineVisualizer::setModule (const SubEngineModule* moduleToShow) noexcept
{
    module = moduleToShow;
    dirty = true;
}

// Returns true when a repaint was requested. With no module or processor the points keep their
// last values, and only the mix or the dirty flag can then cause a redraw.
bool SubEngineVisualizer::refresh()
{
    if (module != nullptr && processor != nullptr)
        scope_points::read ([this] (float* d, int n) { module->getScopeSamples (d, n); }, oversamplingFactor(), scratch,
                            currentPoints);

    const float m = getMix();
    // Compared with the mix last acted on, not the one of the previous call, so a slow drift adds
    // up until it passes 0.001. lastMix starts at -1, outside the mix range, which makes the first
    // call draw.
    if (std::abs (m - lastMix) > 0.001f)
    {
        lastMix = m;
        dirty = true;
    }
    else if (! dirty && ! scope_points::moved (currentPoints, previousPoints))
    {
        return false;
    }

    rebuildPaths();
    repaint();
    return true;
}

// Positive and negative samples both swell outward, to at most 1.4 times the base radius: with a
// base of 50, a value of -0.5 gives 50 + 20 * 0.5 = 60.
juce::Point<float> SubEngineVisualizer::ringPoint (float value, float angle) const noexcept
{
    const float r = baseRadius + 0.4f * baseRadius * std::abs (juce::jlimit (-1.0f, 1.0f, value));
    const juce::Point<float> p (cx + std::cos (angle) * r, cy + std::sin (angle) * r);
    // A NaN sample passes through jlimit, so it is caught here and placed on the resting ring; one
    // bad coordinate would otherwise spoil the whole path.
    if (std::isfinite (p.x) && std::isfinite (p.y))
        return p;
    return {cx + std::cos (angle) * baseRadius, cy + std::sin (angle) * baseRadius};
}

void SubEngineVisualizer::rebuildPaths()
{
    // Without a usable size the dirty flag stays set, so the paths are built on a refresh after
    // the first real resize.
    if (baseRadius <= 0.0f)
        return;

    const float halfPi = juce::MathConstants<float>::halfPi;
    const float step = juce::MathConstants<float>::pi / 32.0f;

    // Both halves start at the bottom (y grows downward) and climb to just short of the top.
    leftHalf.clear();
    rightHalf.clear();
    for (int i = 0; i < 32; ++i)
    {
        const auto left = ringPoint (currentPoints[(size_t) i], halfPi + (float) i * step);
        // The right half reads the points backwards: point 0 is at the bottom left and point 31 at
        // the bottom right.
        const auto right = ringPoint (currentPoints[(size_t) (31 - i)], halfPi - (float) i * step);
        if (i == 0)
        {
            leftHalf.startNewSubPath (left);
            rightHalf.startNewSubPath (right);
        }
        else
        {
            leftHalf.lineTo (left);
            rightHalf.lineTo (right);
        }
    }

    // The copy is taken only when paths are built, so movement is measured against what is drawn
    // and small steps cannot creep by unnoticed.
    previousPoints = currentPoints;
    dirty = false;
}

void SubEngineVisualizer::resized()
{
    const auto plotArea = view_drawing::plotArea (getWidth(), getHeight());
    const int w = plotArea.getWidth();
    const int h = plotArea.getHeight();
    // The 4 puts back the plot area's margin: a 208 x 108 view has a 200 x 100 plot, centre (104,
    // 54) and base radius 20.
    cx = (float) (w / 2 + 4);
    cy = (float) (h / 2 + 4);
    baseRadius = 0.2f * (float) juce::jmin (w, h);
    dirty = true;
}

void SubEngineVisualizer::paint (juce::Graphics& g)
{
    const float m = getMix();
    // At practically zero mix a plain half-opaque circle replaces the ring, whatever the signal
    // does.
    if (m < 0.0001f)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 128));
        g.drawEllipse (cx - baseRadius, cy - baseRadius, 2.0f * baseRadius, 2.0f * baseRadius, 1.0f);
        return;
    }

    g.setColour (view_drawing::whiteForMix (m));
    view_drawing::stroke (g, leftHalf, 1.5f);
    view_drawing::stroke (g, rightHalf, 1.5f);
}
