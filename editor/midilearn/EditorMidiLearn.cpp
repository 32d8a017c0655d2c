// The editor's side of MIDI learn: the overlay, the control-to-parameter lookup and the state
// changes posted from the MIDI-learn manager.

#include "editor/PluginEditor.h"

#include "editor/lookandfeel/EditorFonts.h"
#include "editor/midilearn/MidiLearnOverlay.h"
#include "processor/PluginProcessor.h"
#include "state/ResourceFolder.h"

// Learning starts before the overlay is built, because the overlay's constructor reads the
// manager's state to choose its button. Both callbacks hold a bare pointer to this editor, so the
// overlay must not outlive it.
void QLMorvaneBassBoosterAudioProcessorEditor::startMidiLearn()
{
    auto& manager = audioProcessor.midiLearnManager;
    manager.startLearn();

    // An overlay left from an earlier start is detached before the assignment below replaces it,
    // so two never stack up.
    if (auto* previous = midiLearnOverlay.asComponent())
        removeChildComponent (previous);
    midiLearnOverlay = OwnedChild<MidiLearnOverlay>::make (
        manager, [this] (juce::Point<int> point) { return findParameterForControl (point); },
        [this] (const juce::String& id) { return onGetParameterName (id); });

    // Without a custom typeface the overlay keeps the font it was built with. The height given
    // here does not reach the screen, as the overlay's paint() sets its own.
    if (auto typeface = getCustomTypeface())
        midiLearnOverlay->setFont (makeEditorFont (typeface, 18.0f));

    addAndMakeVisible (*midiLearnOverlay);
    midiLearnOverlay->setBounds (getLocalBounds());
    midiLearnOverlay->toFront (true);

    // The manager may change state inside its own operations: the overlay follows a moment later,
    // and not at all once this editor is gone.
    juce::Component::SafePointer<QLMorvaneBassBoosterAudioProcessorEditor> safeThis (this);
    manager.onStateChanged = [safeThis]
    {
        juce::MessageManager::callAsync (
            [safeThis]
            {
                if (safeThis != nullptr)
                    safeThis->handleMidiLearnStateChange();
            });
    };
}

void QLMorvaneBassBoosterAudioProcessorEditor::handleMidiLearnStateChange()
{
    // Each state change posts its own call, so one can arrive after an earlier call has already
    // removed the overlay.
    if (midiLearnOverlay == nullptr)
        return;

    // The state is read on delivery, not when the call was posted, so a delayed call acts on the
    // latest state.
    if (audioProcessor.midiLearnManager.getLearnState() != MidiLearnManager::Idle)
    {
        midiLearnOverlay->updateFromState();
        return;
    }

    removeChildComponent (midiLearnOverlay.asComponent());
    midiLearnOverlay.reset();
}

void QLMorvaneBassBoosterAudioProcessorEditor::endMidiLearnOnClose()
{
    // Left waiting, the manager would swallow the next controller with no overlay to map it.
    auto& manager = audioProcessor.midiLearnManager;
    if (manager.getLearnState() != MidiLearnManager::Idle)
        manager.cancelLearn();
}

void QLMorvaneBassBoosterAudioProcessorEditor::clearMidiMappings()
{
    audioProcessor.midiLearnManager.clearAllMappings();
}

juce::String QLMorvaneBassBoosterAudioProcessorEditor::onGetParameterName (const juce::String& parameterId) const
{
    // An unknown id gives an empty name; 256 is the longest name asked for, in characters.
    if (auto* parameter = valueTreeState.getParameter (parameterId))
        return parameter->getName (256);
    return {};
}

// Tries the module knobs, then the global controls, then the effect page sliders; the first hit
// wins where controls overlap. The point must be in the same coordinates as the controls' bounds.
// An empty result means no control was hit, and the overlay then adds no mapping.
juce::String QLMorvaneBassBoosterAudioProcessorEditor::findParameterForControl (juce::Point<int> point) const
{
    // Hidden controls (other pages, the never-shown monoFreq slider) never match.
    auto under = [point] (const juce::Component& control)
    { return control.isVisible() && control.getBounds().contains (point); };

    // Slider i pairs with knob i by index alone, so both lists must keep the same order, and the
    // knob list must be at least as long.
    const auto& knobs = EditorLayout::getFixedKnobs();
    for (size_t i = 0; i < moduleSliders.size(); ++i)
        if (under (moduleSliders[i]))
            return knobs[i].parameterId;

    const std::array<std::pair<const juce::Component*, const juce::String*>, 9> globals{
        {{&inputSlider, &ParameterIds::input},
         {&mixSlider, &ParameterIds::mix},
         {&outputSlider, &ParameterIds::output},
         {&monoFreqSlider, &ParameterIds::monoFreq},
         {&phaseButton, &ParameterIds::phase},
         {&qualityButton, &ParameterIds::quality},
         {&oversampleButton, &ParameterIds::oversample},
         {&analogButton, &ParameterIds::analog},
         {&bypassButton, &ParameterIds::bypass}}};
    for (const auto& [control, id] : globals)
        if (under (*control))
            return *id;

    // Paired by index as well, but the loop stops at the shorter of the two lists.
    const auto& table = getFxControlTable();
    for (size_t i = 0; i < table.size() && i < fxPageSliders.size(); ++i)
        if (under (*fxPageSliders[i]))
            return table[i].parameterId;

    return {};
}
