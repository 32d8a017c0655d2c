#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The global buttons and the monoFreq label: a white rounded box with black text on the
    custom typeface (JUCE's default when it is missing), the same whether pressed, hovered or idle. */
class WhiteButtonLAF : public juce::LookAndFeel_V4
{
public:
    WhiteButtonLAF();
    explicit WhiteButtonLAF (juce::Typeface::Ptr typefaceToUse);
    ~WhiteButtonLAF() override;

    /** The editor's drawing scale (editor width / 960). */
    void setScale (float newScale) noexcept { scale = newScale; }
    float getScale() const noexcept { return scale; }

    /** Height 14 x scale, extra kerning 0.1. */
    juce::Font getFont() const;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

private:
    juce::Typeface::Ptr typeface;
    float scale = 1.0f;
};
