// The editor's global buttons, module buttons and the module popup.

#include "editor/PluginEditor.h"

/** The five invisible module buttons that open the popup. */
void QLMorvaneBassBoosterAudioProcessorEditor::setupModuleButtons() {}

/** The quality, oversample, analog, bypass and phase buttons, monoFreqLabel and monoFreqSlider's
    range. */
void QLMorvaneBassBoosterAudioProcessorEditor::setupGlobalButtons() {}

/** Creates fxModulePopup as a hidden child covering the editor. */
void QLMorvaneBassBoosterAudioProcessorEditor::createFxModulePopup() {}

/** Opens the popup for a slot: -1 Bass Stack, -2 Sub Engine, 0 to 2 the page's slots. */
void QLMorvaneBassBoosterAudioProcessorEditor::showFxModulePopup (int) {}
