#pragma once

// The panel in which the user edits the controls of one module that have no knob on the main
// window. It covers the whole editor; opening it hides the editor's own controls, closing it
// gives them back. Message thread only.

#include "editor/popup/PopupControls.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <vector>

class QLMorvaneBassBoosterAudioProcessorEditor;

/** What a popup row holds. */
enum class PopupControlKind
{
    Slider = 0,
    Toggle = 1,
    Choice = 2
};

/** One row of a module's popup: its parameter, caption, control kind and, for a dropdown, the
    items (the parameter's own choices, in order). */
struct PopupControlSpec
{
    juce::String parameterId;
    juce::String label;
    PopupControlKind kind = PopupControlKind::Slider;
    juce::StringArray choices;
};

/** Lies under everything else of the popup and swallows every mouse event, the wheel included
    (a plain component would hand the wheel on to its parent), so nothing reaches the editor. */
class PopupBlocker : public juce::Component
{
public:
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0x00000000)); }

    void mouseMove (const juce::MouseEvent&) override {}
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
};

/** The module popup: background image, title, one row per extra control of the module (caption,
    control, value) and an invisible close button over the image's close mark. */
class FxModulePopup : public juce::Component
{
public:
    /** Slots: -1 the Bass Stack, -2 the Sub Engine, 0 to 2 the modules of the current page. */
    static constexpr int bassStackSlot = -1;
    static constexpr int subEngineSlot = -2;

    /** The editor may be null (then nothing is hidden or shown around the popup). */
    FxModulePopup (QLMorvaneBassBoosterAudioProcessorEditor* editor, juce::AudioProcessorValueTreeState* state);
    ~FxModulePopup() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    /** Opens (or rebuilds) the popup for a slot; a page slot's module is taken from "pageNum" now. */
    void showForModule (int slot);
    /** Closes the popup and gives the editor its controls back. */
    void close();

    /** The rows and the title of a slot, reading "pageNum" now. */
    std::vector<PopupControlSpec> getControlSpecs (int slot) const;
    juce::String getTitleForModule (int slot) const;

    /** The module a slot stands for: -1 and -2 as they are, a page slot as slot + 3 x (page - 1). */
    static int moduleIndexFor (int slot, int pageNum) noexcept;
    /** The rows and the title of a module (fxModuleIndex -2 to 20; anything else has no rows and
        the title "UNKNOWN"). */
    static std::vector<PopupControlSpec> getControlSpecsForModuleIndex (int fxModuleIndex);
    static juce::String getTitleForModuleIndex (int fxModuleIndex);

    bool isOpen() const noexcept { return open; }
    int getCurrentSlot() const noexcept { return currentSlot; }
    /** The module shown, fixed when the popup was opened. */
    int getCurrentModule() const noexcept { return currentModule; }

    juce::String getTitleText() const { return titleLabel.getText(); }
    const juce::Label& getTitleLabel() const noexcept { return titleLabel; }
    juce::Button& getCloseButton() noexcept { return closeButton; }
    int getNumRows() const noexcept { return (int) controls.size(); }
    juce::Label* getNameLabel (int row) const noexcept;
    juce::Component* getControl (int row) const noexcept;
    PopupValueLabel* getValueLabel (int row) const noexcept;
    PopupDropdownLookAndFeel& getDropdownLookAndFeel() noexcept { return *dropdownLook; }

private:
    int moduleIndexForSlot (int slot) const;
    void buildControls (int fxModuleIndex);
    void clearControls();
    void placeRows();
    std::unique_ptr<juce::Component> makeControl (const PopupControlSpec&);

    QLMorvaneBassBoosterAudioProcessorEditor* editor = nullptr;
    juce::AudioProcessorValueTreeState* parameterState = nullptr;
    const std::atomic<float>* pageNumValue = nullptr;
    bool open = false;
    int currentSlot = -1;
    int currentModule = -1;

    juce::Image backgroundImage;
    bool backgroundRead = false;
    std::unique_ptr<juce::ImageComponent> backgroundComponent;
    std::unique_ptr<PopupBlocker> blocker;
    juce::TextButton closeButton;
    juce::Label titleLabel;

    std::vector<std::unique_ptr<juce::Component>> controls;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>> comboAttachments;
    std::vector<std::unique_ptr<juce::Label>> nameLabels;
    std::vector<std::unique_ptr<PopupValueLabel>> valueLabels;

    // Declared last, so the destructor clears the rows (whose dropdowns use it) before it goes.
    std::unique_ptr<PopupDropdownLookAndFeel> dropdownLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxModulePopup)
};
