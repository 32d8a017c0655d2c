/*
 * Shows the attached label at full alpha while the pointer is over the knob; without a label, only
 * the base class reacts.
 */
#include "HoverSlider.h"

HoverSlider::~HoverSlider() = default;

void HoverSlider::mouseEnter (const juce::MouseEvent& e)
{
    if (hoverLabel != nullptr)
        hoverLabel->setAlpha (1.0f);
    juce::Slider::mouseEnter (e);
}

void HoverSlider::mouseExit (const juce::MouseEvent& e)
{
    if (hoverLabel != nullptr)
        hoverLabel->setAlpha (0.0f);
    juce::Slider::mouseExit (e);
}
