#pragma once

#include "editor/LayeredBackground.h"
#include "editor/OwnedChild.h"
#include "editor/controls/HoverSlider.h"
#include "editor/layout/EditorLayout.h"
#include "editor/lookandfeel/HorizontalSliderLookAndFeel.h"
#include "editor/lookandfeel/InvisibleButtonLAF.h"
#include "editor/lookandfeel/PageArrowLookAndFeel.h"
#include "editor/lookandfeel/SmallKnobLookAndFeel.h"
#include "editor/lookandfeel/WhiteButtonLAF.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class QLMorvaneBassBoosterAudioProcessor;
class MidiLearnOverlay;
class HoverLabel;
class TaskbarComponent;
class VUMeter;
class MainVisualizer;
class BassStackVisualizer;
class SubEngineVisualizer;
class WobblerVisualizer;
class RumblerVisualizer;
class ShakerVisualizer;
class FxShapeVisualizer;
class FxModulePopup;

/** The plug-in window: full-size image layers stretched over a resizable 1.6 aspect-ratio area,
    with nearly invisible controls laid over them from the layout tables. Everything runs on the
    message thread. Children held through OwnedChild or a vector exist only once buildUi has run;
    every use tests them first. */
class QLMorvaneBassBoosterAudioProcessorEditor : public juce::AudioProcessorEditor,
                                                 public juce::Timer,
                                                 public juce::Slider::Listener
{
public:
    QLMorvaneBassBoosterAudioProcessorEditor (QLMorvaneBassBoosterAudioProcessor&, juce::AudioProcessorValueTreeState&);
    ~QLMorvaneBassBoosterAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    void sliderValueChanged (juce::Slider*) override;

    /** Re-reads the label and button texts from the parameters (half the timer's rate). */
    void refreshValueLabels();
    /** Takes the processor's image layers (handle copies); the background is drawn again from
        them on the next paint. */
    void refreshImages();

    static const std::vector<FxPageControl>& getFxControlTable();

    /** A parameter change made by one click in the window: one begin/end gesture for the host. */
    static void setValueAsOneGesture (juce::RangedAudioParameter&, float normalisedValue);

    // Pages.
    void changePage (int step);
    void updatePage();
    void updateControlVisibility();
    void updateHoverLabelVisibility();
    void updateVisualizersForPage();
    /** The module popup hides the editor's controls while open and gives them back on closing. */
    void hideMainControls();
    void showMainControls();
    /** True between hideMainControls and showMainControls: the page is then left alone. */
    bool isModulePopupOpen() const noexcept { return mainControlsHidden; }
    void showFxModulePopup (int slot);
    static void fadeInComponent (juce::Component&);
    static void fadeOutComponent (juce::Component&);

    // MIDI learn.
    void startMidiLearn();
    void clearMidiMappings();
    /** The parameter of the visible control under a point of the editor, empty when none. */
    juce::String findParameterForControl (juce::Point<int>) const;

    /** After the preset bar loaded, stepped or reset a preset. */
    void onTaskbarPresetChanged();

private:
    friend struct EditorTestAccess;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    void buildUi();
    void setupPageArrows();
    void setupSliders();
    void styleKnob (HoverSlider&);
    void createAttachments();
    void createFxPageControls();
    void destroyFxPageControls();
    void placeChildren (EditorLayout::Scale);

    // Steps of the preset bar and the value labels.
    void createTaskbar();
    void setPresetBarScale (float scale);
    void setupGlobalValueLabels();
    void createHoverLabels();
    void createFxPageLabel (HoverSlider&, const FxPageControl&, const FxSlotLayout&);
    void setHoverLabelScale (size_t index, float scale);
    void refreshHoverLabelFor (juce::Slider*);
    void updateLevelsAndViewValues();
    /** After the attachments: the monoFreq label and slider, and every knob label's first text. */
    void finishValueLabels();
    void updateGlobalValueLabel (juce::Label&, const juce::String& parameterId);
    void applyGlobalValueText (juce::Label&, const juce::String& parameterId);
    void applyMonoFreqText();
    void onMonoFreqSliderChanged();

    // Steps of MIDI learn.
    void handleMidiLearnStateChange();
    juce::String onGetParameterName (const juce::String& parameterId) const;
    /** Ends a learn the overlay still waits on, so the next controller is not swallowed. */
    void endMidiLearnOnClose();

    // Steps of the global and module buttons and the module popup.
    void setupModuleButtons();
    void setupGlobalButtons();
    void createFxModulePopup();
    /** A choice parameter's current choice as the button's text; "phase" shows 0 or 180 degrees. */
    void updateChoiceButtonText (juce::Button&, const juce::String& parameterId);
    /** Steps a choice parameter to its next choice, after the last the first, as one gesture. */
    void stepChoice (juce::Button&, const juce::String& parameterId);
    void updateBypassButtonText();
    void onQualityClicked();
    void onOversampleClicked();
    void onAnalogClicked();
    void onBypassClicked();
    void onPhaseClicked();
    void onBassStackButtonClicked();
    void onSubEngineButtonClicked();
    void onSlot0ButtonClicked();
    void onSlot1ButtonClicked();
    void onSlot2ButtonClicked();

    // Steps of the meters and the views.
    void createMeters();
    void setMeterScale (float scale);
    void createVisualizers();
    void showShapeModule (int slot, int fxModuleIndex);
    void animateVisibleViews();

    int pageFromParameter() const;
    /** The sliders, value texts, global buttons, preset bar and meters, in that order. */
    void setGlobalControlsVisible (bool);

    juce::AudioProcessorValueTreeState& valueTreeState;
    QLMorvaneBassBoosterAudioProcessor& audioProcessor;
    const std::atomic<float>* pageNumValue = nullptr;
    // The values the value texts read, cached once in buildUi.
    const std::atomic<float>* inputValue = nullptr;
    const std::atomic<float>* mixValue = nullptr;
    const std::atomic<float>* outputValue = nullptr;
    const std::atomic<float>* monoFreqValue = nullptr;
    // The values the half-rate timer hands the views, cached once in createVisualizers.
    const std::atomic<float>* bassStackOctValue = nullptr;
    const std::atomic<float>* bassStackMixValue = nullptr;
    const std::atomic<float>* subEngineMixValue = nullptr;
    const std::atomic<float>* wobblerMixValue = nullptr;
    const std::atomic<float>* rumblerMixValue = nullptr;
    const std::atomic<float>* shakerMixValue = nullptr;
    bool uiBuilt = false;

    juce::Image skinImage, textBaseImage, textMain2FxImage, globalControlsTextImage;
    std::array<juce::Image, EditorLayout::numPages> pageImages;
    // Black, the four fixed layers and the page's, drawn once per size, page and set of images.
    LayeredBackground background;

    OwnedChild<MidiLearnOverlay> midiLearnOverlay;

    // Every LookAndFeel is declared before the controls that use it, so it outlives them.
    InvisibleButtonLAF invisibleButtonLookAndFeel;
    SmallKnobLookAndFeel smallKnobLookAndFeel;

    std::array<HoverSlider, EditorLayout::numFixedKnobs> moduleSliders;
    std::array<std::unique_ptr<SliderAttachment>, EditorLayout::numFixedKnobs> moduleSliderAttachments;
    std::vector<OwnedChild<HoverLabel>> hoverLabels;
    std::vector<juce::Rectangle<float>> hoverLabelBounds;
    std::vector<std::unique_ptr<HoverSlider>> fxPageSliders;
    std::vector<std::unique_ptr<SliderAttachment>> fxPageAttachments;

    OwnedChild<TaskbarComponent> taskbar;
    std::array<OwnedChild<VUMeter>, 2> inputMeters, outputMeters;

    std::unique_ptr<WhiteButtonLAF> whiteButtonLookAndFeel;
    juce::TextButton qualityButton, oversampleButton, analogButton, bypassButton;
    juce::Slider monoFreqSlider;
    juce::TextButton phaseButton;
    juce::Label monoFreqLabel;
    std::unique_ptr<SliderAttachment> monoFreqAttachment;
    std::unique_ptr<ButtonAttachment> phaseAttachment;

    std::unique_ptr<HorizontalSliderLookAndFeel> horizontalSliderLookAndFeel;
    juce::Slider inputSlider, mixSlider, outputSlider;
    std::unique_ptr<SliderAttachment> inputAttachment, mixAttachment, outputAttachment;
    juce::Label inputValueLabel, mixValueLabel, outputValueLabel;

    OwnedChild<MainVisualizer> mainVisualizer;
    OwnedChild<BassStackVisualizer> bassStackVisualizer;
    OwnedChild<SubEngineVisualizer> subEngineVisualizer;
    OwnedChild<WobblerVisualizer> wobblerVisualizer;
    OwnedChild<RumblerVisualizer> rumblerVisualizer;
    OwnedChild<ShakerVisualizer> shakerVisualizer;
    std::array<OwnedChild<FxShapeVisualizer>, 3> fxShapeVisualizers;

    PageArrowLookAndFeel pageArrowLookAndFeel;
    juce::TextButton prevPageButton, nextPageButton;
    int currentPage = -1;

    OwnedChild<FxModulePopup> fxModulePopup;
    std::array<juce::TextButton, 5> modulePopupButtons;

    bool halfRateTick = true;
    bool mainControlsHidden = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLMorvaneBassBoosterAudioProcessorEditor)
};
