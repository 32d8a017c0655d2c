/*
 * Draws a slider's value as text in a small rounded box and turns typed numbers into parameter or
 * slider changes. refresh() writes the text through valueText(), and runs again when an edit ends.
 * While the text editor is open, the editing flag blocks refresh(), stops mouseExit() from hiding
 * the box and inverts its colours. A commit raises committing around the base class call, which
 * closes the editor and so reaches editorAboutToBeHidden(), where the text is applied or dropped.
 */
#include "HoverLabel.h"

#include "ValueText.h"
#include "state/ResourceFolder.h"

namespace
{
constexpr float baseFontHeight = 14.0f;

juce::Font labelFont (float height)
{
    if (auto typeface = getCustomTypeface())
        return juce::Font (typeface).withHeight (height);
    return juce::Font (height);
}
} // namespace

HoverLabel::HoverLabel (juce::Component* owner, juce::Slider* knob, juce::RangedAudioParameter* knobParameter) :
    juce::Label ({}, {}), ownerEditor (owner), slider (knob), parameter (knobParameter)
{
    // A single or double click opens the editor; the last argument makes a focus loss commit the
    // text instead of discarding it.
    setEditable (true, true, false);
    setColour (juce::Label::textColourId, juce::Colour (0xff000000));
    setFont (labelFont (baseFontHeight));
    if (slider != nullptr)
        refresh();
}

HoverLabel::~HoverLabel() = default;

std::unique_ptr<HoverLabel> HoverLabel::create (juce::Component* owner, juce::Slider* knob,
                                                juce::Justification justification,
                                                juce::RangedAudioParameter* knobParameter)
{
    auto label = std::make_unique<HoverLabel> (owner, knob, knobParameter);
    label->setJustificationType (justification);
    return label;
}

void HoverLabel::setSuffix (const juce::String& unitText)
{
    suffix = unitText;
    refresh();
}

juce::String HoverLabel::valueText (float value) const
{
    // Replaces number and unit together. Without it, 3.456 with the suffix " dB" gives "3.46 dB".
    // Assigning the function changes nothing on screen until the next refresh().
    if (textFunction)
        return textFunction (value);
    return formatTwoDecimals (value) + suffix;
}

void HoverLabel::refresh()
{
    // Label::setText closes an open editor, which would apply the half-typed text.
    if (slider == nullptr || editing)
        return;

    setText (valueText ((float) slider->getValue()), juce::dontSendNotification);
}

void HoverLabel::setScale (float newScale)
{
    scale = newScale;
    setFont (labelFont (baseFontHeight * scale));
    repaint();
}

void HoverLabel::mouseEnter (const juce::MouseEvent& event)
{
    // Alpha, unlike setVisible (false), leaves the label able to receive the mouse, so the pointer
    // can bring it back.
    if (ownerEditor != nullptr)
        setAlpha (1.0f);
    juce::Label::mouseEnter (event);
}

void HoverLabel::mouseExit (const juce::MouseEvent& event)
{
    if (ownerEditor != nullptr && ! editing)
        setAlpha (0.0f);
    juce::Label::mouseExit (event);
}

void HoverLabel::paint (juce::Graphics& g)
{
    const float corner = 2.4f * scale;
    const auto area = getLocalBounds().toFloat();
    g.setColour (juce::Colour (editing ? 0xff000000 : 0xffffffff));
    g.fillRoundedRectangle (area, corner);
    g.setColour (juce::Colour (editing ? 0xffffffff : 0xff000000));
    g.drawRoundedRectangle (area, corner, 1.0f);

    getLookAndFeel().drawLabel (g, *this);
}

void HoverLabel::visibilityChanged()
{
    // Hidden while being edited, the label would hand the focus on, and the focus loss would
    // apply the half-typed text: the edit is dropped instead.
    if (! isVisible() && isBeingEdited())
        hideEditor (true);
    juce::Label::visibilityChanged();
}

void HoverLabel::editorShown (juce::TextEditor* textEditor)
{
    editing = true;
    if (textEditor != nullptr && slider != nullptr)
    {
        // Kept without the unit to recognise an untouched text: 3.456 shows as "3.46", and Return
        // must not write 3.46 back.
        shownText = formatTwoDecimals ((float) slider->getValue());
        textEditor->setText (shownText, false);
        textEditor->selectAll();
        for (auto colourId : {juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                              juce::TextEditor::focusedOutlineColourId})
            textEditor->setColour (colourId, juce::Colour (0x00000000));
        textEditor->setColour (juce::TextEditor::textColourId, juce::Colour (0xffffffff));
        // The text colour set above applies only to text inserted later, so the text already there
        // is recoloured.
        textEditor->applyColourToAllText (juce::Colour (0xffffffff));
        textEditor->setJustification (juce::Justification::centred);
    }
    repaint();
    juce::Label::editorShown (textEditor);
}

void HoverLabel::textEditorReturnKeyPressed (juce::TextEditor& textEditor)
{
    // Applying the value notifies listeners, which may delete this label; the flag must not be
    // written after that.
    juce::Component::SafePointer<HoverLabel> safeThis (this);
    committing = true;
    juce::Label::textEditorReturnKeyPressed (textEditor);
    if (safeThis != nullptr)
        committing = false;
}

void HoverLabel::editorAboutToBeHidden (juce::TextEditor* textEditor)
{
    // Only a commit applies, and only text the user changed: Escape, a text written while the
    // editor was open, or Return on the untouched value leave the parameter alone.
    const auto typed = textEditor != nullptr ? textEditor->getText() : juce::String();
    const bool apply = committing && slider != nullptr && textEditor != nullptr && typed.trim() != shownText;

    // Cleared before refresh(), which returns early while it is set and would leave the raw typed
    // text in the label.
    editing = false;
    if (apply)
        applyTypedText (typed);
    refresh();

    repaint();
    if (ownerEditor != nullptr)
        setAlpha (0.0f);
    juce::Label::editorAboutToBeHidden (textEditor);
}

void HoverLabel::applyTypedText (const juce::String& typed)
{
    const auto number = TypedNumber::readLeading (typed);
    if (! number.has_value())
        return;

    // With a range of 0 to 10, "12 dB" reads as 12 and becomes 10. The parameter takes this value
    // normalised to 0 to 1, the slider takes it as it is.
    const double value = juce::jlimit (slider->getMinimum(), slider->getMaximum(), *number);
    if (parameter != nullptr)
    {
        // One complete gesture, so the host records the typed value as automation.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) value));
        parameter->endChangeGesture();
    }
    else
    {
        slider->setValue (value, juce::sendNotificationAsync);
    }
}
