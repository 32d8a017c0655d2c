#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

class QLMorvaneBassBoosterAudioProcessor;

/** One factory preset: the name shown in the preset bar and its embedded file name. */
struct PresetEntry
{
    juce::String name;
    juce::String filename;
};

/** Keeps the list of factory presets and the current preset, loads factory presets from the
    embedded files, resets every parameter, and loads and saves user presets. Message thread only.
    The current preset lives in the parameter state's "presetName" and "presetIndex", so it is saved
    with the host project. */
class PresetManager
{
public:
    /** Outcome of a save. Whatever goes wrong no temporary file is left, and nothing that was on
        disk before is changed unless the result says so (oldPresetLost). */
    enum class SaveResult
    {
        written,        // a new file was written
        overwritten,    // an existing file was replaced, as asked
        alreadyExists,  // the file exists and replacing it was not asked for: nothing written
        targetIsFolder, // a folder has the preset file's name
        folderNotMade,  // the preset's folder is missing and cannot be made
        nameTooLong,    // the file's name is longer than its folder takes
        notWritable,    // no file could be written in the folder (read-only, full, gone)
        notReplaced,    // the written file could not take the place of the existing one, which is unchanged
        oldPresetLost,  // the same, and the existing one is gone or no longer as it was
        failed          // the settings could not be put into a file
    };

    /** True for a save that wrote the file. */
    static bool wasSaved (SaveResult result) noexcept
    {
        return result == SaveResult::written || result == SaveResult::overwritten;
    }

    /** Why a save into target failed, in the words the musician reads; empty for a save that
        wrote the file or was not asked to replace one. */
    static juce::String describeFailure (SaveResult result, const juce::File& target);

    /** What a failed move of the written file into target's place left: the old preset as it was
        (oldBytes, null when there was none), or gone or changed. */
    static SaveResult whyNotMoved (const juce::File& target, const juce::MemoryBlock* oldBytes);

    /** documentsFolder is where the user preset folder is made; empty means the user's documents
        folder. */
    explicit PresetManager (QLMorvaneBassBoosterAudioProcessor& processor, const juce::File& documentsFolder = {});
    ~PresetManager();

    juce::StringArray getPresetNames() const;
    const juce::String& getPresetExtension() const noexcept { return presetExtension; }
    const juce::File& getPresetFolder() const noexcept { return presetFolder; }
    int getCurrentPresetIndex() const noexcept { return currentPresetIndex; }
    const juce::String& getCurrentPresetName() const noexcept { return currentPresetName; }
    const std::vector<PresetEntry>& getPresets() const noexcept { return presets; }

    void loadPresetIndex();

    /** The name of the preset every parameter's default makes. */
    static constexpr const char* defaultPresetName = "Default";

    /** Factory preset at list position index; false (nothing changed) when it cannot be loaded.
        Every load, reset and save that succeeds tells the host that the state changed: the
        preset's name and index are stored with the project, and no parameter shows them. */
    bool loadPreset (int index);
    void loadDefaultPreset();
    void loadPreviousPreset();
    void loadNextPreset();

    /** A user preset; false (nothing changed) for another extension, an oversized, unreadable or
        refused file. */
    bool loadPresetFromFile (const juce::File& file);

    /** The preset file for a name, always directly inside folder: path separators are dropped
        and the extension is appended unless the name ends in it (a dot inside the name is kept).
        A name that would name the folder itself, the one above it or nothing (empty, blank, only
        dots, only the extension) gives the default preset's name instead. */
    juce::File getPresetFileIn (const juce::File& folder, const juce::String& name) const;

    /** The file a save to chosen (what a save dialog returned) writes: chosen's name in chosen's
        folder, by getPresetFileIn. A typed name starting with "~", which the dialogs take for a
        home folder and, finding none, return in the file system's root or beside the home
        folder, goes into the preset folder. The bar uses it to ask before replacing a file. */
    juce::File getPresetFileFor (const juce::File& chosen) const;

    /** Writes the whole parameter state, without MIDI mappings, to getPresetFileFor (file),
        making its folder when it is missing. An existing file is replaced only when
        replaceExisting is true: the text goes to a temporary file beside it first, under a short
        hidden name of its own, so any name the folder takes can be saved and neither the Load
        dialog nor a preset list ever shows a temporary file. */
    SaveResult savePresetToFile (const juce::File& file, bool replaceExisting = false);

    /** Current name and index from an index; writes no state property. */
    void setCurrentPreset (int index);

    /** Current name and index from the state's "presetName" and "presetIndex", read together, as
        the preset bar does when it is built: a host restore between two reads would otherwise
        pair one state's name with another's index. */
    void setCurrentPresetFromState();

    /** Where the Save dialog starts: the current preset's file directly inside the preset
        folder, so the dialog proposes the preset shown; the default preset's file when the name
        gives none (getPresetFileIn). */
    juce::File getSaveDialogStart() const;

    /** True for a root element "PARAMETERS" or "PARAMS", in any letter case. */
    bool isPresetXml (const juce::XmlElement& element) const;

    /** A tree of the parameter state's type with every parameter's default as a property. */
    juce::ValueTree createDefaultState() const;

private:
    /** The one path by which a preset reaches the parameters; takes ownership of xml. */
    void applyPresetXml (std::unique_ptr<juce::XmlElement> xml);
    void storePresetName (const juce::String& name);
    void storePresetIndex (int index);
    void setPresetFolderFromFile (const juce::File& file);

    QLMorvaneBassBoosterAudioProcessor& processor;
    const juce::String folderName{"QL Morvane Presets"};
    const juce::String presetExtension{".mozr"};
    juce::String currentPresetName{defaultPresetName};
    int currentPresetIndex = -1;
    juce::File presetFolder;
    std::vector<PresetEntry> presets;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
