// MIDI learn: the learn sequence, the controller lookup, the queue to the message thread and the
// mappings in the saved state.

#include "TestHelpers.h"

#include "state/PresetManager.h"

#include <thread>

using namespace testing_helpers;

namespace
{
juce::MidiBuffer controllers (std::initializer_list<std::array<int, 3>> events)
{
    juce::MidiBuffer midi;
    int position = 0;
    for (const auto& e : events)
        midi.addEvent (juce::MidiMessage::controllerEvent (e[0], e[1], e[2]), position++);
    return midi;
}

/** Runs the learn sequence for controller cc on channel ch and binds it to parameterId. */
void learn (MidiLearnManager& manager, int ch, int cc, const juce::String& parameterId)
{
    manager.startLearn();
    manager.processMidi (controllers ({{ch, cc, 0}}));
    manager.timerCallback();
    manager.addMapping (parameterId);
}

float normalisedValueOf (QLMorvaneBassBoosterAudioProcessor& processor, const juce::String& id)
{
    return processor.parameters.getParameter (id)->getValue();
}

/** Controller value v as the parameter holds it: v / 127, snapped to the parameter's step. */
float heldValue (QLMorvaneBassBoosterAudioProcessor& processor, const juce::String& id, int v)
{
    auto* parameter = processor.parameters.getParameter (id);
    return parameter->convertTo0to1 (parameter->convertFrom0to1 ((float) v / 127.0f));
}

/** Records every value a parameter is set to. */
struct ValueRecorder : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float value) override { values.push_back (value); }
    void parameterGestureChanged (int, bool) override {}
    std::vector<float> values;
};
} // namespace

TEST (MidiLearn, LearnSequenceCapturesTheFirstControllerAndNotifiesEveryStep)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    auto& manager = processor.midiLearnManager;
    learn (manager, 1, 20, "wobblerMix"); // a mapping that must stay silent while learning

    std::vector<int> states;
    manager.onStateChanged = [&] { states.push_back (manager.getLearnState()); };

    manager.startLearn();
    EXPECT_EQ (manager.getLearnedCc(), -1);
    const auto before = normalisedValueOf (processor, "wobblerMix");
    manager.processMidi (controllers ({{3, 74, 100}, {1, 20, 127}}));
    manager.timerCallback();

    EXPECT_EQ (manager.getLearnState(), MidiLearnManager::WaitingForControl);
    EXPECT_EQ (manager.getLearnedCc(), 74);
    EXPECT_EQ (manager.getLearnedChannel(), 3);
    EXPECT_EQ (normalisedValueOf (processor, "wobblerMix"), before)
        << "no controller drives a parameter while learning";

    manager.cancelLearn();
    EXPECT_EQ (manager.getLearnedCc(), 74) << "cancel keeps the learned controller";
    manager.addMapping ("bassStackMix");
    EXPECT_EQ (manager.getLearnState(), MidiLearnManager::Mapped);
    EXPECT_EQ (manager.getLastMappedParameterId(), "bassStackMix");
    EXPECT_EQ (states, (std::vector<int>{1, 2, 0, 3}));

    manager.addMapping ({});
    EXPECT_EQ (manager.getMappings().size(), 2u);
}

TEST (MidiLearn, ControllerInProcessBlockMovesTheParameterOnlyWhenTheTimerRuns)
{
    auto processor = makePreparedProcessor (48000.0, 256);
    auto& manager = processor->midiLearnManager;
    learn (manager, 2, 7, "bassStackMix");

    juce::AudioBuffer<float> audio (2, 256);
    for (const auto value : {127, 0, 64})
    {
        const auto expected = heldValue (*processor, "bassStackMix", value);
        SCOPED_TRACE (value);
        const auto before = normalisedValueOf (*processor, "bassStackMix");
        audio.clear();
        auto midi = controllers ({{2, 7, value}});
        processor->processBlock (audio, midi);
        EXPECT_EQ (normalisedValueOf (*processor, "bassStackMix"), before) << "not before the timer";
        EXPECT_EQ (midi.getNumEvents(), 1) << "the buffer is left as it is";

        manager.timerCallback();
        EXPECT_FLOAT_EQ (normalisedValueOf (*processor, "bassStackMix"), expected);
        EXPECT_NEAR (processor->parameters.getRawParameterValue ("bassStackMix")->load(),
                     (float) value * 100.0f / 127.0f, 0.01f);
    }

    // Another channel, another controller, notes and pitch bend move nothing.
    auto other = controllers ({{1, 7, 127}, {2, 8, 127}});
    other.addEvent (juce::MidiMessage::noteOn (2, 7, (juce::uint8) 127), 5);
    other.addEvent (juce::MidiMessage::pitchWheel (2, 16383), 6);
    manager.processMidi (other);
    manager.timerCallback();
    EXPECT_FLOAT_EQ (normalisedValueOf (*processor, "bassStackMix"), heldValue (*processor, "bassStackMix", 64));
}

TEST (MidiLearn, OnlyCompleteMessagesCountAndDataBytesAreMasked)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    auto& manager = processor.midiLearnManager;
    learn (manager, 1, 1, "subEngineMix");
    learn (manager, 1, 0, "shakerMix");

    juce::MidiBuffer midi;
    const juce::uint8 truncated[] = {0xb0, 0x00};
    midi.addEvent (truncated, 2, 0); // a controller without its value byte
    const juce::uint8 highBits[] = {0xb0, 0x81, 0xff};
    midi.addEvent (highBits, 3, 1); // reads as controller 1, value 127
    manager.processMidi (midi);
    manager.timerCallback();

    EXPECT_FLOAT_EQ (normalisedValueOf (processor, "subEngineMix"), 1.0f);
    EXPECT_FLOAT_EQ (normalisedValueOf (processor, "shakerMix"), 0.0f);
    EXPECT_EQ (processor.parameters.getRawParameterValue ("shakerMix")->load(), 0.0f);
}

TEST (MidiLearn, AddMappingKeepsOneBindingPerControllerAndPerParameter)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    auto& manager = processor.midiLearnManager;
    learn (manager, 1, 10, "wobblerRate");
    learn (manager, 2, 7, "wobblerRate"); // replaces controller 10 on channel 1
    learn (manager, 1, 30, "shakerRate");
    learn (manager, 2, 7, "rumblerRate"); // moves controller 7 on channel 2

    const auto mappings = manager.getMappings();
    ASSERT_EQ (mappings.size(), 2u);
    EXPECT_EQ (mappings[0].param, "shakerRate");
    EXPECT_EQ (mappings[1].cc, 7);
    EXPECT_EQ (mappings[1].ch, 2);
    EXPECT_EQ (mappings[1].param, "rumblerRate");
    EXPECT_EQ (manager.getMappedParameter (1, 10), nullptr);
    EXPECT_EQ (manager.getMappedParameter (2, 7), processor.parameters.getParameter ("rumblerRate"));
    EXPECT_EQ (manager.getMappedParameter (1, 30), processor.parameters.getParameter ("shakerRate"));

    manager.clearAllMappings();
    EXPECT_TRUE (manager.getMappings().empty());
    EXPECT_EQ (manager.getMappedParameter (2, 7), nullptr);
    const auto child = processor.parameters.state.getChildWithName ("MIDI_MAPPINGS");
    ASSERT_TRUE (child.isValid());
    EXPECT_EQ (child.getNumChildren(), 0);
    EXPECT_EQ (processor.parameters.state.indexOf (child), processor.parameters.state.getNumChildren() - 1);
}

TEST (MidiLearn, MappingsSurviveAStateRoundTripIntoAFreshInstance)
{
    juce::MemoryBlock block;
    {
        QLMorvaneBassBoosterAudioProcessor source;
        learn (source.midiLearnManager, 1, 74, "bassStackMix");
        learn (source.midiLearnManager, 16, 127, "limitCeiling");
        source.getStateInformation (block);
    }

    QLMorvaneBassBoosterAudioProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());
    const auto mappings = restored.midiLearnManager.getMappings();
    ASSERT_EQ (mappings.size(), 2u);
    EXPECT_EQ (mappings[0].cc, 74);
    EXPECT_EQ (mappings[0].ch, 1);
    EXPECT_EQ (mappings[0].param, "bassStackMix");
    EXPECT_EQ (mappings[1].ch, 16);

    juce::MemoryBlock again;
    restored.getStateInformation (again);
    EXPECT_EQ (again, block) << "saving the restored instance gives the same block";

    restored.midiLearnManager.processMidi (controllers ({{16, 127, 0}, {1, 74, 127}}));
    restored.midiLearnManager.timerCallback();
    EXPECT_FLOAT_EQ (normalisedValueOf (restored, "bassStackMix"), 1.0f);
    EXPECT_FLOAT_EQ (restored.parameters.getRawParameterValue ("limitCeiling")->load(), -24.0f);
}

TEST (MidiLearn, MalformedStoredMappingsStayInTheListButDriveNothing)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    const juce::String xml = "<PARAMETERS><MIDI_MAPPINGS><MAP cc=\"5\" param=\"bassStackMix\"/>"
                             "<MAP cc=\"6\" ch=\"1\" param=\"noSuchParameter\"/>"
                             "<MAP cc=\"200\" ch=\"1\" param=\"shakerMix\"/>"
                             "<OTHER cc=\"9\" ch=\"1\" param=\"wobblerMix\"/></MIDI_MAPPINGS></PARAMETERS>";
    processor.parameters.replaceState (juce::ValueTree::fromXml (xml));
    processor.midiLearnManager.loadFromState();

    const auto mappings = processor.midiLearnManager.getMappings();
    ASSERT_EQ (mappings.size(), 4u);
    EXPECT_EQ (mappings[0].ch, -1);
    for (int ch = 1; ch <= 16; ++ch)
        for (int cc : {5, 6})
            EXPECT_EQ (processor.midiLearnManager.getMappedParameter (ch, cc), nullptr);
    EXPECT_EQ (processor.midiLearnManager.getMappedParameter (1, 9), processor.parameters.getParameter ("wobblerMix"));
}

TEST (MidiLearn, ABurstLargerThanTheQueueKeepsOrderAndLosesNoFinalValue)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    auto& manager = processor.midiLearnManager;
    const juce::StringArray ids{"bassStackMix", "wobblerMix", "shakerMix"};
    for (int i = 0; i < ids.size(); ++i)
        learn (manager, 1, 20 + i, ids[i]);

    ValueRecorder recorder;
    auto* first = processor.parameters.getParameter (ids[0]);
    first->addListener (&recorder);

    // 600 messages in one block, the three controllers in turn, values stepping through 0..127.
    juce::MidiBuffer midi;
    std::vector<int> lastValue (3);
    for (int k = 0; k < 600; ++k)
    {
        const int value = (k * 7) % 128;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 20 + k % 3, value), k);
        lastValue[(size_t) (k % 3)] = value;
    }
    manager.processMidi (midi);
    manager.timerCallback();
    first->removeListener (&recorder);

    for (int i = 0; i < ids.size(); ++i)
        EXPECT_FLOAT_EQ (normalisedValueOf (processor, ids[i]), heldValue (processor, ids[i], lastValue[(size_t) i]))
            << ids[i];

    // The queued values of the first controller (every third of the first 511) arrived in order.
    std::vector<float> expected;
    for (int k = 0; k < 511; k += 3)
        expected.push_back ((float) ((k * 7) % 128) / 127.0f);
    ASSERT_GE (recorder.values.size(), expected.size());
    EXPECT_EQ (std::vector<float> (recorder.values.begin(), recorder.values.begin() + (long) expected.size()),
               expected);
    EXPECT_FLOAT_EQ (recorder.values.back(), (float) lastValue[0] / 127.0f);

    // The queue has room again afterwards.
    manager.processMidi (controllers ({{1, 20, 3}}));
    manager.timerCallback();
    EXPECT_FLOAT_EQ (normalisedValueOf (processor, ids[0]), heldValue (processor, ids[0], 3));
}

TEST (MidiLearn, StateThreadRestoresWhileTheAudioThreadReadsTheLookup)
{
    // Restores on one thread while controllers arrive on another: the audio side sees either no
    // parameter or a valid one (run under the thread sanitizer for the full check).
    QLMorvaneBassBoosterAudioProcessor processor;
    auto& manager = processor.midiLearnManager;
    learn (manager, 1, 1, "bassStackMix");
    const auto mapped = processor.parameters.copyState();

    std::atomic<bool> done{false};
    std::thread audio (
        [&]
        {
            const auto midi = controllers ({{1, 1, 100}, {1, 2, 50}});
            while (! done.load())
                manager.processMidi (midi);
        });
    for (int i = 0; i < 200; ++i)
    {
        processor.parameters.replaceState (mapped.createCopy());
        manager.loadFromState();
        manager.applyPendingValues();
    }
    done = true;
    audio.join();

    // The audio thread may have been descheduled through the last restore, which then set the
    // value last; a controller that arrives afterwards must take effect.
    manager.processMidi (controllers ({{1, 1, 100}}));
    manager.applyPendingValues();

    EXPECT_EQ (manager.getMappedParameter (1, 1), processor.parameters.getParameter ("bassStackMix"));
    EXPECT_FLOAT_EQ (normalisedValueOf (processor, "bassStackMix"), heldValue (processor, "bassStackMix", 100));
}

// The host saves and restores the project on its own thread while the message thread writes MIDI
// mappings and the current preset's name and index into the same tree, and JUCE's own timer
// flushes parameter values into it. The ThreadSanitizer build runs this for the full check.
TEST (StateThreads, HostStateCallsWhileMappingsAndPresetNamesAreWritten)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    juce::TemporaryFile documents;
    ASSERT_TRUE (documents.getFile().createDirectory());
    PresetManager presets (processor, documents.getFile());
    auto& manager = processor.midiLearnManager;

    std::atomic<bool> running{true};
    std::atomic<int> stateCalls{0};
    std::thread host (
        [&]
        {
            while (running.load())
            {
                juce::MemoryBlock saved;
                processor.getStateInformation (saved);
                processor.setStateInformation (saved.getData(), (int) saved.getSize());
                ++stateCalls;
            }
        });

    // This thread is the message thread: it learns controllers, clears them and steps through
    // presets, letting queued messages and timers run in between.
    const auto& identifiers = ParameterIds::all();
    for (int write = 0; write < 200 || stateCalls.load() < 40; ++write)
    {
        learn (manager, 1 + write % 16, write % 128, *identifiers[(size_t) write % identifiers.size()]);
        if (write % 5 == 4)
            manager.clearAllMappings();
        if (write % 3 == 0)
            presets.loadNextPreset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    running = false;
    host.join();

    // Still whole: the state saves and restores to the same block, mappings and preset included.
    learn (manager, 3, 33, "limitCeiling");
    presets.loadPreset (7);
    juce::MemoryBlock saved, again;
    processor.getStateInformation (saved);
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    processor.getStateInformation (again);
    EXPECT_EQ (saved, again);
    EXPECT_EQ (manager.getMappedParameter (3, 33), processor.parameters.getParameter ("limitCeiling"));
    EXPECT_EQ (presets.getCurrentPresetIndex(), 7);
    EXPECT_EQ (juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize())
                   ->getStringAttribute ("presetName"),
               presets.getCurrentPresetName());
}
