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

#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>

int main (int argc, const char** argv)
{
    const char* temporary = std::getenv ("TMPDIR");
    std::string home =
        std::string (temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") + "/morvane-lv2-helper-XXXXXX";
    if (mkdtemp (home.data()) == nullptr)
    {
        std::perror ("the LV2 helper's home");
        return 1;
    }

    setenv ("HOME", home.c_str(), 1);
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        unsetenv (variable);
    // Settings read from memory, so nothing of the desktop's is opened or made.
    setenv ("GSETTINGS_BACKEND", "memory", 1);

    const int result = juceLv2TurtleDump (argc, argv);

    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
    return result;
}
#endif
