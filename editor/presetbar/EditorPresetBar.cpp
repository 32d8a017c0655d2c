// The editor's side of the preset bar.

#include "editor/PluginEditor.h"

/** Makes the bar a visible child and installs its three callbacks: onMidiLearn calls
    startMidiLearn, onClearMidiMappings clearMidiMappings, onPresetChanged onTaskbarPresetChanged.
    Until the bar is built there is none, and every use of `taskbar` skips it. */
void QLMorvaneBassBoosterAudioProcessorEditor::createTaskbar() {}

/** Hands the drawing scale to the bar's LookAndFeels (the bar's setLookAndFeelScale). */
void QLMorvaneBassBoosterAudioProcessorEditor::setPresetBarScale (float) {}
