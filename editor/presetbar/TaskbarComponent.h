#pragma once

#include "PresetBarLookAndFeels.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class PresetManager;
class QLMorvaneBassBoosterAudioProcessor;

/** The preset bar across the top of the editor: the menu button, the save button, the list of
    factory presets and the previous and next buttons. It owns the preset manager, loads and saves
    presets on the user's request and asks the editor, through three callbacks, for MIDI learn,
    for clearing the mappings and for refreshing its controls after a preset load.

    The buttons are invisible hit areas over the skin image; only the preset name and the menus
    are drawn. Message thread only. The bar alone holds the file dialog and the message box it
    opens, so both close with it, and an answer that arrives after the bar is gone does
    nothing. */
class TaskbarComponent : public juce::Component, private juce::ValueTree::Listener, private juce::AsyncUpdater
{
public:
    /** The menu's item ids. */
    enum MenuItem : int
    {
        resetItem = 1,
        savePresetItem = 2,
        loadPresetItem = 3,
        manualItem = 4,
        helpItem = 5,
        midiLearnItem = 6,
        clearMidiMappingsItem = 7,
        versionItem = 8
    };

    /** documentsFolder is where the user preset folder lies; empty means the user's documents
        folder. */
    TaskbarComponent (QLMorvaneBassBoosterAudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters,
                      const juce::File& documentsFolder = {});
    ~TaskbarComponent() override;

    std::function<void()> onMidiLearn;
    std::function<void()> onClearMidiMappings;
    std::function<void()> onPresetChanged;

    void resized() override;

    /** Refills the preset list from the preset manager and shows the current preset, without
        loading anything. */
    void refreshPresetList();
    void setLookAndFeelScale (float scale);

    /** Closes the file dialog, the message box, the menu and the preset list, whichever is open;
        an answer that arrives later does nothing. The editor calls it first of all when it
        closes, while every control it has still exists: closing a dialog may run the message
        loop (JUCE's Windows chooser waits for its thread and dispatches meanwhile). */
    void closeDialogsAndMenus();

    void showBurgerMenu();
    void showLoadPresetDialog();
    void showSavePresetDialog();
    void notifyPresetChanged();

    /** The menu with every entry, enabled or not; the one place that builds it. */
    static juce::PopupMenu createBurgerMenu();
    /** What a chosen menu entry does; 0 (dismissed) and unknown ids do nothing. */
    void handleBurgerMenuResult (int result);

    /** A file chosen in the load dialog: loaded only when it is an existing file with the preset
        extension that holds a preset; any other file brings up a message saying why it was not
        loaded. */
    void loadChosenFile (const juce::File& chosen);
    /** A file chosen in the save dialog. When the file it writes (the name with the preset
        extension) exists, the bar asks, and writes only when the user agrees; it leaves the
        question to the dialog only where the system's dialog always asks about the name it
        returns. A save that fails brings up a message saying why; the name shown and the list
        stay as they were. */
    void saveToChosenFile (const juce::File& chosen);

    /** The maker's web page that "Manual" and "Help" open: a constant of the build. */
    static juce::URL getWebsiteUrl();

    PresetManager* getPresetManager() const noexcept { return presetManager.get(); }
    juce::ComboBox& getPresetComboBox() noexcept { return presetComboBox; }
    juce::TextButton& getBurgerButton() noexcept { return burgerButton; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    juce::TextButton& getPrevButton() noexcept { return prevButton; }
    juce::TextButton& getNextButton() noexcept { return nextButton; }
    PresetDropdownLookAndFeel& getDropdownLookAndFeel() noexcept { return *dropdownLookAndFeel; }

protected:
    /** Asks whether an existing preset file may be replaced; answer receives the choice later,
        unless the bar is gone by then. */
    virtual void confirmReplace (const juce::File& existing, std::function<void (bool)> answer);
    virtual void openWebsite();
    /** Tells the user why a preset was not saved or loaded, in a message box with one button. */
    virtual void showProblem (const juce::String& title, const juce::String& message);

private:
    void createPresetManager();
    void launchFileChooser (const juce::String& title, const juce::File& start, int chooserFlags,
                            std::function<void (const juce::File&)> onChosen);
    /** Shows a message box held by the bar, closing the one shown before; onAnswer receives the
        index the button was given (the only button: 0; with two: 1, then 0). */
    void showMessageBox (const juce::String& title, const juce::String& message, const juce::String& button,
                         const juce::String& secondButton, std::function<void (int)> onAnswer);
    void writePreset (const juce::File& target, bool replaceExisting);
    void onPresetChosen();
    void afterPresetLoad();

    // A host restore replaces the parameter state: the bar then shows the restored preset.
    void valueTreeRedirected (juce::ValueTree&) override;
    void handleAsyncUpdate() override;

    QLMorvaneBassBoosterAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    const juce::File documentsFolder;
    std::unique_ptr<PresetManager> presetManager;

    // Before the controls and the menus that use them, so they are destroyed after them.
    std::unique_ptr<BurgerMenuButtonLookAndFeel> burgerLookAndFeel;
    std::unique_ptr<PresetSaveButtonLookAndFeel> saveButtonLookAndFeel;
    std::unique_ptr<PresetDropdownLookAndFeel> dropdownLookAndFeel;
    std::unique_ptr<PresetNavButtonLookAndFeel> navButtonLookAndFeel;

    juce::TextButton burgerButton;
    juce::TextButton saveButton;
    juce::ComboBox presetComboBox;
    juce::TextButton prevButton;
    juce::TextButton nextButton;

    bool menuShown = false;
    // Held here alone: deleting the chooser closes its dialog, deleting the box closes it.
    std::unique_ptr<juce::FileChooser> fileChooser;
    std::unique_ptr<juce::AlertWindow> messageBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TaskbarComponent)
};
