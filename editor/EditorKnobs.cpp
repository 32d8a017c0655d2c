// The knobs and sliders and the attachments that bind them to their parameters.

#include "PluginEditor.h"

#include "processor/PluginProcessor.h"

void QLMorvaneBassBoosterAudioProcessorEditor::setupSliders()
{
    for (auto* slider : {&inputSlider, &mixSlider, &outputSlider})
    {
        slider->setSliderStyle (juce::Slider::LinearHorizontal);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider->setLookAndFeel (horizontalSliderLookAndFeel.get());
        slider->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (*slider);
    }

    setupGlobalValueLabels();

    for (auto& knob : moduleSliders)
        styleKnob (knob);
}

// Shared by the fixed knobs and the ones createFxPageControls() builds, so both kinds look alike
// and both report to sliderValueChanged().
void QLMorvaneBassBoosterAudioProcessorEditor::styleKnob (HoverSlider& knob)
{
    knob.setLookAndFeel (&smallKnobLookAndFeel);
    knob.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 40, 80);
    knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00ffffff));
    knob.addListener (this);
    addAndMakeVisible (knob);
}

// Each attachment sets its slider from the parameter when it is constructed, which can already
// call sliderValueChanged() on knobs that styleKnob() has registered.
void QLMorvaneBassBoosterAudioProcessorEditor::createAttachments()
{
    inputAttachment = std::make_unique<SliderAttachment> (valueTreeState, ParameterIds::input, inputSlider);
    mixAttachment = std::make_unique<SliderAttachment> (valueTreeState, ParameterIds::mix, mixSlider);
    outputAttachment = std::make_unique<SliderAttachment> (valueTreeState, ParameterIds::output, outputSlider);
    monoFreqAttachment = std::make_unique<SliderAttachment> (valueTreeState, ParameterIds::monoFreq, monoFreqSlider);
    phaseAttachment = std::make_unique<ButtonAttachment> (valueTreeState, ParameterIds::phase, phaseButton);

    // Knob and parameter are paired by index alone: the order of getFixedKnobs() must match that
    // of moduleSliders, and the table needs at least as many entries.
    for (size_t i = 0; i < moduleSliders.size(); ++i)
        moduleSliderAttachments[i] = std::make_unique<SliderAttachment> (
            valueTreeState, EditorLayout::getFixedKnobs()[i].parameterId, moduleSliders[i]);
}

// Builds one knob for each table row, in table order. updateControlVisibility() relies on that
// order to find the page of a knob by its index.
void QLMorvaneBassBoosterAudioProcessorEditor::createFxPageControls()
{
    // Makes a repeated call replace the old set instead of adding a second one.
    destroyFxPageControls();

    const auto& table = getFxControlTable();
    fxPageSliders.reserve (table.size());
    fxPageAttachments.reserve (table.size());

    for (const auto& row : table)
    {
        auto knob = std::make_unique<HoverSlider>();
        styleKnob (*knob);
        // The attachment keeps a reference to the slider itself. Moving the unique_ptr into the
        // vector below leaves the slider at the same address, so the reference stays good.
        fxPageAttachments.push_back (std::make_unique<SliderAttachment> (valueTreeState, row.parameterId, *knob));
        createFxPageLabel (*knob, row, EditorLayout::fxSlotLayouts[(size_t) row.slot]);
        fxPageSliders.push_back (std::move (knob));
    }
}

void QLMorvaneBassBoosterAudioProcessorEditor::destroyFxPageControls()
{
    // Attachments listen to their sliders and labels point at them: attachments go first, then
    // the labels, then the sliders.
    fxPageAttachments.clear();

    for (const auto& knob : fxPageSliders)
    {
        // Walks from the back, so erasing an entry does not shift the ones still to be checked.
        for (size_t i = hoverLabels.size(); i-- > 0;)
        {
            auto* label = hoverLabels[i].asComponent();
            if (label == nullptr || label != knob->hoverLabel)
                continue;

            removeChildComponent (label);
            hoverLabels.erase (hoverLabels.begin() + (std::ptrdiff_t) i);
            // hoverLabelBounds runs parallel to hoverLabels, so the same index goes from both; the
            // check covers a bounds list that is still shorter.
            if (i < hoverLabelBounds.size())
                hoverLabelBounds.erase (hoverLabelBounds.begin() + (std::ptrdiff_t) i);
        }
        // The label has left the list, so the knob must not keep pointing at it.
        knob->hoverLabel = nullptr;
        removeChildComponent (knob.get());
    }
    fxPageSliders.clear();
}

void QLMorvaneBassBoosterAudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    refreshHoverLabelFor (slider);
}
