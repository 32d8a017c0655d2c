#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The value label beside a knob: a small white box with the knob's value and unit, invisible
    until the pointer is over the knob or the label, and editable by clicking it and typing a
    number.

    Typed text is applied only when the user commits it (Return or a click elsewhere) and it
    differs from what the editor showed; Escape applies nothing, and neither does hiding the label
    (a page change or the module popup) while it is being edited. A number is taken from the text
    only when it holds a digit and is finite, limited to the knob's range. With a parameter
    given, the value reaches it as one complete change gesture, so hosts record it. */
class HoverLabel : public juce::Label
{
public:
    /** ownerEditor enables the hover fades; slider is the knob shown (may be null); parameter is
        the knob's parameter, written directly when text is typed (may be null: the slider is
        then set instead). */
    HoverLabel (juce::Component* ownerEditor, juce::Slider* slider, juce::RangedAudioParameter* parameter = nullptr);
    ~HoverLabel() override;

    static std::unique_ptr<HoverLabel> create (juce::Component* ownerEditor, juce::Slider* slider,
                                               juce::Justification justification,
                                               juce::RangedAudioParameter* parameter = nullptr);

    /** The unit behind the number, with its leading blank (" dB"); refreshes the text. */
    void setSuffix (const juce::String& unitText);

    /** Rewrites the text from the slider's value; does nothing while the label is being edited,
        so a host or MIDI change never closes (and so applies) a half-typed value. */
    void refresh();

    /** The editor's drawing scale (editor width / 960): corner size and a font of 14 x scale. */
    void setScale (float newScale);

    juce::Slider* getSlider() const noexcept { return slider; }
    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }
    bool isEditing() const noexcept { return editing; }
    float getScale() const noexcept { return scale; }

    /** When set, makes the whole text from the value; suffix and decimals are then not used. */
    std::function<juce::String (float)> textFunction;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void visibilityChanged() override;

protected:
    void textWasEdited() override {}
    void editorShown (juce::TextEditor*) override;
    void editorAboutToBeHidden (juce::TextEditor*) override;
    // Return and every focus loss come through here; Escape does not.
    void textEditorReturnKeyPressed (juce::TextEditor&) override;

private:
    juce::String valueText (float value) const;
    void applyTypedText (const juce::String& typed);

    juce::Component* ownerEditor = nullptr;
    juce::Slider* slider = nullptr;
    juce::RangedAudioParameter* parameter = nullptr;
    juce::String suffix;
    bool editing = false;
    bool committing = false; // inside Return or a focus loss: the typed text may be applied
    juce::String shownText;  // what the text editor showed when it opened
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverLabel)
};
