/*
 * Builds the plug-in window, lays its controls over the image layers, keeps it in step with the
 * parameters and takes it down in a fixed order. buildUi makes the children once and sets uiBuilt
 * last; until then paint draws plain black and the timer leaves the views alone. A resize runs
 * through resized() to placeChildren, which turns the design rectangles of EditorLayout into
 * bounds at the current scale. A 33 ms timer then polls the parameters, so page, texts and views
 * follow changes made outside the window.
 */
#include "PluginEditor.h"

#include "editor/lookandfeel/EditorFonts.h"
#include "editor/presetbar/TaskbarComponent.h"
#include "processor/PluginProcessor.h"
#include "state/ResourceFolder.h"

QLMorvaneBassBoosterAudioProcessorEditor::QLMorvaneBassBoosterAudioProcessorEditor (
    QLMorvaneBassBoosterAudioProcessor& p, juce::AudioProcessorValueTreeState& state) :
    AudioProcessorEditor (p),
    valueTreeState (state),
    audioProcessor (p),
    pageNumValue (state.getRawParameterValue (ParameterIds::pageNum))
{
    // Both must exist before setResizeLimits below: the layout pass it starts ends in
    // placeChildren, which calls setScale on them without a null test.
    horizontalSliderLookAndFeel = std::make_unique<HorizontalSliderLookAndFeel>();
    whiteButtonLookAndFeel = std::make_unique<WhiteButtonLAF>();
    // The processor reads its images only now that a window needs them (the page images when
    // each page is first shown).
    audioProcessor.loadEditorImages();
    // Copies the handles, so it has to follow the load; before it there would be only invalid
    // images to copy.
    refreshImages();

    setResizable (true, true);
    // Applies the limits to the still empty window at once: the first layout pass runs at
    // 800 x 500, before any owned child exists.
    setResizeLimits (EditorLayout::minimumWidth, EditorLayout::minimumHeight, EditorLayout::maximumWidth,
                     EditorLayout::maximumHeight);
    if (auto* sizeRules = getConstrainer())
        sizeRules->setFixedAspectRatio (EditorLayout::aspectRatio);

    buildUi();
    // About 30 ticks a second. The timer starts after buildUi and the size is set last, so the
    // layout pass of that resize finds the children already made.
    startTimer (33);
    setSize (EditorLayout::initialWidth, EditorLayout::initialHeight);
}

QLMorvaneBassBoosterAudioProcessorEditor::~QLMorvaneBassBoosterAudioProcessorEditor()
{
    // First, while every member still exists: closing a file dialog may run the message loop
    // (JUCE's Windows chooser waits for its thread and dispatches meanwhile), and neither the
    // timer nor the host's window messages may then reach controls and views already destroyed.
    stopTimer();
    if (taskbar != nullptr)
        taskbar->closeDialogsAndMenus();

    // MIDI learn may hold a callback into this editor.
    audioProcessor.midiLearnManager.onStateChanged = nullptr;
    // The callback is cleared first, so whatever ending the learn sets off cannot come back into
    // this editor through onStateChanged.
    endMidiLearnOnClose();

    for (auto& knob : moduleSliders)
        knob.setLookAndFeel (nullptr);
    // Dereferenced without a test, so whoever fills this vector must not leave an empty entry in
    // it.
    for (auto& knob : fxPageSliders)
        knob->setLookAndFeel (nullptr);
    prevPageButton.setLookAndFeel (nullptr);
    nextPageButton.setLookAndFeel (nullptr);

    // Each meter leaves the child list while it is still alive, then is deleted. One index serves
    // both arrays, which have the same size.
    for (size_t i = 0; i < inputMeters.size(); ++i)
        for (auto* meter : {&inputMeters[i], &outputMeters[i]})
        {
            if (auto* component = meter->asComponent())
                removeChildComponent (component);
            meter->reset();
        }

    for (juce::Component* c :
         std::initializer_list<juce::Component*>{&inputSlider, &mixSlider, &outputSlider, &qualityButton,
                                                 &oversampleButton, &analogButton, &bypassButton, &monoFreqLabel})
        c->setLookAndFeel (nullptr);

    if (auto* popup = fxModulePopup.asComponent())
        removeChildComponent (popup);
    fxModulePopup.reset();

    for (auto& button : modulePopupButtons)
        button.setLookAndFeel (nullptr);
    phaseButton.setLookAndFeel (nullptr);

    // The window's own handles go with its members; the pixels stay in the image cache while
    // another instance's window holds them.
    audioProcessor.releaseEditorImages();
}

void QLMorvaneBassBoosterAudioProcessorEditor::refreshImages()
{
    skinImage = audioProcessor.skinImage;
    textBaseImage = audioProcessor.textBaseImage;
    textMain2FxImage = audioProcessor.textMain2FxImage;
    globalControlsTextImage = audioProcessor.globalControlsTextImage;
    // Index i holds page i + 1. An entry may still be invalid here; paint fetches it when that
    // page is first drawn.
    for (size_t i = 0; i < pageImages.size(); ++i)
        pageImages[i] = audioProcessor.pageImages[i];
}

const std::vector<FxPageControl>& QLMorvaneBassBoosterAudioProcessorEditor::getFxControlTable()
{
    return EditorLayout::getFxControlTable();
}

void QLMorvaneBassBoosterAudioProcessorEditor::setValueAsOneGesture (juce::RangedAudioParameter& parameter,
                                                                     float normalisedValue)
{
    // Hosts record automation and undo per gesture: a click is one.
    parameter.beginChangeGesture();
    // Takes the normalised 0 to 1 value, not the plain one, so callers convert before they call.
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}

int QLMorvaneBassBoosterAudioProcessorEditor::pageFromParameter() const
{
    return pageNumValue != nullptr ? (int) pageNumValue->load() : 1;
}

void QLMorvaneBassBoosterAudioProcessorEditor::buildUi()
{
    // A second run would append the knob labels and their bounds to the vectors again.
    if (uiBuilt)
        return;

    createTaskbar();

    setupPageArrows();
    setupModuleButtons();
    setupSliders();
    createHoverLabels();
    createAttachments();
    createFxPageControls();
    setupGlobalButtons();
    finishValueLabels();
    updateControlVisibility();
    updateHoverLabelVisibility();

    createFxModulePopup();
    createMeters();
    createVisualizers();

    uiBuilt = true;
}

void QLMorvaneBassBoosterAudioProcessorEditor::paint (juce::Graphics& g)
{
    if (! uiBuilt)
    {
        g.fillAll (juce::Colour (0xff000000));
        return;
    }

    // The page layer follows the parameter itself, not the page last applied; a page's image is
    // read when the page is first shown.
    const auto pageNumber = juce::jlimit (1, EditorLayout::numPages, pageFromParameter());
    // A reference, so the image fetched below stays in the member and later paints of this page
    // skip the fetch. The clamp above keeps the index valid: a pageNum of 0 draws page 1.
    auto& page = pageImages[(size_t) (pageNumber - 1)];
    if (! page.isValid())
        page = audioProcessor.getPageImage (pageNumber);
    background.paint (g, {&skinImage, &textBaseImage, &textMain2FxImage, &globalControlsTextImage, &page},
                      getLocalBounds());
}

void QLMorvaneBassBoosterAudioProcessorEditor::resized()
{
    placeChildren (EditorLayout::Scale::forSize (getWidth(), getHeight()));
}

// Bounds depend only on the window size and the layout tables, so this may run at any time and any
// number of times, even before buildUi, when the owned children are still null and placeAt skips
// them.
void QLMorvaneBassBoosterAudioProcessorEditor::placeChildren (EditorLayout::Scale scale)
{
    namespace L = EditorLayout;
    auto placeAt = [scale] (juce::Component* child, juce::Rectangle<float> design)
    {
        if (child != nullptr)
            child->setBounds (L::place (design, scale));
    };

    horizontalSliderLookAndFeel->setScale (scale.sc);
    whiteButtonLookAndFeel->setScale (scale.sc);
    setPresetBarScale (scale.sc);

    if (auto* overlay = midiLearnOverlay.asComponent())
        overlay->setBounds (getLocalBounds());

    for (size_t i = 0; i < moduleSliders.size(); ++i)
        placeAt (&moduleSliders[i], L::getFixedKnobs()[i].knob);

    // Slider i belongs to table row i. The second bound covers the time before the sliders are
    // made. Rows that name the same slot get the same bounds, so only visibility keeps their knobs
    // apart.
    const auto& table = getFxControlTable();
    for (size_t i = 0; i < table.size() && i < fxPageSliders.size(); ++i)
        placeAt (fxPageSliders[i].get(), L::fxSlotLayouts[(size_t) table[i].slot].knob);

    placeAt (taskbar.asComponent(), L::taskbar);
    placeAt (&prevPageButton, L::prevPageButton);
    placeAt (&nextPageButton, L::nextPageButton);

    setMeterScale (scale.sc);
    for (size_t i = 0; i < inputMeters.size(); ++i)
        placeAt (inputMeters[i].asComponent(), L::inputMeters[i]);
    for (size_t i = 0; i < outputMeters.size(); ++i)
        placeAt (outputMeters[i].asComponent(), L::outputMeters[i]);

    placeAt (&inputSlider, L::inputSlider);
    placeAt (&mixSlider, L::mixSlider);
    placeAt (&outputSlider, L::outputSlider);
    placeAt (&inputValueLabel, L::inputValueLabel);
    placeAt (&mixValueLabel, L::mixValueLabel);
    placeAt (&outputValueLabel, L::outputValueLabel);
    // The font follows the window: at a scale of 1.5 the 12 units of the design become 18.
    const auto valueFont = makeEditorFont (getCustomTypeface(), 12.0f * scale.sc, 0.1f);
    for (auto* label : {&inputValueLabel, &mixValueLabel, &outputValueLabel})
        label->setFont (valueFont);

    placeAt (&qualityButton, L::qualityButton);
    placeAt (&oversampleButton, L::oversampleButton);
    placeAt (&analogButton, L::analogButton);
    placeAt (&bypassButton, L::bypassButton);
    placeAt (&phaseButton, L::phaseButton);
    placeAt (&monoFreqLabel, L::monoFreqLabel);

    placeAt (mainVisualizer.asComponent(), L::mainVisualizer);
    placeAt (bassStackVisualizer.asComponent(), L::bassStackVisualizer);
    placeAt (subEngineVisualizer.asComponent(), L::subEngineVisualizer);
    // These three views and the fxShapeVisualizers below share the same three slot areas. Position
    // does not separate them, so at most one view per slot should be visible.
    placeAt (wobblerVisualizer.asComponent(), L::slotViews[0]);
    placeAt (rumblerVisualizer.asComponent(), L::slotViews[1]);
    placeAt (shakerVisualizer.asComponent(), L::slotViews[2]);
    for (size_t i = 0; i < fxShapeVisualizers.size(); ++i)
        placeAt (fxShapeVisualizers[i].asComponent(), L::slotViews[i]);

    if (auto* popup = fxModulePopup.asComponent())
        popup->setBounds (getLocalBounds());

    for (size_t i = 0; i < modulePopupButtons.size(); ++i)
        placeAt (&modulePopupButtons[i], L::moduleButtons[i]);

    // The two vectors are parallel: each label is appended together with its design rectangle, and
    // code that adds or removes one must do the same to the other.
    for (size_t i = 0; i < hoverLabels.size() && i < hoverLabelBounds.size(); ++i)
    {
        placeAt (hoverLabels[i].asComponent(), hoverLabelBounds[i]);
        setHoverLabelScale (i, scale.sc);
    }
}

void QLMorvaneBassBoosterAudioProcessorEditor::timerCallback()
{
    // True on the first tick and flipped at the end of each, so this block runs every 66 ms or so
    // while the animation below runs on every tick. New values are handed over first, so the views
    // animate with them in the same tick.
    if (halfRateTick)
    {
        updateLevelsAndViewValues();
        refreshValueLabels();
        // Polling the parameter catches page changes that did not come from the arrows, such as
        // host automation or a loaded preset.
        if (pageFromParameter() != currentPage)
            updatePage();
    }

    if (uiBuilt)
        animateVisibleViews();

    halfRateTick = ! halfRateTick;
}

void QLMorvaneBassBoosterAudioProcessorEditor::onTaskbarPresetChanged()
{
    // A preset can change any parameter, so everything derived from them is redone at once instead
    // of on the next half-rate tick. currentPage is not touched here; if the preset moved pageNum,
    // the timer still sees the difference and runs updatePage.
    updateControlVisibility();
    updateHoverLabelVisibility();
    updateVisualizersForPage();
    refreshValueLabels();
    resized();
    repaint();
}
