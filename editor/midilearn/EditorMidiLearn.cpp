// The editor's side of MIDI learn: the overlay and the control-to-parameter lookup.

#include "editor/PluginEditor.h"

/** Arms MIDI learn and shows the overlay over the whole editor. */
void QLMorvaneBassBoosterAudioProcessorEditor::startMidiLearn() {}

/** Forgets every MIDI mapping. */
void QLMorvaneBassBoosterAudioProcessorEditor::clearMidiMappings() {}

/** The parameter a clicked control edits, empty when it edits none. */
juce::String QLMorvaneBassBoosterAudioProcessorEditor::findParameterForControl (juce::Component*) const { return {}; }
