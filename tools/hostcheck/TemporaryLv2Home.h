#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

/** A temporary home folder for the run: HOME names it until the object goes, so whatever a
    plug-in keeps under the home (its preset folder in the documents folder) stays out of the
    user's own. */
struct TemporaryHome
{
    TemporaryHome()
    {
        home.createDirectory();
        previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        setenv ("HOME", previousHome.toRawUTF8(), 1);
        home.deleteRecursively();
    }

    juce::File home{juce::File::createTempFile ("morvane-home")};
    juce::String previousHome;

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};

/** JUCE's LV2 host searches only the user's and the system's LV2 folders, so a bundle under test
    is copied into a temporary home folder's .lv2 for the run; the system's plug-ins stay visible
    beside it. Shared by the host check and the side-by-side benchmark. */
struct TemporaryLv2Home : TemporaryHome
{
    explicit TemporaryLv2Home (const juce::File& bundle)
    {
        auto target = home.getChildFile (".lv2").getChildFile (bundle.getFileName());
        copied = target.getParentDirectory().createDirectory() && bundle.copyDirectoryTo (target);
    }

    bool copied = false;
};
