// What hosts do to the processor beyond plain processing: partial state blocks, and parameter
// and state calls from other threads while the audio thread runs. The threading test is the one
// the ThreadSanitizer build runs.

#include "TestHelpers.h"

#include "state/PresetManager.h"

#include <atomic>
#include <thread>

using namespace testing_helpers;

namespace
{
juce::MemoryBlock stateBlockOf (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
    return block;
}

std::map<juce::String, float> valuesOf (QLMorvaneBassBoosterAudioProcessor& processor)
{
    std::map<juce::String, float> values;
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            values[ranged->paramID] = ranged->convertFrom0to1 (ranged->getValue());
    return values;
}
} // namespace

TEST (StateRobustness, APartialBlockIsSavedWithAValueForEveryParameter)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    setParameter (processor, "tapeMix", 40.0f);

    // An older project's block naming one parameter: the others return to their defaults.
    const auto partial = stateBlockOf ("<PARAMETERS><PARAM id=\"mix\" value=\"25\"/></PARAMETERS>");
    processor.setStateInformation (partial.getData(), (int) partial.getSize());
    const auto live = valuesOf (processor);
    EXPECT_FLOAT_EQ (live.at ("mix"), 25.0f);
    EXPECT_FLOAT_EQ (live.at ("tapeMix"), 0.0f);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    int withValue = 0;
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        withValue += child->hasAttribute ("value") ? 1 : 0;
    EXPECT_EQ (withValue, 138);

    // The saved block reopens to the same values and saves to the same bytes.
    QLMorvaneBassBoosterAudioProcessor reopened;
    reopened.setStateInformation (saved.getData(), (int) saved.getSize());
    const auto restored = valuesOf (reopened);
    ASSERT_EQ (restored.size(), 138u);
    for (const auto& [id, value] : live)
        EXPECT_NEAR (restored.at (id), value, 1.0e-4f * (1.0f + std::abs (value))) << id;
    juce::MemoryBlock savedAgain;
    reopened.getStateInformation (savedAgain);
    EXPECT_EQ (saved, savedAgain);
}

TEST (ProcessorThreads, ParameterAndStateCallsFromOtherThreadsWhileProcessing)
{
    auto processor = makePreparedProcessor (48000.0, 128);
    for (auto* p : processor->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
            ranged != nullptr && ranged->paramID.endsWith ("Mix"))
            ranged->setValueNotifyingHost (1.0f);

    juce::Array<juce::RangedAudioParameter*> automated;
    for (auto* p : processor->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (ranged->paramID != "oversample" && ! ranged->paramID.containsIgnoreCase ("quality"))
                automated.add (ranged);

    std::atomic<bool> running{true};
    std::atomic<int> parameterWrites{0}, stateCalls{0};

    // A control surface writing values, and the host saving and restoring the project.
    std::thread controls (
        [&]
        {
            juce::Random random (31);
            while (running.load())
            {
                automated[random.nextInt (automated.size())]->setValueNotifyingHost (random.nextFloat());
                ++parameterWrites;
                std::this_thread::yield();
            }
        });
    std::thread host (
        [&]
        {
            while (running.load())
            {
                juce::MemoryBlock saved;
                processor->getStateInformation (saved);
                processor->setStateInformation (saved.getData(), (int) saved.getSize());
                ++stateCalls;
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        });

    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    juce::Random random (37);
    bool clean = true;
    for (int b = 0; b < 1500 || stateCalls.load() < 20; ++b)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 128; ++i)
                buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
        processor->processBlock (buffer, midi);
        clean = clean && allFiniteAndNormal (buffer);
    }
    running = false;
    controls.join();
    host.join();

    EXPECT_TRUE (clean);
    EXPECT_GT (parameterWrites.load(), 0);
    EXPECT_GE (stateCalls.load(), 20);
}

namespace
{
/** Runs a function to its end on a thread with a 512 KiB stack, as many hosts' worker threads have. */
void onSmallStackThread (std::function<void()> function)
{
    struct SmallStackThread final : juce::Thread
    {
        explicit SmallStackThread (std::function<void()> f) : juce::Thread ("512 KiB stack", 512 * 1024), body (f) {}
        void run() override { body(); }
        std::function<void()> body;
    };

    SmallStackThread thread (std::move (function));
    ASSERT_TRUE (thread.startThread());
    thread.waitForThreadToExit (-1);
}

/** A root holding a PARAM that sets "mix" to 25 and, beside it, a chain of elements reaching the
    given depth (the root counts as 1): closed ones, or opened only, the shortest text per level. */
juce::String nestedDocument (const juce::String& root, int depth, bool closed)
{
    juce::MemoryOutputStream out;
    out << "<" << root << " presetName=\"Deep\"><PARAM id=\"mix\" value=\"25\"/>";
    for (int level = 2; level <= depth; ++level)
        out << "<a>";
    if (closed)
        for (int level = 2; level <= depth; ++level)
            out << "</a>";
    out << "</" << root << ">";
    return out.toString();
}

struct NestingCase
{
    const char* name;
    int depth;
    bool closed;
    bool accepted;
};

class DeeplyNestedInput : public ::testing::TestWithParam<NestingCase>
{
};
} // namespace

// A state block or preset file nested thousands of levels deep must neither crash a host thread
// (JUCE's parser descends once per level) nor change anything; at most 16 levels are read.
TEST_P (DeeplyNestedInput, IsRefusedOnASmallStackWithoutHarm)
{
    const auto [name, depth, closed, accepted] = GetParam();
    juce::ignoreUnused (name);

    // Reads the input on a small stack; then the input took effect, or nothing changed at all.
    const auto check = [accepted = accepted] (QLMorvaneBassBoosterAudioProcessor& processor,
                                              std::function<void()> readInput, const char* what)
    {
        juce::MemoryBlock before, after;
        processor.getStateInformation (before);
        onSmallStackThread (std::move (readInput));
        processor.getStateInformation (after);
        if (accepted)
            EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("mix")->load(), 25.0f) << what;
        else
            EXPECT_EQ (after, before) << "a refused " << what << " changed the state";
    };

    QLMorvaneBassBoosterAudioProcessor processor;
    setParameter (processor, "mix", 60.0f);
    juce::MemoryBlock block;
    {
        const auto text = nestedDocument ("PARAMETERS", depth, closed);
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out << text;
        out.writeByte (0);
    }
    check (
        processor, [&] { processor.setStateInformation (block.getData(), (int) block.getSize()); }, "state block");

    // The same document as a user preset file, loaded through the preset manager.
    QLMorvaneBassBoosterAudioProcessor other;
    setParameter (other, "mix", 60.0f);
    juce::TemporaryFile documents;
    ASSERT_TRUE (documents.getFile().createDirectory());
    PresetManager presets (other, documents.getFile());
    const auto file = documents.getFile().getChildFile ("Deep.mozr");
    ASSERT_TRUE (file.replaceWithText (nestedDocument ("PARAMS", depth, closed)));
    bool loaded = ! accepted;
    check (
        other, [&] { loaded = presets.loadPresetFromFile (file); }, "preset file");
    EXPECT_EQ (loaded, accepted);
}

INSTANTIATE_TEST_SUITE_P (Depths, DeeplyNestedInput,
                          ::testing::Values (NestingCase{"SixteenLevelsAreRead", 16, true, true},
                                             NestingCase{"SeventeenLevels", 17, true, false},
                                             NestingCase{"TwoThousandClosedLevels", 2000, true, false},
                                             NestingCase{"EightyThousandOpenedLevelsWithinTheSizeCap", 80000, false,
                                                         false},
                                             NestingCase{"HundredThousandClosedLevels", 100000, true, false}),
                          [] (const ::testing::TestParamInfo<NestingCase>& testInfo)
                          { return std::string (testInfo.param.name); });
