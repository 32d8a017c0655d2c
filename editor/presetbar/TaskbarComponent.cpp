#include "TaskbarComponent.h"

#include "editor/layout/PresetBarLayout.h"
#include "processor/PluginProcessor.h"
#include "state/PresetManager.h"

#ifndef MORVANE_COMPANY_WEBSITE
#error "MORVANE_COMPANY_WEBSITE must name the maker's web page"
#endif

namespace
{
// macOS's save panel always asks before it returns a file that exists. Elsewhere the bar asks
// itself: JUCE's own dialog would ask in a window that outlives the bar.
#if JUCE_MAC
constexpr bool dialogAskedAboutItsName = true;
#else
constexpr bool dialogAskedAboutItsName = false;
#endif
} // namespace

TaskbarComponent::TaskbarComponent (QLMorvaneBassBoosterAudioProcessor& p, juce::AudioProcessorValueTreeState& state,
                                    const juce::File& documents) :
    processor (p), parameters (state), documentsFolder (documents)
{
    // Joined before the stored preset is read: a host restore (on its own thread, which moves the
    // tree's listeners as it swaps the tree, under the processor's state lock) that comes after
    // the read is then always heard of, and the bar catches up with it.
    {
        const juce::ScopedLock treeLock (processor.stateTreeLock);
        parameters.state.addListener (this);
    }
    createPresetManager();

    burgerLookAndFeel = std::make_unique<BurgerMenuButtonLookAndFeel>();
    saveButtonLookAndFeel = std::make_unique<PresetSaveButtonLookAndFeel>();
    dropdownLookAndFeel = std::make_unique<PresetDropdownLookAndFeel>();
    navButtonLookAndFeel = std::make_unique<PresetNavButtonLookAndFeel>();
    burgerButton.setLookAndFeel (burgerLookAndFeel.get());
    saveButton.setLookAndFeel (saveButtonLookAndFeel.get());
    presetComboBox.setLookAndFeel (dropdownLookAndFeel.get());
    prevButton.setLookAndFeel (navButtonLookAndFeel.get());
    nextButton.setLookAndFeel (navButtonLookAndFeel.get());

    for (juce::Component* control :
         std::initializer_list<juce::Component*>{&burgerButton, &saveButton, &presetComboBox, &prevButton, &nextButton})
        control->setMouseCursor (juce::MouseCursor::PointingHandCursor);

    burgerButton.onClick = [this] { showBurgerMenu(); };
    saveButton.onClick = [this] { showSavePresetDialog(); };
    presetComboBox.onChange = [this] { onPresetChosen(); };
    prevButton.onClick = [this]
    {
        presetManager->loadPreviousPreset();
        afterPresetLoad();
    };
    nextButton.onClick = [this]
    {
        presetManager->loadNextPreset();
        afterPresetLoad();
    };

    for (juce::Component* control :
         std::initializer_list<juce::Component*>{&burgerButton, &saveButton, &presetComboBox, &prevButton, &nextButton})
        addAndMakeVisible (control);

    refreshPresetList();
}

TaskbarComponent::~TaskbarComponent()
{
    closeDialogsAndMenus();

    {
        // Once this returns, no restore can still be calling the bar.
        const juce::ScopedLock treeLock (processor.stateTreeLock);
        parameters.state.removeListener (this);
    }
    cancelPendingUpdate();

    for (juce::Component* control :
         std::initializer_list<juce::Component*>{&burgerButton, &saveButton, &presetComboBox, &prevButton, &nextButton})
        control->setLookAndFeel (nullptr);
}

void TaskbarComponent::closeDialogsAndMenus()
{
    // JUCE's own file dialog is a member of the chooser that its modal manager would otherwise
    // delete as a separate object when the plug-in's JUCE shuts down (an invalid free); a late
    // answer finds nothing to act on.
    messageBox.reset();
    fileChooser.reset();

    // An open menu would keep drawing with the bar's LookAndFeel after it is gone.
    presetComboBox.hidePopup();
    if (menuShown)
        juce::PopupMenu::dismissAllActiveMenus();
    menuShown = false;
}

void TaskbarComponent::createPresetManager()
{
    presetManager = std::make_unique<PresetManager> (processor, documentsFolder);
    presetManager->setCurrentPresetFromState();
}

void TaskbarComponent::resized()
{
    using PresetBarLayout::Control;
    const int w = getWidth(), h = getHeight();
    burgerButton.setBounds (PresetBarLayout::place (Control::menu, w, h));
    saveButton.setBounds (PresetBarLayout::place (Control::save, w, h));
    presetComboBox.setBounds (PresetBarLayout::place (Control::presetName, w, h));
    prevButton.setBounds (PresetBarLayout::place (Control::previous, w, h));
    nextButton.setBounds (PresetBarLayout::place (Control::next, w, h));
}

void TaskbarComponent::refreshPresetList()
{
    if (presetManager == nullptr)
        return;

    presetComboBox.clear (juce::dontSendNotification);

    const auto names = presetManager->getPresetNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].isNotEmpty())
            presetComboBox.addItem (names[i], i + 1);

    const int current = presetManager->getCurrentPresetIndex();
    if (current < 0)
        presetComboBox.setText (presetManager->getCurrentPresetName(), juce::dontSendNotification);
    else
        presetComboBox.setSelectedId (current + 1, juce::dontSendNotification);
}

void TaskbarComponent::setLookAndFeelScale (float scale)
{
    for (ScaledPresetBarLookAndFeel* barLookAndFeel :
         std::initializer_list<ScaledPresetBarLookAndFeel*>{burgerLookAndFeel.get(), saveButtonLookAndFeel.get(),
                                                            dropdownLookAndFeel.get(), navButtonLookAndFeel.get()})
        if (barLookAndFeel != nullptr)
            barLookAndFeel->setScale (scale);

    // The name's font follows the scale at once, not only at the next layout of the combo box.
    presetComboBox.resized();
    presetComboBox.repaint();
}

void TaskbarComponent::onPresetChosen()
{
    // Item ids are list positions + 1, so a skipped empty name never shifts the preset loaded.
    const int index = presetComboBox.getSelectedId() - 1;
    if (index < 0)
        return;

    presetManager->loadPreset (index);
    afterPresetLoad();
}

void TaskbarComponent::afterPresetLoad()
{
    refreshPresetList();
    notifyPresetChanged();
}

void TaskbarComponent::notifyPresetChanged()
{
    if (onPresetChanged)
        onPresetChanged();
}

juce::PopupMenu TaskbarComponent::createBurgerMenu()
{
    juce::PopupMenu menu;
    menu.addItem (resetItem, "Reset");
    menu.addSeparator();
    menu.addItem (savePresetItem, "Save Preset");
    menu.addItem (loadPresetItem, "Load Preset");
    menu.addSeparator();
    menu.addItem (midiLearnItem, "MIDI Learn");
    menu.addItem (clearMidiMappingsItem, "Clear All MIDI Mappings");
    menu.addSeparator();
    menu.addItem (manualItem, "Manual");
    menu.addItem (helpItem, "Help");
    menu.addSeparator();
    menu.addItem (versionItem, "Version " JucePlugin_VersionString, false);
    return menu;
}

void TaskbarComponent::showBurgerMenu()
{
    auto menu = createBurgerMenu();
    menu.setLookAndFeel (dropdownLookAndFeel.get());

    juce::Component::SafePointer<TaskbarComponent> safeThis (this);
    menuShown = true;
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&burgerButton).withStandardItemHeight (25),
                        [safeThis] (int result)
                        {
                            if (safeThis == nullptr)
                                return;
                            safeThis->menuShown = false;
                            safeThis->handleBurgerMenuResult (result);
                        });
}

void TaskbarComponent::handleBurgerMenuResult (int result)
{
    switch (result)
    {
        case resetItem:
            presetManager->loadDefaultPreset();
            afterPresetLoad();
            break;
        case savePresetItem: showSavePresetDialog(); break;
        case loadPresetItem: showLoadPresetDialog(); break;
        case manualItem:
        case helpItem: openWebsite(); break;
        case midiLearnItem:
            if (onMidiLearn)
                onMidiLearn();
            break;
        case clearMidiMappingsItem:
            if (onClearMidiMappings)
                onClearMidiMappings();
            break;
        default: break;
    }
}

juce::URL TaskbarComponent::getWebsiteUrl() { return juce::URL (MORVANE_COMPANY_WEBSITE); }

void TaskbarComponent::openWebsite()
{
    const auto url = getWebsiteUrl();
    // Only the build's own https address is ever handed to the browser.
    if (url.getScheme() == "https")
        url.launchInDefaultBrowser();
}

void TaskbarComponent::launchFileChooser (const juce::String& title, const juce::File& start, int chooserFlags,
                                          std::function<void (const juce::File&)> onChosen)
{
    // A chooser still open is replaced, and its dialog closes with it.
    fileChooser.reset();
    fileChooser = std::make_unique<juce::FileChooser> (title, start, "*" + presetManager->getPresetExtension(), true);

    juce::Component::SafePointer<TaskbarComponent> safeThis (this);
    fileChooser->launchAsync (chooserFlags,
                              [safeThis, onChosen = std::move (onChosen)] (const juce::FileChooser& finished)
                              {
                                  if (safeThis != nullptr)
                                      onChosen (finished.getResult());
                              });
}

void TaskbarComponent::showLoadPresetDialog()
{
    launchFileChooser ("Load Preset", presetManager->getPresetFolder(),
                       juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                       [this] (const juce::File& chosen) { loadChosenFile (chosen); });
}

void TaskbarComponent::loadChosenFile (const juce::File& chosen)
{
    // A dismissed dialog returns no file.
    if (chosen == juce::File())
        return;

    if (presetManager->loadPresetFromFile (chosen))
    {
        afterPresetLoad();
        return;
    }

    const auto name = "\"" + chosen.getFileName() + "\"";
    showProblem ("Load Preset", "The preset could not be loaded: " +
                                    (chosen.existsAsFile() ? name + " is not a preset this plug-in can read."
                                                           : name + " could not be found."));
}

void TaskbarComponent::showSavePresetDialog()
{
    // At the current preset's file inside the folder: started at the folder alone, the desktop's
    // own dialog (zenity) proposes the folder's name as the preset's.
    launchFileChooser ("Save Preset", presetManager->getSaveDialogStart(),
                       juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                       [this] (const juce::File& chosen) { saveToChosenFile (chosen); });
}

void TaskbarComponent::saveToChosenFile (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    const auto target = presetManager->getPresetFileFor (chosen);
    if (target.existsAsFile() && ! (dialogAskedAboutItsName && target == chosen))
    {
        juce::Component::SafePointer<TaskbarComponent> safeThis (this);
        confirmReplace (target,
                        [safeThis, target] (bool replace)
                        {
                            if (replace && safeThis != nullptr)
                                safeThis->writePreset (target, true);
                        });
        return;
    }

    writePreset (target, target.existsAsFile());
}

void TaskbarComponent::writePreset (const juce::File& target, bool replaceExisting)
{
    const auto result = presetManager->savePresetToFile (target, replaceExisting);
    if (PresetManager::wasSaved (result))
        refreshPresetList();
    else if (const auto problem = PresetManager::describeFailure (result, target); problem.isNotEmpty())
        showProblem ("Save Preset", problem);
}

void TaskbarComponent::showProblem (const juce::String& title, const juce::String& message)
{
    showMessageBox (title, message, "OK", {}, [] (int) {});
}

void TaskbarComponent::confirmReplace (const juce::File& existing, std::function<void (bool)> answer)
{
    showMessageBox ("Save Preset",
                    "A preset called \"" + existing.getFileNameWithoutExtension() +
                        "\" already exists. Do you want to replace it?",
                    "Replace", "Cancel", [answer = std::move (answer)] (int button) { answer (button == 1); });
}

void TaskbarComponent::showMessageBox (const juce::String& title, const juce::String& message,
                                       const juce::String& button, const juce::String& secondButton,
                                       std::function<void (int)> onAnswer)
{
    // Centred over the whole window, which outlives the box: around the bar alone, at the
    // window's top, half the box lay above the screen.
    messageBox.reset();
    messageBox.reset (getLookAndFeel().createAlertWindow (title, message, button, secondButton, {},
                                                          juce::MessageBoxIconType::WarningIcon,
                                                          secondButton.isEmpty() ? 1 : 2, getTopLevelComponent()));

    // The modal manager calls back even for a box that was deleted, with the bar or for the next
    // box: only the answer to the box still shown counts.
    juce::Component::SafePointer<TaskbarComponent> safeThis (this);
    juce::Component::SafePointer<juce::AlertWindow> shown (messageBox.get());
    messageBox->enterModalState (true,
                                 juce::ModalCallbackFunction::create (
                                     [safeThis, shown, onAnswer = std::move (onAnswer)] (int result)
                                     {
                                         if (safeThis == nullptr || shown == nullptr ||
                                             safeThis->messageBox.get() != shown.getComponent())
                                             return;
                                         // Closed before the answer is acted on, which may open
                                         // the next box.
                                         safeThis->messageBox.reset();
                                         onAnswer (result);
                                     }),
                                 false);
}

void TaskbarComponent::valueTreeRedirected (juce::ValueTree&)
{
    // May run on the host's thread in the middle of a restore: the bar catches up on the
    // message thread.
    triggerAsyncUpdate();
}

void TaskbarComponent::handleAsyncUpdate()
{
    // A fresh manager takes the current preset from the restored "presetName" and "presetIndex",
    // as when the editor opens.
    createPresetManager();
    refreshPresetList();
}
