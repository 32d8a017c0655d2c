#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Placeholder for MIDI learn: keeps the "MIDI_MAPPINGS" child present and ignores MIDI. */
class MidiLearnManager
{
public:
    explicit MidiLearnManager (juce::AudioProcessorValueTreeState& state) : parameters (state) {}

    void processMidi (const juce::MidiBuffer&) noexcept {}

    void saveToState()
    {
        auto tree = parameters.state;
        tree.removeChild (tree.getChildWithName ("MIDI_MAPPINGS"), nullptr);
        tree.appendChild (juce::ValueTree ("MIDI_MAPPINGS"), nullptr);
    }

    void loadFromState() {}

    /** The mappings as the "MIDI_MAPPINGS" child of a saved state. */
    juce::ValueTree createMappingsTree() const { return juce::ValueTree ("MIDI_MAPPINGS"); }

private:
    juce::AudioProcessorValueTreeState& parameters;
};
