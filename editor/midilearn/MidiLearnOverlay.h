#pragma once

#include "editor/layout/MidiLearnOverlayLayout.h"
#include "state/MidiLearnManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Covers the whole editor while the user teaches a MIDI controller to a parameter: a dark veil
    with a panel near the top that says what to do next, an "OK" or a "Cancel" button, and a
    click handler that turns a click on a control into a mapping. It follows the learn state of
    the MIDI-learn manager; clicks never reach the controls underneath. Message thread only. */
class MidiLearnOverlay : public juce::Component
{
public:
    MidiLearnOverlay (MidiLearnManager& manager, std::function<juce::String (juce::Point<int>)> findParameterAt,
                      std::function<juce::String (const juce::String&)> getParameterName);
    ~MidiLearnOverlay() override;

    /** Button visibility from the learn state, then a repaint. */
    void updateFromState();

    juce::Rectangle<int> getPanelBounds() const noexcept
    {
        return MidiLearnOverlayLayout::panelBoundsFor (getWidth(), getHeight());
    }
    juce::String getStatusText() const;

    void setFont (const juce::Font& newFont);
    const juce::Font& getFont() const noexcept { return font; }

    juce::TextButton& getOkButton() noexcept { return okButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void styleButton (juce::TextButton& button);

    MidiLearnManager& manager;
    std::function<juce::String (juce::Point<int>)> findParameterAt;
    std::function<juce::String (const juce::String&)> getParameterName;
    juce::TextButton okButton{"OK"};
    juce::TextButton cancelButton{"Cancel"};
    juce::Font font{18.0f};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiLearnOverlay)
};
