#pragma once

// A soak of host automation: the processor driven as a host drives it. On an audio thread of its
// own, blocks of random length up to the prepared size carry a bass line, and before each block
// two parameters chosen at random are set to random normalised values; the message thread
// changes the parameters that re-prepare the processor ("quality", "bassStackQuality",
// "oversample") and runs the re-preparation from its message loop, while the audio thread goes
// on and receives silence under the callback lock, as JUCE's plug-in wrappers give it.
// Shared by the unit tests, which also run in the sanitizer build, and the allocation tests,
// which count what each block does.

#include "TestHelpers.h"
#include "bench/BenchSignal.h"

#include <atomic>
#include <thread>

namespace automation_soak
{
struct Case
{
    int seed;
    int oversample; // the "oversample" choice the run starts at and returns to
};

inline std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const int oversample : {0, 3})
        for (const int seed : {1, 2, 3})
            all.push_back ({seed, oversample});
    return all;
}

inline std::string caseName (const ::testing::TestParamInfo<Case>& info)
{
    return "Seed" + std::to_string (info.param.seed) + test_names::oversampling (info.param.oversample);
}

constexpr double sampleRate = 48000.0;
constexpr int preparedBlockSize = 512;
constexpr double seconds = 8.0;
constexpr int parametersPerBlock = 2;

struct Result
{
    float peak = 0.0f;
    double peakSeconds = 0.0; // where in the line the peak came
    bool finite = true;
    int blocks = 0, silentBlocks = 0;
    int changesOnTheMessageThread = 0, preparations = 0;
};

inline bool reprepares (const juce::String& parameterID)
{
    return parameterID == "oversample" || parameterID == "quality" || parameterID == "bassStackQuality";
}

/** Counts the re-preparations: each ends by telling the host that its parameter information changed. */
struct PreparationCounter final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.parameterInfoChanged)
            ++count;
    }
    std::atomic<int> count{0};
};

/** Runs one soak; call it on the message thread. aroundBlock (process) is called for every block
    the processor processes, inside the callback lock, and must call process() once. */
template <typename AroundBlock>
Result run (const Case& soakCase, AroundBlock&& aroundBlock)
{
    auto owner = std::make_unique<QLMorvaneBassBoosterAudioProcessor>();
    auto& processor = *owner;
    testing_helpers::setParameter (processor, "oversample", (float) soakCase.oversample);
    processor.setRateAndBufferSizeDetails (sampleRate, preparedBlockSize);
    processor.prepareToPlay (sampleRate, preparedBlockSize);
    processor.handleUpdateNowIfNeeded(); // the oversampling set before preparing asked for one
    PreparationCounter preparations;
    processor.addListener (&preparations);

    juce::Array<juce::AudioProcessorParameter*> automated, repreparing;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            (reprepares (ranged->paramID) ? repreparing : automated).add (ranged);
    auto* oversample = processor.parameters.getParameter ("oversample");

    const auto input = bench_signal::makeBassLine (sampleRate, seconds);
    const int length = input.getNumSamples();

    // One change at a time handed to the message thread: the parameter, then its value.
    std::atomic<juce::AudioProcessorParameter*> requested{nullptr};
    std::atomic<float> requestedValue{0.0f};
    std::atomic<bool> finished{false};
    Result result;

    std::thread audioThread (
        [&]
        {
            juce::Random random (soakCase.seed);
            juce::AudioBuffer<float> storage (2, preparedBlockSize);
            juce::MidiBuffer midi;
            // About once a second a quality changes; the oversampling moves away half-way through
            // and comes back at three quarters.
            int nextChange = (int) sampleRate / 2, oversamplingMoves = 0;

            for (int start = 0; start < length;)
            {
                const int numSamples = juce::jmin (1 + random.nextInt (preparedBlockSize), length - start);
                for (int k = 0; k < parametersPerBlock; ++k)
                    automated[random.nextInt (automated.size())]->setValueNotifyingHost (random.nextFloat());

                if (start >= nextChange)
                {
                    juce::AudioProcessorParameter* parameter = nullptr;
                    float value = 0.0f;
                    if (oversamplingMoves < 2 && start >= length / 4 * (2 + oversamplingMoves))
                    {
                        const int choice = oversamplingMoves++ == 0 ? (soakCase.oversample + 1 + random.nextInt (3)) % 4
                                                                    : soakCase.oversample;
                        parameter = oversample;
                        value = (float) choice / 3.0f;
                    }
                    else
                    {
                        parameter = repreparing[random.nextInt (repreparing.size())];
                        value = random.nextFloat();
                    }
                    requestedValue = value;
                    requested = parameter;
                    // Every change is made, whatever the threads' speeds; the re-preparation it
                    // asks for then runs beside the blocks that follow.
                    while (requested.load() != nullptr)
                        std::this_thread::sleep_for (std::chrono::microseconds (100));
                    nextChange = start + (int) (sampleRate * (0.5 + random.nextDouble()));
                }

                juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), 2, numSamples);
                for (int c = 0; c < 2; ++c)
                    block.copyFrom (c, 0, input, c, start, numSamples);

                bool suspended = false;
                {
                    const juce::ScopedLock callbackLock (processor.getCallbackLock());
                    suspended = processor.isSuspended();
                    if (suspended)
                        block.clear();
                    else
                        aroundBlock ([&] { processor.processBlock (block, midi); });
                }

                // A host's audio thread runs in real time: a re-preparation costs it a few blocks,
                // not the rest of the line.
                if (suspended)
                {
                    ++result.silentBlocks;
                    for (bool waiting = true; waiting;)
                    {
                        std::this_thread::sleep_for (std::chrono::microseconds (200));
                        const juce::ScopedLock callbackLock (processor.getCallbackLock());
                        waiting = processor.isSuspended();
                    }
                }

                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < numSamples; ++i)
                    {
                        const float sample = block.getSample (c, i);
                        result.finite = result.finite && std::isfinite (sample);
                        if (std::abs (sample) > result.peak)
                        {
                            result.peak = std::abs (sample);
                            result.peakSeconds = (start + i) / sampleRate;
                        }
                    }

                start += numSamples;
                ++result.blocks;
            }
            finished = true;
        });

    // The message thread: hands on the changes and runs its loop, where the re-preparation runs.
    while (! finished.load())
    {
        if (auto* parameter = requested.load())
        {
            parameter->setValueNotifyingHost (requestedValue.load());
            requested = nullptr;
            ++result.changesOnTheMessageThread;
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    audioThread.join();

    processor.removeListener (&preparations);
    result.preparations = preparations.count.load();
    return result;
}
} // namespace automation_soak
