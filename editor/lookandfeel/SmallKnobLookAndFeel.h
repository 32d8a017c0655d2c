#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The rotary knobs: a white band whose sweep shows the value; the knob body and its ring are
    part of the skin image. */
class SmallKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    SmallKnobLookAndFeel();

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
};
