/*
 * Animates a small outline from an LFO phase and a mix. refresh copies the phase and requests a
 * repaint if the visible state changed; paint then rebuilds the outline through addShape, which
 * each concrete view supplies. Mix and phase are separate relaxed atomics, so no order between
 * their updates may be assumed.
 */
#include "ModulationVisualizers.h"

#include "editor/views/ViewDrawing.h"
#include "processor/PluginProcessor.h"

#include <cmath>

LfoVisualizer::~LfoVisualizer() { stopTimer(); }

void LfoVisualizer::setProcessor (const QLMorvaneBassBoosterAudioProcessor* processorToKeep) noexcept
{
    processor = processorToKeep;
}

void LfoVisualizer::setMix (float percent) noexcept
{
    mix.store (juce::jlimit (0.0f, 1.0f, view_drawing::fractionFromPercent (percent)), std::memory_order_relaxed);
}

void LfoVisualizer::setPhase (float radians) noexcept
{
    // A NaN would spread into the path's coordinates and, never being equal to itself, would make
    // refresh repaint on every call while not frozen.
    phase.store (std::isfinite (radians) ? radians : 0.0f, std::memory_order_relaxed);
}

void LfoVisualizer::timerCallback() { refresh(); }

bool LfoVisualizer::refresh()
{
    if (phaseSource != nullptr)
        setPhase (phaseSource->load (std::memory_order_relaxed));

    const float m = getMix();
    const int alpha = view_drawing::whiteForMix (m).getAlpha();
    const bool frozen = m < frozenBelowMix;
    const float p = getPhase();

    // The phase is ignored while frozen because the shapes do not use it then. Frozen is compared
    // separately from opacity, since crossing the limit changes the shape even where the rounded
    // alpha stays equal.
    if (alpha == shownAlpha && frozen == shownFrozen && hasModule() == shownModule && (frozen || p == shownPhase))
        return false;

    shownAlpha = alpha;
    shownFrozen = frozen;
    shownModule = hasModule();
    shownPhase = p;
    repaint();
    return true;
}

juce::Path LfoVisualizer::createShape() const
{
    juce::Path path;
    buildShape (path);
    return path;
}

void LfoVisualizer::buildShape (juce::Path& path) const
{
    path.clear();
    if (! hasModule())
        return;

    const auto area = view_drawing::plotArea (getWidth(), getHeight());
    const auto plotWidth = (float) area.getWidth();
    const auto plotHeight = (float) area.getHeight();
    const auto cx = (float) (area.getWidth() / 2 + 4);
    const auto cy = (float) (area.getHeight() / 2 + 4);
    addShape (path, plotWidth, plotHeight, cx, cy, getPhase(), getMix() < frozenBelowMix);
}

void LfoVisualizer::paint (juce::Graphics& g)
{
    if (! hasModule())
        return;

    buildShape (paintedShape);
    g.setColour (view_drawing::whiteForMix (getMix()));
    view_drawing::stroke (g, paintedShape, 1.0f);
}

void WobblerVisualizer::addShape (juce::Path& path, float plotWidth, float, float cx, float cy, float phaseRadians,
                                  bool frozen) const
{
    // An equilateral triangle without its base; the apex falls onto the base line at phase 0.
    const float side = 0.6f * plotWidth;
    const float halfHeight = std::sqrt (3.0f) / 4.0f * side;
    const float top = cy - halfHeight;
    const float bottom = cy + halfHeight;
    // At phase 0 the cosine puts the apex on the base line, at pi it is back at the top, and at pi
    // / 2 it sits at cy.
    const float apex = frozen ? top : top + (bottom - top) * (std::cos (phaseRadians) + 1.0f) / 2.0f;

    path.startNewSubPath (cx - side / 2.0f, bottom);
    path.lineTo (cx, apex);
    path.lineTo (cx + side / 2.0f, bottom);
}

void RumblerVisualizer::addShape (juce::Path& path, float plotWidth, float plotHeight, float cx, float,
                                  float phaseRadians, bool frozen) const
{
    // k runs from 0 to 1 and takes the diameter from 0.5 to 0.8 of the plot width. Frozen, k is
    // about 0.92, so a plot 100 wide gets a dome about 77.6 across.
    const float k = ((frozen ? std::sin (1.0f) : std::sin (phaseRadians)) + 1.0f) / 2.0f;
    const float diameter = 0.5f * plotWidth + (0.8f * plotWidth - 0.5f * plotWidth) * k;
    const float r = diameter / 2.0f;
    if (r <= 0.0f)
        return;

    // The upper half of a circle whose centre sits r above the plot's bottom edge.
    const float pi = juce::MathConstants<float>::pi;
    // JUCE measures these angles clockwise from the top, so the arc runs from the left side over
    // the top to the right.
    path.addCentredArc (cx, plotHeight + 4.0f - r, r, r, 0.0f, 1.5f * pi, 2.5f * pi, true);
}

void ShakerVisualizer::addShape (juce::Path& path, float plotWidth, float plotHeight, float cx, float cy,
                                 float phaseRadians, bool frozen) const
{
    const float halfHeight = 0.3f * plotHeight;
    const float swing = 0.4f * plotWidth;
    // The frozen value of 0.5 puts the middle corner at cx, folding the triangle into a vertical
    // line; 0 and 1 put it a full swing left or right.
    const float k = frozen ? 0.5f : (std::sin (phaseRadians) + 1.0f) / 2.0f;
    const float middleX = (cx - swing) + 2.0f * swing * k;

    path.startNewSubPath (cx, cy - halfHeight);
    path.lineTo (middleX, cy);
    path.lineTo (cx, cy + halfHeight);
    path.closeSubPath();
}
