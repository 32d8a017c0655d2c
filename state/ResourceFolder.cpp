/*
 * Derives the resources folder from the path of the running binary and loads one font file from
 * it. getCustomTypeface shares a static cache whose folder function runs inside call_once, so the
 * path lookup and the disk read happen on the first request only.
 */
#include "ResourceFolder.h"

juce::File getResourcesFolderFor (const juce::File& libraryFile)
{
    const auto libraryFolder = libraryFile.getParentDirectory();

    // A binary at A/Contents/MacOS/P finds A/Contents/Resources here, ahead of
    // A/Contents/MacOS/Resources below.
    const auto besideFolder = libraryFolder.getParentDirectory().getChildFile ("Resources");
    if (besideFolder.isDirectory())
        return besideFolder;

    const auto insideFolder = libraryFolder.getChildFile ("Resources");
    if (insideFolder.isDirectory())
        return insideFolder;

    return libraryFolder;
}

juce::File getResourcesFolder()
{
    return getResourcesFolderFor (juce::File::getSpecialLocation (juce::File::currentExecutableFile));
}

juce::Typeface::Ptr TypefaceCache::get()
{
    std::call_once (loaded,
                    [this]
                    {
                        const auto file = folder().getChildFile ("DMSans-Regular.ttf");
                        juce::MemoryBlock data;

                        if (file.existsAsFile() && file.loadFileAsData (data) && data.getSize() > 0)
                            typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
                    });

    return typeface;
}

juce::Typeface::Ptr getCustomTypeface()
{
    static TypefaceCache cache{[] { return getResourcesFolder(); }};
    return cache.get();
}
