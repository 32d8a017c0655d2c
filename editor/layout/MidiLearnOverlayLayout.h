#pragma once

// Where the MIDI-learn overlay's panel and button sit, as data: the overlay draws and places
// them from here, and the host check clicks its button from here. Only juce_graphics is needed.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

namespace MidiLearnOverlayLayout
{
/** The panel near the top of an overlay of the given size. Products in float and every
    conversion truncating, as the panel was designed. */
inline juce::Rectangle<int> panelBoundsFor (int width, int height) noexcept
{
    const int panelWidth = juce::jlimit (360, 640, (int) (0.55f * (float) width));
    const int panelX = (width - panelWidth) / 2;
    const int panelY = (int) (0.06f * (float) height);
    const int panelHeight = (int) juce::jlimit (120.0f, 200.0f, 0.18f * (float) height);
    return {panelX, panelY, panelWidth, panelHeight};
}

/** The place the "OK" and "Cancel" buttons share, centred near the bottom of the panel. */
inline juce::Rectangle<int> buttonBoundsFor (int width, int height) noexcept
{
    const auto panel = panelBoundsFor (width, height);
    return {panel.getX() + panel.getWidth() / 2 - 55, panel.getBottom() - 44, 110, 30};
}
} // namespace MidiLearnOverlayLayout
