// The generated header first, so ours does not declare its names a second time.
#if MORVANE_HAS_BINARY_DATA
#include "BinaryData.h"
// Makes EmbeddedResources.h, included next, leave out its own declarations of the table and
// getNamedResource.
#define MORVANE_BINARY_DATA_HEADER_INCLUDED 1
#endif

#include "EmbeddedResources.h"

#include <cstring>

#if MORVANE_HAS_BINARY_DATA
namespace BinaryData
{
const char* getNamedResourceForFile (const char* fileName, int& dataSizeInBytes)
{
    dataSizeInBytes = 0;
    if (fileName == nullptr)
        return nullptr;

    // Both lists share one order, so the position of the matching file name also gives the
    // resource name to look up.
    for (int i = 0; i < namedResourceListSize; ++i)
        if (std::strcmp (originalFilenames[i], fileName) == 0)
            return getNamedResource (namedResourceList[i], dataSizeInBytes);

    return nullptr;
}
} // namespace BinaryData
#endif

namespace EmbeddedResources
{
namespace
{
#if MORVANE_HAS_BINARY_DATA
constexpr int numEntries = BinaryData::namedResourceListSize;
const char** const resourceNames = BinaryData::namedResourceList;
const char** const fileNames = BinaryData::originalFilenames;
using Lookup = const char* (*) (const char*, int&);
const Lookup byResourceName = BinaryData::getNamedResource;
const Lookup byFileName = BinaryData::getNamedResourceForFile;
#else
// With no entries, entryOf rejects every index before it could touch the null lists below.
constexpr int numEntries = 0;
const char** const resourceNames = nullptr;
const char** const fileNames = nullptr;
using Lookup = const char* (*) (const char*, int&);
// A lambda without captures converts to the plain function pointer, so find works the same in both
// builds.
const Lookup byResourceName = [] (const char*, int& size) -> const char*
{
    size = 0;
    return nullptr;
};
const Lookup byFileName = byResourceName;
#endif

juce::String entryOf (const char* const* list, int index)
{
    // Accepts 0 to numEntries - 1; with 3 entries, -1 and 3 both give an empty string.
    return juce::isPositiveAndBelow (index, numEntries) ? juce::String::fromUTF8 (list[index]) : juce::String();
}

Data find (Lookup lookup, const juce::String& name)
{
    Data result;
    result.data = lookup (name.toRawUTF8(), result.size);
    // Whichever look-up ran, null data never carries a leftover size.
    if (result.data == nullptr)
        result.size = 0;
    return result;
}
} // namespace

int getNumEntries() noexcept { return numEntries; }
juce::String getResourceName (int index) { return entryOf (resourceNames, index); }
juce::String getOriginalFileName (int index) { return entryOf (fileNames, index); }
Data findByResourceName (const juce::String& resourceName) { return find (byResourceName, resourceName); }
Data findByFileName (const juce::String& fileName) { return find (byFileName, fileName); }
} // namespace EmbeddedResources
