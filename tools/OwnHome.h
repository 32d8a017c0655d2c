#pragma once

// A home folder of a process's own, for programs that load the plug-in and open its window while
// a build or the tests run: the window's preset bar makes the preset folder in the documents
// folder, and JUCE asks the desktop's settings for its theme (gsettings, whose dconf cache lands
// in the home). Neither may land in the user's own home.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>

/** Makes a new folder in the temporary folder, names it HOME (the desktop's own folders, which
    would otherwise be looked up beside the user's home, fall back under it) and keeps settings
    in memory; the folder and whatever was written into it go with the object. */
class OwnHome
{
public:
    explicit OwnHome (const char* name)
    {
        const char* temporary = std::getenv ("TMPDIR");
        folder = std::string (temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") + "/" + name + "-XXXXXX";
        if (mkdtemp (folder.data()) == nullptr)
        {
            std::perror (name);
            folder.clear();
            return;
        }

        setenv ("HOME", folder.c_str(), 1);
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
            unsetenv (variable);
        // Settings read from memory, so nothing of the desktop's is opened or made.
        setenv ("GSETTINGS_BACKEND", "memory", 1);
    }

    ~OwnHome()
    {
        if (made())
        {
            std::error_code ignored;
            std::filesystem::remove_all (folder, ignored);
        }
    }

    bool made() const noexcept { return ! folder.empty(); }
    const std::string& path() const noexcept { return folder; }

    OwnHome (const OwnHome&) = delete;
    OwnHome& operator= (const OwnHome&) = delete;

private:
    std::string folder;
};
