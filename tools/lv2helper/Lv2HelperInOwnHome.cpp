// JUCE's LV2 helper, which the build runs on every link of the LV2 to write the bundle's
// metadata, loads the plug-in and opens its editor: the editor's preset bar makes the preset
// folder in the user's documents folder, and JUCE asks the desktop's settings for its theme
// (gsettings, which makes dconf's cache in the user's home). A build writes nothing into the
// user's home, so this helper runs JUCE's with a home of its own, removed when it is done.
// JUCE takes a target of this name in place of its own.

#ifndef _WIN32
#define main juceLv2TurtleDump
#endif
#include <juce_audio_plugin_client/LV2/juce_LV2TurtleDumpProgram.cpp>

#ifndef _WIN32
#undef main

#include "tools/OwnHome.h"

int main (int argc, const char** argv)
{
    const OwnHome home ("morvane-lv2-helper");
    if (! home.made())
        return 1;

    return juceLv2TurtleDump (argc, argv);
}
#endif
