#pragma once

// Counts heap allocations, lock calls and first-time initialisations of function-local statics
// made by one thread while counting is switched on there. The binary that includes
// AudioThreadCounter.cpp replaces the global allocation functions, the pthread lock calls and the
// C++ runtime's static-initialisation guard, so everything the processor, JUCE and Rubber Band do
// on that thread is seen.

#include <string>
#include <vector>

namespace audio_thread_counter
{
struct Event
{
    bool isLock = false; // a lock call, or a guarded one-time initialisation (which may wait like one)
    bool isStaticInitialisation = false;
    bool insideRubberBand = false;
    std::string stack; // symbolised call stack, for the failure message
};

/** Switches counting on or off for the calling thread; turning it on forgets earlier events. */
void start();
std::vector<Event> stop();

/** Describes the events for a failure message. */
std::string describe (const std::vector<Event>& events);
} // namespace audio_thread_counter
