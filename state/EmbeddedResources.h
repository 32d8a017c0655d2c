#pragma once

#include <juce_core/juce_core.h>

#if MORVANE_HAS_BINARY_DATA
// The build's binary-data step generates the table and getNamedResource; the look-up by file
// name is ours.
namespace BinaryData
{
#if ! MORVANE_BINARY_DATA_HEADER_INCLUDED
extern const char* namedResourceList[];
extern const char* originalFilenames[];
const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes);
#endif

/** The entry whose original file name equals fileName exactly (case-sensitive), first match in
    table order; null and size 0 when there is none. */
const char* getNamedResourceForFile (const char* fileName, int& dataSizeInBytes);
} // namespace BinaryData
#endif

/** Read-only access to the files compiled into the library (the preset index and the factory
    presets). Works, returning nothing, in builds without embedded files. */
namespace EmbeddedResources
{
/** One embedded file: its bytes and their number; data is null when there was no such file. */
struct Data
{
    const char* data = nullptr;
    int size = 0;

    bool isEmpty() const noexcept { return data == nullptr || size <= 0; }
    juce::String asText() const { return isEmpty() ? juce::String() : juce::String::fromUTF8 (data, size); }
};

/** Number of entries in the table. */
int getNumEntries() noexcept;

/** The resource name and original file name of entry index (empty when out of range). */
juce::String getResourceName (int index);
juce::String getOriginalFileName (int index);

Data findByResourceName (const juce::String& resourceName);
Data findByFileName (const juce::String& fileName);
} // namespace EmbeddedResources
