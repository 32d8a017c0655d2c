// The preset manager: factory presets, navigation, reset, user preset files and hostile files.

#include "TestHelpers.h"

#include "state/EmbeddedResources.h"
#include "state/PresetManager.h"

#include <map>
#include <set>
#include <unistd.h>

using namespace testing_helpers;

namespace
{
// Reads a parameter in its own units, such as 100 for a full mix, where getValue() gives the
// normalised 0 to 1. getRawParameterValue returns null for an id the processor doesn't have, and
// the result is dereferenced unchecked, so pass ids that exist.
float plainValueOf (QLMorvaneBassBoosterAudioProcessor& processor, const juce::String& id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

/** A processor and a preset manager whose documents folder is a fresh temporary folder. */
class PresetManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only picks a name that is not in use and creates nothing, so the folder
        // has to be made before the manager is built on it.
        documents = juce::File::createTempFile ("morvane-docs");
        ASSERT_TRUE (documents.createDirectory());
        // Built here and not as a plain member because the constructor makes its preset folder
        // below documents, which must exist by then.
        manager = std::make_unique<PresetManager> (processor, documents);
    }

    void TearDown() override
    {
        // The manager goes first, so nothing still works with the folder when it is deleted with
        // all its contents.
        manager.reset();
        documents.deleteRecursively();
    }

    // Writes straight into the documents folder, beside the manager's preset folder and not in it.
    // The outcome of the write is not checked here; a test notices through what the load does.
    juce::File writeFile (const juce::String& name, const juce::String& text)
    {
        auto file = documents.getChildFile (name);
        file.replaceWithText (text);
        return file;
    }

    /** Every parameter set to a distinct, non-default value. */
    void scrambleAllParameters()
    {
        // Targets are normalised and step by 0.377, wrapping at 1: 0.137, 0.514, 0.891, 0.268 and
        // so on. One closer than 0.05 to the default moves half the range away: with a default of
        // 0.5, the target 0.514 becomes 0.014. A later reset or load therefore has something to
        // change.
        int i = 0;
        for (auto* parameter : processor.getParameters())
        {
            const auto target = std::fmod (0.137f + 0.377f * (float) i++, 1.0f);
            parameter->setValueNotifyingHost (
                std::abs (target - parameter->getDefaultValue()) < 0.05f ? std::fmod (target + 0.5f, 1.0f) : target);
        }
    }

    // Follows the order of ParameterIds::all(), so entry i belongs to the id at all()[i]. The
    // tests rely on this to compare snapshots and to name the parameter that differs.
    std::vector<float> allPlainValues()
    {
        std::vector<float> values;
        for (const auto* id : ParameterIds::all())
            values.push_back (plainValueOf (processor, *id));
        return values;
    }

    // Gives the property as text, which is why indices are compared with "0" or "-1". A property
    // that isn't set comes back as an empty string.
    juce::String stateProperty (const char* name) { return processor.parameters.state.getProperty (name).toString(); }

    // Declared before the manager, which is built on it: members are destroyed in reverse order,
    // so the processor outlives the manager even if TearDown did not get to reset it.
    QLMorvaneBassBoosterAudioProcessor processor;
    juce::File documents;
    std::unique_ptr<PresetManager> manager;
};
} // namespace

TEST_F (PresetManagerTest, ConstructionReadsTheIndexAndMakesTheUserFolder)
{
    EXPECT_EQ (manager->getPresetFolder(), documents.getChildFile ("QL Morvane Presets"));
    EXPECT_TRUE (manager->getPresetFolder().isDirectory());
    EXPECT_EQ (manager->getPresetExtension(), ".mozr");
    // -1 is the index whenever no factory preset is current, both for the defaults and for a user
    // preset. The name tells these apart.
    EXPECT_EQ (manager->getCurrentPresetIndex(), -1);
    EXPECT_EQ (manager->getCurrentPresetName(), "Default");

    // Indices count from 0 while the names carry numbers from 001, so index 9 is "010 ...". The
    // name shown and the file name differ too: blanks against underscores, and only the file name
    // has the .xml ending.
    const auto names = manager->getPresetNames();
    ASSERT_EQ (names.size(), 250);
    EXPECT_EQ (names[0], "001 Intense Sway Shake");
    EXPECT_EQ (names[9], "010 Square Pulse Drift Roll");
    EXPECT_EQ (manager->getPresets()[9].filename, "010_Square_Pulse_Drift_Roll.xml");

    // A new manager takes the current name from the state.
    processor.parameters.state.setProperty ("presetName", "Kept Name", nullptr);
    // A second manager on the same processor and folder stands in for reopening: what it knows of
    // the current name can only come from the state.
    PresetManager reopened (processor, documents);
    EXPECT_EQ (reopened.getCurrentPresetName(), "Kept Name");
}

TEST_F (PresetManagerTest, FactoryPresetSetsItsFortyFourValuesAndNothingElse)
{
    // With the parameters away from their defaults, one that the preset leaves alone can be told
    // from one that was reset on the way. The snapshot has to come after the ceiling is set, as it
    // is the reference for the ids the preset does not hold.
    scrambleAllParameters();
    setParameter (processor, "limitCeiling", -6.5f);
    const auto before = allPlainValues();

    ASSERT_TRUE (manager->loadPreset (0));

    // The expected values are read straight from the embedded file, so a mistake in how the
    // manager reads presets can't hide by appearing on both sides.
    auto xml = juce::parseXML (EmbeddedResources::findByFileName ("001_Intense_Sway_Shake.xml").asText());
    ASSERT_NE (xml, nullptr);
    std::set<juce::String> stored;
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = param->getStringAttribute ("id");
        stored.insert (id);
        EXPECT_NEAR (plainValueOf (processor, id), param->getDoubleAttribute ("value"), 1.0e-3) << id;
    }
    // A set drops repeated ids, so this counts 44 different parameters. It also keeps the loop
    // above from passing on a file without PARAM elements.
    ASSERT_EQ (stored.size(), 44u);

    for (size_t i = 0; i < ParameterIds::all().size(); ++i)
    {
        const auto& id = *ParameterIds::all()[i];
        if (stored.count (id) == 0)
        {
            // Compared exactly, unlike the loaded values: a parameter that nobody wrote to has no
            // rounding to allow for.
            EXPECT_EQ (plainValueOf (processor, id), before[i]) << id << " is not in the preset";
        }
    }
    EXPECT_FLOAT_EQ (plainValueOf (processor, "limitCeiling"), -6.5f);
    EXPECT_EQ (plainValueOf (processor, "pageNum"), 1.0f);
    EXPECT_EQ (plainValueOf (processor, "mix"), 100.0f);
    // The parameter counts in percent and the processor's own copy as a fraction, so 100 becomes
    // 1. No audio block is processed in between; the load itself has to bring the copy up to date.
    EXPECT_FLOAT_EQ (processor.mix.load(), 1.0f) << "the processor pulled the new values";

    EXPECT_EQ (manager->getCurrentPresetIndex(), 0);
    EXPECT_EQ (manager->getCurrentPresetName(), "001 Intense Sway Shake");
    EXPECT_EQ (stateProperty ("presetIndex"), "0");
    EXPECT_EQ (stateProperty ("presetName"), "001 Intense Sway Shake");

    // The list holds indices 0 to 249, so 250 is the first one past its end. -1 is refused as
    // well, although it is the index of the defaults: those are reached through loadDefaultPreset.
    // A refused load leaves the current preset as it was.
    EXPECT_FALSE (manager->loadPreset (250));
    EXPECT_FALSE (manager->loadPreset (-1));
    EXPECT_EQ (manager->getCurrentPresetIndex(), 0);
}

TEST_F (PresetManagerTest, NavigationTreatsTheDefaultsAsTheEntryAroundTheList)
{
    // One step from a starting index, where -1 is the defaults.
    struct Case
    {
        int start;
        bool next;
        int expected;
    };
    // Going forwards is a ring of 251 places: 249 leads to the defaults at -1, and from there to
    // 0. Going backwards stops at the defaults: 0 leads to -1, but -1 stays at -1 and does not
    // wrap to 249.
    const Case cases[] = {{-1, true, 0},   {-1, false, -1},   {0, false, -1}, {0, true, 1},
                          {249, true, -1}, {249, false, 248}, {5, true, 6},   {5, false, 4}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + (c.next ? " next" : " previous"));
        // The defaults have no place in the factory list, and loadPreset refuses -1, so a negative
        // start goes through the reset.
        if (c.start < 0)
            manager->loadDefaultPreset();
        else
            ASSERT_TRUE (manager->loadPreset (c.start));

        c.next ? manager->loadNextPreset() : manager->loadPreviousPreset();

        EXPECT_EQ (manager->getCurrentPresetIndex(), c.expected);
        // The defaults have no entry in the name list either, so the name is looked up only for an
        // index of 0 or more.
        const auto expectedName = c.expected < 0 ? juce::String ("Default") : manager->getPresetNames()[c.expected];
        EXPECT_EQ (manager->getCurrentPresetName(), expectedName);
        EXPECT_EQ (stateProperty ("presetIndex"), juce::String (c.expected));
        EXPECT_EQ (stateProperty ("presetName"), expectedName);
    }
}

TEST_F (PresetManagerTest, SetCurrentPresetFromAStoredIndex)
{
    // Only the manager's idea of the current preset is set here, without a load. An index outside
    // the list, such as 400, falls back to the defaults at -1.
    manager->setCurrentPreset (5);
    EXPECT_EQ (manager->getCurrentPresetName(), "006 Sine Wave Rumble");
    EXPECT_EQ (manager->getCurrentPresetIndex(), 5);

    manager->setCurrentPreset (400);
    EXPECT_EQ (manager->getCurrentPresetName(), "Default");
    EXPECT_EQ (manager->getCurrentPresetIndex(), -1);

    // An index of -1 leaves the name to the state. An empty name there shows as "Custom", which
    // keeps it apart from the defaults' "Default".
    processor.parameters.state.setProperty ("presetName", "", nullptr);
    PresetManager emptyName (processor, documents);
    emptyName.setCurrentPreset (-1);
    EXPECT_EQ (emptyName.getCurrentPresetName(), "Custom");
    // No preset has been loaded in this test, so presetIndex could only have come from
    // setCurrentPreset.
    EXPECT_FALSE (processor.parameters.state.hasProperty ("presetIndex")) << "no state property is written";
}

TEST_F (PresetManagerTest, ResetPutsAllParametersBackToTheirDefaults)
{
    scrambleAllParameters();
    manager->loadDefaultPreset();

    // Both sides are normalised, so one comparison fits parameters of any range. The cast is there
    // to get the id for the failure message, as the base parameter type does not offer it.
    for (auto* parameter : processor.getParameters())
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue())
            << dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID();
    EXPECT_EQ (manager->getCurrentPresetName(), "Default");
    EXPECT_EQ (stateProperty ("presetIndex"), "-1");
    // The processor's fraction follows the reset too: the mix defaults to 100 percent, which is 1
    // here.
    EXPECT_FLOAT_EQ (processor.mix.load(), 1.0f);
}

TEST_F (PresetManagerTest, UserPresetRoundTripRestoresAllValues)
{
    scrambleAllParameters();
    const auto saved = allPlainValues();
    // Gives the processor one live MIDI mapping, in the order the learning needs: start listening,
    // feed in controller 74, let the timer callback take it up, then bind it to a parameter. The
    // callback is called by hand so that the test need not wait for a timer.
    processor.midiLearnManager.startLearn();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 10), 0);
    processor.midiLearnManager.processMidi (midi);
    processor.midiLearnManager.timerCallback();
    processor.midiLearnManager.addMapping ("bassStackMix");

    // A dot in the name is kept: the extension is appended, never swapped in.
    const auto chosen = manager->getPresetFolder().getChildFile ("Bass v1.2");
    // The chosen file has no extension and the save adds it. Replacing whatever follows the last
    // dot would have turned "Bass v1.2" into "Bass v1.mozr", which is checked for below.
    EXPECT_EQ (manager->savePresetToFile (chosen), PresetManager::SaveResult::written);
    const auto file = manager->getPresetFolder().getChildFile ("Bass v1.2.mozr");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_FALSE (manager->getPresetFolder().getChildFile ("Bass v1.mozr").exists());
    EXPECT_EQ (manager->getCurrentPresetName(), "Bass v1.2");
    EXPECT_EQ (manager->getCurrentPresetIndex(), -1);

    const auto text = file.loadFileAsString();
    // Pins the start of the file to the byte, including the CR LF line ends and the blank line
    // after the XML declaration.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMETERS"));
    // The mappings are left out of the file while the processor keeps them: saving must not take
    // them from the live state.
    EXPECT_FALSE (text.contains ("MIDI_MAPPINGS"));
    EXPECT_EQ (processor.midiLearnManager.getMappings().size(), 1u) << "the live mappings stay";

    manager->loadDefaultPreset();
    // Without a real change in between, the load below could do nothing and the comparison would
    // still pass.
    ASSERT_NE (allPlainValues(), saved);

    ASSERT_TRUE (manager->loadPresetFromFile (file));
    const auto restored = allPlainValues();
    ASSERT_EQ (restored.size(), 138u);
    // The tolerance grows with the value because the numbers pass through text and back: 0.0001
    // around 0, but about 0.1 around 1000.
    for (size_t i = 0; i < restored.size(); ++i)
        EXPECT_NEAR (restored[i], saved[i], 1.0e-4f * (1.0f + std::abs (saved[i]))) << *ParameterIds::all()[i];
    EXPECT_EQ (manager->getCurrentPresetName(), "Bass v1.2");
    EXPECT_EQ (stateProperty ("presetName"), "Bass v1.2");
    EXPECT_EQ (stateProperty ("presetIndex"), "-1");
    // After a load, the preset folder is the one the file came from. Here that is the folder it
    // already was.
    EXPECT_EQ (manager->getPresetFolder(), file.getParentDirectory());
}

TEST_F (PresetManagerTest, SavingOverAnExistingPresetNeedsConsent)
{
    // Lies directly in documents, so this also shows that a save works outside the manager's
    // preset folder.
    const auto file = documents.getChildFile ("Keep.mozr");
    setParameter (processor, "bassStackMix", 20.0f);
    ASSERT_EQ (manager->savePresetToFile (file), PresetManager::SaveResult::written);
    const auto first = file.loadFileAsString();

    setParameter (processor, "bassStackMix", 70.0f);
    // "Keep" and "Keep.mozr" name the same file once the extension is settled. The check for an
    // existing preset has to use the settled name, or a typed "Keep" would get past it.
    EXPECT_EQ (manager->getPresetFileFor (documents.getChildFile ("Keep")), file);
    EXPECT_EQ (manager->savePresetToFile (documents.getChildFile ("Keep")), PresetManager::SaveResult::alreadyExists);
    EXPECT_EQ (file.loadFileAsString(), first) << "nothing written without consent";

    // The second argument is the consent, and leaving it out means no. The mix went from 20 to 70
    // since the first save, so the text must differ once the file is replaced.
    EXPECT_EQ (manager->savePresetToFile (file, true), PresetManager::SaveResult::overwritten);
    EXPECT_NE (file.loadFileAsString(), first);
    EXPECT_EQ (manager->getCurrentPresetName(), "Keep");
}

namespace
{
// The situation on disk that the test sets up before it saves.
enum class SaveInto
{
    newName,
    missingFolder,
    existingWithConsent,
    existingWithoutConsent,
    folderUnderARegularFile,
    folderOfThePresetsName,
    longestNameTheFolderTakes,
    nameTooLongForTheFolder,
    readOnlyFolder
};

// One situation and the result the save must report for it.
struct SaveCase
{
    const char* name;
    SaveInto into;
    PresetManager::SaveResult expected;
};

// GoogleTest finds this through the argument's type and prints the case by its name instead of
// dumping its bytes.
void PrintTo (const SaveCase& c, std::ostream* os) { *os << c.name; }

// Adds a picture of the disk to the fixture. Paths are relative to documents and sorted by the
// map, so two pictures can be compared whatever order the folder was walked in. Folders get a
// marker for their bytes, which makes a stray empty folder show up as well.
class PresetSaves : public PresetManagerTest, public ::testing::WithParamInterface<SaveCase>
{
protected:
    /** Every file and folder below the documents folder with its bytes, so a failed save can be
        seen to have changed nothing and left no temporary file. */
    std::map<juce::String, juce::String> everythingOnDisk() const
    {
        std::map<juce::String, juce::String> found;
        for (const auto& entry :
             juce::RangedDirectoryIterator (documents, true, "*", juce::File::findFilesAndDirectories))
        {
            const auto& file = entry.getFile();
            found[file.getRelativePathFrom (documents)] = file.isDirectory() ? "(folder)" : file.loadFileAsString();
        }
        return found;
    }
};
} // namespace

TEST_P (PresetSaves, FailuresSayWhyAndChangeNothingOnDisk)
{
    const auto& c = GetParam();
    // A folder of its own, not the manager's preset folder, so a case can block it or lock it
    // without touching the manager's.
    const auto folder = documents.getChildFile ("presets");
    ASSERT_TRUE (folder.createDirectory());
    const juce::String oldBytes ("the preset that was there");

    juce::File chosen = folder.getChildFile ("Fresh");
    bool replace = false;
    // Text that the failure message must contain. It is the folder's path unless a case below
    // expects something more telling.
    juce::String reasonNames = folder.getFullPathName();
    switch (c.into)
    {
        case SaveInto::newName: break;
        // Neither "made" nor the file exists, so the save has to make the folder before it can
        // write.
        case SaveInto::missingFolder: chosen = folder.getChildFile ("made").getChildFile ("Fresh"); break;
        // Both cases start from the same old file and differ only in the consent, so a different
        // result can only come from that.
        case SaveInto::existingWithConsent:
        case SaveInto::existingWithoutConsent:
            ASSERT_TRUE (folder.getChildFile ("Fresh.mozr").replaceWithText (oldBytes));
            replace = c.into == SaveInto::existingWithConsent;
            break;
        // No folder can be made below a regular file, so making "sub" has to fail. The message
        // must name the folder that could not be made, not the file in its way.
        case SaveInto::folderUnderARegularFile:
        {
            const auto blocker = folder.getChildFile ("blocker");
            ASSERT_TRUE (blocker.replaceWithText ("a file where the folder would be"));
            chosen = blocker.getChildFile ("sub").getChildFile ("Fresh");
            reasonNames = blocker.getChildFile ("sub").getFullPathName();
            break;
        }
        // A folder already holds the name the preset would get. Consent to replace is for files,
        // so this has a result of its own.
        case SaveInto::folderOfThePresetsName:
            ASSERT_TRUE (folder.getChildFile ("Fresh.mozr").createDirectory());
            reasonNames = "there is a folder called \"Fresh.mozr\" in";
            break;
        case SaveInto::longestNameTheFolderTakes:
            // 255 bytes, the most a name may have here: a temporary file named after it with more
            // letters could not be made, so the preset could not be saved.
            chosen = folder.getChildFile (juce::String::repeatedString ("b", 250) + ".mozr");
            // appendText writes into the file itself. replaceWithText would go through a temporary
            // file beside it with a longer name, which would not fit at 255 bytes.
            ASSERT_TRUE (chosen.appendText (oldBytes));
            replace = true;
            break;
        // 251 letters and the 5 of ".mozr" make 256 bytes, one more than a name may have. The
        // chosen name alone would fit, so the length has to be judged with the extension added.
        case SaveInto::nameTooLongForTheFolder:
            chosen = folder.getChildFile (juce::String::repeatedString ("b", 251));
            reasonNames = "the name is too long for the folder \"" + folder.getFullPathName() + "\".";
            break;
        case SaveInto::readOnlyFolder:
            // File permissions don't hold the root user back, so the save would succeed and the
            // expected failure could not be seen.
            if (geteuid() == 0)
                GTEST_SKIP() << "the administrator writes into a read-only folder; the long name covers the same path";
            ASSERT_TRUE (folder.getChildFile ("Fresh.mozr").replaceWithText (oldBytes));
            // The old preset has to be written before the folder is locked. The second argument
            // keeps the change to the folder itself, so the file in it stays writable and the
            // failure comes from the folder.
            ASSERT_TRUE (folder.setReadOnly (true, false));
            replace = true;
            break;
    }

    // Makes a factory preset current, so that a failed save which wrongly changed the name or
    // index would be noticed. The picture of the disk is taken last, when the setup is complete.
    manager->loadPreset (2);
    const auto nameBefore = manager->getCurrentPresetName();
    const auto indexBefore = stateProperty ("presetIndex");
    const auto onDiskBefore = everythingOnDisk();

    const auto result = manager->savePresetToFile (chosen, replace);
    const auto onDiskAfter = everythingOnDisk();
    // The disk is recorded while the folder is still locked, then the lock is lifted before
    // anything is checked. TearDown could not delete the contents of a read-only folder, so no
    // check that can end the test belongs between locking and this line.
    folder.setReadOnly (false, false);
    const auto target = manager->getPresetFileFor (chosen);
    EXPECT_EQ (result, c.expected);

    if (PresetManager::wasSaved (result))
    {
        EXPECT_TRUE (target.loadFileAsString().contains ("<PARAMETERS"));
        EXPECT_EQ (manager->getCurrentPresetName(), target.getFileNameWithoutExtension());
        EXPECT_TRUE (PresetManager::describeFailure (result, target).isEmpty());
        // The preset and its folder are taken out of both pictures, and the rest must match. For
        // the missing folder that removes "presets/made" and "presets/made/Fresh.mozr" from the
        // second picture; erasing a path that isn't in the first does nothing.
        auto expected = onDiskBefore;
        expected.erase (target.getRelativePathFrom (documents));
        expected.erase (target.getParentDirectory().getRelativePathFrom (documents));
        auto written = onDiskAfter;
        written.erase (target.getRelativePathFrom (documents));
        written.erase (target.getParentDirectory().getRelativePathFrom (documents));
        EXPECT_EQ (written, expected) << "only the preset itself is added";
        return;
    }

    // From here on the save did not happen, so disk, name and index must all be as they were
    // before the attempt.
    EXPECT_EQ (onDiskAfter, onDiskBefore) << "every file as it was, and no temporary file";
    EXPECT_EQ (manager->getCurrentPresetName(), nameBefore);
    EXPECT_EQ (stateProperty ("presetIndex"), indexBefore);
    // An existing preset without consent calls for a question rather than an error message, so no
    // wording is checked for it.
    if (result != PresetManager::SaveResult::alreadyExists)
    {
        const auto reason = PresetManager::describeFailure (result, target);
        EXPECT_TRUE (reason.startsWith ("The preset could not be saved: ")) << reason;
        EXPECT_TRUE (reason.contains (reasonNames)) << reason;
    }
}

using Result = PresetManager::SaveResult;
// "Written" means that no preset was there before, "overwritten" that one was replaced. The last
// argument turns each case's name into the end of the test's name, so the names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P (
    Folders, PresetSaves,
    ::testing::Values (SaveCase{"NewName", SaveInto::newName, Result::written},
                       SaveCase{"MissingFolderIsMade", SaveInto::missingFolder, Result::written},
                       SaveCase{"ExistingWithConsent", SaveInto::existingWithConsent, Result::overwritten},
                       SaveCase{"ExistingWithoutConsent", SaveInto::existingWithoutConsent, Result::alreadyExists},
                       SaveCase{"FolderUnderARegularFile", SaveInto::folderUnderARegularFile, Result::folderNotMade},
                       SaveCase{"FolderOfThePresetsName", SaveInto::folderOfThePresetsName, Result::targetIsFolder},
                       SaveCase{"LongestNameTheFolderTakes", SaveInto::longestNameTheFolderTakes, Result::overwritten},
                       SaveCase{"NameTooLongForTheFolder", SaveInto::nameTooLongForTheFolder, Result::nameTooLong},
                       SaveCase{"ReadOnlyFolder", SaveInto::readOnlyFolder, Result::notWritable}),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

namespace
{
// What is found at the preset's place once a replacing move has failed.
enum class AfterTheMove
{
    oldAsItWas,
    oldGone,
    oldChanged,
    noOldPreset
};

// The word FOLDER in a message stands for the temporary folder's path, which is known only when
// the test runs.
struct FailedMoveCase
{
    const char* name;
    AfterTheMove after;
    PresetManager::SaveResult expected;
    const char* message;
};

void PrintTo (const FailedMoveCase& c, std::ostream* os) { *os << c.name; }

// Adds nothing of its own: it joins the temporary folder of the fixture with the table of cases.
class FailedMoves : public PresetManagerTest, public ::testing::WithParamInterface<FailedMoveCase>
{
};
} // namespace

// JUCE's replacing move falls back to deleting the old file and copying the new one into its
// place: the message says the old preset is unchanged only when it still is.
TEST_P (FailedMoves, SayWhatBecameOfTheOldPreset)
{
    const auto& c = GetParam();
    const auto target = documents.getChildFile ("Bass.mozr");
    const juce::String oldText ("the preset that was there");
    // The old preset's bytes as they were before the move, without a terminating zero, so that
    // they equal what replaceWithText puts on disk.
    juce::MemoryBlock oldBytes (oldText.toRawUTF8(), oldText.getNumBytesAsUTF8());
    switch (c.after)
    {
        case AfterTheMove::oldAsItWas: ASSERT_TRUE (target.replaceWithText (oldText)); break;
        // Both leave the place empty. They differ only in what is passed below: for oldGone there
        // had been a preset, for noOldPreset there had not.
        case AfterTheMove::oldGone:
        case AfterTheMove::noOldPreset: break;
        // A shorter beginning of the same text, as a copy that broke off would leave it. A file
        // being there is not enough; its bytes have to match.
        case AfterTheMove::oldChanged: ASSERT_TRUE (target.replaceWithText ("the preset th")); break;
    }

    // Called directly, so no move has to be made to fail. The pointer says what was there before:
    // null means nothing was, so an empty place is a folder that can't be written to, while the
    // same empty place with old bytes given is a lost preset.
    const auto result = PresetManager::whyNotMoved (target, c.after == AfterTheMove::noOldPreset ? nullptr : &oldBytes);
    EXPECT_EQ (result, c.expected);
    EXPECT_EQ (PresetManager::describeFailure (result, target),
               juce::String (c.message).replace ("FOLDER", documents.getFullPathName()));
}

INSTANTIATE_TEST_SUITE_P (
    PresetManager, FailedMoves,
    ::testing::Values (
        FailedMoveCase{"OldPresetAsItWas", AfterTheMove::oldAsItWas, PresetManager::SaveResult::notReplaced,
                       "The preset could not be saved: the preset \"Bass\" already there could not be replaced. It "
                       "is unchanged."},
        FailedMoveCase{"OldPresetGone", AfterTheMove::oldGone, PresetManager::SaveResult::oldPresetLost,
                       "The preset could not be saved: the preset \"Bass\" already there could not be replaced and "
                       "is no longer as it was."},
        FailedMoveCase{"OldPresetCutShort", AfterTheMove::oldChanged, PresetManager::SaveResult::oldPresetLost,
                       "The preset could not be saved: the preset \"Bass\" already there could not be replaced and "
                       "is no longer as it was."},
        FailedMoveCase{"NoOldPreset", AfterTheMove::noOldPreset, PresetManager::SaveResult::notWritable,
                       "The preset could not be saved: nothing can be written in the folder \"FOLDER\". It may be "
                       "read-only or no longer there, or the disk may be full."}),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

namespace
{
// A current name as the state may hold it, and the file that the dialog should propose for it.
struct DialogStartCase
{
    const char* name;
    const char* currentName;
    const char* startsAt; // the file's name, directly inside the preset folder
};

void PrintTo (const DialogStartCase& c, std::ostream* os) { *os << c.name; }

// Adds nothing to the fixture but the cases: the documents folder is all they need.
class SaveDialogStart : public PresetManagerTest, public ::testing::WithParamInterface<DialogStartCase>
{
};
} // namespace

// The Save dialog proposes the preset shown, directly inside the preset folder; a name restored
// from a host's project never leads out of the folder, and one that names no file proposes the
// defaults' name.
TEST_P (SaveDialogStart, IsTheCurrentPresetsFileInThePresetFolder)
{
    const auto& c = GetParam();
    // Plays the part of a restored project: the properties go into the state first, and then the
    // manager is told to read them. An index of -1 makes the name count instead of a factory
    // preset.
    processor.parameters.state.setProperty ("presetName", c.currentName, nullptr);
    processor.parameters.state.setProperty ("presetIndex", -1, nullptr);
    manager->setCurrentPresetFromState();

    const auto folder = documents.getChildFile ("QL Morvane Presets");
    const auto start = manager->getSaveDialogStart();
    // The expected path is put together as text because getChildFile would act on parts like ".."
    // and could hide a wrong result. The parent is checked as well, so a name can't lead to
    // another folder.
    EXPECT_EQ (start.getFullPathName(), folder.getFullPathName() + "/" + c.startsAt);
    EXPECT_EQ (start.getParentDirectory(), folder) << start.getFullPathName();
}

// Slashes and backslashes are dropped first, so "../../etc/x\y" becomes "....etcxy". What is left
// is judged after that: "./.." turns into "...", which is only dots and gives the defaults' name.
// An extension already there is kept in its own case, and "..mozr" counts as "." with the
// extension, so it gives the defaults' name too.
INSTANTIATE_TEST_SUITE_P (
    PresetManager, SaveDialogStart,
    ::testing::Values (DialogStartCase{"UserPreset", "Warm Sub", "Warm Sub.mozr"},
                       DialogStartCase{"NameWithADot", "Bass v1.2", "Bass v1.2.mozr"},
                       DialogStartCase{"Defaults", "Default", "Default.mozr"},
                       DialogStartCase{"NameWithTheExtension", "Bass.mozr", "Bass.mozr"},
                       DialogStartCase{"NameWithTheExtensionInCapitals", "Bass.MOZR", "Bass.MOZR"},
                       DialogStartCase{"NameWithSeparators", "../../etc/x\\y", "....etcxy.mozr"},
                       DialogStartCase{"NameStartingWithATilde", "~root", "~root.mozr"},
                       DialogStartCase{"Tilde", "~", "~.mozr"}, DialogStartCase{"FolderAbove", "..", "Default.mozr"},
                       DialogStartCase{"ThisFolder", ".", "Default.mozr"},
                       DialogStartCase{"Blanks", "   ", "Default.mozr"},
                       DialogStartCase{"OnlyDots", "...", "Default.mozr"},
                       DialogStartCase{"DotsAndBlanks", " . . ", "Default.mozr"},
                       DialogStartCase{"OnlySeparators", "//", "Default.mozr"},
                       DialogStartCase{"FolderAboveBetweenSeparators", "/../", "Default.mozr"},
                       DialogStartCase{"DotsLeftBySeparators", "./..", "Default.mozr"},
                       DialogStartCase{"OnlyTheExtension", ".mozr", "Default.mozr"},
                       DialogStartCase{"DotAndTheExtension", "..mozr", "Default.mozr"},
                       // The bar shows an empty name as "Custom".
                       DialogStartCase{"Empty", "", "Custom.mozr"}),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

namespace
{
// What the dialog hands back and where the preset must end up.
struct TypedNameCase
{
    const char* name;
    const char* returned; // a name in the preset folder, or (starting with "/", "~" or HOME/..) the whole path
    const char* writes;   // the file written, directly inside the preset folder
};

void PrintTo (const TypedNameCase& c, std::ostream* os) { *os << c.name; }

// Runs each case inside an empty working folder of its own, so a path that was left relative would
// drop its file where the test can see it.
class TypedNameSave : public PresetManagerTest, public ::testing::WithParamInterface<TypedNameCase>
{
protected:
    // The base comes first because it makes the documents folder and the manager. The old working
    // folder is noted before it is changed, since it belongs to the whole process and later tests
    // need it back.
    void SetUp() override
    {
        PresetManagerTest::SetUp();
        previousWorkingFolder = juce::File::getCurrentWorkingDirectory();
        ASSERT_TRUE (workingFolder.createDirectory());
        ASSERT_TRUE (workingFolder.setAsCurrentWorkingDirectory());
    }

    // Undoes SetUp in reverse: leave the working folder, delete it, then let the base remove the
    // manager and its documents.
    void TearDown() override
    {
        previousWorkingFolder.setAsCurrentWorkingDirectory();
        workingFolder.deleteRecursively();
        PresetManagerTest::TearDown();
    }

    /** Every file below a folder, by its path from there, in order. */
    static juce::StringArray filesBelow (const juce::File& folder)
    {
        // Sorted and joined by the tests, so comparing with a single path also shows that there is
        // no second file. Links are not followed, which keeps the search inside the folder.
        juce::StringArray found;
        for (const auto& entry :
             juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles, juce::File::FollowSymlinks::no))
            found.add (entry.getFile().getRelativePathFrom (folder));
        found.sort (false);
        return found;
    }

    juce::File previousWorkingFolder;
    // Only the name is chosen here; SetUp makes the folder.
    juce::File workingFolder{juce::File::createTempFile ("morvane-working")};
};
} // namespace

// What a save dialog returns for a typed name is saved by the same rule as the dialog's start:
// directly inside the folder the dialog named, the extension added once, the defaults' name for
// a name that names no file. zenity returns "...", ".mozr" and " " as they are (it opens "." and
// ".." as folders); a typed "~bass" comes back as "/~bass" from JUCE's own dialog, beside the
// home folder from zenity, and relative from JUCE's File, to be written into the working folder.
TEST_P (TypedNameSave, WritesOnlyDirectlyInsideThePresetFolder)
{
    const auto& c = GetParam();
    const auto folder = manager->getPresetFolder();
    // The folder that holds the home folder, such as /home for /home/user. A case's
    // "HOME/../~bass" then becomes "/home/~bass".
    const auto besideHome = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getParentDirectory();
    const auto returned = juce::String (c.returned).replace ("HOME/..", besideHome.getFullPathName());
    // A result that starts with "/" or "~" goes to juce::File as it stands, because how JUCE reads
    // such a path is part of the case. Other names are placed in the preset folder, as a dialog
    // would return them.
    const auto chosen = returned.startsWithChar ('/') || returned.startsWithChar ('~')
                            ? juce::File (returned)
                            : folder.getChildFile ("./" + returned);
    const auto expected = juce::File (folder.getFullPathName() + "/" + c.writes);

    // Where a name the dialog did not place would have gone, beside the root or the home folder.
    const auto name = returned.fromLastOccurrenceOf ("/", false, false) + ".mozr";
    // Only places that are free beforehand are watched, so the cleanup below can't delete a file
    // that was there before the test.
    juce::Array<juce::File> astray;
    // The leading "./" keeps getChildFile from taking a name like "~bass.mozr" for an absolute
    // path and ignoring the folder.
    for (const auto& place : {juce::File ("/").getChildFile ("./" + name), besideHome.getChildFile ("./" + name)})
        if (! place.exists())
            astray.add (place);

    EXPECT_EQ (manager->getPresetFileFor (chosen).getFullPathName(), expected.getFullPathName());
    // An expectation and not an assertion, so the test goes on after a failure and the loop below
    // can still remove a misplaced file.
    EXPECT_TRUE (PresetManager::wasSaved (manager->savePresetToFile (chosen)));
    for (const auto& place : astray)
        if (place.existsAsFile())
        {
            ADD_FAILURE() << "written: " << place.getFullPathName();
            place.deleteFile();
        }

    EXPECT_TRUE (expected.loadFileAsString().contains ("<PARAMETERS"));
    // The documents folder must hold exactly this one file, and the working folder none. Together
    // with the places watched above, this covers where a typed name could have ended up.
    EXPECT_EQ (filesBelow (documents).joinIntoString (", "), expected.getRelativePathFrom (documents));
    EXPECT_EQ (filesBelow (workingFolder).joinIntoString (", "), "");
    // Saving must not move the preset folder, even when the dialog's result pointed somewhere
    // else.
    EXPECT_EQ (manager->getPresetFolder(), folder);
}

// A path keeps only its last part, so "~no-such-user/bass" is saved as "bass.mozr". A tilde is an
// ordinary letter in a name and stays, at the start as well as inside.
INSTANTIATE_TEST_SUITE_P (PresetManager, TypedNameSave,
                          ::testing::Values (TypedNameCase{"OrdinaryName", "Fresh", "Fresh.mozr"},
                                             TypedNameCase{"NameWithTheExtension", "Fresh.mozr", "Fresh.mozr"},
                                             TypedNameCase{"NameWithADot", "Bass v1.2", "Bass v1.2.mozr"},
                                             TypedNameCase{"NameWithATildeInside", "Warm~Sub", "Warm~Sub.mozr"},
                                             TypedNameCase{"TildeNameInTheRoot", "/~bass", "~bass.mozr"},
                                             TypedNameCase{"TildeNameBesideTheHomeFolder", "HOME/../~bass",
                                                           "~bass.mozr"},
                                             TypedNameCase{"TildeNameLeftRelative", "~bass", "~bass.mozr"},
                                             TypedNameCase{"TildePathLeftRelative", "~no-such-user/bass", "bass.mozr"},
                                             TypedNameCase{"OnlyDots", "...", "Default.mozr"},
                                             TypedNameCase{"OnlyTheExtension", ".mozr", "Default.mozr"},
                                             TypedNameCase{"Blank", " ", "Default.mozr"}),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

#if MORVANE_HAS_BINARY_DATA
TEST_F (PresetManagerTest, SaveDialogStartsAtTheFactoryPresetShown)
{
    // The proposal is made from the name shown, blanks included, with the user presets' extension;
    // the factory file's own underscores and .xml ending play no part.
    manager->loadPreset (9);
    EXPECT_EQ (manager->getSaveDialogStart(),
               documents.getChildFile ("QL Morvane Presets").getChildFile ("010 Square Pulse Drift Roll.mozr"));
}
#endif

TEST_F (PresetManagerTest, FileAcceptanceByExtensionAndRoot)
{
    // A null root stands for text that is not XML at all.
    struct Case
    {
        const char* fileName;
        const char* root;
        bool accepted;
    };
    // Extension and root element both have to fit, and letter case matters for neither:
    // "Upper.MOZR" and a root of "params" are accepted. Valid content in an .xml file is refused,
    // and so is a preset with another root.
    const Case cases[] = {{"My Bass.mozr", "PARAMS", true}, {"Upper.MOZR", "PARAMETERS", true},
                          {"lower.mozr", "params", true},   {"Other.xml", "PARAMS", false},
                          {"NoExtension", "PARAMS", false}, {"WrongRoot.mozr", "PRESET", false},
                          {"NotXml.mozr", nullptr, false}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        setParameter (processor, "bassStackMix", 10.0f);
        // The reset comes after the 10, so bassStackMix is at its default of 0 when the file is
        // offered. That is why a refused file is expected to leave 0, and an accepted one gives
        // 42.5.
        manager->loadDefaultPreset();
        const juce::String text = c.root == nullptr
                                      ? juce::String ("this is not xml <<")
                                      : "<?xml version=\"1.0\"?>\n<" + juce::String (c.root) +
                                            "><PARAM id=\"bassStackMix\" value=\"42.5\"/></" + c.root + ">";
        const auto file = writeFile (c.fileName, text);

        EXPECT_EQ (manager->loadPresetFromFile (file), c.accepted);
        EXPECT_FLOAT_EQ (plainValueOf (processor, "bassStackMix"), c.accepted ? 42.5f : 0.0f);
        EXPECT_EQ (manager->getCurrentPresetName(), c.accepted ? file.getFileNameWithoutExtension() : "Default");
    }
}

TEST_F (PresetManagerTest, HostileOrBrokenFilesChangeNothing)
{
    // Each of these texts carries a valid value of 42 for bassStackMix, so a file that was taken
    // after all would show in the parameter. Here the entity b unfolds into ten times a, 100
    // letters in all.
    const juce::String entityBomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE PARAMS [<!ENTITY a \"aaaaaaaaaa\">"
                                    "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n"
                                    "<PARAMS><PARAM id=\"bassStackMix\" value=\"42\"/><X>&b;</X></PARAMS>";
    // The document type refers to a device that yields bytes without end, so a reader that
    // followed it would not come back.
    const juce::String externalDtd = "<?xml version=\"1.0\"?>\n<!DOCTYPE PARAMS SYSTEM \"file:///dev/zero\">\n"
                                     "<PARAMS><PARAM id=\"bassStackMix\" value=\"42\"/></PARAMS>";
    // Well-formed and with a proper root, so only its size can be the reason to refuse it: 20000
    // comments of 16 characters make 320000.
    auto oversized = juce::String ("<PARAMS><PARAM id=\"bassStackMix\" value=\"42\"/>");
    oversized << juce::String::repeatedString ("<!-- padding -->", 20000) << "</PARAMS>";

    for (const auto& [name, text] : {std::pair<const char*, juce::String>{"bomb.mozr", entityBomb},
                                     {"dtd.mozr", externalDtd},
                                     {"big.mozr", oversized}})
    {
        SCOPED_TRACE (name);
        // 12 is neither the default nor the 42 in the files, so both a load and an unwanted reset
        // would be noticed.
        setParameter (processor, "bassStackMix", 12.0f);
        EXPECT_FALSE (manager->loadPresetFromFile (writeFile (name, text)));
        EXPECT_FLOAT_EQ (plainValueOf (processor, "bassStackMix"), 12.0f);
        EXPECT_EQ (manager->getCurrentPresetName(), "Default");
    }
    // A file that does not exist is reported as not loaded, in the same way as one that was
    // refused.
    EXPECT_FALSE (manager->loadPresetFromFile (documents.getChildFile ("absent.mozr")));
}

TEST_F (PresetManagerTest, NonFiniteValuesAreSkippedAndOutOfRangeValuesSnapped)
{
    // Each parameter that the file gives an unusable value starts from a number of its own, which
    // must still be there after the load.
    setParameter (processor, "bassStackMix", 33.0f);
    setParameter (processor, "monoFreq", 150.0f);
    setParameter (processor, "wobblerRate", 4.0f);
    setParameter (processor, "shakerMix", 5.0f);
    setParameter (processor, "rumblerMix", 6.0f);

    // Mixes both ways to store a value, attributes of the root and PARAM elements. "1e999" is too
    // large for a double and becomes infinite, and "zz" holds no number. One bad entry must not
    // cost the others their values, so the file as a whole still loads and the unknown id is
    // passed over.
    const auto file = writeFile ("Odd.mozr", "<PARAMS monoFreq=\"inf\" rumblerDepth=\"25\">"
                                             "<PARAM id=\"bassStackMix\" value=\"nan\"/>"
                                             "<PARAM id=\"wobblerRate\" value=\"-inf\"/>"
                                             "<PARAM id=\"shakerMix\" value=\"1e999\"/>"
                                             "<PARAM id=\"rumblerMix\" value=\"zz\"/>"
                                             "<PARAM id=\"subEngineWave\" value=\"9\"/>"
                                             "<PARAM id=\"bassStackOct\" value=\"-3\"/>"
                                             "<PARAM id=\"subEngineMix\" value=\"250\"/>"
                                             "<PARAM id=\"noSuchParameter\" value=\"1\"/>"
                                             "<PARAM id=\"wobblerDepth\"/>"
                                             "</PARAMS>");
    ASSERT_TRUE (manager->loadPresetFromFile (file));

    EXPECT_FLOAT_EQ (plainValueOf (processor, "bassStackMix"), 33.0f);
    EXPECT_FLOAT_EQ (plainValueOf (processor, "monoFreq"), 150.0f);
    EXPECT_FLOAT_EQ (plainValueOf (processor, "wobblerRate"), 4.0f);
    EXPECT_FLOAT_EQ (plainValueOf (processor, "shakerMix"), 5.0f);
    EXPECT_FLOAT_EQ (plainValueOf (processor, "rumblerMix"), 6.0f);
    EXPECT_FLOAT_EQ (plainValueOf (processor, "rumblerDepth"), 25.0f) << "root attributes are values too";
    // Finite values outside the range go to its nearest end: 9 becomes 4, -3 becomes 0 and 250
    // becomes 100.
    EXPECT_EQ (plainValueOf (processor, "subEngineWave"), 4.0f);
    EXPECT_EQ (plainValueOf (processor, "bassStackOct"), 0.0f);
    EXPECT_EQ (plainValueOf (processor, "subEngineMix"), 100.0f);
    EXPECT_EQ (plainValueOf (processor, "wobblerDepth"), 0.0f) << "a missing value reads as 0";
    // Looks at all parameters and not just the ones in the file, as a NaN or infinity that got in
    // would go on into the processing.
    for (auto* parameter : processor.getParameters())
        EXPECT_TRUE (std::isfinite (parameter->getValue()));
}
