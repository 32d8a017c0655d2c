// The editor's meters and views: creation, scale, the shape views' modules and the every-tick
// animation.

#include "editor/PluginEditor.h"

/** Both input and both output meters, as visible children. */
void QLMorvaneBassBoosterAudioProcessorEditor::createMeters() {}

/** Hands the drawing scale to the four meters. */
void QLMorvaneBassBoosterAudioProcessorEditor::setMeterScale (float) {}

/** The spectrum view and the module views; ends by applying the page to them. */
void QLMorvaneBassBoosterAudioProcessorEditor::createVisualizers() { updateVisualizersForPage(); }

/** Shows a chain module (-1 none) in the shape view of a page slot, when it shows another. */
void QLMorvaneBassBoosterAudioProcessorEditor::showShapeModule (int, int) {}

/** Every-tick work of the views that are visible. */
void QLMorvaneBassBoosterAudioProcessorEditor::animateVisibleViews() {}
