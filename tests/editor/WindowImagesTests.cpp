// The window's images are read only when a window needs them, once for the whole process: an
// instance that never opens a window holds none, a window holds the skin, the caption layers,
// the arrow and the pages it has shown, two instances' windows share one decoded copy, and a
// mostly transparent layer is kept as the part of it that holds pixels.

#include "ArtworkTestSupport.h"
#include "EditorTestSupport.h"
#include "editor/WindowImages.h"

namespace
{
using namespace ArtworkTestSupport;

std::vector<const juce::Image*> layersOf (const QLMorvaneBassBoosterAudioProcessor& processor)
{
    return {&processor.skinImage, &processor.textBaseImage, &processor.textMain2FxImage,
            &processor.globalControlsTextImage, &processor.arrowRightImage};
}

int pagesHeld (const QLMorvaneBassBoosterAudioProcessor& processor)
{
    return (int) std::count_if (processor.pageImages.begin(), processor.pageImages.end(),
                                [] (const juce::Image& page) { return page.isValid(); });
}

/** One plug-in instance reading the drawn artwork, and its window when open. */
struct Instance
{
    Instance() { processor.setImagesFolder (artworkFolder()); }
    ~Instance() { editor.reset(); }

    void openWindow() { editor.reset (processor.createEditor()); }
    void closeWindow() { editor.reset(); }

    /** What the window paints on a page, which reads that page's image when first shown. */
    void paintPage (int page)
    {
        auto* pageNum = processor.parameters.getParameter ("pageNum");
        pageNum->setValueNotifyingHost (pageNum->convertTo0to1 ((float) page));
        juce::Image window (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (window);
        editor->paint (g);
    }

    QLMorvaneBassBoosterAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

TEST (WindowImages, AnInstanceThatNeverOpensAWindowDecodesNoImage)
{
    ASSERT_TRUE (artworkFolder().getChildFile ("Morvane Skin.png").existsAsFile()) << "no artwork";
    const int decodedBefore = WindowImages::getDecodeCount();

    // What a scan or an offline render does with an instance: prepare, play, save and restore.
    Instance instance;
    auto& processor = instance.processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    processor.setStateInformation (state.getData(), (int) state.getSize());

    for (const auto* image : layersOf (processor))
        EXPECT_FALSE (image->isValid());
    EXPECT_EQ (pagesHeld (processor), 0);
    EXPECT_EQ (WindowImages::getDecodeCount(), decodedBefore);
}

TEST (WindowImages, AWindowHoldsTheLayersAndThePagesItShowedUntilItCloses)
{
    Instance instance;
    const auto& processor = instance.processor;
    instance.openWindow();
    for (const auto* image : layersOf (processor))
        EXPECT_TRUE (image->isValid());
    EXPECT_EQ (pagesHeld (processor), 0);

    instance.paintPage (1);
    EXPECT_TRUE (processor.pageImages[0].isValid());
    EXPECT_EQ (pagesHeld (processor), 1);

    instance.paintPage (4);
    EXPECT_TRUE (processor.pageImages[3].isValid());
    EXPECT_EQ (pagesHeld (processor), 2);

    instance.closeWindow();
    for (const auto* image : layersOf (processor))
        EXPECT_FALSE (image->isValid());
    EXPECT_EQ (pagesHeld (processor), 0);
}

TEST (WindowImages, TwoInstancesWindowsShareOneDecodedCopy)
{
    Instance first, second;
    first.openWindow();
    first.paintPage (1);
    const int decodedForTheFirst = WindowImages::getDecodeCount();

    second.openWindow();
    second.paintPage (1);
    EXPECT_EQ (WindowImages::getDecodeCount(), decodedForTheFirst);

    const auto mine = layersOf (first.processor), theirs = layersOf (second.processor);
    for (size_t i = 0; i < mine.size(); ++i)
    {
        ASSERT_TRUE (mine[i]->isValid());
        EXPECT_EQ (mine[i]->getPixelData(), theirs[i]->getPixelData()) << "layer " << i;
    }
    EXPECT_EQ (first.processor.pageImages[0].getPixelData(), second.processor.pageImages[0].getPixelData());

    // The second window closed and opened again while the first holds the images: nothing is read.
    second.closeWindow();
    second.openWindow();
    second.paintPage (1);
    EXPECT_EQ (WindowImages::getDecodeCount(), decodedForTheFirst);
    EXPECT_EQ (first.processor.skinImage.getPixelData(), second.processor.skinImage.getPixelData());
}

/** Each layer as read whole, and as the process keeps it. */
struct KeptImageCase
{
    const char* name;
    const char* file;
    bool keptWhole;
};

const KeptImageCase keptImageCases[] = {
    {"OpaqueSkin", "Morvane Skin.png", true},
    {"BaseCaptions", "Morvane ZR Text Base.png", false},
    {"CentreCaptions", "Morvane ZR Text Main 2 FX.png", false},
    {"GlobalControlsCaptions", "Morvane Global Controls Text.png", false},
    {"PageFourCaptions", "Morvane ZR 3D Page 4.png", false},
    {"PopupBackgroundOverTheWholeWindow", "FXModulePopup.png", true},
};

class KeptImage : public ::testing::TestWithParam<KeptImageCase>
{
};

TEST_P (KeptImage, HoldsEveryPixelOfTheWholeImageAtItsPlace)
{
    const auto& c = GetParam();
    const auto whole = loadArtwork (c.file);
    ASSERT_TRUE (whole.isValid()) << c.file;
    const auto kept = WindowImages::trimmed (whole);
    const auto placement = WindowImages::placementOf (kept);

    EXPECT_EQ (placement.frameWidth, 1920);
    EXPECT_EQ (placement.frameHeight, 1200);
    if (c.keptWhole)
    {
        EXPECT_EQ (kept.getPixelData(), whole.getPixelData());
        return;
    }

    // Three quarters of the memory at most, on the grid that up to four halvings keep.
    EXPECT_LE ((juce::int64) kept.getWidth() * kept.getHeight() * 4,
               (juce::int64) whole.getWidth() * whole.getHeight() * 3);
    EXPECT_EQ (placement.offset.x % 16, 0);
    EXPECT_EQ (placement.offset.y % 16, 0);
    EXPECT_EQ (kept.getWidth() % 16, 0);
    EXPECT_EQ (kept.getHeight() % 16, 0);

    const auto keptArea = kept.getBounds() + placement.offset;
    const juce::Image::BitmapData wholePixels (whole, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData keptPixels (kept, juce::Image::BitmapData::readOnly);
    int mismatched = 0, lostOutside = 0;
    for (int y = 0; y < whole.getHeight(); ++y)
        for (int x = 0; x < whole.getWidth(); ++x)
        {
            const auto pixel = wholePixels.getPixelColour (x, y);
            if (keptArea.contains (x, y))
                mismatched += pixel != keptPixels.getPixelColour (x - placement.offset.x, y - placement.offset.y);
            else
                lostOutside += pixel.getAlpha() != 0;
        }
    EXPECT_EQ (mismatched, 0);
    EXPECT_EQ (lostOutside, 0);
}

INSTANTIATE_TEST_SUITE_P (Editor, KeptImage, ::testing::ValuesIn (keptImageCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST (KeptImageEdges, ALayerWithoutAnyPixelKeepsOneTransparentCorner)
{
    const juce::Image empty (juce::Image::ARGB, 1920, 1200, true);
    const auto kept = WindowImages::trimmed (empty);
    EXPECT_EQ (kept.getBounds(), juce::Rectangle<int> (16, 16));
    EXPECT_EQ (WindowImages::placementOf (kept).frameWidth, 1920);
    EXPECT_EQ (kept.getPixelAt (3, 3).getAlpha(), 0);
}
} // namespace
