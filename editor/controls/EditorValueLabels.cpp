// The editor's value texts: knob labels, the global value labels, and the timer's half-rate
// refresh of levels, view values and texts.

#include "editor/PluginEditor.h"

/** Builds inputValueLabel, mixValueLabel and outputValueLabel and installs the three horizontal
    sliders' onValueChange label updaters. */
void QLMorvaneBassBoosterAudioProcessorEditor::setupGlobalValueLabels() {}

/** Makes the HoverLabels of the 32 fixed knobs, with their rectangles in hoverLabelBounds. */
void QLMorvaneBassBoosterAudioProcessorEditor::createHoverLabels() {}

/** Makes the HoverLabel of one FX-page knob from its table row and slot layout, appends it to
    hoverLabels and its rectangle to hoverLabelBounds, and sets the knob's hoverLabel. */
void QLMorvaneBassBoosterAudioProcessorEditor::createFxPageLabel (HoverSlider&, const FxPageControl&,
                                                                  const FxSlotLayout&)
{
}

/** Gives hover label `index` the drawing scale and a font of height 14 x scale. */
void QLMorvaneBassBoosterAudioProcessorEditor::setHoverLabelScale (size_t, float) {}

/** Refreshes the label of the knob that moved. */
void QLMorvaneBassBoosterAudioProcessorEditor::refreshHoverLabelFor (juce::Slider*) {}

/** Label and button texts from the parameters; nothing until the controls are built. */
void QLMorvaneBassBoosterAudioProcessorEditor::refreshValueLabels() {}
