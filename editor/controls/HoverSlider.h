#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A rotary knob whose value label (a HoverLabel, owned by the editor) shows only while the
    pointer is over the knob. */
class HoverSlider : public juce::Slider
{
public:
    HoverSlider() = default;
    ~HoverSlider() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    /** The HoverLabel that shows this knob's value; not owned, null until the editor makes it. */
    juce::Label* hoverLabel = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverSlider)
};
