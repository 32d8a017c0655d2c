/*
 * Draws the preset bar's menus and places the preset name inside its combo box. Menu items and the
 * name take their font height from getTextHeight, so one setScale call changes both. Ticks,
 * submenu arrows, icons, shortcuts and per-item colours are ignored.
 */
#include "PresetBarLookAndFeels.h"

#include "editor/layout/PresetBarLayout.h"

float PresetDropdownLookAndFeel::getTextHeight() const noexcept { return PresetBarLayout::nameFontHeight * scale; }

void PresetDropdownLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (juce::Colour (menuBackgroundColour));
    g.setColour (juce::Colour (menuOutlineColour));
    g.drawRect (0, 0, width, height, 1);
}

void PresetDropdownLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                   bool isSeparator, bool, bool isHighlighted, bool, bool,
                                                   const juce::String& text, const juce::String&, const juce::Drawable*,
                                                   const juce::Colour*)
{
    if (isSeparator)
    {
        const int left = area.getX() + 2;
        const int right = area.getRight() - 2;
        // An item 4 pixels wide or less has no room between the margins and gets no line; at width
        // 100 it runs from 2 to 98.
        if (right > left)
        {
            g.setColour (juce::Colour (separatorColour));
            g.fillRect (left, area.getY() + area.getHeight() / 2, right - left, 1);
        }
        return;
    }

    // A disabled item (the version) looks like the others; the menu itself refuses the click.
    if (isHighlighted)
    {
        g.setColour (juce::Colour (highlightColour));
        g.fillRect (area);
    }

    g.setColour (juce::Colour (itemTextColour));
    g.setFont (juce::Font (getTextHeight()));
    // withWidth keeps the trimmed left edge, so 5 pixels stay free on both sides: width 100 gives
    // text from 5 to 95.
    const auto textArea = area.withTrimmedLeft (5).withWidth (juce::jmax (0, area.getWidth() - 10));
    g.drawText (text, textArea, juce::Justification::centredLeft, true);
}

void PresetDropdownLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The text area comes from the bar's layout, so the name's position must be changed there.
    label.setBounds (PresetBarLayout::nameTextArea (box.getWidth(), box.getHeight()));
    label.setFont (juce::Font (getTextHeight()));
    label.setColour (juce::Label::textColourId, juce::Colour (PresetBarLayout::nameTextColour));
    label.setJustificationType (juce::Justification::centredLeft);
}
