#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class QLMorvaneBassBoosterAudioProcessor;

/** The plug-in window: the skin layers stretched over a resizable 1.6 aspect-ratio area. */
class QLMorvaneBassBoosterAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    QLMorvaneBassBoosterAudioProcessorEditor (QLMorvaneBassBoosterAudioProcessor&, juce::AudioProcessorValueTreeState&);
    ~QLMorvaneBassBoosterAudioProcessorEditor() override = default;

    void paint (juce::Graphics&) override;

private:
    QLMorvaneBassBoosterAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLMorvaneBassBoosterAudioProcessorEditor)
};
