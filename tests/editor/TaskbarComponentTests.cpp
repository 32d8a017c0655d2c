// The preset bar: the preset list by item id, previous and next, reset, the menu and its
// results, the load and save handlers (asking before replacing a preset), a host restore shown
// at once, and the layout and looks.

#include "EditorTestSupport.h"

#include "editor/presetbar/TaskbarComponent.h"
#include "processor/PluginProcessor.h"
#include "state/PresetManager.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

using namespace editor_testing;

namespace
{
/** The bar with its confirmation, message boxes and browser launch recorded instead of shown. */
class RecordingTaskbar : public TaskbarComponent
{
public:
    using TaskbarComponent::TaskbarComponent;

    // Gains one entry per question asked, so its size shows whether a save stopped to ask and how
    // often.
    std::vector<juce::File> replaceQuestions;
    // Holds the bar's callback from the latest question. Nothing runs it until a test calls it
    // with true or false, so a test can look at the file while the question is still open. A
    // second question overwrites the first.
    std::function<void (bool)> pendingAnswer;
    int websiteOpenings = 0;
    juce::StringArray problems; // title, then message, per message box

protected:
    void showProblem (const juce::String& title, const juce::String& message) override
    {
        // Each box adds two strings. Comparing the whole array with one title and one message
        // therefore also fails if a second box was shown.
        problems.add (title);
        problems.add (message);
    }
    // Returns without calling the answer, as an asynchronous dialog would, so the save stays
    // undecided after saveToChosenFile has returned.
    void confirmReplace (const juce::File& existing, std::function<void (bool)> answer) override
    {
        replaceQuestions.push_back (existing);
        pendingAnswer = std::move (answer);
    }
    void openWebsite() override { ++websiteOpenings; }
};

class TaskbarTest : public ::testing::Test
{
protected:
    // Builds a fresh bar on a documents folder of its own, so presets saved by one test can't show
    // up in another or in the user's real folder.
    void SetUp() override
    {
        // createTempFile only picks an unused name, so the directory still has to be made before
        // the bar is given it.
        documents = juce::File::createTempFile ("morvane-bar-docs");
        ASSERT_TRUE (documents.createDirectory());
        bar = std::make_unique<RecordingTaskbar> (processor, processor.parameters, documents);
        // The callbacks are installed after construction, so the counters start at zero and count
        // only what a test sets off.
        bar->onPresetChanged = [this] { ++presetChanges; };
        bar->onMidiLearn = [this] { ++midiLearnRequests; };
        bar->onClearMidiMappings = [this] { ++clearRequests; };
        bar->setSize (396, 30);
    }

    void TearDown() override
    {
        // The bar goes first because it was built on the processor and the folder. A test may
        // already have reset it, and resetting an empty pointer does nothing.
        bar.reset();
        documents.deleteRecursively();
    }

    juce::File presetFolder() const { return documents.getChildFile ("QL Morvane Presets"); }
    // Reads the value in the parameter's own units, not the 0 to 1 form that hosts use.
    float plain (const juce::String& id) { return processor.parameters.getRawParameterValue (id)->load(); }
    // setValueNotifyingHost takes a normalised value, so the plain one is converted first. This
    // lets tests write settings as they read them back through plain().
    void setPlain (const juce::String& id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
    juce::ComboBox& combo() { return bar->getPresetComboBox(); }

    // Declared before the bar, so it is destroyed after it even when TearDown hasn't run.
    QLMorvaneBassBoosterAudioProcessor processor;
    juce::File documents;
    std::unique_ptr<RecordingTaskbar> bar;
    int presetChanges = 0, midiLearnRequests = 0, clearRequests = 0;
};

#if MORVANE_HAS_BINARY_DATA
// A JUCE combo box uses id 0 for "nothing selected", so list index n has id n + 1: index 0 is id 1
// and index 249 is id 250.
TEST_F (TaskbarTest, ListsTheFactoryPresetsWithIdsOneAboveTheirPositions)
{
    ASSERT_EQ (combo().getNumItems(), 250);
    EXPECT_EQ (combo().getItemId (0), 1);
    EXPECT_EQ (combo().getItemText (0), "001 Intense Sway Shake");
    EXPECT_EQ (combo().getItemId (249), 250);
    EXPECT_EQ (combo().getItemText (249), "250 Deep Sway Shake");
    // The box shows a text that belongs to no list entry: id 0 together with the name "Default".
    EXPECT_EQ (combo().getSelectedId(), 0);
    EXPECT_EQ (combo().getText(), "Default");
}

TEST_F (TaskbarTest, ChoosingIdTenLoadsListIndexNineAndCallsBackOnce)
{
    // The change is notified asynchronously, so the preset is loaded only when the pending
    // messages are dispatched on the next line.
    combo().setSelectedId (10);
    dispatchPendingMessages();

    // Id 10 less one is index 9. The same index must also reach the state tree's "presetIndex"
    // property, while the visible name counts from one and starts with "010".
    EXPECT_EQ (bar->getPresetManager()->getCurrentPresetIndex(), 9);
    EXPECT_EQ (combo().getSelectedId(), 10);
    EXPECT_EQ (combo().getText(), "010 Square Pulse Drift Roll");
    EXPECT_EQ ((int) processor.parameters.state.getProperty ("presetIndex"), 9);
    EXPECT_EQ (presetChanges, 1);
}

// The defaults act as a position just before the first preset: next goes from id 0 to id 1, and
// previous goes back to id 0 instead of wrapping round to id 250.
TEST_F (TaskbarTest, NextFromTheDefaultsSelectsTheFirstPresetAndPreviousReturnsToTheDefaults)
{
    // triggerClick posts the click as a message, so nothing has changed until the dispatch that
    // follows.
    bar->getNextButton().triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (combo().getSelectedId(), 1);
    EXPECT_EQ (combo().getText(), "001 Intense Sway Shake");
    EXPECT_FLOAT_EQ (plain ("bassStackMix"), 86.1f);
    EXPECT_EQ (presetChanges, 1);

    bar->getPrevButton().triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (combo().getSelectedId(), 0);
    EXPECT_EQ (combo().getText(), "Default");
    EXPECT_FLOAT_EQ (plain ("bassStackMix"), 0.0f);
    EXPECT_EQ (presetChanges, 2);
}

TEST_F (TaskbarTest, AHostRestoreShowsTheRestoredPreset)
{
    // Another instance on factory preset 5 gives the state a host would restore.
    QLMorvaneBassBoosterAudioProcessor other;
    // The manager is a temporary and is gone after this statement. What matters is the state it
    // leaves in the other processor: index 4, which the bar must show as id 5 and "005".
    PresetManager (other, documents).loadPreset (4);
    juce::MemoryBlock onPresetFive;
    other.getStateInformation (onPresetFive);

    processor.setStateInformation (onPresetFive.getData(), (int) onPresetFive.getSize());
    // The bar is read only after its pending messages have run, since a restore may reach it
    // through the message queue.
    dispatchPendingMessages();
    EXPECT_EQ (combo().getSelectedId(), 5);
    EXPECT_EQ (combo().getText(), "005 Triangle Flutter Quake Vorex");

    // The properties are written straight into the tree to imitate a user preset. Index -1 stands
    // for no list entry, so the bar must drop id 5 for id 0 and take its text from "presetName"
    // alone.
    other.parameters.state.setProperty ("presetName", "Warm Sub", nullptr);
    other.parameters.state.setProperty ("presetIndex", -1, nullptr);
    juce::MemoryBlock onUserPreset;
    other.getStateInformation (onUserPreset);
    processor.setStateInformation (onUserPreset.getData(), (int) onUserPreset.getSize());
    dispatchPendingMessages();
    EXPECT_EQ (combo().getSelectedId(), 0);
    EXPECT_EQ (combo().getText(), "Warm Sub");
    EXPECT_EQ (presetChanges, 0) << "a restore is not a load made by the bar";
}
#endif

TEST_F (TaskbarTest, ResetShowsDefaultAndResetsEveryParameter)
{
    setPlain ("bassStackMix", 50.0f);
    setPlain ("limitCeiling", -6.0f);
    // Unlike the buttons, the menu handler is called directly and acts before it returns, so no
    // messages are dispatched here.
    bar->handleBurgerMenuResult (TaskbarComponent::resetItem);

    EXPECT_EQ (combo().getText(), "Default");
    EXPECT_EQ (combo().getSelectedId(), 0);
    EXPECT_FLOAT_EQ (plain ("bassStackMix"), 0.0f);
    // getDefaultValue is normalised and has to be converted before it can be compared with the
    // plain value. Asking the parameter keeps the test valid if the default changes.
    EXPECT_FLOAT_EQ (plain ("limitCeiling"),
                     processor.parameters.getParameter ("limitCeiling")
                         ->convertFrom0to1 (processor.parameters.getParameter ("limitCeiling")->getDefaultValue()));
    EXPECT_EQ (presetChanges, 1);
}

TEST_F (TaskbarTest, TheMenuIsBuiltInOnePlaceWithItsEntriesInOrder)
{
    struct Entry
    {
        int id;
        const char* text;
        bool enabled;
        bool separator;
    };
    // The ids are the values handed to handleBurgerMenuResult and don't follow the order on
    // screen: 6 and 7 come before 4 and 5. In separator rows only the last field is compared.
    const std::vector<Entry> expected{{1, "Reset", true, false},
                                      {0, "", true, true},
                                      {2, "Save Preset", true, false},
                                      {3, "Load Preset", true, false},
                                      {0, "", true, true},
                                      {6, "MIDI Learn", true, false},
                                      {7, "Clear All MIDI Mappings", true, false},
                                      {0, "", true, true},
                                      {4, "Manual", true, false},
                                      {5, "Help", true, false},
                                      {0, "", true, true},
                                      {8, "Version 5.0.2", false, false}};

    const auto menu = TaskbarComponent::createBurgerMenu();
    juce::PopupMenu::MenuItemIterator items (menu);
    size_t i = 0;
    while (items.next())
    {
        // Stops the test before expected[i] could be read past its end when the menu has too many
        // entries. The count after the loop catches a menu with too few.
        ASSERT_LT (i, expected.size());
        const auto& item = items.getItem();
        EXPECT_EQ (item.isSeparator, expected[i].separator) << i;
        if (! expected[i].separator)
        {
            EXPECT_EQ (item.itemID, expected[i].id) << i;
            EXPECT_EQ (item.text, expected[i].text) << i;
            EXPECT_EQ (item.isEnabled, expected[i].enabled) << i;
        }
        ++i;
    }
    EXPECT_EQ (i, expected.size());
}

TEST_F (TaskbarTest, MenuResultsReachTheirHandlers)
{
    bar->handleBurgerMenuResult (TaskbarComponent::midiLearnItem);
    EXPECT_EQ (midiLearnRequests, 1);
    bar->handleBurgerMenuResult (TaskbarComponent::clearMidiMappingsItem);
    EXPECT_EQ (clearRequests, 1);
    bar->handleBurgerMenuResult (TaskbarComponent::manualItem);
    bar->handleBurgerMenuResult (TaskbarComponent::helpItem);
    // Manual and Help lead to the same call, so two entries make two openings.
    EXPECT_EQ (bar->websiteOpenings, 2);

    // Dismissed, the version entry and unknown ids do nothing.
    for (int result : {0, 8, 99, -1})
        bar->handleBurgerMenuResult (result);
    // The counts are compared with their earlier values, 1, 1 and 2, to show that none of the four
    // results reached a handler.
    EXPECT_EQ (midiLearnRequests, 1);
    EXPECT_EQ (clearRequests, 1);
    EXPECT_EQ (bar->websiteOpenings, 2);
    EXPECT_EQ (presetChanges, 0);

    // Without callbacks installed nothing is called.
    bar->onMidiLearn = nullptr;
    bar->onClearMidiMappings = nullptr;
    // With the callbacks gone there is no counter left to check. The test passes if both calls
    // simply return.
    bar->handleBurgerMenuResult (TaskbarComponent::midiLearnItem);
    bar->handleBurgerMenuResult (TaskbarComponent::clearMidiMappingsItem);
}

TEST_F (TaskbarTest, ManualAndHelpOpenTheBuildsOwnHttpsAddress)
{
    const auto url = TaskbarComponent::getWebsiteUrl();
    EXPECT_EQ (url.getScheme(), "https");
    // The address comes from a build definition, so the test compares against that definition and
    // not against a copy of the text. Passing false leaves query parameters out of the string.
    EXPECT_EQ (url.toString (false), juce::String (MORVANE_COMPANY_WEBSITE));
    EXPECT_TRUE (url.getDomain().isNotEmpty());
}

// Both forms of the chosen name must lead to the same file: "Warm Sub" gains the extension before
// the bar looks for an existing preset, and "Warm Sub.mozr" must not gain it twice.
TEST_F (TaskbarTest, SavingOverAnExistingPresetWritesOnlyOnceTheUserAgrees)
{
    const auto existing = presetFolder().getChildFile ("Warm Sub.mozr");

    // The dialog returns the name as typed, or the existing file's own name when it is picked;
    // JUCE's dialog here leaves the question to the bar in both cases.
    for (const auto& chosen : {presetFolder().getChildFile ("Warm Sub"), existing})
    {
        // Each pass starts from known contents, because the pass before ended by writing a real
        // preset into this file.
        ASSERT_TRUE (existing.replaceWithText ("old"));
        bar->replaceQuestions.clear();

        bar->saveToChosenFile (chosen);
        // An assertion and not an expectation, because the next line reads element 0.
        ASSERT_EQ (bar->replaceQuestions.size(), 1u) << chosen.getFileName();
        EXPECT_EQ (bar->replaceQuestions[0], existing);
        EXPECT_EQ (existing.loadFileAsString(), "old");

        // A refusal must leave both the file and the displayed name alone. Changing the name
        // before the answer arrives would fail here.
        bar->pendingAnswer (false);
        EXPECT_EQ (existing.loadFileAsString(), "old");
        EXPECT_EQ (combo().getText(), "Default");

        // The refusal ended the first attempt, so saving again asks again and replaces
        // pendingAnswer with a new callback.
        bar->saveToChosenFile (chosen);
        bar->pendingAnswer (true);
        EXPECT_TRUE (existing.loadFileAsString().contains ("<PARAMETERS")) << chosen.getFileName();
        EXPECT_EQ (combo().getText(), "Warm Sub");
        // Puts the name back to "Default", which the second pass expects to see after its refusal.
        bar->handleBurgerMenuResult (TaskbarComponent::resetItem);
    }
    // Two passes with one reset each make 2. The two agreed saves add nothing, since saving
    // changes no parameter.
    EXPECT_EQ (presetChanges, 2) << "only the resets change parameters";
}

TEST_F (TaskbarTest, AnAnswerAfterTheBarClosedWritesNothing)
{
    const auto existing = presetFolder().getChildFile ("Warm Sub.mozr");
    ASSERT_TRUE (existing.replaceWithText ("old"));
    bar->saveToChosenFile (presetFolder().getChildFile ("Warm Sub"));
    // Copied out because pendingAnswer is a member of the bar and is destroyed with it on the next
    // line. The callback must then find out for itself that the bar is gone, and neither touch it
    // nor write the file.
    auto answer = bar->pendingAnswer;
    bar.reset();

    answer (true);
    EXPECT_EQ (existing.loadFileAsString(), "old");
}

TEST_F (TaskbarTest, SavingANewNameWritesAtOnce)
{
    bar->saveToChosenFile (presetFolder().getChildFile ("Fresh"));
    EXPECT_TRUE (presetFolder().getChildFile ("Fresh.mozr").existsAsFile());
    EXPECT_EQ (combo().getText(), "Fresh");
    EXPECT_TRUE (bar->replaceQuestions.empty());

    // An empty file is what a cancelled dialog gives. It must not be taken for a preset without a
    // name, so the text stays "Fresh".
    bar->saveToChosenFile ({});
    EXPECT_EQ (combo().getText(), "Fresh");
}

TEST_F (TaskbarTest, TheLoadHandlerTakesOnlyAnExistingPresetFile)
{
    // Saves a preset holding 42 and then resets to 0, so the value tells the two apart: 0 means
    // nothing was loaded, 42 means the preset was.
    setPlain ("bassStackMix", 42.0f);
    bar->saveToChosenFile (presetFolder().getChildFile ("Warm Sub"));
    bar->handleBurgerMenuResult (TaskbarComponent::resetItem);
    // The reset has just counted as one change. Clearing it lets the test expect 0 after the
    // refusals and exactly 1 after the real load.
    presetChanges = 0;

    // Has the right extension but is a directory, so checking the name or mere existence is not
    // enough.
    const auto folderWithTheExtension = presetFolder().getChildFile ("Folder.mozr");
    ASSERT_TRUE (folderWithTheExtension.createDirectory());
    const auto otherExtension = presetFolder().getChildFile ("Warm Sub.xml");
    // A copy of a valid preset, so the extension is the only thing that can cause the refusal.
    ASSERT_TRUE (presetFolder().getChildFile ("Warm Sub.mozr").copyFileTo (otherExtension));

    // The reverse case: the name is right and the contents are not, which shows only once the file
    // is read.
    const auto notAPreset = presetFolder().getChildFile ("Notes.mozr");
    ASSERT_TRUE (notAPreset.replaceWithText ("not a preset"));

    // A dismissed dialog returns no file and says nothing; every file refused says why.
    bar->loadChosenFile ({});
    EXPECT_TRUE (bar->problems.isEmpty());
    const std::pair<juce::File, const char*> refusals[] = {
        {folderWithTheExtension, "The preset could not be loaded: \"Folder.mozr\" could not be found."},
        {presetFolder().getChildFile ("Missing.mozr"),
         "The preset could not be loaded: \"Missing.mozr\" could not be found."},
        {otherExtension, "The preset could not be loaded: \"Warm Sub.xml\" is not a preset this plug-in can read."},
        {notAPreset, "The preset could not be loaded: \"Notes.mozr\" is not a preset this plug-in can read."}};
    for (const auto& [refused, message] : refusals)
    {
        bar->problems.clear();
        bar->loadChosenFile (refused);
        // Compares title and message together, and so also demands exactly one box per refused
        // file.
        EXPECT_EQ (bar->problems, juce::StringArray ("Load Preset", message));
        EXPECT_EQ (combo().getText(), "Default") << refused.getFullPathName();
        EXPECT_FLOAT_EQ (plain ("bassStackMix"), 0.0f);
    }
    EXPECT_EQ (presetChanges, 0);
    bar->problems.clear();

    // The extension is matched without regard to case, and the name is shown without it. The id is
    // 0 because a user file is not selected as a list entry.
    const auto upperCase = presetFolder().getChildFile ("Loud.MOZR");
    ASSERT_TRUE (presetFolder().getChildFile ("Warm Sub.mozr").copyFileTo (upperCase));
    bar->loadChosenFile (upperCase);
    EXPECT_EQ (combo().getText(), "Loud");
    EXPECT_EQ (combo().getSelectedId(), 0);
    EXPECT_FLOAT_EQ (plain ("bassStackMix"), 42.0f);
    EXPECT_EQ (presetChanges, 1);
    EXPECT_TRUE (bar->problems.isEmpty());
}

TEST_F (TaskbarTest, AFailedSaveSaysWhyAndKeepsTheNameAndTheList)
{
    // Starts from a selected preset and not from "Default". A failed save that cleared the name or
    // the selection would otherwise look just like one that kept them.
    bar->getNextButton().triggerClick(); // the first factory preset, selected in the list
    dispatchPendingMessages();
    const auto shownText = combo().getText();
    const int shownId = combo().getSelectedId();
    ASSERT_EQ (shownId, 1);
    // Remembered so that a failed save that still adds an entry to the list is noticed.
    const int items = combo().getNumItems();

    // A folder with the preset's name, and a folder that cannot be made under a regular file.
    ASSERT_TRUE (presetFolder().getChildFile ("Taken.mozr").createDirectory());
    const auto blocker = presetFolder().getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("a file"));
    // The first target becomes "Taken.mozr" once the extension is added, and that is a directory.
    // The second needs the folder "blocker/Sub", which can't exist because "blocker" is a regular
    // file. The messages are built from the real paths, since the temporary folder differs on each
    // run.
    const std::pair<juce::File, juce::String> failures[] = {
        {presetFolder().getChildFile ("Taken"),
         "The preset could not be saved: there is a folder called \"Taken.mozr\" in \"" +
             presetFolder().getFullPathName() + "\"."},
        {blocker.getChildFile ("Sub").getChildFile ("Bass"), "The preset could not be saved: the folder \"" +
                                                                 blocker.getChildFile ("Sub").getFullPathName() +
                                                                 "\" could not be made."}};
    for (const auto& [chosen, message] : failures)
    {
        bar->problems.clear();
        bar->saveToChosenFile (chosen);
        EXPECT_EQ (bar->problems, juce::StringArray ("Save Preset", message));
        EXPECT_EQ (combo().getText(), shownText);
        EXPECT_EQ (combo().getSelectedId(), shownId);
        EXPECT_EQ (combo().getNumItems(), items);
    }

    bar->problems.clear();
    // Saves with the same bar after both failures, to show that a failure doesn't stop later saves
    // and that a success opens no box.
    bar->saveToChosenFile (presetFolder().getChildFile ("Kept"));
    EXPECT_TRUE (bar->problems.isEmpty());
    EXPECT_TRUE (presetFolder().getChildFile ("Kept.mozr").existsAsFile());
    EXPECT_EQ (combo().getText(), "Kept");
}

TEST_F (TaskbarTest, ControlsSitOnTheGridAndTheTextFollowsTheScale)
{
    bar->setBounds (0, 0, 396, 30);
    EXPECT_EQ (bar->getBurgerButton().getBounds(), (juce::Rectangle<int>{0, 0, 30, 30}));
    // The combo box covers x from 60 to 300 of the 396 px, leaving 60 px on its left and 96 px on
    // its right for the buttons.
    EXPECT_EQ (combo().getBounds(), (juce::Rectangle<int>{60, 0, 240, 30}));
    EXPECT_EQ (bar->getNextButton().getBounds(), (juce::Rectangle<int>{366, 0, 30, 30}));

    // Only the text scale changes here, not the bar's size. The look and feel must report 24 px
    // and the label already in the box must follow, not just text laid out later.
    bar->setLookAndFeelScale (2.0f);
    EXPECT_FLOAT_EQ (bar->getDropdownLookAndFeel().getTextHeight(), 24.0f);
    juce::Label* nameLabel = nullptr;
    // The combo box doesn't expose its label, so it is looked for among the children. The null
    // check below comes before its first use.
    for (auto* child : combo().getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            nameLabel = label;
    ASSERT_NE (nameLabel, nullptr);
    EXPECT_FLOAT_EQ (nameLabel->getFont().getHeight(), 24.0f);
    // The name is inset by 5 px on both sides of the 240 px box: 5 + 230 + 5.
    EXPECT_EQ (nameLabel->getBounds(), (juce::Rectangle<int>{5, 0, 230, 30}));
    EXPECT_EQ (nameLabel->findColour (juce::Label::textColourId).getARGB(), 0xffffffffu);
}

TEST_F (TaskbarTest, OnlyThePresetNameIsDrawn)
{
    bar->setBounds (0, 0, 396, 30);
    const auto image = bar->createComponentSnapshot (bar->getLocalBounds());
    // True only if every pixel in the area has zero alpha. getRight and getBottom lie just outside
    // the rectangle, hence the strict comparisons.
    const auto transparentIn = [&image] (juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;
        return true;
    };
    // The three areas, 60 + 240 + 96 px wide, cover the whole bar. The buttons must paint nothing
    // at all, while a single drawn pixel is enough for the name.
    EXPECT_TRUE (transparentIn ({0, 0, 60, 30})) << "menu and save buttons";
    EXPECT_TRUE (transparentIn ({300, 0, 96, 30})) << "previous and next buttons";
    EXPECT_FALSE (transparentIn ({60, 0, 240, 30})) << "the name";
}

// A host restores the project on its own thread while the user opens and closes the window: the
// restore moves the tree's listeners to the new tree as the bar adds or removes itself, and
// calls a bar that is being closed; a restore while the bar is being built must still show in
// it. The ThreadSanitizer build runs this for the full check.
TEST (PresetBarThreads, OpenedAndClosedWhileTheHostRestoresState)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    juce::TemporaryFile documents;
    ASSERT_TRUE (documents.getFile().createDirectory());

    // Two states to swap between, on two user presets.
    const std::array<const char*, 2> names{"Warm Sub", "Deep Sub"};
    std::array<juce::MemoryBlock, 2> states;
    for (size_t i = 0; i < states.size(); ++i)
    {
        // The two states are given different names so that the bar's text tells which of them it
        // is showing. Index -1 makes the bar use the name and not a list entry.
        processor.parameters.state.setProperty ("presetName", names[i], nullptr);
        processor.parameters.state.setProperty ("presetIndex", -1, nullptr);
        processor.getStateInformation (states[i]);
    }

    // This thread is the message thread: each round the window opens while the host restores,
    // the restores end, and once the bar has caught up it shows the state restored last; then
    // the window closes.
    int restores = 0;
    juce::StringArray wrongNames;
    // Each round waits for at least one restore, so 500 rounds bring at least 500 restores.
    for (int round = 0; round < 500 || restores < 500; ++round)
    {
        std::atomic<bool> running{true};
        std::atomic<int> restored{0}, lastRestored{-1};
        std::thread host (
            [&]
            {
                // Starting at the round number makes successive rounds begin with different
                // states: round 0 with "Warm Sub", round 1 with "Deep Sub". A name left over from
                // the previous round is then easier to notice.
                for (size_t i = (size_t) round; running.load(); ++i)
                {
                    const auto& state = states[i % states.size()];
                    processor.setStateInformation (state.getData(), (int) state.getSize());
                    // Stored before the counter goes up, so whoever sees a count above zero also
                    // finds a valid index here and not the initial -1.
                    lastRestored = (int) (i % states.size());
                    ++restored;
                }
            });
        // Holds back the bar until the first restore is done, so that the host thread is certainly
        // running while the bar is built.
        while (restored.load() == 0)
            std::this_thread::yield();

        TaskbarComponent bar (processor, processor.parameters, documents.getFile());
        // The thread finishes the restore it is in and then leaves its loop. Only after the join
        // is lastRestored final, and it must be final before the expected name is taken from it.
        running = false;
        host.join();
        restores += restored.load();

        // Lets updates queued by the restores arrive. Until they have, the bar may rightly show an
        // older name.
        editor_testing::dispatchPendingMessages();
        const juce::String expected (names[(size_t) lastRestored.load()]);
        // Mismatches are collected and not asserted, so every round runs and the final message can
        // list them, cut to 300 characters.
        if (bar.getPresetComboBox().getText() != expected)
            wrongNames.add (juce::String (round) + ": " + bar.getPresetComboBox().getText() + " for " + expected);
    }
    EXPECT_TRUE (wrongNames.isEmpty()) << wrongNames.size() << " bars showed a state restored earlier, as "
                                       << wrongNames.joinIntoString ("; ").substring (0, 300);

    // This restore is over before the bar exists and no messages are dispatched afterwards, so the
    // constructor itself has to read the current name from the state.
    processor.setStateInformation (states[1].getData(), (int) states[1].getSize());
    TaskbarComponent bar (processor, processor.parameters, documents.getFile());
    EXPECT_EQ (bar.getPresetComboBox().getText(), "Deep Sub");
}

TEST (PresetDropdownLookAndFeel, MenusAreWhiteWithGreySeparatorsAndABlueHighlight)
{
    PresetDropdownLookAndFeel lookAndFeel;
    juce::Image image (juce::Image::ARGB, 100, 30, true);
    {
        // The inner scope ends the drawing before the pixels are read.
        juce::Graphics g (image);
        lookAndFeel.drawPopupMenuBackground (g, 100, 30);
    }
    // The corner pixel belongs to a black border and the one in the middle to the white fill.
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xff000000u);
    EXPECT_EQ (image.getPixelAt (50, 15).getARGB(), 0xffffffffu);

    juce::Image items (juce::Image::ARGB, 100, 30, true);
    {
        juce::Graphics g (items);
        // The flags after the area are separator, active, highlighted, ticked and submenu. This
        // call draws a separator in rows 0 to 9, and the next a highlighted entry in rows 10 to 29
        // of the same image.
        lookAndFeel.drawPopupMenuItem (g, {0, 0, 100, 10}, true, true, false, false, false, {}, {}, nullptr, nullptr);
        lookAndFeel.drawPopupMenuItem (g, {0, 10, 100, 20}, false, true, true, false, false, "", {}, nullptr, nullptr);
    }
    // The line lies halfway down its 10 px area, at y = 5, and is one solid row there: the pixel
    // above it must stay clear.
    EXPECT_EQ (items.getPixelAt (50, 5).getARGB(), 0xff808080u);
    EXPECT_EQ (items.getPixelAt (50, 4).getAlpha(), 0);
    EXPECT_EQ (items.getPixelAt (1, 5).getAlpha(), 0) << "separators stop 2 px short of the edges";
    // The highlight is translucent: 0x4c is 76 of 255, about 30 percent. A tolerance of 1 allows
    // for rounding.
    EXPECT_NEAR (items.getPixelAt (50, 20).getAlpha(), 0x4c, 1);
}
} // namespace
