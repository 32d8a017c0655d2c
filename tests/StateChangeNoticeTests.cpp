// What the host is told of changes to the saved state that no parameter shows (MIDI mappings, the
// current preset, and in the LV2 every gesture made in the window), and what it is not told: a
// restore or a preset load the host made itself, and a preparation.

#include "TestHelpers.h"
#include "editor/EditorTestSupport.h"

#include "state/PresetManager.h"

#include <thread>

using namespace testing_helpers;

namespace
{
/** What a host's listener on the instance hears: every change notice, and those that say the
    state changed. */
struct HostListener final : juce::AudioProcessorListener
{
    explicit HostListener (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostListener() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        ++changes;
        if (details.nonParameterStateChanged)
            ++stateChanges;
    }

    juce::AudioProcessor& processor;
    std::atomic<int> changes{0};
    std::atomic<int> stateChanges{0};
};

/** A processor as the given format's wrapper makes it. */
std::unique_ptr<QLMorvaneBassBoosterAudioProcessor> processorFor (juce::AudioProcessor::WrapperType type)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    auto processor = std::make_unique<QLMorvaneBassBoosterAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

/** Controller cc on channel 1 learnt and bound to parameterId, as the window does it. */
void learn (MidiLearnManager& manager, int cc, const juce::String& parameterId)
{
    manager.startLearn();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, cc, 0), 0);
    manager.processMidi (midi);
    manager.timerCallback();
    manager.addMapping (parameterId);
    manager.cancelLearn();
}
} // namespace

// A mapping made, replaced (the controller moved to another parameter, or the parameter taken by
// another controller) or cleared is told once each; the learn sequence itself, a cancelled learn
// and clearing an empty list change nothing the host saves.
TEST (StateChangeNotice, EveryMappingAddedReplacedOrClearedIsToldOnce)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    auto& manager = processor.midiLearnManager;
    HostListener host (processor);

    manager.startLearn();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 0), 0);
    manager.processMidi (midi);
    manager.timerCallback();
    ASSERT_EQ (manager.getLearnState(), MidiLearnManager::WaitingForControl);
    EXPECT_EQ (host.stateChanges.load(), 0) << "learning alone";
    manager.addMapping ("bassStackMix");
    EXPECT_EQ (host.stateChanges.load(), 1) << "a mapping made";
    manager.cancelLearn();
    EXPECT_EQ (host.stateChanges.load(), 1) << "the overlay's OK";

    learn (manager, 74, "wobblerMix");
    EXPECT_EQ (host.stateChanges.load(), 2) << "the controller moved to another parameter";
    learn (manager, 75, "wobblerMix");
    EXPECT_EQ (host.stateChanges.load(), 3) << "the parameter taken by another controller";
    ASSERT_EQ (manager.getMappings().size(), 1u);

    manager.startLearn();
    manager.addMapping ("rumblerMix"); // no controller learnt yet: nothing is mapped
    manager.cancelLearn();
    EXPECT_EQ (host.stateChanges.load(), 3);

    manager.clearAllMappings();
    EXPECT_EQ (host.stateChanges.load(), 4) << "the mappings cleared";
    manager.clearAllMappings();
    EXPECT_EQ (host.stateChanges.load(), 4) << "an empty list cleared again";
}

// A host that restores its project, or loads a preset of its own, through the state must find
// the project unmodified afterwards.
TEST (StateChangeNotice, ARestoreTheHostMakesIsNotTold)
{
    QLMorvaneBassBoosterAudioProcessor original;
    learn (original.midiLearnManager, 74, "bassStackMix");
    learn (original.midiLearnManager, 20, "wobblerMix");
    original.parameters.state.setProperty ("presetName", "Warm Sub", nullptr);
    juce::MemoryBlock block;
    original.getStateInformation (block);

    for (auto type : {juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_LV2})
    {
        auto restored = processorFor (type);
        HostListener host (*restored);
        restored->setStateInformation (block.getData(), (int) block.getSize());
        restored->setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (restored->midiLearnManager.getMappings().size(), 2u);
        EXPECT_EQ (restored->parameters.state.getProperty ("presetName").toString(), "Warm Sub");
        EXPECT_EQ (host.stateChanges.load(), 0) << juce::AudioProcessor::getWrapperTypeDescription (type);
    }
}

// The preparation tells the host of its latency, and the re-preparation after a change of
// oversampling of its latency, parameter information and program, never of a change of state.
TEST (StateChangeNotice, APreparationIsNotToldAsAChangeOfState)
{
    auto processor = processorFor (juce::AudioProcessor::wrapperType_LV2);
    HostListener host (*processor);
    processor->setRateAndBufferSizeDetails (48000.0, 512);
    processor->prepareToPlay (48000.0, 512);
    const int afterPreparation = host.changes.load();
    EXPECT_GE (afterPreparation, 1) << "the latency is told";

    setParameter (*processor, "oversample", 2.0f);
    processor->handleUpdateNowIfNeeded();
    EXPECT_GT (host.changes.load(), afterPreparation) << "the re-preparation is told";
    EXPECT_EQ (host.stateChanges.load(), 0);
}

// The preset bar's loads, resets and saves change the preset's name and index that the project
// keeps: each that succeeds is told once, and one that fails is not. Making the manager, which
// the bar does whenever the window opens or the host restores, tells nothing.
TEST (StateChangeNotice, EveryPresetLoadResetAndSaveThatSucceedsIsToldOnce)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    HostListener host (processor);
    const juce::TemporaryFile documents;
    ASSERT_TRUE (documents.getFile().createDirectory());
    PresetManager manager (processor, documents.getFile());
    manager.setCurrentPresetFromState();
    EXPECT_EQ (host.stateChanges.load(), 0);

    int expected = 0;
    const auto told = [&] (const char* what)
    {
        EXPECT_EQ (host.stateChanges.load(), expected) << what;
        expected = host.stateChanges.load();
    };

#if MORVANE_HAS_BINARY_DATA
    manager.loadPreset (4);
    ++expected, told ("a factory preset");
    manager.loadNextPreset();
    ++expected, told ("the next preset");
    manager.loadPreviousPreset();
    ++expected, told ("the previous preset");
#endif
    EXPECT_FALSE (manager.loadPreset (-3));
    told ("no such factory preset");
    manager.loadDefaultPreset();
    ++expected, told ("the reset");

    const auto file = manager.getPresetFolder().getChildFile ("Warm Sub.mozr");
    ASSERT_EQ (manager.savePresetToFile (file), PresetManager::SaveResult::written);
    ++expected, told ("a save");
    EXPECT_EQ (manager.savePresetToFile (file), PresetManager::SaveResult::alreadyExists);
    told ("a save that needs consent");
    ASSERT_TRUE (manager.loadPresetFromFile (file));
    ++expected, told ("a user preset");
    EXPECT_FALSE (manager.loadPresetFromFile (file.withFileExtension ("xml")));
    told ("a file refused");
}

namespace
{
struct GestureCase
{
    const char* name;
    juce::AudioProcessor::WrapperType wrapper;
    int toldPerGesture;
};

void PrintTo (const GestureCase& c, std::ostream* os) { *os << c.name; }

class GestureNotice : public ::testing::TestWithParam<GestureCase>
{
};
} // namespace

// JUCE's LV2 wrapper reports what the window's controls set only as parameter events, which
// hosts such as Qtractor do not count as changes to the session: in the LV2 the end of every
// gesture is told, once however many values it set. The other formats' hosts see the gestures
// themselves. Host automation, which makes no gestures, and a gesture that ends on another
// thread are never told.
TEST_P (GestureNotice, TheEndOfEachGestureIsToldOnceInTheLv2Only)
{
    const auto& c = GetParam();
    auto processor = processorFor (c.wrapper);
    HostListener host (*processor);
    auto& drive = *processor->parameters.getParameter ("warmthDrive");

    drive.beginChangeGesture();
    for (int i = 1; i <= 100; ++i)
        drive.setValueNotifyingHost ((float) i / 100.0f);
    EXPECT_EQ (host.stateChanges.load(), 0) << "while the gesture lasts";
    drive.endChangeGesture();
    EXPECT_EQ (host.stateChanges.load(), c.toldPerGesture);

    for (int i = 1; i <= 100; ++i)
        drive.setValueNotifyingHost (1.0f - (float) i / 100.0f);
    EXPECT_EQ (host.stateChanges.load(), c.toldPerGesture) << "automation";

    std::thread other (
        [&drive]
        {
            drive.beginChangeGesture();
            drive.setValueNotifyingHost (0.25f);
            drive.endChangeGesture();
        });
    other.join();
    EXPECT_EQ (host.stateChanges.load(), c.toldPerGesture) << "a gesture on another thread";
}

INSTANTIATE_TEST_SUITE_P (StateChangeNotice, GestureNotice,
                          ::testing::Values (GestureCase{"Lv2", juce::AudioProcessor::wrapperType_LV2, 1},
                                             GestureCase{"Vst3", juce::AudioProcessor::wrapperType_VST3, 0},
                                             GestureCase{"Standalone", juce::AudioProcessor::wrapperType_Standalone,
                                                         0}),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

// In the LV2's window a knob dragged over many steps is one gesture and told once; each notch of
// the mouse wheel is a gesture of its own.
TEST (StateChangeNotice, AKnobDraggedInTheLv2WindowIsToldOnce)
{
    auto processor = processorFor (juce::AudioProcessor::wrapperType_LV2);
    std::unique_ptr<QLMorvaneBassBoosterAudioProcessorEditor> editor (
        dynamic_cast<QLMorvaneBassBoosterAudioProcessorEditor*> (processor->createEditor()));
    ASSERT_NE (editor, nullptr);
    auto* knob = EditorTestAccess::sliderFor (*editor, "bassStackMix");
    ASSERT_NE (knob, nullptr);
    HostListener host (*processor);

    const auto before = processor->parameters.getRawParameterValue ("bassStackMix")->load();
    editor_testing::dragBy (*knob, 0.0f, -60.0f, 40);
    const auto after = processor->parameters.getRawParameterValue ("bassStackMix")->load();
    EXPECT_GT (after, before);
    EXPECT_EQ (host.stateChanges.load(), 1);

    juce::MouseWheelDetails notch{};
    notch.deltaY = -0.25f;
    const auto centre = knob->getLocalBounds().getCentre().toFloat();
    for (int n = 1; n <= 3; ++n)
    {
        const juce::MouseEvent wheel (
            juce::Desktop::getInstance().getMainMouseSource(), centre, {}, juce::MouseInputSource::defaultPressure,
            juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
            juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, knob, knob,
            juce::Time::getCurrentTime() + juce::RelativeTime::milliseconds (n), centre, juce::Time::getCurrentTime(),
            0, false);
        knob->mouseWheelMove (wheel, notch);
    }
    EXPECT_LT (processor->parameters.getRawParameterValue ("bassStackMix")->load(), after);
    EXPECT_EQ (host.stateChanges.load(), 4);
}
