#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A LookAndFeel of the preset bar that draws at the editor's scale (editor width / 960). */
class ScaledPresetBarLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void setScale (float newScale) noexcept { scale = newScale; }
    float getScale() const noexcept { return scale; }

protected:
    float scale = 1.0f;
};

/** The bar's buttons are hit areas over the skin image, which draws their icons: nothing is
    drawn, in any state. */
class InvisiblePresetBarButtonLookAndFeel : public ScaledPresetBarLookAndFeel
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}
};

class BurgerMenuButtonLookAndFeel : public InvisiblePresetBarButtonLookAndFeel
{
};

class PresetSaveButtonLookAndFeel : public InvisiblePresetBarButtonLookAndFeel
{
};

class PresetNavButtonLookAndFeel : public InvisiblePresetBarButtonLookAndFeel
{
};

/** The preset list and the menu: the combo box draws only its text, white over the skin's dark
    name field; menus are white with black text and a light-blue highlight. */
class PresetDropdownLookAndFeel : public ScaledPresetBarLookAndFeel
{
public:
    static constexpr juce::uint32 menuBackgroundColour = 0xffffffff;
    static constexpr juce::uint32 menuOutlineColour = 0xff000000;
    static constexpr juce::uint32 separatorColour = 0xff808080;
    static constexpr juce::uint32 highlightColour = 0x4cadd8e6;
    static constexpr juce::uint32 itemTextColour = 0xff000000;

    /** Height of the menu's and the name's text: 12 at scale 1. */
    float getTextHeight() const noexcept;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) override {}
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
};
