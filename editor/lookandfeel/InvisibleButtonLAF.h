#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Hit areas over marks of the skin image: the buttons take clicks and draw nothing. */
class InvisibleButtonLAF : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool, bool) override {}
};
