/*
 * Stretches one arrow image over the button being painted and flips it when the button's text is
 * "<"; the text only picks the direction here, since drawButtonText() is left empty.
 */
#include "PageArrowLookAndFeel.h"

PageArrowLookAndFeel::~PageArrowLookAndFeel() { arrowImage = {}; }

void PageArrowLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                 bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (! arrowImage.isValid() || button.getWidth() <= 0 || button.getHeight() <= 0)
        return;

    g.setOpacity (shouldDrawButtonAsDown ? 1.0f : (shouldDrawButtonAsHighlighted ? 0.95f : 0.7f));

    const float sx = (float) button.getWidth() / (float) arrowImage.getWidth();
    const float sy = (float) button.getHeight() / (float) arrowImage.getHeight();
    auto transform = juce::AffineTransform::scale (sx, sy);
    // The negative scale puts the image left of the origin, so it is moved back by the button's
    // width: at width 40, the image's left edge lands on 40 and its right edge on 0.
    if (button.getButtonText() == "<")
        transform = juce::AffineTransform::scale (-sx, sy).translated ((float) button.getWidth(), 0.0f);

    g.drawImageTransformed (arrowImage, transform, false);
    g.setOpacity (1.0f);
}

void PageArrowLookAndFeel::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) {}
