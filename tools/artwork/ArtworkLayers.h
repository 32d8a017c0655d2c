#pragma once

// The images the editor and the module popup load, each drawn from the editor's shared layout
// tables. Full-window layers are drawn at the largest window size, so they are never enlarged.

#include "ArtworkStyle.h"

namespace ArtworkLayers
{
inline constexpr int imageWidth = 1920, imageHeight = 1200;
inline constexpr int arrowSize = 256;

/** The opaque faceplate: panels, wells, knob beds, slider grooves, marks and the preset bar. */
juce::Image skin();

/** Product name, the generators' titles and knob captions, the meters' captions. */
juce::Image textBase (const ArtworkStyle::Typeface&, const juce::String& version);

/** Legends that belong to the centre and the FX section on every page. */
juce::Image textMain2Fx (const ArtworkStyle::Typeface&);

/** Captions of the global controls. */
juce::Image globalControlsText (const ArtworkStyle::Typeface&);

/** One page (1 to 7): its three module names, the captions at its twelve knobs, its page mark. */
juce::Image page (const ArtworkStyle::Typeface&, int pageNumber);

/** The page arrow, pointing right; the editor mirrors it for the previous page. */
juce::Image arrowRight();

/** The module popup's background: dimmed window, panel, title band, rows and close mark. */
juce::Image fxModulePopup();
} // namespace ArtworkLayers
