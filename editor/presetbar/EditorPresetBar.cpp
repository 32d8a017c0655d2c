// The editor's side of the preset bar.

#include "editor/PluginEditor.h"

#include "editor/presetbar/TaskbarComponent.h"

void QLMorvaneBassBoosterAudioProcessorEditor::createTaskbar()
{
    taskbar = OwnedChild<TaskbarComponent>::make (audioProcessor, valueTreeState);
    addAndMakeVisible (*taskbar);
    // The callbacks capture this editor, so the bar must not outlive it.
    taskbar->onMidiLearn = [this] { startMidiLearn(); };
    taskbar->onClearMidiMappings = [this] { clearMidiMappings(); };
    taskbar->onPresetChanged = [this] { onTaskbarPresetChanged(); };
}

// Without a bar the scale is dropped, not remembered, so it must be passed again after
// createTaskbar.
void QLMorvaneBassBoosterAudioProcessorEditor::setPresetBarScale (float scale)
{
    if (taskbar != nullptr)
        taskbar->setLookAndFeelScale (scale);
}
