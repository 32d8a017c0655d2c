#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Tells the host that the plug-in's saved state changed in a way no parameter shows it (a MIDI
    mapping, the current preset's name), so that the host marks its project as modified: JUCE's
    VST3 wrapper then calls setDirty, its LV2 wrapper sends state:StateChanged from its next run,
    its AAX wrapper counts a change. Message thread only, as the wrappers expect. A restore the
    host makes never calls it: the project it loads would read as modified at once. */
inline void announceStateChange (juce::AudioProcessor& processor)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails{}.withNonParameterStateChanged (true));
}
