#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <mutex>

/** The "Resources" folder for a library file: beside the library's folder, else inside it,
    else the library's folder itself. */
juce::File getResourcesFolderFor (const juce::File& libraryFile);

/** The Resources folder of this plug-in's own library file, computed afresh at every call. */
juce::File getResourcesFolder();

/** Loads "DMSans-Regular.ttf" from a folder on first use and caches the result, a null result
    included: a failed load is never retried. */
class TypefaceCache
{
public:
    explicit TypefaceCache (std::function<juce::File()> folderToUse) : folder (std::move (folderToUse)) {}

    juce::Typeface::Ptr get();

private:
    std::function<juce::File()> folder;
    std::once_flag loaded;
    juce::Typeface::Ptr typeface;
};

/** The typeface of the Resources folder, shared by every user; null when missing or unreadable. */
juce::Typeface::Ptr getCustomTypeface();
