#pragma once

// The look of the artwork: colours, type sizes and the typeface, in one place so every layer
// speaks the same visual language. Sizes are in the editor's design units (1600 x 1000).

#include <juce_graphics/juce_graphics.h>

namespace ArtworkStyle
{
namespace Colours
{
// Faceplate and panels, darkest to lightest.
inline const juce::Colour backgroundTop{0xff1e2127};
inline const juce::Colour backgroundBottom{0xff111216};
inline const juce::Colour header{0xff15171b};
inline const juce::Colour panelTop{0xff2a2e36};
inline const juce::Colour panelBottom{0xff1f2228};
inline const juce::Colour panelEdge{0xff0b0c0f};
inline const juce::Colour panelHighlight{0x12ffffff};
inline const juce::Colour well{0xff08090b};
inline const juce::Colour wellEdge{0x14ffffff};
inline const juce::Colour hairline{0xff30343c};

// Knobs: a dark groove under the white value band, a satin body inside it.
inline const juce::Colour track{0xff07080a};
inline const juce::Colour trackEdge{0x1cffffff};
inline const juce::Colour bodyLight{0xff464b55};
inline const juce::Colour bodyDark{0xff1a1c21};
inline const juce::Colour bodyRim{0xff050506};
inline const juce::Colour scaleMark{0xff5d626c};

// Text.
inline const juce::Colour title{0xfff1f2f4};
inline const juce::Colour caption{0xffd5d8de};
inline const juce::Colour secondary{0xff8b9099};
inline const juce::Colour faint{0xff5a5f68};

// One accent, the red of the meters' top segment and the output spectrum.
inline const juce::Colour accent{0xffe5414d};

// The module popup's light surfaces, under its black text.
inline const juce::Colour popupLight{0xffe9ebee};
inline const juce::Colour popupLightEdge{0xffb9bdc4};
inline const juce::Colour popupVeil{0xc0050608};
} // namespace Colours

// Cap heights, in design units. At the smallest window (800 x 500, half a pixel per unit) every
// capital is still 7 pixels tall.
inline constexpr float knobCaptionCap = 14.5f;
inline constexpr float moduleTitleCap = 16.0f;
inline constexpr float globalCaptionCap = 13.0f;
inline constexpr float smallCap = 14.0f;

/** DM Sans, loaded from the file the build hands the renderer. */
class Typeface
{
public:
    explicit Typeface (const juce::File& file);

    bool isValid() const noexcept { return typeface != nullptr; }

    /** A font whose capital letters are capHeight units tall. */
    juce::Font withCapHeight (float capHeight, float tracking = 0.0f) const;

private:
    juce::Typeface::Ptr typeface;
    float capHeightPerFontHeight = 0.7f;
};
} // namespace ArtworkStyle
