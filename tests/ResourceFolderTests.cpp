// Where the Resources folder is found for a library file, and the typeface cache's once-only load.

#include "state/ResourceFolder.h"

#include <gtest/gtest.h>

namespace
{
// Gives each test its own temporary tree to lay out as an installed plugin would be. The lookup
// tests built on it never create plugin.so, so the folder has to be found from the library's path
// alone.
class ResourceFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only picks an unused name, so the folder still has to be made. If that
        // fails, the fatal assertion keeps the test body from running.
        root = juce::File::createTempFile ("morvane-resources");
        ASSERT_TRUE (root.createDirectory());
    }

    void TearDown() override { root.deleteRecursively(); }

    juce::File makeFolder (const juce::String& relative)
    {
        auto folder = root.getChildFile (relative);
        // ASSERT macros return without a value and cannot be used in a function that returns one,
        // hence EXPECT. Missing parents are created too, and an existing folder counts as success.
        EXPECT_TRUE (folder.createDirectory());
        return folder;
    }

    juce::File root;
};

TEST_F (ResourceFolderTest, PrefersTheFolderBesideTheLibraryFolder)
{
    // Contents/x64/library with Resources in both Contents and x64: the outer one wins.
    makeFolder ("Contents/x64");
    const auto outer = makeFolder ("Contents/Resources");
    makeFolder ("Contents/x64/Resources");
    const auto library = root.getChildFile ("Contents/x64/plugin.so");
    EXPECT_EQ (getResourcesFolderFor (library), outer);
}

// The place tried first, Resources in the root, does not exist here, so the folder next to the
// library file is taken.
TEST_F (ResourceFolderTest, FallsBackToTheFolderInsideTheLibraryFolder)
{
    const auto inner = makeFolder ("bundle/Resources");
    EXPECT_EQ (getResourcesFolderFor (root.getChildFile ("bundle/plugin.so")), inner);
}

// With no Resources folder at either level, the result is the folder holding the library.
TEST_F (ResourceFolderTest, FallsBackToTheLibraryFolderItself)
{
    const auto bundle = makeFolder ("bundle");
    EXPECT_EQ (getResourcesFolderFor (bundle.getChildFile ("plugin.so")), bundle);
}

TEST_F (ResourceFolderTest, AFileNamedResourcesIsNotAFolder)
{
    const auto bundle = makeFolder ("bundle");
    // The file sits exactly where the outer folder would be, so a check for mere existence would
    // return it.
    ASSERT_TRUE (root.getChildFile ("Resources").replaceWithText ("not a folder"));
    EXPECT_EQ (getResourcesFolderFor (bundle.getChildFile ("plugin.so")), bundle);
}

TEST_F (ResourceFolderTest, TypefaceLoadsFromTheFolder)
{
    const auto folder = makeFolder ("Resources");
    ASSERT_TRUE (juce::File (MORVANE_SOURCE_DIR "/resources/DMSans-Regular.ttf")
                     .copyFileTo (folder.getChildFile ("DMSans-Regular.ttf")));

    int lookups = 0;
    // The cache receives a function, not a path, which lets the test count lookups. The lambda
    // captures by reference, so the counter and folder are declared before the cache and outlive
    // it.
    TypefaceCache cache (
        [&]
        {
            ++lookups;
            return folder;
        });
    auto typeface = cache.get();
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "DM Sans");
    // Comparing pointers shows that the second call hands back the same object, not a second load
    // of the font.
    EXPECT_EQ (cache.get(), typeface);
    EXPECT_EQ (lookups, 1);
}

TEST_F (ResourceFolderTest, AMissingTypefaceIsNeverRetried)
{
    const auto folder = makeFolder ("Resources");
    int lookups = 0;
    TypefaceCache cache (
        [&]
        {
            ++lookups;
            return folder;
        });
    EXPECT_EQ (cache.get(), nullptr);

    // Restoring the file later changes nothing: the first answer stands.
    ASSERT_TRUE (juce::File (MORVANE_SOURCE_DIR "/resources/DMSans-Regular.ttf")
                     .copyFileTo (folder.getChildFile ("DMSans-Regular.ttf")));
    EXPECT_EQ (cache.get(), nullptr);
    // A null answer is remembered like a loaded one, so the cache cannot use a null pointer alone
    // to mean that it has not looked yet.
    EXPECT_EQ (lookups, 1);
}

TEST_F (ResourceFolderTest, AFolderNamedLikeTheTypefaceGivesNull)
{
    const auto folder = makeFolder ("Resources");
    makeFolder ("Resources/DMSans-Regular.ttf");
    TypefaceCache cache ([&] { return folder; });
    EXPECT_EQ (cache.get(), nullptr);
}

// Reads the build's output instead of a temporary tree, so the three formats must have been built
// before it runs.
TEST (BuiltResources, EveryFormatHasItsResourcesFolderWithTheTypeface)
{
    for (const auto* relative :
         {"/VST3/MorvaneZR.vst3/Contents/Resources", "/LV2/MorvaneZR.lv2/Resources", "/Standalone/Resources"})
    {
        const juce::File folder (juce::String (MORVANE_ARTEFACTS_DIR) + relative);
        EXPECT_TRUE (folder.getChildFile ("DMSans-Regular.ttf").existsAsFile()) << folder.getFullPathName();
    }

    // And the VST3's library finds it from where it lies.
    const juce::File library (MORVANE_ARTEFACTS_DIR "/VST3/MorvaneZR.vst3/Contents/x86_64-linux/MorvaneZR.so");
    // Two levels up from MorvaneZR.so is Contents, whose Resources folder is the first choice.
    EXPECT_EQ (getResourcesFolderFor (library),
               juce::File (MORVANE_ARTEFACTS_DIR "/VST3/MorvaneZR.vst3/Contents/Resources"));
}
} // namespace
