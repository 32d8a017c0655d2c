/*
 * Paints a horizontal slider from back to front: the track, the fill up to the value, the rounded
 * thumb and two dark bars across it. The constructor registers three colours and the drawing looks
 * them up again by id, so a colour changed on this object shows at the next paint. Thicknesses and
 * the thumb's size follow the scale, while the track's length is the width passed in.
 */
#include "HorizontalSliderLookAndFeel.h"

HorizontalSliderLookAndFeel::HorizontalSliderLookAndFeel()
{
    setColour (juce::Slider::trackColourId, juce::Colour (0x00000000));
    setColour (juce::Slider::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::Slider::thumbColourId, juce::Colour (0xffffffff));
}

void HorizontalSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                    float sliderPos, float, float, juce::Slider::SliderStyle style,
                                                    juce::Slider&)
{
    // A track of a pixel or less has no room for a thumb, and the thumb's place divides by it.
    if (style != juce::Slider::LinearHorizontal || width <= 1 || height <= 0 || ! std::isfinite (sliderPos))
        return;

    const float left = (float) x;
    const float right = (float) (x + width);
    const float centre = (float) y + (float) height * 0.5f;

    const float track = 4.0f * scale;
    g.setColour (findColour (juce::Slider::trackColourId));
    g.fillRoundedRectangle (left, centre - track * 0.5f, (float) width, track, track * 0.5f);

    // Clamped so that the fill never gets a negative width or runs past the track.
    const float position = juce::jlimit (left, right, sliderPos);
    g.setColour (findColour (juce::Slider::backgroundColourId));
    g.fillRoundedRectangle (left, centre - track * 0.5f, position - left, track, track * 0.5f);

    // The thumb travels between the track's ends, so its edge meets theirs at both extremes.
    const float thumbWidth = 18.75f * scale;
    const float thumbHeight = 7.9f * scale;
    const float travelStart = left + thumbWidth * 0.5f;
    const float travelEnd = right - thumbWidth * 0.5f;
    // Maps the value's share of the track onto the thumb's shorter travel. With x 0, width 200 and
    // scale 1, the travel is 9.375 to 190.625, so position 50 puts the centre at 54.6875.
    const float cx = travelStart + (travelEnd - travelStart) * ((position - left) / (float) width);
    const float thumbTop = centre - thumbHeight * 0.5f;

    g.setColour (findColour (juce::Slider::thumbColourId));
    g.fillRoundedRectangle (cx - thumbWidth * 0.5f, thumbTop, thumbWidth, thumbHeight, thumbHeight * 0.5f);

    const float grip = 2.0f * scale;
    g.setColour (juce::Colour (0xff000000));
    // At scale 1 the bars cover cx - 3 to cx - 1 and cx + 1 to cx + 3, leaving a gap one bar wide.
    g.fillRect (cx - 1.5f * grip, thumbTop, grip, thumbHeight);
    g.fillRect (cx + 0.5f * grip, thumbTop, grip, thumbHeight);
}
