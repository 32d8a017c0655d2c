// MIDI learn from the window: the menu entry shows the overlay, a click on a visible control maps
// the captured controller, which then moves the parameter; closing the window while learning
// ends the learn, and nothing posted for the closed window runs into it.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace editor_testing;
using Access = EditorTestAccess;

namespace
{
class EditorMidiLearn : public EditorFixture
{
protected:
    MidiLearnManager& manager() { return processor.midiLearnManager; }

    /** A controller message as the audio thread hands it over, then the manager's tick. */
    void sendController (int channel, int controller, int value)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, controller, value), 0);
        // The buffer is read before the tick so that the tick has something to act on. The
        // dispatch comes last, so that whatever was posted to the window has run when the caller
        // checks it.
        manager().processMidi (midi);
        manager().timerCallback();
        dispatchPendingMessages();
    }

    void clickOverlayAt (QLMorvaneBassBoosterAudioProcessorEditor& editor, juce::Point<int> point)
    {
        // The point is in editor coordinates and is used unchanged as the overlay's own, which
        // holds because the overlay covers the editor from its top left corner. The event goes
        // straight to the overlay without a hit test; frontChildAt covers that question.
        auto* overlay = Access::midiLearnOverlay (editor);
        // A failed ASSERT leaves only this helper, so the calling test carries on with its next
        // line.
        ASSERT_NE (overlay, nullptr);
        overlay->mouseDown (clickEventAt (*overlay, point));
        dispatchPendingMessages();
    }

    /** The front-most visible child under a point: the one a click would reach. */
    static juce::Component* frontChildAt (juce::Component& editor, juce::Point<int> point)
    {
        // JUCE keeps children in back-to-front order, so the search starts at the last index. It
        // looks at direct children only.
        for (int i = editor.getNumChildComponents(); --i >= 0;)
            if (auto* child = editor.getChildComponent (i); child->isVisible() && child->getBounds().contains (point))
                return child;
        return nullptr;
    }

    /** The centre of a control, in editor coordinates. */
    static juce::Point<int> centreOf (const juce::Component& control) { return control.getBounds().getCentre(); }
};

TEST_F (EditorMidiLearn, TheMenuEntryShowsTheOverlayOverTheWholeWindow)
{
    auto& editor = openEditor();
    // The item's id is handed to the menu's result handler, so no popup menu has to be opened and
    // clicked.
    Access::taskbar (editor)->handleBurgerMenuResult (TaskbarComponent::midiLearnItem);
    dispatchPendingMessages();

    auto* overlay = Access::midiLearnOverlay (editor);
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (manager().getLearnState(), MidiLearnManager::WaitingForMidi);
    EXPECT_EQ (overlay->getBounds(), editor.getLocalBounds());
    EXPECT_EQ (frontChildAt (editor, centreOf (Access::moduleSlider (editor, 0))), overlay)
        << "in front of every control";
    EXPECT_EQ (overlay->getStatusText(), "Touch a MIDI control to begin");

    // The overlay has to follow a resize while it is shown. Its panel stays centred across the
    // window: 640 + 640 / 2 = 960, half of 1920.
    editor.setSize (1920, 1200);
    EXPECT_EQ (overlay->getBounds(), editor.getLocalBounds());
    EXPECT_EQ (overlay->getPanelBounds(), (juce::Rectangle<int>{640, 72, 640, 200}));
}

TEST_F (EditorMidiLearn, AClickOnAKnobMapsTheControllerWhichThenMovesItsParameter)
{
    auto& editor = openEditor();
    // The first tick applies the page and with it the knobs' visibility, on which the search for a
    // control depends.
    tick();
    editor.startMidiLearn();
    // The first controller seen while learning is captured, not applied, and moves the state on
    // from WaitingForMidi to WaitingForControl.
    sendController (3, 21, 5);
    EXPECT_EQ (manager().getLearnState(), MidiLearnManager::WaitingForControl);
    EXPECT_EQ (Access::midiLearnOverlay (editor)->getStatusText(), "Now touch a control in the plugin");
    EXPECT_FLOAT_EQ (plainValue ("bassStackIn"), 0.0f) << "the captured controller moves nothing";

    clickOverlayAt (editor, centreOf (Access::moduleSlider (editor, 0)));
    EXPECT_EQ (manager().getLearnState(), MidiLearnManager::Mapped);
    EXPECT_EQ (Access::midiLearnOverlay (editor)->getStatusText(), "Bass Stack In is now mapped to CC 21  (Ch 3)");
    EXPECT_TRUE (Access::midiLearnOverlay (editor)->getOkButton().isVisible());

    click (Access::midiLearnOverlay (editor)->getOkButton());
    // The overlay's removal goes through the message loop, so it is looked for only after the
    // dispatch.
    dispatchPendingMessages();
    EXPECT_EQ (Access::midiLearnOverlay (editor), nullptr);
    EXPECT_EQ (manager().getLearnState(), MidiLearnManager::Idle);

    // The same channel and controller as the captured ones. 127 is the top of a controller's range
    // and takes the parameter to 24, which the knob must show as well.
    sendController (3, 21, 127);
    EXPECT_FLOAT_EQ (plainValue ("bassStackIn"), 24.0f);
    EXPECT_DOUBLE_EQ (Access::moduleSlider (editor, 0).getValue(), 24.0);
}

TEST_F (EditorMidiLearn, OnlyVisibleControlsUnderThePointMatch)
{
    auto& editor = openEditor();
    tick();
    // Knob 8 is the first of the knobs that belong to page 1 alone. Its centre is kept as a plain
    // point so that the same place can be asked about again on other pages.
    const auto knobEightPlace = centreOf (Access::moduleSlider (editor, 8));
    EXPECT_EQ (Access::findParameterForControl (editor, knobEightPlace), "wobblerIn");
    EXPECT_EQ (Access::findParameterForControl (editor, centreOf (Access::moduleSlider (editor, 3))), "bassStackOct");
    EXPECT_EQ (Access::findParameterForControl (editor, centreOf (Access::inputSlider (editor))), "input");
    EXPECT_EQ (Access::findParameterForControl (editor, centreOf (Access::bypassButton (editor))), "bypass");
    EXPECT_EQ (Access::findParameterForControl (editor, centreOf (Access::phaseButton (editor))), "phase");
    EXPECT_EQ (Access::findParameterForControl (editor, centreOf (Access::oversampleButton (editor))), "oversample");
    EXPECT_EQ (Access::findParameterForControl (editor, centreOf (Access::monoFreqLabel (editor))), "")
        << "the mono-frequency label is not a mapped control";
    EXPECT_EQ (Access::findParameterForControl (editor, {12, 12}), "");

    // Page 3: the same place now holds the first FX-page knob; page 1's knob is hidden.
    setFromHost ("pageNum", 3.0f);
    tick();
    EXPECT_EQ (Access::findParameterForControl (editor, knobEightPlace), "balanceIn");
    setFromHost ("pageNum", 7.0f);
    tick();
    EXPECT_EQ (Access::findParameterForControl (editor, knobEightPlace), "fetCompIn");
    // Row 59 is slot 11 of page 7, so it can be found only while that page is applied.
    EXPECT_EQ (Access::findParameterForControl (editor, centreOf (*Access::fxPageSliders (editor)[59])),
               "limitCeiling");
}

TEST_F (EditorMidiLearn, ClicksOnThePanelOrOnNoControlMapNothing)
{
    auto& editor = openEditor();
    tick();
    editor.startMidiLearn();
    // Moves the learn on to waiting for a control; before that a click would have no controller to
    // map.
    sendController (1, 74, 5);

    // The mono-frequency label has no place in the search.
    for (auto point : {juce::Point<int>{300, 60}, juce::Point<int>{12, 12}, centreOf (Access::monoFreqLabel (editor))})
    {
        clickOverlayAt (editor, point);
        // Checked within the loop because each click must leave the state as the next one needs
        // it.
        EXPECT_EQ (manager().getLearnState(), MidiLearnManager::WaitingForControl) << point.toString();
    }
    EXPECT_TRUE (manager().getMappings().empty());

    // While the overlay is shown no control below it takes the click.
    const float before = plainValue ("bassStackIn");
    auto* overlay = Access::midiLearnOverlay (editor);
    EXPECT_EQ (frontChildAt (editor, centreOf (Access::moduleSlider (editor, 0))), overlay);
    EXPECT_FLOAT_EQ (plainValue ("bassStackIn"), before);
}

TEST_F (EditorMidiLearn, ClosingTheWindowWhileLearningEndsTheLearn)
{
    auto& editor = openEditor();
    editor.startMidiLearn();
    // Without a callback in place here, the check for none after closing would pass without
    // proving anything.
    ASSERT_TRUE (manager().onStateChanged != nullptr);

    // Destroys the editor, so the reference above must not be used from here on; only the manager,
    // which the processor owns, is still asked.
    openedEditor.reset();
    EXPECT_EQ (manager().getLearnState(), MidiLearnManager::Idle);
    EXPECT_TRUE (manager().onStateChanged == nullptr);

    // The next controller is not swallowed: a mapping made before still drives its parameter.
    manager().startLearn();
    // A mapping needs this order: start learning, capture a controller, tick, then name the
    // parameter. addMapping takes only the parameter's id, so the controller must already be held.
    juce::MidiBuffer capture;
    capture.addEvent (juce::MidiMessage::controllerEvent (1, 10, 0), 0);
    manager().processMidi (capture);
    manager().timerCallback();
    manager().addMapping ("mix");
    manager().cancelLearn();
    // With the learn cancelled the controller drives its parameter again: value 0, the bottom of
    // the range, puts mix at 0.
    sendController (1, 10, 0);
    EXPECT_FLOAT_EQ (plainValue ("mix"), 0.0f);
}

TEST_F (EditorMidiLearn, AStateChangePostedBeforeClosingDoesNothingAfterwards)
{
    auto& editor = openEditor();
    editor.startMidiLearn();
    sendController (1, 74, 5);
    manager().cancelLearn(); // posts the overlay's removal
    // The editor must go between the posting and the dispatch. Dispatching first would remove the
    // overlay from a living editor and leave nothing to test.
    openedEditor.reset();
    dispatchPendingMessages(); // runs into no editor
    EXPECT_EQ (manager().getLearnState(), MidiLearnManager::Idle);
}

TEST_F (EditorMidiLearn, StartingAgainReplacesTheOverlayWithAFreshOne)
{
    auto& editor = openEditor();
    const int children = editor.getNumChildComponents();
    editor.startMidiLearn();
    sendController (1, 74, 5);
    // The second start comes while a controller is already captured; that capture is dropped, so
    // the state goes back to WaitingForMidi.
    editor.startMidiLearn();
    dispatchPendingMessages();
    // One child more than before, not two: the first overlay has been removed and does not lie
    // under the second.
    EXPECT_EQ (editor.getNumChildComponents(), children + 1);
    EXPECT_EQ (manager().getLearnState(), MidiLearnManager::WaitingForMidi);
    EXPECT_TRUE (Access::midiLearnOverlay (editor)->getCancelButton().isVisible());

    click (Access::midiLearnOverlay (editor)->getCancelButton());
    dispatchPendingMessages();
    EXPECT_EQ (Access::midiLearnOverlay (editor), nullptr);
    EXPECT_EQ (editor.getNumChildComponents(), children);
}

TEST_F (EditorMidiLearn, ClearingFromTheMenuForgetsEveryMapping)
{
    auto& editor = openEditor();
    editor.startMidiLearn();
    sendController (1, 74, 5);
    // Maps the captured controller directly, with no click on the overlay, and leaves the learn in
    // the Mapped state that the last check expects.
    manager().addMapping ("bassStackMix");
    ASSERT_EQ (manager().getMappings().size(), 1u);

    Access::taskbar (editor)->handleBurgerMenuResult (TaskbarComponent::clearMidiMappingsItem);
    EXPECT_TRUE (manager().getMappings().empty());
    EXPECT_EQ (manager().getLearnState(), MidiLearnManager::Mapped) << "the learn state is left alone";
}
} // namespace
