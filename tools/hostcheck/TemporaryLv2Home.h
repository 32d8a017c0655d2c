#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

/** JUCE's LV2 host searches only the user's and the system's LV2 folders, so a bundle under test
    is copied into a temporary home folder's .lv2 for the run; the system's plug-ins stay visible
    beside it. Shared by the host check and the side-by-side benchmark. */
struct TemporaryLv2Home
{
    explicit TemporaryLv2Home (const juce::File& bundle)
    {
        home.createDirectory();
        auto target = home.getChildFile (".lv2").getChildFile (bundle.getFileName());
        copied = target.getParentDirectory().createDirectory() && bundle.copyDirectoryTo (target);
        previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryLv2Home()
    {
        setenv ("HOME", previousHome.toRawUTF8(), 1);
        home.deleteRecursively();
    }

    juce::File home{juce::File::createTempFile ("morvane-lv2-home")};
    juce::String previousHome;
    bool copied = false;
};
