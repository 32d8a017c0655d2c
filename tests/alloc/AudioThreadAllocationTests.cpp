// No heap allocation and no lock inside processBlock once the processor is prepared, with every
// module on. Runs in its own binary: the allocation functions are replaced there.

#include "../TestHelpers.h"
#include "AudioThreadCounter.h"

#include <mutex>
#include <thread>

using namespace testing_helpers;

namespace
{
// The test adds "Mix" to each of these to form a parameter ID and sets it to 100. A module left
// out of the list would run at its default mix, so its processing might go uncounted.
const char* const modulePrefixes[] = {"bassStack", "subEngine", "wobbler", "rumbler",  "shaker", "enhance",
                                      "phased",    "warmth",    "balance", "tone",     "excite", "bitcrush",
                                      "degrade",   "tape",      "oddSat",  "evenSat",  "width",  "loPass",
                                      "loShelf",   "loBand",    "fetComp", "optoComp", "limit"};

/** Runs a function on a thread of its own, as the host's audio thread would. */
template <typename Function>
void onAudioThread (Function&& function)
{
    // Counting is switched on per thread, so start() and stop() both belong inside the function
    // passed in. The join lets callers capture locals by reference and read the results afterwards
    // without further synchronisation.
    std::thread thread (std::forward<Function> (function));
    thread.join();
}

// Forgives only plain allocations inside Rubber Band. A lock counts even there, and so does the
// first use of a static, since its event has isLock set as well.
size_t countOutsideRubberBand (const std::vector<audio_thread_counter::Event>& events)
{
    size_t n = 0;
    for (const auto& e : events)
        n += e.insideRubberBand && ! e.isLock ? 0 : 1;
    return n;
}
} // namespace

// Storing each pointer in a volatile global keeps the compiler from removing a malloc whose result
// is otherwise unused.
void* volatile allocationSink = nullptr;

// Checks the counter itself first: without this, an empty list in the other cases could mean that
// the hooks never ran.
TEST (AudioThreadCounter, SeesAllocationsAndLocksOfTheCountingThreadOnly)
{
    std::vector<audio_thread_counter::Event> seen;
    onAudioThread (
        [&]
        {
            std::mutex mutex;
            audio_thread_counter::start();
            auto* number = new int (7);
            allocationSink = std::malloc (64);
            mutex.lock();
            mutex.unlock();
            // The releases come after this, though they would not be counted anyway: free and
            // delete record nothing.
            seen = audio_thread_counter::stop();
            std::free (allocationSink);
            delete number;
        });

    size_t allocations = 0, locks = 0;
    for (const auto& e : seen)
        (e.isLock ? locks : allocations)++;
    // One for new and one for malloc. The replaced operator new reaches the replaced malloc, and
    // only malloc records, so new is not counted twice.
    EXPECT_EQ (allocations, 2u) << audio_thread_counter::describe (seen);
    EXPECT_EQ (locks, 1u) << audio_thread_counter::describe (seen);

    // A thread started while counting allocates a little on the starting thread; its own fifty
    // allocations are not counted here.
    std::vector<audio_thread_counter::Event> outer;
    onAudioThread (
        [&]
        {
            audio_thread_counter::start();
            onAudioThread (
                []
                {
                    for (int i = 0; i < 50; ++i)
                    {
                        allocationSink = std::malloc (16);
                        std::free (allocationSink);
                    }
                });
            outer = audio_thread_counter::stop();
        });
    // If the counting flag were shared between threads, the inner thread's fifty allocations would
    // push the list past this bound.
    EXPECT_LT (outer.size(), 10u) << audio_thread_counter::describe (outer);
}

// The analog stage's first block on the audio thread initialises nothing: its gains are
// constants, not statics set up on first use (a guarded initialisation may wait for a lock).
// Run in a process of its own, as ctest runs each case, it is the stage's very first block.
TEST (AnalogStageAudioThread, FirstBlockInitialisesNothingAllocatesNothingLocksNothing)
{
    auto processor = std::make_unique<QLMorvaneBassBoosterAudioProcessor>();
    setParameter (*processor, "analog", 1.0f);
    processor->setRateAndBufferSizeDetails (48000.0, 512);
    processor->prepareToPlay (48000.0, 512);

    std::vector<audio_thread_counter::Event> events;
    onAudioThread (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 512);
            // The input is silent, so whatever the output holds was made by the processor; the
            // magnitude check then proves that the analog stage really ran.
            buffer.clear();
            juce::MidiBuffer midi;
            // The buffer and the MIDI list are made before this, and the expectation follows
            // stop(), because both may allocate and neither belongs to the block being measured.
            audio_thread_counter::start();
            processor->processBlock (buffer, midi);
            events = audio_thread_counter::stop();
            EXPECT_GT (buffer.getMagnitude (0, 512), 0.0f) << "the analog noise floor is missing";
        });

    EXPECT_TRUE (events.empty()) << audio_thread_counter::describe (events);
}

struct AllocationCase
{
    double sampleRate;
    int blockSize;
    // The index of the "oversample" choice, not the factor: 0 is none and 3 is 8x.
    int oversample;
};

class AudioThreadAllocationTest : public ::testing::TestWithParam<AllocationCase>
{
};

// Plays about 1.5 s of a noisy bass tone with controllers, automation and a bypass in the middle,
// and counts around each processBlock call alone.
TEST_P (AudioThreadAllocationTest, ProcessBlockNeitherAllocatesNorLocksWithEveryModuleOn)
{
    const auto param = GetParam();
    auto processor = std::make_unique<QLMorvaneBassBoosterAudioProcessor>();
    for (const auto* prefix : modulePrefixes)
        setParameter (*processor, juce::String (prefix) + "Mix", 100.0f);
    // The oversampling choice re-prepares the processor, so it is set before prepareToPlay and
    // stays out of the automation.
    setParameter (*processor, "oversample", (float) param.oversample);
    setParameter (*processor, "analog", 1.0f);
    processor->setRateAndBufferSizeDetails (param.sampleRate, param.blockSize);
    processor->prepareToPlay (param.sampleRate, param.blockSize);

    // Automation between blocks: every continuous parameter except the ones that re-prepare.
    juce::Array<juce::RangedAudioParameter*> automated;
    // The mixes are left out so that every module stays fully on, and bypass because the loop
    // switches it at fixed blocks.
    for (auto* p : processor->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (ranged->paramID != "oversample" && ! ranged->paramID.containsIgnoreCase ("quality") &&
                ranged->paramID != "bypass" && ! ranged->paramID.endsWith ("Mix"))
                automated.add (ranged);

    std::vector<audio_thread_counter::Event> firstBlocks, steadyState;
    onAudioThread (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, param.blockSize);
            juce::MidiBuffer midi;
            // The fixed seed repeats the same noise and the same automation in every run, so a
            // failure can be reproduced.
            juce::Random random (29);
            double phase = 0.0;
            // 44.1 kHz in blocks of 64 gives 66150 / 64 = 1033 blocks; the floor of 40 would
            // matter only for very large blocks.
            const int numBlocks = juce::jmax (40, (int) (param.sampleRate * 1.5) / param.blockSize);

            for (int b = 0; b < numBlocks; ++b)
            {
                // The phase runs on across blocks, so no click arises at their edges. A step of
                // 0.0073 radians is about 56 Hz at 48 kHz, and the peak stays within 0.75.
                for (int i = 0; i < param.blockSize; ++i, phase += 0.0073)
                    for (int c = 0; c < 2; ++c)
                        buffer.setSample (c, i, 0.7f * (float) std::sin (phase) + 0.1f * (random.nextFloat() - 0.5f));

                midi.clear();
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 1 + b % 100, b % 128), 0);

                if (b >= 3)
                {
                    auto* p = automated[random.nextInt (automated.size())];
                    // Done before counting starts: what is measured is how the block reacts to the
                    // new value, not the cost of notifying the host.
                    p->setValueNotifyingHost (random.nextFloat());
                }
                // With 1033 blocks, bypass goes on at block 516 and off at 774, so both switches
                // and the bypassed stretch are counted.
                if (b == numBlocks / 2 || b == numBlocks * 3 / 4)
                    processor->parameters.getParameter ("bypass")->setValueNotifyingHost (b == numBlocks / 2 ? 1.0f
                                                                                                             : 0.0f);

                // The first blocks may meet Rubber Band's one-time set-up; later ones are steady state.
                audio_thread_counter::start();
                processor->processBlock (buffer, midi);
                auto events = audio_thread_counter::stop();
                auto& into = b < 3 ? firstBlocks : steadyState;
                // Growing this vector allocates, which goes unseen because stop() has already
                // ended the count.
                into.insert (into.end(), events.begin(), events.end());
            }
            EXPECT_TRUE (allFiniteAndNormal (buffer));
        });

    EXPECT_EQ (countOutsideRubberBand (firstBlocks), 0u) << audio_thread_counter::describe (firstBlocks);
    // Stricter than for the first three blocks: here an allocation inside Rubber Band fails as
    // well.
    EXPECT_TRUE (steadyState.empty()) << audio_thread_counter::describe (steadyState);
    ::testing::Test::RecordProperty ("rubberBandFirstBlockAllocations", (int) firstBlocks.size());
}

INSTANTIATE_TEST_SUITE_P (Settings, AudioThreadAllocationTest,
                          ::testing::Values (AllocationCase{44100.0, 64, 0}, AllocationCase{48000.0, 512, 0},
                                             AllocationCase{96000.0, 512, 0}, AllocationCase{48000.0, 64, 3},
                                             AllocationCase{44100.0, 512, 3}, AllocationCase{96000.0, 128, 3}),
                          [] (const auto& testInfo)
                          {
                              const auto& c = testInfo.param;
                              // For example "48kBlock64Oversampling8x".
                              return test_names::rate (c.sampleRate) + "Block" + std::to_string (c.blockSize) +
                                     test_names::oversampling (c.oversample);
                          });

TEST (MidiLearnAudioThread, MappedControllersAndCaptureNeitherAllocateNorLock)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    auto& manager = processor.midiLearnManager;
    // Maps controllers 0, 1 and 2 to three parameters. Each round keeps the order of a real
    // capture: start learning, receive the controller, let the timer callback run, then add the
    // mapping.
    for (int cc = 0; cc < 3; ++cc)
    {
        manager.startLearn();
        juce::MidiBuffer capture;
        capture.addEvent (juce::MidiMessage::controllerEvent (1, cc, 0), 0);
        manager.processMidi (capture);
        manager.timerCallback();
        manager.addMapping (*ParameterIds::all()[(size_t) (10 + cc)]);
    }

    // More controllers than the queue holds, so the full-queue path runs too; then a capture.
    juce::MidiBuffer burst;
    // The 600 events cycle through the three mapped controllers, 200 each, one per sample
    // position.
    for (int k = 0; k < 600; ++k)
        burst.addEvent (juce::MidiMessage::controllerEvent (1, k % 3, k % 128), k);

    std::vector<audio_thread_counter::Event> mapped, learning;
    onAudioThread (
        [&]
        {
            audio_thread_counter::start();
            manager.processMidi (burst);
            mapped = audio_thread_counter::stop();
        });
    // The timer callback is called by hand, so the result does not depend on a running message
    // loop.
    manager.timerCallback();
    manager.startLearn();
    onAudioThread (
        [&]
        {
            audio_thread_counter::start();
            manager.processMidi (burst);
            learning = audio_thread_counter::stop();
        });

    EXPECT_TRUE (mapped.empty()) << audio_thread_counter::describe (mapped);
    EXPECT_TRUE (learning.empty()) << audio_thread_counter::describe (learning);
    manager.timerCallback();
    // The burst begins with controller 0, so learning has to keep the first controller it meets
    // and ignore those that follow.
    EXPECT_EQ (manager.getLearnedCc(), 0);
}
