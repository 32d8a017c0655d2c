// libFuzzer target: arbitrary bytes as the text of a user preset file.

#include "FuzzChecks.h"

#include <juce_events/juce_events.h>

// libFuzzer's entry point, called for every input; libFuzzer ships no header that declares it.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Never shut down: the fuzzer ends with exit(), where JUCE's own statics may already be gone.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    (void) juce;
    if (fuzz_checks::checkPresetText (data, size).isNotEmpty())
        __builtin_trap();
    return 0;
}
