#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The page arrows: the right-pointing arrow image stretched over the button, mirrored for the
    "<" button, fainter while the pointer is away. Without an image the buttons draw nothing but
    still take clicks. */
class PageArrowLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PageArrowLookAndFeel() = default;
    ~PageArrowLookAndFeel() override;

    void setArrowImage (const juce::Image& image) { arrowImage = image; }
    const juce::Image& getArrowImage() const noexcept { return arrowImage; }

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    juce::Image arrowImage;
};
