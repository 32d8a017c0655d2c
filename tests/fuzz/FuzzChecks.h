#pragma once

// What a fuzz input must never do to the processor, shared by the libFuzzer targets and by the
// regression test that replays the seed corpus and every input that once failed.
//
// A state block (setStateInformation) or a user preset file must leave a processor that saves a
// block which restores to the same block again, and that still processes a block to finite output.

#include "processor/PluginProcessor.h"
#include "state/PresetManager.h"

#include <cfloat>

namespace fuzz_checks
{
/** One prepared processor per thread, reused across inputs: building one per input would make
    the fuzzers too slow to reach anything. */
inline QLMorvaneBassBoosterAudioProcessor& sharedProcessor()
{
    thread_local auto processor = []
    {
        auto p = std::make_unique<QLMorvaneBassBoosterAudioProcessor>();
        p->setRateAndBufferSizeDetails (48000.0, 64);
        p->prepareToPlay (48000.0, 64);
        return p;
    }();
    return *processor;
}

/** Empty when the processor is sound after the input, else what went wrong. */
inline juce::String checkProcessorAfterInput (QLMorvaneBassBoosterAudioProcessor& processor)
{
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    juce::MemoryBlock again;
    processor.getStateInformation (again);
    if (saved != again)
        return "a saved state does not restore to the same block";

    juce::AudioBuffer<float> buffer (2, 64);
    for (int i = 0; i < 64; ++i)
        for (int c = 0; c < 2; ++c)
            buffer.setSample (c, i, (float) std::sin (0.05 * i + c));
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
        {
            const float x = buffer.getSample (c, i);
            if (! std::isfinite (x) || (x != 0.0f && std::abs (x) < FLT_MIN))
                return "output not finite and normal after the input";
        }
    return {};
}

/** A host hands the processor a state block. */
inline juce::String checkStateBlock (const void* data, size_t size)
{
    auto& processor = sharedProcessor();
    processor.setStateInformation (data, (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max()));
    return checkProcessorAfterInput (processor);
}

/** A user preset file's text, loaded through the preset manager as the preset bar loads one;
    a preset saved from the result must load back to the same state. */
inline juce::String checkPresetText (const void* data, size_t size)
{
    auto& processor = sharedProcessor();
    thread_local juce::TemporaryFile folder;
    thread_local PresetManager presets (processor, folder.getFile());

    const auto input = folder.getFile().getChildFile ("fuzz.mozr");
    if (! folder.getFile().createDirectory() || ! input.replaceWithData (data, size))
        return "cannot write the preset file";
    presets.loadPresetFromFile (input);

    const auto saved = folder.getFile().getChildFile ("saved.mozr");
    if (! PresetManager::wasSaved (presets.savePresetToFile (saved, true)))
        return "a loaded preset cannot be saved";
    if (! presets.loadPresetFromFile (saved))
        return "a saved preset does not load";
    juce::MemoryBlock first, second;
    processor.getStateInformation (first);
    presets.loadPresetFromFile (saved);
    processor.getStateInformation (second);
    if (first != second)
        return "a saved preset does not load to the same state twice";

    return checkProcessorAfterInput (processor);
}
} // namespace fuzz_checks
