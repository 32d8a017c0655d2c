#include "SmallKnobLookAndFeel.h"

#include "editor/layout/EditorLayout.h"

SmallKnobLookAndFeel::SmallKnobLookAndFeel()
{
    setColour (juce::Slider::thumbColourId, juce::Colour (0xffffffff));
    setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0x00ffffff));
    setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0x00ffffff));
}

void SmallKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                             float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                             juce::Slider&)
{
    const float radius = EditorLayout::knobBandRadius (width, height);

    // Under two pixels across there is no band to draw, and the minimum sliver would divide by 0.
    if (radius <= 0.0f || ! std::isfinite (sliderPosProportional))
        return;

    const float proportion = juce::jlimit (0.0f, 1.0f, sliderPosProportional);
    float valueAngle = rotaryStartAngle + proportion * (rotaryEndAngle - rotaryStartAngle);

    // At least a sliver of about two pixels at the minimum, never past the end of the travel.
    const float sliver = 2.0f / radius;
    if (valueAngle - rotaryStartAngle < sliver)
        valueAngle = juce::jmin (rotaryStartAngle + sliver, juce::jmax (rotaryStartAngle, rotaryEndAngle));

    const float left = (float) x + (float) width * 0.5f - radius;
    const float top = (float) y + (float) height * 0.5f - radius;

    juce::Path band;
    band.addPieSegment (left, top, 2.0f * radius, 2.0f * radius, rotaryStartAngle, valueAngle,
                        EditorLayout::innerBandProportion);
    g.setColour (juce::Colour (0xffffffff));
    g.fillPath (band);
}

juce::Slider::SliderLayout SmallKnobLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    return juce::LookAndFeel_V4::getSliderLayout (slider);
}
