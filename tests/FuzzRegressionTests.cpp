// Replays the fuzzers' seed corpus and every input that once failed (tests/fuzz/regressions)
// through the same checks the fuzzers apply, so a fixed fault stays fixed in every build.

#include "fuzz/FuzzChecks.h"

#include <gtest/gtest.h>

namespace
{
juce::Array<juce::File> inputsFor (const juce::String& kind)
{
    juce::Array<juce::File> files;
    for (const auto* folder : {"corpus", "regressions"})
        for (const auto& entry : juce::RangedDirectoryIterator (
                 juce::File (MORVANE_SOURCE_DIR).getChildFile ("tests/fuzz").getChildFile (folder).getChildFile (kind),
                 false, "*", juce::File::findFiles))
            if (! entry.getFile().getFileName().startsWithChar ('.'))
                files.add (entry.getFile());
    return files;
}

template <typename Check>
void replay (const juce::String& kind, Check&& check)
{
    const auto files = inputsFor (kind);
    ASSERT_FALSE (files.isEmpty()) << "no " << kind << " inputs found";
    for (const auto& file : files)
    {
        juce::MemoryBlock data;
        ASSERT_TRUE (file.loadFileAsData (data)) << file.getFullPathName();
        EXPECT_EQ (check (data.getData(), data.getSize()), juce::String()) << file.getFileName();
    }
}
} // namespace

TEST (FuzzRegressions, StateBlocksLeaveASoundProcessor) { replay ("state", fuzz_checks::checkStateBlock); }

TEST (FuzzRegressions, PresetTextsLeaveASoundProcessor) { replay ("preset", fuzz_checks::checkPresetText); }
