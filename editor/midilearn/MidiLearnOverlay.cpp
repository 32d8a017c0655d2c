/*
 * Shows the progress of MIDI learning over the editor and turns a click into a mapping. The
 * manager holds the state; the overlay keeps no copy and reads it afresh for the buttons, the text
 * and each click. Button visibility changes only in updateFromState(), so that must run after
 * every state change. A click's position goes to findParameterAt, and the id it returns goes to
 * the manager.
 */
#include "MidiLearnOverlay.h"

MidiLearnOverlay::MidiLearnOverlay (MidiLearnManager& m, std::function<juce::String (juce::Point<int>)> findAt,
                                    std::function<juce::String (const juce::String&)> nameOf) :
    manager (m), findParameterAt (std::move (findAt)), getParameterName (std::move (nameOf))
{
    for (auto* button : {&okButton, &cancelButton})
    {
        styleButton (*button);
        // Either button ends learning; a mapping already made stays.
        button->onClick = [this] { manager.cancelLearn(); };
    }

    // The overlay takes clicks itself, which keeps them from the editor controls below, and still
    // lets its own buttons receive theirs.
    setInterceptsMouseClicks (true, true);
    // styleButton() has just made both buttons visible, so this call hides whichever does not fit
    // the current state.
    updateFromState();
}

MidiLearnOverlay::~MidiLearnOverlay() = default;

void MidiLearnOverlay::styleButton (juce::TextButton& button)
{
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffffffff));
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff000000));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff000000));
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible (button);
}

void MidiLearnOverlay::updateFromState()
{
    const int state = manager.getLearnState();
    // The buttons share one rectangle, so their conditions must never hold together. In any other
    // state neither shows.
    okButton.setVisible (state == MidiLearnManager::Mapped);
    cancelButton.setVisible (state == MidiLearnManager::WaitingForMidi || state == MidiLearnManager::WaitingForControl);
    resized();
    repaint();
}

juce::String MidiLearnOverlay::getStatusText() const
{
    switch (manager.getLearnState())
    {
        case MidiLearnManager::WaitingForMidi: return "Touch a MIDI control to begin";
        case MidiLearnManager::WaitingForControl: return "Now touch a control in the plugin";
        case MidiLearnManager::Mapped:
        {
            const auto& id = manager.getLastMappedParameterId();
            // Without a name callback the id itself is shown. The name "Mix" with controller 7 on
            // channel 1 begins "Mix is now mapped to CC 7".
            const auto name = getParameterName ? getParameterName (id) : id;
            return name + " is now mapped to CC " + juce::String (manager.getLearnedCc()) + "  (Ch " +
                   juce::String (manager.getLearnedChannel()) + ")";
        }
        default: return {};
    }
}

void MidiLearnOverlay::setFont (const juce::Font& newFont)
{
    font = newFont;
    repaint();
}

void MidiLearnOverlay::mouseDown (const juce::MouseEvent& event)
{
    if (manager.getLearnState() != MidiLearnManager::WaitingForControl)
        return;

    // The overlay covers the editor from its origin, so its points are the editor's points.
    const auto point = event.getPosition();
    // Clicks on the panel are ignored, so a control hidden behind it cannot be mapped by accident.
    if (getPanelBounds().contains (point) || ! findParameterAt)
        return;

    const auto id = findParameterAt (point);
    // A click that hits no control changes nothing, and the manager goes on waiting.
    if (id.isNotEmpty())
        manager.addMapping (id);
}

void MidiLearnOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xb8000000));

    const auto panel = getPanelBounds();
    const auto panelArea = panel.toFloat();
    g.setColour (juce::Colour (0xff1c1c1c));
    g.fillRoundedRectangle (panelArea, 10.0f);
    g.setColour (juce::Colour (0x40ffffff));
    g.drawRoundedRectangle (panelArea, 10.0f, 1.5f);

    auto textArea = panel;
    // For a 960 x 600 overlay the panel is 528 x 120: the side margins leave a width of 480, and
    // the height goes from 120 to 88, then to 44 above the button. The jmax calls keep a tiny
    // panel from giving negative sizes.
    textArea = textArea.withTrimmedLeft (24).withWidth (juce::jmax (0, panel.getWidth() - 48));
    textArea = textArea.withTrimmedTop (16).withHeight (juce::jmax (0, panel.getHeight() - 32));
    textArea = textArea.withHeight (juce::jmax (0, textArea.getHeight() - 44)); // the button row

    g.setColour (juce::Colours::white);
    // Replaces the height given to setFont(): a panel 120 high gives 19.2, and the cap of 22
    // applies from 137.5 upwards.
    g.setFont (font.withHeight (juce::jmin (0.16f * (float) panel.getHeight(), 22.0f)));
    g.drawFittedText (getStatusText(), textArea, juce::Justification::centred, 3);
}

void MidiLearnOverlay::resized()
{
    const auto place = MidiLearnOverlayLayout::buttonBoundsFor (getWidth(), getHeight());
    okButton.setBounds (place);
    cancelButton.setBounds (place);
}
