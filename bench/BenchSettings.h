/*
 * Turns plain settings into host-style parameter changes, so benchmarks can switch modules on by
 * joining a prefix with "Mix".
 */
#pragma once

#include "processor/PluginProcessor.h"

// What the benchmarks share: the parameter prefix of every module and a plain-value setter.
namespace bench_settings
{
// BM_SingleModule picks its module by index here, so reordering renumbers its runs.
inline const char* const modulePrefixes[] = {"bassStack", "subEngine", "wobbler", "rumbler",  "shaker", "enhance",
                                             "phased",    "warmth",    "balance", "tone",     "excite", "bitcrush",
                                             "degrade",   "tape",      "oddSat",  "evenSat",  "width",  "loPass",
                                             "loShelf",   "loBand",    "fetComp", "optoComp", "limit"};

inline void setParameter (QLMorvaneBassBoosterAudioProcessor& processor, const juce::String& id, float plainValue)
{
    // The id must exist, as the pointer is used unchecked.
    auto* parameter = processor.parameters.getParameter (id);
    // JUCE takes normalised 0 to 1 values here.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}
} // namespace bench_settings
