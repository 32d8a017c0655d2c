#pragma once

// The pieces the module popup builds its rows from: the value text at the right of a row, a flat
// horizontal slider, a square checkbox and the look of the popup's dropdowns and their menus.
// The popup owns, sizes and places every instance; these classes only draw and format. Message
// thread only.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** The text at the right of a popup row: the current value of the row's control, formatted by
    the row's parameter identifier. It polls its control every 33 ms and repaints only when the
    text changed, so an idle popup causes no repaints. */
class PopupValueLabel : public juce::Label, public juce::Timer
{
public:
    PopupValueLabel();
    ~PopupValueLabel() override;

    /** The row's control, not owned: the popup destroys this label before the control. */
    void setTarget (juce::Component* control) noexcept { target = control; }
    void setParameterId (const juce::String& identifier) { parameterId = identifier; }
    void setParameterState (juce::AudioProcessorValueTreeState* state) noexcept { parameterState = state; }

    juce::Component* getTarget() const noexcept { return target; }
    const juce::String& getParameterId() const noexcept { return parameterId; }

    void timerCallback() override { updateText(); }

    /** A slider shows its value formatted; a checkbox "On" or "Off"; a dropdown nothing (it shows
        its own choice). Does nothing until both the control and the parameter state are set. */
    void updateText();

    /** Two decimals with a unit chosen by the identifier: Hz or kHz, ms or s, dB ("-inf dB" at
        -60 or below), %, or none. A value that would round to zero shows "0.00", never "-0.00". */
    static juce::String formatValue (double value, const juce::String& parameterId);

private:
    juce::Component* target = nullptr;
    juce::String parameterId;
    juce::AudioProcessorValueTreeState* parameterState = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupValueLabel)
};

/** A flat horizontal slider: a thin black track across 90 % of the width and a white round thumb
    with a grey ring. No text box. */
class PopupParameterSlider : public juce::Slider
{
public:
    PopupParameterSlider();

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupParameterSlider)
};

/** A square checkbox outline with a tick while on. Clicking toggles it. */
class PopupCheckbox : public juce::ToggleButton
{
public:
    PopupCheckbox();

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupCheckbox)
};

/** The popup's dropdowns and their menus: white box, black outline and arrow, black text, grey
    highlight. Fonts follow the popup's scale (popup width / 1600). */
class PopupDropdownLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PopupDropdownLookAndFeel();

    void setScale (float newScale) noexcept { scale = newScale; }
    float getScale() const noexcept { return scale; }

    /** The one font of the dropdowns and their menus: default typeface, 19.6 x scale high. */
    juce::Font getDropdownFont() const;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override { return getDropdownFont(); }
    int getPopupMenuBorderSize() override { return 1; }

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override { return getDropdownFont(); }
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

private:
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupDropdownLookAndFeel)
};
