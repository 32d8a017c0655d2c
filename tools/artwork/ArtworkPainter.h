#pragma once

// Drawing helpers shared by the artwork's layers. Everything draws in the editor's design units
// (1600 x 1000); the caller's graphics context maps them onto the image.

#include "ArtworkStyle.h"

namespace ArtworkPainter
{
using Rect = juce::Rectangle<float>;

/** A raised panel: soft shadow, satin gradient, dark edge and a lit top edge. */
void drawPanel (juce::Graphics&, Rect area, float corner);

/** A recessed dark well behind a view or a meter: inner shadow and a faint lower lip. */
void drawWell (juce::Graphics&, Rect area, float corner);

/** The ring of radii the knob's value band can cover at any window size, with a margin. */
struct KnobRing
{
    float inner = 0.0f, outer = 0.0f;
};
KnobRing knobRingFor (Rect knob);

/** A knob's bed: groove ring over the value band's sweep, scale dots and the satin body. */
void drawKnobBed (juce::Graphics&, Rect knob);

/** The tick at the top of the scale of a knob whose range is centred on zero. */
void drawCentreTick (juce::Graphics&, Rect knob);

/** The groove under a horizontal slider whose look draws only the thumb. */
void drawSliderTrack (juce::Graphics&, Rect slider);

/** The mark of a module button: a small badge with three dots ("more settings"). */
void drawModuleMark (juce::Graphics&, Rect button);

/** The preset bar's artwork in its design-space area: the icons and the name field. */
void drawPresetBar (juce::Graphics&, Rect bar);

/** The faint segment cells of a level meter, where its segments light. */
void drawMeterCells (juce::Graphics&, Rect meter);

/** Text with its capitals centred vertically in the area, optionally emboldened by a stroke. */
void drawText (juce::Graphics&, const juce::String& text, const juce::Font& font, Rect area,
               juce::Justification justification, juce::Colour colour, float weight = 0.0f);

/** The width a line of text takes in design units. */
float textWidth (const juce::String& text, const juce::Font& font);

/** A right-pointing chevron filling the area, in a rounded stroke. */
juce::Path chevronRight (Rect area, float thickness);
} // namespace ArtworkPainter
