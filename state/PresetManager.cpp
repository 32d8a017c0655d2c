#include "PresetManager.h"

#include "EmbeddedResources.h"
#include "SafeXml.h"
#include "StateChangeNotice.h"
#include "processor/PluginProcessor.h"

#if ! JUCE_WINDOWS
#include <unistd.h>
#endif

namespace
{
const juce::Identifier presetNameProperty{"presetName"};
const juce::Identifier presetIndexProperty{"presetIndex"};
const juce::Identifier midiMappingsType{"MIDI_MAPPINGS"};

/** Sets one parameter to a plain value, snapped into its range, notifying the host and the
    parameter state's listeners without a change gesture. */
void setPlainValue (juce::RangedAudioParameter& parameter, float plainValue)
{
    const auto normalised = parameter.convertTo0to1 (plainValue);
    parameter.setValue (normalised);
    parameter.sendValueChangedMessageToListeners (normalised);
}

/** The text of a preset file: nothing when it cannot be opened or exceeds the size cap. */
std::optional<juce::String> readCappedText (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {};

    // Read one byte past the cap, so a file that grows after a size check is still caught.
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, maxUntrustedXmlBytes + 1);
    if ((juce::int64) bytes.getSize() > maxUntrustedXmlBytes)
        return {};

    return juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
}

/** True when the folder takes a file of this name: names are limited in bytes (UTF-16 units on
    Windows), whatever room the path still has. */
bool nameFitsItsFolder (const juce::File& file)
{
    const auto name = file.getFileName();
#if JUCE_WINDOWS
    return (name.toUTF16().sizeInBytes() / 2) - 1 <= 255;
#else
    const auto limit = pathconf (file.getParentDirectory().getFullPathName().toRawUTF8(), _PC_NAME_MAX);
    return name.getNumBytesAsUTF8() <= (size_t) (limit > 0 ? limit : 255);
#endif
}

/** A temporary file beside target, hidden, short whatever target's name, and without the preset
    extension, so one left by a crash is never taken for a preset. */
juce::File temporaryFileBeside (const juce::File& target)
{
    return target.getParentDirectory().getNonexistentChildFile (
        ".save-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()), ".tmp", false);
}
} // namespace

PresetManager::PresetManager (QLMorvaneBassBoosterAudioProcessor& p, const juce::File& documentsFolder) : processor (p)
{
    loadPresetIndex();

    const auto documents = documentsFolder == juce::File()
                               ? juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                               : documentsFolder;
    presetFolder = documents.getChildFile (folderName);
    if (! presetFolder.isDirectory())
        presetFolder.createDirectory();

    const juce::ScopedLock treeLock (processor.stateTreeLock);
    const auto& state = processor.parameters.state;
    if (state.hasProperty (presetNameProperty))
        currentPresetName = state.getProperty (presetNameProperty).toString();
}

PresetManager::~PresetManager() = default;

juce::StringArray PresetManager::getPresetNames() const
{
    juce::StringArray names;
    for (const auto& entry : presets)
        names.add (entry.name);
    return names;
}

void PresetManager::loadPresetIndex()
{
    presets.clear();

    const auto index = EmbeddedResources::findByFileName ("presets.json");
    if (index.isEmpty())
        return;

    const auto parsed = juce::JSON::parse (index.asText());
    if (const auto* array = parsed.getArray())
    {
        for (const auto& element : *array)
        {
            PresetEntry entry{element.getProperty ("name", {}).toString(),
                              element.getProperty ("filename", {}).toString()};
            if (entry.name.isNotEmpty() && entry.filename.isNotEmpty())
                presets.push_back (std::move (entry));
        }
    }
}

bool PresetManager::loadPreset (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) presets.size()))
        return false;

    const auto& entry = presets[(size_t) index];
    const auto data = EmbeddedResources::findByFileName (entry.filename);
    if (data.isEmpty())
        return false;

    auto xml = parseUntrustedXml (data.asText());
    if (xml == nullptr || ! isPresetXml (*xml))
        return false;

    applyPresetXml (std::move (xml));
    storePresetName (entry.name);
    currentPresetIndex = index;
    storePresetIndex (index);
    announceStateChange (processor);
    return true;
}

juce::ValueTree PresetManager::createDefaultState() const
{
    juce::ValueTree defaults (QLMorvaneBassBoosterAudioProcessor::stateTreeType);
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            defaults.setProperty (ranged->getParameterID(), ranged->convertFrom0to1 (ranged->getDefaultValue()),
                                  nullptr);
    return defaults;
}

void PresetManager::loadDefaultPreset()
{
    const auto defaults = createDefaultState();
    for (int i = 0; i < defaults.getNumProperties(); ++i)
    {
        const auto name = defaults.getPropertyName (i);
        if (auto* parameter = processor.parameters.getParameter (name.toString()))
            setPlainValue (*parameter, (float) defaults.getProperty (name));
    }

    processor.applyAllParameters();
    storePresetName (defaultPresetName);
    currentPresetIndex = -1;
    storePresetIndex (-1);
    announceStateChange (processor);
}

void PresetManager::loadPreviousPreset()
{
    if (currentPresetIndex < 1)
        loadDefaultPreset();
    else
        loadPreset (currentPresetIndex - 1);
}

void PresetManager::loadNextPreset()
{
    if (currentPresetIndex < 0)
    {
        if (! presets.empty())
            loadPreset (0);
    }
    else if (currentPresetIndex >= (int) presets.size() - 1)
    {
        loadDefaultPreset();
    }
    else
    {
        loadPreset (currentPresetIndex + 1);
    }
}

void PresetManager::applyPresetXml (std::unique_ptr<juce::XmlElement> xml)
{
    if (xml == nullptr)
        return;

    const auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return;

    auto& state = processor.parameters;

    // Values that are not finite numbers are skipped: the parameter keeps its value.
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        if (name == presetIndexProperty || name == presetNameProperty)
            continue;

        if (auto* parameter = state.getParameter (name.toString()))
            if (const auto value = parseFiniteNumber (tree.getProperty (name).toString()))
                setPlainValue (*parameter, (float) *value);
    }

    for (const auto& child : tree)
    {
        if (! child.hasType ("PARAM"))
            continue;

        if (auto* parameter = state.getParameter (child.getProperty ("id").toString()))
        {
            const auto value = child.hasProperty ("value") ? parseFiniteNumber (child.getProperty ("value").toString())
                                                           : std::optional<double> (0.0);
            if (value.has_value())
                setPlainValue (*parameter, (float) *value);
        }
    }

    processor.applyAllParameters();
}

bool PresetManager::isPresetXml (const juce::XmlElement& element) const
{
    const auto& tag = element.getTagName();
    return tag.equalsIgnoreCase (QLMorvaneBassBoosterAudioProcessor::stateTreeType) || tag.equalsIgnoreCase ("PARAMS");
}

bool PresetManager::loadPresetFromFile (const juce::File& file)
{
    if (! file.hasFileExtension (presetExtension) || ! file.existsAsFile())
        return false;

    const auto text = readCappedText (file);
    if (! text.has_value())
        return false;

    auto xml = parseUntrustedXml (*text);
    if (xml == nullptr || ! isPresetXml (*xml))
        return false;

    applyPresetXml (std::move (xml));
    storePresetName (file.getFileNameWithoutExtension());
    currentPresetIndex = -1;
    storePresetIndex (-1);
    setPresetFolderFromFile (file);
    announceStateChange (processor);
    return true;
}

juce::File PresetManager::getPresetFileIn (const juce::File& folder, const juce::String& name) const
{
    // Appending rather than replacing keeps "Bass v1.2" whole instead of turning it into "Bass v1".
    auto fileName = name.removeCharacters ("/\\");
    if (! fileName.endsWithIgnoreCase (presetExtension))
        fileName += presetExtension;

    // "." and ".." name folders, and a name of only dots or blanks shows as no name at all.
    if (fileName.dropLastCharacters (presetExtension.length()).containsOnly (". "))
        fileName = defaultPresetName + presetExtension;

    // Joined as text: getChildFile would take a name starting with "~" for a home folder.
    return juce::File (folder.getFullPathName() + juce::File::getSeparatorString() + fileName);
}

juce::File PresetManager::getPresetFileFor (const juce::File& chosen) const
{
    if (chosen == juce::File())
        return {};

    // A typed name starting with "~" is read as a home folder, and where there is none it comes
    // back out of place: in the file system's root from JUCE's own dialog ("/~bass"), beside the
    // home folder from zenity ("/home/~bass"), relative from JUCE's File ("~bass", which would
    // be written into the working folder). Such a name goes into the preset folder.
    const auto folder = chosen.getParentDirectory();
    const bool homeNotFound =
        chosen.getFullPathName().startsWithChar ('~') ||
        (chosen.getFileName().startsWithChar ('~') &&
         (folder.isRoot() ||
          folder == juce::File::getSpecialLocation (juce::File::userHomeDirectory).getParentDirectory()));
    return getPresetFileIn (homeNotFound ? presetFolder : folder, chosen.getFileName());
}

PresetManager::SaveResult PresetManager::savePresetToFile (const juce::File& file, bool replaceExisting)
{
    const auto target = getPresetFileFor (file);
    if (target == juce::File())
        return SaveResult::failed;
    if (target.isDirectory())
        return SaveResult::targetIsFolder;

    const bool existed = target.existsAsFile();
    if (existed && ! replaceExisting)
        return SaveResult::alreadyExists;

    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return SaveResult::folderNotMade;
    if (! nameFitsItsFolder (target))
        return SaveResult::nameTooLong;

    // JUCE's replacing move falls back to deleting the old file and copying: what a failed move
    // left is told from the old file's bytes.
    juce::MemoryBlock oldBytes;
    if (existed && ! target.loadFileAsData (oldBytes))
        return SaveResult::notReplaced; // left alone: what a failed move did to it could not be told

    auto state = processor.parameters.copyState();
    state.removeChild (state.getChildWithName (midiMappingsType), nullptr);

    const auto xml = state.createXml();
    if (xml == nullptr)
        return SaveResult::failed;

    // Written beside the target and moved into its place, so an existing preset is replaced whole;
    // the temporary file goes with this object whatever happens.
    const juce::TemporaryFile temporary (target, temporaryFileBeside (target));
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk())
            return SaveResult::notWritable;
        xml->writeTo (out);
        out.flush();
        if (out.getStatus().failed())
            return SaveResult::notWritable;
    }
    if (! temporary.overwriteTargetFileWithTemporary())
        return whyNotMoved (target, existed ? &oldBytes : nullptr);

    storePresetName (target.getFileNameWithoutExtension());
    currentPresetIndex = -1;
    storePresetIndex (-1);
    setPresetFolderFromFile (target);
    announceStateChange (processor);
    return existed ? SaveResult::overwritten : SaveResult::written;
}

PresetManager::SaveResult PresetManager::whyNotMoved (const juce::File& target, const juce::MemoryBlock* oldBytes)
{
    if (oldBytes == nullptr)
        return SaveResult::notWritable;

    juce::MemoryBlock now;
    const bool unchanged = target.existsAsFile() && target.loadFileAsData (now) && now == *oldBytes;
    return unchanged ? SaveResult::notReplaced : SaveResult::oldPresetLost;
}

juce::String PresetManager::describeFailure (SaveResult result, const juce::File& target)
{
    const auto name = "\"" + target.getFileNameWithoutExtension() + "\"";
    const auto folder = "\"" + target.getParentDirectory().getFullPathName() + "\"";
    const juce::String notSaved ("The preset could not be saved: ");
    switch (result)
    {
        case SaveResult::targetIsFolder:
            // The folder as it is on disk: "Bass.mozr", not the preset's "Bass".
            return notSaved + "there is a folder called \"" + target.getFileName() + "\" in " + folder + ".";
        case SaveResult::folderNotMade: return notSaved + "the folder " + folder + " could not be made.";
        case SaveResult::nameTooLong: return notSaved + "the name is too long for the folder " + folder + ".";
        case SaveResult::notWritable:
            return notSaved + "nothing can be written in the folder " + folder +
                   ". It may be read-only or no longer there, or the disk may be full.";
        case SaveResult::notReplaced:
            return notSaved + "the preset " + name + " already there could not be replaced. It is unchanged.";
        case SaveResult::oldPresetLost:
            return notSaved + "the preset " + name + " already there could not be replaced and is no longer as it was.";
        case SaveResult::failed: return notSaved + "its settings could not be put into a file.";
        case SaveResult::written:
        case SaveResult::overwritten:
        case SaveResult::alreadyExists: break;
    }
    return {};
}

void PresetManager::setCurrentPreset (int index)
{
    if (juce::isPositiveAndBelow (index, (int) presets.size()))
    {
        currentPresetIndex = index;
        currentPresetName = presets[(size_t) index].name;
        return;
    }

    currentPresetIndex = -1;
    if (index == -1)
    {
        if (currentPresetName.isEmpty())
            currentPresetName = "Custom";
    }
    else
    {
        currentPresetName = defaultPresetName;
    }
}

void PresetManager::setCurrentPresetFromState()
{
    int index = -1;
    {
        const juce::ScopedLock treeLock (processor.stateTreeLock);
        const auto& state = processor.parameters.state;
        if (state.hasProperty (presetNameProperty))
            currentPresetName = state.getProperty (presetNameProperty).toString();
        index = (int) state.getProperty (presetIndexProperty, -1);
    }
    setCurrentPreset (index);
}

juce::File PresetManager::getSaveDialogStart() const
{
    // A name restored from a project may be anything at all.
    return getPresetFileIn (presetFolder, currentPresetName.trim());
}

void PresetManager::storePresetName (const juce::String& name)
{
    currentPresetName = name;
    const juce::ScopedLock treeLock (processor.stateTreeLock);
    processor.parameters.state.setProperty (presetNameProperty, name, nullptr);
}

void PresetManager::storePresetIndex (int index)
{
    const juce::ScopedLock treeLock (processor.stateTreeLock);
    processor.parameters.state.setProperty (presetIndexProperty, index, nullptr);
}

void PresetManager::setPresetFolderFromFile (const juce::File& file) { presetFolder = file.getParentDirectory(); }
