// The seven pages: which knobs, labels and views show, the page arrows, and the hiding of the
// controls while the module popup is open.

#include "PluginEditor.h"

#include "processor/PluginProcessor.h"

namespace
{
// Accepts null, so callers can pass views that may not exist without checking each one.
void setVisibleIfPresent (juce::Component* component, bool visible)
{
    if (component != nullptr)
        component->setVisible (visible);
}
} // namespace

void QLMorvaneBassBoosterAudioProcessorEditor::setupPageArrows()
{
    pageArrowLookAndFeel.setArrowImage (audioProcessor.arrowRightImage);
    prevPageButton.setButtonText ("<");
    nextPageButton.setButtonText (">");

    for (auto* arrow : {&prevPageButton, &nextPageButton})
    {
        arrow->setLookAndFeel (&pageArrowLookAndFeel);
        arrow->setClickingTogglesState (false);
        arrow->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (*arrow);
    }

    prevPageButton.onClick = [this] { changePage (-1); };
    nextPageButton.onClick = [this] { changePage (+1); };
}

// Steps through the pages in a ring taken from the parameter's own range: with a range of 1 to 7,
// +1 from page 7 leads to 1 and -1 from page 1 leads to 7.
void QLMorvaneBassBoosterAudioProcessorEditor::changePage (int step)
{
    // The cast gives null if the parameter is absent or not an integer parameter; the page then
    // stays as it is.
    auto* page = dynamic_cast<juce::AudioParameterInt*> (valueTreeState.getParameter (ParameterIds::pageNum));
    if (page == nullptr)
        return;

    const auto& range = page->getNormalisableRange();
    const int first = juce::roundToInt (range.start), last = juce::roundToInt (range.end);
    int newPage = juce::roundToInt ((float) page->get()) + step;
    if (newPage < first)
        newPage = last;
    else if (newPage > last)
        newPage = first;

    // The parameter is set by its normalised value: in a range of 1 to 7, page 4 becomes 0.5.
    setValueAsOneGesture (*page, range.convertTo0to1 (range.snapToLegalValue ((float) newPage)));

    // Has to follow the parameter change, because updatePage() reads the page back from the
    // parameter rather than taking newPage.
    updatePage();
}

void QLMorvaneBassBoosterAudioProcessorEditor::updatePage()
{
    // While the popup is open the controls stay hidden; closing it applies the page of that moment.
    if (isModulePopupOpen())
        return;

    currentPage = pageFromParameter();
    // Knobs come before labels: updateHoverLabelVisibility() copies each knob's visible state, so
    // the other order would leave labels on the previous page's state.
    updateControlVisibility();
    updateHoverLabelVisibility();
    updateVisualizersForPage();
    repaint();
}

void QLMorvaneBassBoosterAudioProcessorEditor::updateControlVisibility()
{
    if (isModulePopupOpen())
        return;

    const int page = pageFromParameter();
    // The first eight fixed knobs belong to every page and are left alone here; hideMainControls()
    // and showMainControls() switch them.
    for (int i = 8; i < EditorLayout::numFixedKnobs; ++i)
        moduleSliders[(size_t) i].setVisible (EditorLayout::pageOfFixedKnob (i) == page);

    const auto& table = getFxControlTable();
    // Stops at the shorter list, so nothing is indexed out of range while the page knobs have not
    // been created or have been destroyed.
    for (size_t i = 0; i < table.size() && i < fxPageSliders.size(); ++i)
        fxPageSliders[i]->setVisible (table[i].page == page);
}

void QLMorvaneBassBoosterAudioProcessorEditor::updateHoverLabelVisibility()
{
    if (isModulePopupOpen())
        return;

    // A knob's label shows with its knob, faded out until the pointer comes over it.
    auto follow = [] (HoverSlider& knob)
    {
        if (knob.hoverLabel == nullptr)
            return;
        knob.hoverLabel->setVisible (knob.isVisible());
        if (knob.isVisible())
            knob.hoverLabel->setAlpha (0.0f);
    };

    for (auto& knob : moduleSliders)
        follow (knob);
    for (auto& knob : fxPageSliders)
        follow (*knob);
}

void QLMorvaneBassBoosterAudioProcessorEditor::updateVisualizersForPage()
{
    if (isModulePopupOpen())
        return;

    const int page = pageFromParameter();
    setVisibleIfPresent (bassStackVisualizer.asComponent(), true);
    setVisibleIfPresent (subEngineVisualizer.asComponent(), true);
    setVisibleIfPresent (wobblerVisualizer.asComponent(), page == 1);
    setVisibleIfPresent (rumblerVisualizer.asComponent(), page == 1);
    setVisibleIfPresent (shakerVisualizer.asComponent(), page == 1);

    for (int slot = 0; slot < (int) fxShapeVisualizers.size(); ++slot)
    {
        if (fxShapeVisualizers[(size_t) slot] == nullptr)
            continue;
        // Page 1 has no effect modules, so -1 is passed there and fxModuleIndexFor() is asked only
        // from page 2 up. The module is chosen before the view is shown.
        showShapeModule (slot, page < 2 ? -1 : EditorLayout::fxModuleIndexFor (page, slot));
        fxShapeVisualizers[(size_t) slot].asComponent()->setVisible (page > 1);
    }
}

void QLMorvaneBassBoosterAudioProcessorEditor::setGlobalControlsVisible (bool visible)
{
    // The explicit element type lets pointers to different component classes share one list.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &inputSlider, &mixSlider, &outputSlider, &inputValueLabel, &mixValueLabel, &outputValueLabel, &phaseButton,
             &qualityButton, &oversampleButton, &analogButton, &bypassButton, &monoFreqLabel, taskbar.asComponent()})
        setVisibleIfPresent (c, visible);

    // Both meter arrays are walked with the input count, so outputMeters must hold at least as
    // many entries.
    for (size_t i = 0; i < inputMeters.size(); ++i)
    {
        setVisibleIfPresent (inputMeters[i].asComponent(), visible);
        setVisibleIfPresent (outputMeters[i].asComponent(), visible);
    }
}

// Hides the controls without touching the page parameter, so a page change made meanwhile is not
// lost. Anything added here needs a counterpart in showMainControls() or in one of the update
// methods it calls, or it stays hidden after the popup closes.
void QLMorvaneBassBoosterAudioProcessorEditor::hideMainControls()
{
    mainControlsHidden = true;

    for (auto& knob : moduleSliders)
        knob.setVisible (false);
    for (auto& knob : fxPageSliders)
        knob->setVisible (false);
    for (auto& label : hoverLabels)
        setVisibleIfPresent (label.asComponent(), false);

    setGlobalControlsVisible (false);

    for (juce::Component* c : std::initializer_list<juce::Component*>{
             bassStackVisualizer.asComponent(), subEngineVisualizer.asComponent(), wobblerVisualizer.asComponent(),
             rumblerVisualizer.asComponent(), shakerVisualizer.asComponent()})
        setVisibleIfPresent (c, false);
    for (auto& view : fxShapeVisualizers)
        setVisibleIfPresent (view.asComponent(), false);

    for (auto& button : modulePopupButtons)
        button.setVisible (false);
    prevPageButton.setVisible (false);
    nextPageButton.setVisible (false);
}

// Call this once isModulePopupOpen() returns false. The three update methods at the end return
// early while it is true, which would leave the page's knobs and effect views hidden.
void QLMorvaneBassBoosterAudioProcessorEditor::showMainControls()
{
    mainControlsHidden = false;

    setGlobalControlsVisible (true);

    const bool firstPage = pageFromParameter() == 1;
    setVisibleIfPresent (bassStackVisualizer.asComponent(), true);
    setVisibleIfPresent (subEngineVisualizer.asComponent(), true);
    setVisibleIfPresent (wobblerVisualizer.asComponent(), firstPage);
    setVisibleIfPresent (rumblerVisualizer.asComponent(), firstPage);
    setVisibleIfPresent (shakerVisualizer.asComponent(), firstPage);

    // updateControlVisibility() starts at knob 8, so these eight must be shown here.
    for (int i = 0; i < 8; ++i)
        moduleSliders[(size_t) i].setVisible (true);
    for (auto& button : modulePopupButtons)
        button.setVisible (true);
    prevPageButton.setVisible (true);
    nextPageButton.setVisible (true);

    // The page of this moment, whatever it was when the popup opened.
    updateControlVisibility();
    // Comes after both groups of knobs have their final visibility, since the labels follow them.
    updateHoverLabelVisibility();
    updateVisualizersForPage();
}

// Changes opacity at once, with no animation. The visible flag is separate: a component at alpha 0
// still returns true from isVisible().
void QLMorvaneBassBoosterAudioProcessorEditor::fadeInComponent (juce::Component& component)
{
    component.setAlpha (1.0f);
}

void QLMorvaneBassBoosterAudioProcessorEditor::fadeOutComponent (juce::Component& component)
{
    component.setAlpha (0.0f);
}
