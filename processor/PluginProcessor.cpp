/*
 * One parameter table, expanded again and again with different row macros, supplies the identifier
 * constants, the address list, the host layout and, through that list, the cached value pointers
 * and defaults. Row order therefore ties everything together: position i means the same parameter
 * in each array and in the Index enum. The constructor fills those caches before it listens for
 * changes, then applies the current values. Window images stay unread until an editor asks for
 * them and can be dropped and read again. Destruction first shuts out the message thread, then
 * detaches listeners and pending work.
 */
#include "PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "editor/WindowImages.h"
#include "state/ResourceFolder.h"
#include "state/StateChangeNotice.h"

namespace ParameterIds
{
// The identifier string is the table's own token, so renaming a row also changes the ID under
// which the parameter state holds that parameter.
#define MORVANE_DEFINE_IDS(identifier, displayName, ...)                                                               \
    const juce::String identifier{#identifier};                                                                        \
    const juce::String identifier##Name{displayName};
#define MORVANE_FLOAT MORVANE_DEFINE_IDS
#define MORVANE_INT MORVANE_DEFINE_IDS
#define MORVANE_CHOICE MORVANE_DEFINE_IDS
#define MORVANE_BOOL MORVANE_DEFINE_IDS
MORVANE_PARAMETER_TABLE
#undef MORVANE_FLOAT
#undef MORVANE_INT
#undef MORVANE_CHOICE
#undef MORVANE_BOOL
#undef MORVANE_DEFINE_IDS

const std::array<const juce::String*, numParameters>& all()
{
    // Filled at the first call, in table order, with addresses rather than copies of the strings.
    static const std::array<const juce::String*, numParameters> identifiers{
#define MORVANE_ADDRESS(identifier, ...) &identifier,
#define MORVANE_FLOAT MORVANE_ADDRESS
#define MORVANE_INT MORVANE_ADDRESS
#define MORVANE_CHOICE MORVANE_ADDRESS
#define MORVANE_BOOL MORVANE_ADDRESS
        MORVANE_PARAMETER_TABLE
#undef MORVANE_FLOAT
#undef MORVANE_INT
#undef MORVANE_CHOICE
#undef MORVANE_BOOL
#undef MORVANE_ADDRESS
    };
    return identifiers;
}
} // namespace ParameterIds

namespace
{
// A choice row wraps its list in parentheses so that the commas do not split the macro argument.
// Placed in front of such a list, this strips them: ("A", "B") becomes "A", "B".
#define MORVANE_UNPAREN(...) __VA_ARGS__

/** Tells the host of a change of state once at the end of every change gesture, as the window's
    controls make them (a drag, a wheel notch, a click, a typed value). JUCE's LV2 wrapper reports
    the values only as patch:Set events, which hosts such as Qtractor do not count as a change to
    the session. Host automation makes no gestures, and a gesture ended on another thread is not
    told: the announcement belongs on the message thread. */
class GestureEndAnnouncer final : public juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureEndAnnouncer (juce::AudioProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    // Needs the processor's parameters to be alive still. The processor holds the announcer as a
    // member, so it goes before the AudioProcessor base that owns them.
    ~GestureEndAnnouncer() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    void parameterValueChanged (int, float) override {}

    void parameterGestureChanged (int, bool gestureIsStarting) override
    {
        if (! gestureIsStarting && juce::MessageManager::existsAndIsCurrentThread())
            announceStateChange (processor);
    }

private:
    juce::AudioProcessor& processor;
};
} // namespace

// Static because it runs in the constructor's initialiser list, before the parameter state exists.
juce::AudioProcessorValueTreeState::ParameterLayout QLMorvaneBassBoosterAudioProcessor::createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> params;
    params.reserve (ParameterIds::numParameters);

// The casts let a row write its bounds and default as integers or doubles. The 1 in each
// ParameterID is JUCE's version hint.
#define MORVANE_FLOAT(identifier, name, minimum, maximum, defaultValue)                                                \
    params.push_back (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{ParameterIds::identifier, 1},     \
                                                                   ParameterIds::identifier##Name, (float) (minimum),  \
                                                                   (float) (maximum), (float) (defaultValue)));
#define MORVANE_INT(identifier, name, minimum, maximum, defaultValue)                                                  \
    params.push_back (std::make_unique<juce::AudioParameterInt> (juce::ParameterID{ParameterIds::identifier, 1},       \
                                                                 ParameterIds::identifier##Name, minimum, maximum,     \
                                                                 defaultValue));
#define MORVANE_CHOICE(identifier, name, choices, defaultIndex)                                                        \
    params.push_back (std::make_unique<juce::AudioParameterChoice> (                                                   \
        juce::ParameterID{ParameterIds::identifier, 1}, ParameterIds::identifier##Name,                                \
        juce::StringArray{MORVANE_UNPAREN choices}, defaultIndex));
#define MORVANE_BOOL(identifier, name, defaultValue)                                                                   \
    params.push_back (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ParameterIds::identifier, 1},      \
                                                                  ParameterIds::identifier##Name, defaultValue));
    MORVANE_PARAMETER_TABLE
#undef MORVANE_FLOAT
#undef MORVANE_INT
#undef MORVANE_CHOICE
#undef MORVANE_BOOL

    return {params.begin(), params.end()};
}

// Members initialise in the order the class declares them: stateTreeLock and parameters must stay
// ahead of midiLearnManager, which is given both.
QLMorvaneBassBoosterAudioProcessor::QLMorvaneBassBoosterAudioProcessor() :
    AudioProcessor (BusesProperties()
                        .withInput ("In", juce::AudioChannelSet::stereo(), true)
                        .withOutput ("Out", juce::AudioChannelSet::stereo(), true)),
    parameters (*this, nullptr, stateTreeType, createParameterLayout()),
    midiLearnManager (parameters, stateTreeLock)
{
    const auto& identifiers = ParameterIds::all();

    for (size_t i = 0; i < identifiers.size(); ++i)
    {
        rawValues[i] = parameters.getRawParameterValue (*identifiers[i]);
        jassert (rawValues[i] != nullptr);
        auto* parameter = parameters.getParameter (*identifiers[i]);
        // getDefaultValue is normalised to 0..1, so it is converted to real units: on a linear
        // range of 0 to 10, a stored 0.5 becomes 5.
        defaultValues[i] = parameter->convertFrom0to1 (parameter->getDefaultValue());
    }

    // Registered in a second loop so that both arrays are complete before a callback can arrive.
    for (const auto* identifier : identifiers)
        parameters.addParameterListener (*identifier, this);

    // The other formats' hosts hear the gestures themselves and mark their projects modified.
    if (wrapperType == wrapperType_LV2)
        gestureEndAnnouncer = std::make_unique<GestureEndAnnouncer> (*this);

    inputAnalyser.clear();
    outputAnalyser.clear();

    // Adding a listener does not report the values already set, so they are applied once here.
    applyAllParameters();

    {
        const juce::ScopedLock treeLock (stateTreeLock);
        if (! parameters.state.hasProperty ("presetName"))
            parameters.state.setProperty ("presetName", "Default", nullptr);
    }

    // The editor's images are not read here but when a window opens (loadEditorImages): a host
    // makes instances that never show one (a scan, an offline render, a session's many tracks),
    // and the images cost them about 100 MB and half a second each.
}

juce::File QLMorvaneBassBoosterAudioProcessor::windowImagesFolder() const
{
    return imagesFolder == juce::File() ? getResourcesFolder() : imagesFolder;
}

void QLMorvaneBassBoosterAudioProcessor::loadEditorImages()
{
    const auto folder = windowImagesFolder();
    const auto load = [&folder] (juce::Image& image, const char* name)
    {
        // An invalid image doubles as the mark for "not loaded", so a missing file is tried again
        // at each call, unlike a page image.
        if (! image.isValid())
            image = WindowImages::loadShared (folder.getChildFile (name));
    };

    load (skinImage, "Morvane Skin.png");
    load (textBaseImage, "Morvane ZR Text Base.png");
    load (textMain2FxImage, "Morvane ZR Text Main 2 FX.png");
    load (globalControlsTextImage, "Morvane Global Controls Text.png");
    load (arrowRightImage, "Arrow Right.png");
}

const juce::Image& QLMorvaneBassBoosterAudioProcessor::getPageImage (int pageNumber)
{
    // Out-of-range pages are clamped, not refused: 0 gives index 0 and 9 gives index 6. Clamping
    // to at least 1 before subtracting keeps the unsigned index from wrapping.
    const auto index = (size_t) juce::jlimit (1, (int) pageImages.size(), pageNumber) - 1;
    if (! pageImageRead[index])
    {
        // Set before the read and whatever its result, so a failed read is not repeated until the
        // images are released.
        pageImageRead[index] = true;
        pageImages[index] = WindowImages::loadShared (
            windowImagesFolder().getChildFile ("Morvane ZR 3D Page " + juce::String (index + 1) + ".png"));
    }
    // The reference is to the member itself, so releaseEditorImages empties what the caller sees;
    // a copied juce::Image keeps its pixels.
    return pageImages[index];
}

void QLMorvaneBassBoosterAudioProcessor::releaseEditorImages()
{
    for (auto* image : {&skinImage, &textBaseImage, &textMain2FxImage, &globalControlsTextImage, &arrowRightImage})
        *image = {};
    for (auto& page : pageImages)
        page = {};
    // Without this reset, getPageImage would take the emptied pages for ones already read and
    // return them invalid.
    pageImageRead = {};
}

void QLMorvaneBassBoosterAudioProcessor::setImagesFolder (const juce::File& folder)
{
    // Images still held would count as loaded and keep the old folder's artwork in use.
    releaseEditorImages();
    imagesFolder = folder;
}

QLMorvaneBassBoosterAudioProcessor::~QLMorvaneBassBoosterAudioProcessor()
{
    // Asks without creating, so teardown never brings a message manager into being. On another
    // thread the lock waits for the message thread, which must not itself be waiting for this
    // deletion.
    if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating())
        if (! messageManager->isThisTheMessageThread())
            destructionLock.lock = std::make_unique<juce::MessageManagerLock>();

    for (const auto* identifier : ParameterIds::all())
        parameters.removeParameterListener (*identifier, this);

    // A re-preparation already running on the message thread must finish before the modules
    // it rebuilds are destroyed; the host may delete the instance from another thread.
    cancelPendingUpdate();
    // Held only to the end of this body, so it is released before preparationLock and the other
    // members are destroyed.
    const juce::ScopedLock preparing (preparationLock);
}

const juce::String QLMorvaneBassBoosterAudioProcessor::getName() const { return "QL Morvane ZR Vavi Zuvurir"; }

// Accepts mono to mono and stereo to stereo. Mono into stereo is refused, as is a disabled main
// output, which matches neither set.
bool QLMorvaneBassBoosterAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

juce::AudioProcessorEditor* QLMorvaneBassBoosterAudioProcessor::createEditor()
{
    // The caller takes ownership of the editor, which refers to this processor and its parameters
    // and so must be deleted first.
    return new QLMorvaneBassBoosterAudioProcessorEditor (*this, parameters);
}

// Three consecutive seeds keep the sources apart: 10 gives 10 and 11 for the pink noise and 12 for
// the white. applyAnalogStage draws from them without a lock, so call this only while no block is
// running. The hum phase and the analog filter keep their state.
void QLMorvaneBassBoosterAudioProcessor::seedAnalogNoise (juce::int64 seed)
{
    pinkNoiseLeft = PinkNoiseGenerator (seed);
    pinkNoiseRight = PinkNoiseGenerator (seed + 1);
    noiseRandom.setSeed (seed + 2);
}

// JUCE's plug-in wrappers call this for each instance and own the result.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new QLMorvaneBassBoosterAudioProcessor(); }
