#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The input, mix and output sliders: a white thumb with two black grip bars. The track and its
    fill colours are transparent, since the skin image draws the track. */
class HorizontalSliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    HorizontalSliderLookAndFeel();

    /** The editor's drawing scale (editor width / 960). */
    void setScale (float newScale) noexcept { scale = newScale; }
    float getScale() const noexcept { return scale; }

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

private:
    float scale = 1.0f;
};
