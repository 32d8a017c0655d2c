// The editor's global buttons, module buttons and the module popup.

#include "editor/PluginEditor.h"

#include "editor/popup/FxModulePopup.h"
#include "processor/PluginProcessor.h"

namespace
{
// The degree sign needs UTF-8: a juce::String made from a plain char string is ASCII only.
const juce::String& phaseText (bool inverted)
{
    // The two bytes c2 b0 form one degree sign in UTF-8. Both strings are static, so each is built
    // once and the returned reference stays valid after the call.
    static const juce::String invertedText (juce::CharPointer_UTF8 ("180\xc2\xb0"));
    static const juce::String normalText (juce::CharPointer_UTF8 ("0\xc2\xb0"));
    return inverted ? invertedText : normalText;
}

// The button does not own the look, so the look must outlive the button or be detached from it
// first.
void styleButton (juce::Button& button, juce::LookAndFeel* look, bool togglesOnClick)
{
    button.setLookAndFeel (look);
    // With false, a click leaves the toggle state alone and only runs onClick; the phase button is
    // the one caller here that passes true.
    button.setClickingTogglesState (togglesOnClick);
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

/** One change the host sees as one gesture: a click is a whole edit. */
void setAsOneGesture (juce::RangedAudioParameter& parameter, float normalisedValue)
{
    // Begin and end must stay paired around the write, because hosts use them to group automation
    // and undo. The value is the 0 to 1 form, not an index or a plain number.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}
} // namespace

/** The five invisible module buttons that open the popup. */
void QLMorvaneBassBoosterAudioProcessorEditor::setupModuleButtons()
{
    // The order is the contract with modulePopupButtons: index 0 opens the Bass Stack, 1 the Sub
    // Engine and 2 to 4 the page slots 0 to 2. The loop runs over the buttons, so this table needs
    // an entry for each of them.
    const std::array<std::function<void()>, 5> handlers{
        [this] { onBassStackButtonClicked(); }, [this] { onSubEngineButtonClicked(); },
        [this] { onSlot0ButtonClicked(); }, [this] { onSlot1ButtonClicked(); }, [this] { onSlot2ButtonClicked(); }};

    for (size_t i = 0; i < modulePopupButtons.size(); ++i)
    {
        auto& button = modulePopupButtons[i];
        styleButton (button, &invisibleButtonLookAndFeel, false);
        button.onClick = handlers[i];
        addAndMakeVisible (button);
    }
}

/** The quality, oversample, analog, bypass and phase buttons. */
void QLMorvaneBassBoosterAudioProcessorEditor::setupGlobalButtons()
{
    auto* whiteLook = whiteButtonLookAndFeel.get();

    // The table lives only during this call, which is enough because the click handlers capture
    // the editor and not the table.
    const std::array<std::pair<juce::TextButton*, const juce::String*>, 3> choiceButtons{
        {{&qualityButton, &ParameterIds::quality},
         {&oversampleButton, &ParameterIds::oversample},
         {&analogButton, &ParameterIds::analog}}};
    qualityButton.onClick = [this] { onQualityClicked(); };
    oversampleButton.onClick = [this] { onOversampleClicked(); };
    analogButton.onClick = [this] { onAnalogClicked(); };
    for (auto [button, parameterId] : choiceButtons)
    {
        styleButton (*button, whiteLook, false);
        // Shows the parameter's present value at once; without this the button would keep its old
        // text until the first click.
        updateChoiceButtonText (*button, *parameterId);
        addAndMakeVisible (*button);
    }

    styleButton (bypassButton, whiteLook, false);
    bypassButton.onClick = [this] { onBypassClicked(); };
    updateBypassButtonText();
    addAndMakeVisible (bypassButton);

    // The phase button toggles itself; its attachment writes "phase" as one gesture.
    styleButton (phaseButton, whiteLook, true);
    // The text comes from the parameter and not from the button's toggle state, so it is right
    // whether or not an attachment has set the button yet.
    updateChoiceButtonText (phaseButton, ParameterIds::phase);
    phaseButton.onClick = [this] { onPhaseClicked(); };
    addAndMakeVisible (phaseButton);
}

void QLMorvaneBassBoosterAudioProcessorEditor::updateChoiceButtonText (juce::Button& button,
                                                                       const juce::String& parameterId)
{
    // An unknown identifier gives null, both branches below are then skipped and the button keeps
    // its text.
    auto* parameter = valueTreeState.getParameter (parameterId);

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
    {
        // An index outside the list gives an empty text instead of an out-of-range read.
        const int index = choice->getIndex();
        button.setButtonText (juce::isPositiveAndBelow (index, choice->choices.size()) ? choice->choices[index]
                                                                                       : juce::String());
    }

    // Compares the normalised value, so the parameter's exact class does not matter. It runs after
    // the choice branch and would replace that branch's text.
    if (parameterId == ParameterIds::phase && parameter != nullptr)
        button.setButtonText (phaseText (parameter->getValue() > 0.5f));
}

void QLMorvaneBassBoosterAudioProcessorEditor::stepChoice (juce::Button& button, const juce::String& parameterId)
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (valueTreeState.getParameter (parameterId));
    if (choice == nullptr)
        return;

    const int count = choice->choices.size();
    // Wraps to the first choice after the last: with three choices, index 2 gives (2 + 1) % 3 = 0.
    // The jmax keeps an empty list from causing a division by zero.
    const int next = (choice->getIndex() + 1) % juce::jmax (1, count);
    const auto& range = choice->getNormalisableRange();
    // The host expects 0 to 1, so an index goes through the parameter's own range: index 1 of
    // three choices, range 0 to 2, is sent as 0.5.
    setAsOneGesture (*choice, range.convertTo0to1 (range.snapToLegalValue ((float) next)));

    // Must follow the write, since it reads the index back from the parameter.
    updateChoiceButtonText (button, parameterId);
}

void QLMorvaneBassBoosterAudioProcessorEditor::updateBypassButtonText()
{
    // "On" means that the bypass parameter is true. A missing parameter or one of another type
    // leaves the text unchanged.
    if (auto* bypass = dynamic_cast<juce::AudioParameterBool*> (valueTreeState.getParameter (ParameterIds::bypass)))
        bypassButton.setButtonText (bypass->get() ? "On" : "Off");
}

void QLMorvaneBassBoosterAudioProcessorEditor::onQualityClicked() { stepChoice (qualityButton, ParameterIds::quality); }

void QLMorvaneBassBoosterAudioProcessorEditor::onOversampleClicked()
{
    stepChoice (oversampleButton, ParameterIds::oversample);
}

void QLMorvaneBassBoosterAudioProcessorEditor::onAnalogClicked() { stepChoice (analogButton, ParameterIds::analog); }

void QLMorvaneBassBoosterAudioProcessorEditor::onBypassClicked()
{
    auto* bypass = dynamic_cast<juce::AudioParameterBool*> (valueTreeState.getParameter (ParameterIds::bypass));
    if (bypass == nullptr)
        return;

    // Inverts the parameter's value and not the button's text, so a click also flips correctly
    // after the host has changed bypass.
    setAsOneGesture (*bypass, bypass->get() ? 0.0f : 1.0f);
    updateBypassButtonText();
}

void QLMorvaneBassBoosterAudioProcessorEditor::onPhaseClicked()
{
    // JUCE flips the toggle state before it runs onClick, so this is already the new state.
    phaseButton.setButtonText (phaseText (phaseButton.getToggleState()));
}

void QLMorvaneBassBoosterAudioProcessorEditor::onBassStackButtonClicked()
{
    showFxModulePopup (FxModulePopup::bassStackSlot);
}

void QLMorvaneBassBoosterAudioProcessorEditor::onSubEngineButtonClicked()
{
    showFxModulePopup (FxModulePopup::subEngineSlot);
}

// These are positions on the current page; the popup works out the module from the page when it
// opens.
void QLMorvaneBassBoosterAudioProcessorEditor::onSlot0ButtonClicked() { showFxModulePopup (0); }
void QLMorvaneBassBoosterAudioProcessorEditor::onSlot1ButtonClicked() { showFxModulePopup (1); }
void QLMorvaneBassBoosterAudioProcessorEditor::onSlot2ButtonClicked() { showFxModulePopup (2); }

/** Creates fxModulePopup as a hidden child covering the editor. */
void QLMorvaneBassBoosterAudioProcessorEditor::createFxModulePopup()
{
    // The popup keeps a plain pointer to valueTreeState, which therefore has to outlive it.
    fxModulePopup = OwnedChild<FxModulePopup>::make (this, &valueTreeState);
    fxModulePopup->setBounds (getLocalBounds());
    addChildComponent (*fxModulePopup);
}

/** Opens the popup for a slot: -1 Bass Stack, -2 Sub Engine, 0 to 2 the page's slots. */
void QLMorvaneBassBoosterAudioProcessorEditor::showFxModulePopup (int slot)
{
    // A click before createFxModulePopup has run does nothing.
    if (fxModulePopup != nullptr)
        fxModulePopup->showForModule (slot);
}
