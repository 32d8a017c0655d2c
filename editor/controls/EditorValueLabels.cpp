// The editor's value texts: knob labels, the global value labels, the monoFreq label, typed
// entry, and the timer's half-rate refresh of the texts.
//
// Typed text is outside input: a value is taken only when the text holds a digit and reads as a
// finite number; it is limited to the parameter's range and written as one complete change
// gesture, so hosts record it. Text the user did not change applies nothing, nor does Escape.
// Every writer of a label's text leaves a label alone while it is being edited: Label::setText
// would close the editor and so apply the half-typed text.

#include "editor/PluginEditor.h"

#include "editor/controls/HoverLabel.h"
#include "editor/controls/ValueText.h"
#include "editor/lookandfeel/EditorFonts.h"
#include "processor/PluginProcessor.h"
#include "state/ResourceFolder.h"

namespace
{
// The unit behind each fixed knob's value, in knob order; the octave knob shows its choice.
const std::array<const char*, EditorLayout::numFixedKnobs> fixedKnobSuffixes{
    " dB", " dB", " %", "",    // Bass Stack: In, Out, Mix, Oct
    " dB", " dB", " %", " ms", // Sub Engine: In, Out, Mix, Spd
    " dB", " dB", " %", " Hz", // Wobbler: In, Out, Mix, Rate
    " dB", " dB", " %", " Hz", // Rumbler
    " dB", " dB", " %", " Hz", // Shaker
    " dB", " dB", " %", " Hz", // Enhance: In, Out, Mix, Freq
    " dB", " dB", " %", " Hz", // Phased: In, Out, Mix, Rate
    " dB", " dB", " %", " %"}; // Warmth: In, Out, Mix, Drive

constexpr int octaveKnobIndex = 3;

const juce::Identifier shownTextProperty{"shownText"};

/** The text of a global value label: gains below -60 dB read "-inf dB". */
juce::String globalValueText (const juce::String& parameterId, float value)
{
    if (parameterId == ParameterIds::input || parameterId == ParameterIds::output)
        return value < -60.0f ? juce::String ("-inf dB") : formatTwoDecimals (value) + " dB";
    if (parameterId == ParameterIds::mix)
        return formatTwoDecimals (value) + " %";
    return formatTwoDecimals (value);
}

juce::String monoFreqText (float value, int decimals) { return juce::String ((double) value, decimals) + " Hz"; }

/** Opens a label's editor on a bare number and remembers it, so that committing it unchanged
    applies nothing. */
void showInEditor (juce::Label& label, const juce::String& number)
{
    label.getProperties().set (shownTextProperty, number);
    if (auto* textEditor = label.getCurrentTextEditor())
    {
        textEditor->clear();
        // The typed number stands where the value stood, not at the label's left edge.
        textEditor->setJustification (label.getJustificationType());
        textEditor->setText (number, false);
        textEditor->selectAll();
    }
}

bool isUnchangedFromEditor (const juce::Label& label, const juce::String& text)
{
    return text == label.getProperties()[shownTextProperty].toString();
}

/** One complete gesture, so the host records a value set from the window. */
void setAsGesture (juce::RangedAudioParameter& parameter, float plainValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    parameter.endChangeGesture();
}

void styleEditableValueLabel (juce::Label& label)
{
    label.setEditable (true, false, false);
    label.setJustificationType (juce::Justification::centred);
}
} // namespace

void QLMorvaneBassBoosterAudioProcessorEditor::setupGlobalValueLabels()
{
    inputValue = valueTreeState.getRawParameterValue (ParameterIds::input);
    mixValue = valueTreeState.getRawParameterValue (ParameterIds::mix);
    outputValue = valueTreeState.getRawParameterValue (ParameterIds::output);

    const auto font = makeEditorFont (getCustomTypeface(), 12.0f, 0.1f);
    const std::array<std::pair<juce::Label*, const juce::String*>, 3> labels{
        {{&inputValueLabel, &ParameterIds::input},
         {&mixValueLabel, &ParameterIds::mix},
         {&outputValueLabel, &ParameterIds::output}}};
    const std::array<juce::Slider*, 3> sliders{&inputSlider, &mixSlider, &outputSlider};

    for (size_t i = 0; i < labels.size(); ++i)
    {
        auto& label = *labels[i].first;
        const auto& id = *labels[i].second;
        auto& slider = *sliders[i];

        styleEditableValueLabel (label);
        label.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
        label.setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
        label.setColour (juce::Label::outlineColourId, juce::Colour (0x00ffffff));
        label.setFont (font);
        label.onEditorShow = [&label, &slider] { showInEditor (label, juce::String (slider.getValue(), 2)); };
        label.onTextChange = [this, &label, id] { applyGlobalValueText (label, id); };
        addAndMakeVisible (label);

        slider.onValueChange = [&label, &slider, id]
        {
            if (label.isVisible() && ! label.isBeingEdited())
                label.setText (globalValueText (id, (float) slider.getValue()), juce::dontSendNotification);
        };

        updateGlobalValueLabel (label, id);
    }
}

void QLMorvaneBassBoosterAudioProcessorEditor::updateGlobalValueLabel (juce::Label& label,
                                                                       const juce::String& parameterId)
{
    if (label.isBeingEdited())
        return;

    const std::atomic<float>* value = parameterId == ParameterIds::input    ? inputValue
                                      : parameterId == ParameterIds::mix    ? mixValue
                                      : parameterId == ParameterIds::output ? outputValue
                                                                            : nullptr;
    if (value == nullptr)
        value = valueTreeState.getRawParameterValue (parameterId);
    if (value != nullptr)
        label.setText (globalValueText (parameterId, value->load (std::memory_order_relaxed)),
                       juce::dontSendNotification);
}

void QLMorvaneBassBoosterAudioProcessorEditor::applyGlobalValueText (juce::Label& label,
                                                                     const juce::String& parameterId)
{
    auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (valueTreeState.getParameter (parameterId));
    if (parameter == nullptr)
        return;

    // A bare number only: "5 dB", "1e9" or "nan" are refused and the value shows again.
    const auto text = label.getText().trim();
    if (! isUnchangedFromEditor (label, text))
        if (const auto number = TypedNumber::readBare (text))
        {
            const auto& range = parameter->getNormalisableRange();
            setAsGesture (*parameter, range.snapToLegalValue (juce::jlimit (range.start, range.end, (float) *number)));
        }

    updateGlobalValueLabel (label, parameterId);
}

void QLMorvaneBassBoosterAudioProcessorEditor::finishValueLabels()
{
    monoFreqValue = valueTreeState.getRawParameterValue (ParameterIds::monoFreq);

    monoFreqLabel.setLookAndFeel (whiteButtonLookAndFeel.get());
    styleEditableValueLabel (monoFreqLabel);
    monoFreqLabel.setColour (juce::Label::textColourId, juce::Colour (0xff000000));
    monoFreqLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0xffffffff));
    monoFreqLabel.setMouseCursor (juce::MouseCursor::IBeamCursor);
    monoFreqLabel.onEditorShow = [this]
    {
        showInEditor (
            monoFreqLabel,
            juce::String (monoFreqValue != nullptr ? monoFreqValue->load (std::memory_order_relaxed) : 0.0f, 2));
    };
    monoFreqLabel.onTextChange = [this] { applyMonoFreqText(); };
    if (monoFreqValue != nullptr)
        monoFreqLabel.setText (monoFreqText (monoFreqValue->load (std::memory_order_relaxed), 2),
                               juce::dontSendNotification);
    addAndMakeVisible (monoFreqLabel);

    // The slider is never shown: it follows "monoFreq" through its attachment.
    monoFreqSlider.setRange (20.0, 500.0, 0.1);
    monoFreqSlider.onValueChange = [this] { onMonoFreqSliderChanged(); };

    // An attachment clamps its knob into the parameter's range without a change message, so a
    // knob label made before it may still show the knob's old value.
    for (auto& label : hoverLabels)
        if (label != nullptr)
            label->refresh();
}

void QLMorvaneBassBoosterAudioProcessorEditor::applyMonoFreqText()
{
    auto* parameter = valueTreeState.getParameter (ParameterIds::monoFreq);
    if (parameter == nullptr)
        return;

    // The number characters are kept wherever they stand ("1k" reads 1); text without a digit
    // leaves the value as it was.
    const auto text = monoFreqLabel.getText().trim();
    auto shown = parameter->convertFrom0to1 (parameter->getValue());
    if (! isUnchangedFromEditor (monoFreqLabel, text))
        if (const auto number = TypedNumber::readFiltered (text))
        {
            const auto& range = parameter->getNormalisableRange();
            shown = juce::jlimit (range.start, range.end, (float) *number);
            setAsGesture (*parameter, shown);
        }

    monoFreqLabel.setText (monoFreqText (shown, 2), juce::dontSendNotification);
}

void QLMorvaneBassBoosterAudioProcessorEditor::onMonoFreqSliderChanged()
{
    // The slider moves before the parameter state's own copy of the value is updated.
    if (! monoFreqLabel.isBeingEdited())
        monoFreqLabel.setText (monoFreqText ((float) monoFreqSlider.getValue(), 1), juce::dontSendNotification);
}

void QLMorvaneBassBoosterAudioProcessorEditor::createHoverLabels()
{
    const auto& knobs = EditorLayout::getFixedKnobs();
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        auto& knob = moduleSliders[i];
        auto label = OwnedChild<HoverLabel>::make (this, &knob, valueTreeState.getParameter (knobs[i].parameterId));
        label->setJustificationType (knobs[i].justification);
        if ((int) i == octaveKnobIndex)
        {
            label->textFunction = octaveChoiceText;
            label->refresh();
        }
        else
        {
            label->setSuffix (fixedKnobSuffixes[i]);
        }

        hoverLabelBounds.push_back (knobs[i].label);
        addAndMakeVisible (*label);
        knob.hoverLabel = label.get();
        hoverLabels.push_back (std::move (label));
    }
}

void QLMorvaneBassBoosterAudioProcessorEditor::createFxPageLabel (HoverSlider& knob, const FxPageControl& row,
                                                                  const FxSlotLayout& slot)
{
    auto label = OwnedChild<HoverLabel>::make (this, &knob, valueTreeState.getParameter (row.parameterId));
    label->setJustificationType (slot.justification);
    label->setSuffix (row.suffix);
    hoverLabelBounds.push_back (slot.label);
    addAndMakeVisible (*label);
    knob.hoverLabel = label.get();
    hoverLabels.push_back (std::move (label));
}

void QLMorvaneBassBoosterAudioProcessorEditor::setHoverLabelScale (size_t index, float scale)
{
    if (index < hoverLabels.size() && hoverLabels[index] != nullptr)
        hoverLabels[index]->setScale (scale);
}

void QLMorvaneBassBoosterAudioProcessorEditor::refreshHoverLabelFor (juce::Slider* slider)
{
    for (auto& label : hoverLabels)
        if (label != nullptr && label->getSlider() == slider)
        {
            label->refresh();
            return;
        }
}

void QLMorvaneBassBoosterAudioProcessorEditor::refreshValueLabels()
{
    if (! uiBuilt)
        return;

    for (auto& label : hoverLabels)
        if (label != nullptr && label->getSlider() != nullptr)
            label->refresh(); // skips a label being edited

    updateGlobalValueLabel (inputValueLabel, ParameterIds::input);
    updateGlobalValueLabel (mixValueLabel, ParameterIds::mix);
    updateGlobalValueLabel (outputValueLabel, ParameterIds::output);

    updateChoiceButtonText (qualityButton, ParameterIds::quality);
    updateChoiceButtonText (oversampleButton, ParameterIds::oversample);
    updateChoiceButtonText (analogButton, ParameterIds::analog);
    updateChoiceButtonText (phaseButton, ParameterIds::phase);
    updateBypassButtonText();

    if (monoFreqValue != nullptr && ! monoFreqLabel.isBeingEdited())
        monoFreqLabel.setText (monoFreqText (monoFreqValue->load (std::memory_order_relaxed), 2),
                               juce::dontSendNotification);
}
