#pragma once

#include <juce_graphics/juce_graphics.h>

/** A font on the given typeface, or on JUCE's default typeface when there is none (the typeface
    file may be missing), at the same height and extra kerning either way. The height is kept
    within JUCE's limits. */
inline juce::Font makeEditorFont (const juce::Typeface::Ptr& typeface, float height, float extraKerning = 0.0f)
{
    juce::Font font = typeface != nullptr ? juce::Font (typeface) : juce::Font();
    font.setHeight (juce::jlimit (0.1f, 10000.0f, height));
    font.setExtraKerningFactor (extraKerning);
    return font;
}
