// The window's background, drawn once into one image: the same pixels as black and the five
// layers stretched over the window on every paint, the page the parameter names, the window's
// size and display scale, and drawn again only when one of these or an image changes.

#include "ArtworkTestSupport.h"
#include "EditorTestSupport.h"

namespace
{
using namespace editor_testing;
using Access = EditorTestAccess;

/** What the editor itself paints (its children are drawn by their own code), at a display scale. */
juce::Image paintedBy (QLMorvaneBassBoosterAudioProcessorEditor& editor, float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) editor.getWidth() * scale),
                       juce::roundToInt ((float) editor.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    editor.paint (g);
    return image;
}

/** The skin, the three caption layers and a page's image, each read whole from its file (not as
    the process keeps them). */
std::array<juce::Image, LayeredBackground::maxLayers> wholeLayers (int page)
{
    using ArtworkTestSupport::loadArtwork;
    return {loadArtwork ("Morvane Skin.png"), loadArtwork ("Morvane ZR Text Base.png"),
            loadArtwork ("Morvane ZR Text Main 2 FX.png"), loadArtwork ("Morvane Global Controls Text.png"),
            loadArtwork ("Morvane ZR 3D Page " + juce::String (page) + ".png")};
}

/** The background as the window drew it on every paint before it was kept: black, then the skin,
    the three caption layers and the page image, each stretched over the window. */
juce::Image drawnLayerByLayer (int width, int height, int page, float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * scale),
                       juce::roundToInt ((float) height * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.fillAll (juce::Colour (0xff000000));
    const juce::Rectangle<float> area (0.0f, 0.0f, (float) width, (float) height);
    for (const auto& layer : wholeLayers (page))
        if (layer.isValid())
            g.drawImage (layer, area, juce::RectanglePlacement::stretchToFit, false);
    return image;
}

struct Difference
{
    int largest = 0;   // the largest difference of one colour channel, in 8-bit steps
    double mean = 0.0; // per channel over the whole image
    double rms = 0.0;  // the same, root mean square: large local errors weigh more
};

Difference differenceOf (const juce::Image& a, const juce::Image& b)
{
    Difference d;
    if (a.getBounds() != b.getBounds())
        return {255, 255.0};

    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);
    double sum = 0.0, squares = 0.0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto ca = pa.getPixelColour (x, y), cb = pb.getPixelColour (x, y);
            for (auto channel : {std::abs ((int) ca.getRed() - (int) cb.getRed()),
                                 std::abs ((int) ca.getGreen() - (int) cb.getGreen()),
                                 std::abs ((int) ca.getBlue() - (int) cb.getBlue())})
            {
                d.largest = std::max (d.largest, channel);
                sum += channel;
                squares += channel * channel;
            }
        }
    const double values = 3.0 * a.getWidth() * a.getHeight();
    d.mean = sum / values;
    d.rms = std::sqrt (squares / values);
    return d;
}

class EditorBackground : public EditorFixture
{
protected:
    void SetUp() override
    {
        processor.setImagesFolder (ArtworkTestSupport::artworkFolder());
        ASSERT_TRUE (ArtworkTestSupport::loadArtwork ("Morvane Skin.png").isValid()) << "no artwork";
    }

    const LayeredBackground& background() { return Access::background (*openedEditor); }

    /** The window opened on a page and resized. */
    QLMorvaneBassBoosterAudioProcessorEditor& openAt (int width, int height, int page)
    {
        auto& editor = openEditor();
        setFromHost ("pageNum", (float) page);
        editor.setSize (width, height);
        EXPECT_EQ (editor.getWidth(), width);
        return editor;
    }
};

struct BackgroundCase
{
    const char* name;
    int width, height, page;
    float scale;
};

const BackgroundCase backgroundCases[] = {
    {"Page1At960x600", 960, 600, 1, 1.0f},
    {"Page4At960x600", 960, 600, 4, 1.0f},
    {"Page1At1600x1000", 1600, 1000, 1, 1.0f},
    {"Page4At1600x1000", 1600, 1000, 4, 1.0f},
    {"Page4At960x600OnADoubleDensityDisplay", 960, 600, 4, 2.0f},
    {"Page7At800x500OnAOneAndAHalfDensityDisplay", 800, 500, 7, 1.5f},
};

class EditorBackgroundAtSize : public EditorBackground, public ::testing::WithParamInterface<BackgroundCase>
{
};

TEST_P (EditorBackgroundAtSize, MatchesTheLayersStretchedOnEveryPaint)
{
    const auto& c = GetParam();
    const auto painted = paintedBy (openAt (c.width, c.height, c.page), c.scale);
    const auto expected = drawnLayerByLayer (c.width, c.height, c.page, c.scale);

    // Drawn at the display's own pixels, not enlarged from the window's units.
    EXPECT_EQ (background().getImage().getWidth(), juce::roundToInt ((float) c.width * c.scale));
    EXPECT_EQ (background().getImage().getHeight(), juce::roundToInt ((float) c.height * c.scale));

    const auto d = differenceOf (painted, expected);
    EXPECT_LE (d.largest, 2);
    EXPECT_LT (d.mean, 0.05);
}

INSTANTIATE_TEST_SUITE_P (Editor, EditorBackgroundAtSize, ::testing::ValuesIn (backgroundCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

/** The process keeps the captions and pages as the parts of them that hold pixels, placed in
    their frames: the window must draw them as the whole layers were drawn, the same pixels where
    the layers are drawn one to one (the largest size) or halved once (the first size). */
struct KeptLayersCase
{
    const char* name;
    int width, height, page;
    int largestDifference;
};

const KeptLayersCase keptLayersCases[] = {
    {"Page4At1920x1200", 1920, 1200, 4, 0}, {"Page1At960x600", 960, 600, 1, 0},   {"Page4At960x600", 960, 600, 4, 0},
    {"Page7At1600x1000", 1600, 1000, 7, 1}, {"Page4At1280x800", 1280, 800, 4, 1}, {"Page4At800x500", 800, 500, 4, 1},
};

class EditorBackgroundOfKeptLayers : public EditorBackground, public ::testing::WithParamInterface<KeptLayersCase>
{
};

TEST_P (EditorBackgroundOfKeptLayers, DrawsThePixelsOfTheWholeLayers)
{
    const auto& c = GetParam();
    const auto painted = paintedBy (openAt (c.width, c.height, c.page));

    const auto whole = wholeLayers (c.page);
    LayeredBackground fromWholeLayers;
    juce::Image expected (juce::Image::ARGB, c.width, c.height, true);
    {
        juce::Graphics g (expected);
        fromWholeLayers.paint (g, {&whole[0], &whole[1], &whole[2], &whole[3], &whole[4]}, expected.getBounds());
    }

    EXPECT_LE (differenceOf (painted, expected).largest, c.largestDifference);
}

INSTANTIATE_TEST_SUITE_P (Editor, EditorBackgroundOfKeptLayers, ::testing::ValuesIn (keptLayersCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST_F (EditorBackground, SteadyWindowDrawsItsBackgroundOnce)
{
    auto& editor = openEditor();
    paintedBy (editor);
    ASSERT_EQ (background().getRenderCount(), 1);

    // Whole repaints, a view's area repainted, the timer running: no new drawing of the layers.
    for (int i = 0; i < 4; ++i)
    {
        tick();
        paintedBy (editor);
        juce::Image area (juce::Image::ARGB, 960, 600, true);
        juce::Graphics g (area);
        g.reduceClipRegion ({300, 200, 120, 80});
        editor.paint (g);
        snapshotOf (editor);
    }
    EXPECT_EQ (background().getRenderCount(), 1);
}

TEST_F (EditorBackground, PageChangedThroughTheParameterAloneShowsTheNewPage)
{
    auto& editor = openEditor();
    tick();
    paintedBy (editor);

    // No timer tick: the editor has not applied page 5, but its background shows it.
    setFromHost ("pageNum", 5.0f);
    ASSERT_EQ (Access::currentPage (editor), 1);
    const auto d = differenceOf (paintedBy (editor), drawnLayerByLayer (960, 600, 5));
    EXPECT_LE (d.largest, 2);
    EXPECT_EQ (background().getRenderCount(), 2);
    // Only the page layer was drawn again, over the kept skin and captions.
    EXPECT_EQ (background().getLowerLayersRenderCount(), 1);

    // Page 5's captions are not page 1's.
    EXPECT_GT (differenceOf (paintedBy (editor), drawnLayerByLayer (960, 600, 1)).largest, 100);
}

TEST_F (EditorBackground, ResizedWindowGetsABackgroundOfItsNewSize)
{
    auto& editor = openEditor();
    paintedBy (editor);

    editor.setSize (1280, 800);
    ASSERT_EQ (editor.getWidth(), 1280);
    const auto painted = paintedBy (editor);
    EXPECT_EQ (background().getImage().getWidth(), 1280);
    EXPECT_EQ (background().getImage().getHeight(), 800);
    EXPECT_LE (differenceOf (painted, drawnLayerByLayer (1280, 800, 1)).largest, 2);
}

TEST_F (EditorBackground, ResizeStepsBelowHalfTheArtworkKeepTheirHalvedLayers)
{
    auto& editor = openEditor();
    paintedBy (editor);
    // At 960 x 600 each of the five 1920 x 1200 layers is halved once.
    ASSERT_EQ (background().getReductionCount(), 5);

    for (int width : {944, 880, 800})
    {
        editor.setSize (width, width * 5 / 8);
        paintedBy (editor);
        EXPECT_EQ (background().getImage().getWidth(), width);
    }
    EXPECT_EQ (background().getReductionCount(), 5);

    // Past half the artwork's size no halving is needed; back below it, the layers are halved anew.
    editor.setSize (1200, 750);
    paintedBy (editor);
    editor.setSize (800, 500);
    paintedBy (editor);
    EXPECT_EQ (background().getReductionCount(), 10);
}

TEST_F (EditorBackground, ImagesTakenAgainFromTheProcessorAreDrawn)
{
    auto& editor = openEditor();
    paintedBy (editor);

    // Another set of images, as from another folder: a page layer of one colour over everything.
    const auto red = juce::Colour (0xffc02020);
    processor.pageImages[0] = solidImage (red);
    editor.refreshImages();
    const auto painted = paintedBy (editor);
    for (auto [x, y] : {std::pair{12, 12}, {480, 300}, {950, 590}})
        EXPECT_EQ (painted.getPixelAt (x, y), red) << x << ", " << y;

    // A new skin under a page without an image.
    const auto grey = juce::Colour (0xff404040);
    processor.skinImage = solidImage (grey);
    processor.pageImages[0] = {};
    editor.refreshImages();
    EXPECT_EQ (paintedBy (editor).getPixelAt (12, 12), grey);
}

TEST_F (EditorBackground, BeforeTheControlsAreBuiltTheWindowIsBlack)
{
    auto& editor = openEditor();
    Access::setUiBuilt (editor, false);
    const auto painted = paintedBy (editor);
    for (auto [x, y] : {std::pair{12, 12}, {480, 300}, {950, 590}})
        EXPECT_EQ (painted.getPixelAt (x, y), juce::Colour (0xff000000)) << x << ", " << y;
    EXPECT_EQ (background().getRenderCount(), 0);
    Access::setUiBuilt (editor, true);
}

/** Each pixel the mean of the source area it covers, overlapping pixels by the part covered: the
    ideal reduction the drawn text should approach. */
juce::Image areaAverage (const juce::Image& source, int width, int height)
{
    juce::Image result (juce::Image::ARGB, width, height, true);
    const double fx = (double) source.getWidth() / width, fy = (double) source.getHeight() / height;
    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            double r = 0, g = 0, b = 0, total = 0;
            for (int sy = (int) (y * fy); sy < (int) std::ceil ((y + 1) * fy); ++sy)
                for (int sx = (int) (x * fx); sx < (int) std::ceil ((x + 1) * fx); ++sx)
                {
                    const double wx = std::min (sx + 1.0, (x + 1) * fx) - std::max ((double) sx, x * fx);
                    const double wy = std::min (sy + 1.0, (y + 1) * fy) - std::max ((double) sy, y * fy);
                    const auto c = in.getPixelColour (sx, sy);
                    r += wx * wy * c.getRed(), g += wx * wy * c.getGreen(), b += wx * wy * c.getBlue();
                    total += wx * wy;
                }
            result.setPixelAt (x, y,
                               juce::Colour ((juce::uint8) juce::roundToInt (r / total),
                                             (juce::uint8) juce::roundToInt (g / total),
                                             (juce::uint8) juce::roundToInt (b / total)));
        }
    return result;
}

TEST_F (EditorBackground, AtTheSmallestSizeTheCaptionsStayCloserToTheirIdealReduction)
{
    auto& editor = openEditor();
    setFromHost ("pageNum", 4.0f);
    editor.setSize (800, 500);
    ASSERT_EQ (editor.getWidth(), 800);

    // The artwork is drawn at 1920 x 1200: the window's pixels are 2.4 of its own wide.
    const auto ideal = areaAverage (drawnLayerByLayer (1920, 1200, 4), 800, 500);
    const auto cached = differenceOf (paintedBy (editor), ideal);
    const auto stretched = differenceOf (drawnLayerByLayer (800, 500, 4), ideal);
    // Measured: 1.93 against 2.80 in 8-bit steps; "VERSION 5.0.2" reads as such, not as 5.0.1.
    EXPECT_LT (cached.rms, 0.8 * stretched.rms) << cached.rms << " against " << stretched.rms;
}

struct ReductionCase
{
    const char* name;
    int layerWidth, layerHeight, windowWidth, windowHeight;
    int reducedWidth, reducedHeight;
};

const ReductionCase reductionCases[] = {
    {"ArtworkFor800x500", 1920, 1200, 800, 500, 960, 600},
    {"ArtworkFor960x600", 1920, 1200, 960, 600, 960, 600},
    {"ArtworkFor1600x1000", 1920, 1200, 1600, 1000, 1920, 1200},
    {"ArtworkFor1920x1200", 1920, 1200, 1920, 1200, 1920, 1200},
    {"FourfoldArtworkFor800x500", 4000, 2500, 800, 500, 1000, 625},
    {"SmallImageFor960x600", 64, 40, 960, 600, 64, 40},
};

class LayerReduction : public ::testing::TestWithParam<ReductionCase>
{
};

TEST_P (LayerReduction, HalvesWhileTheLayerStaysAtLeastTheWindowsSize)
{
    const auto& c = GetParam();
    const auto reduced = LayeredBackground::reducedFor (solidImage (juce::Colours::grey, c.layerWidth, c.layerHeight),
                                                        c.windowWidth, c.windowHeight);
    EXPECT_EQ (reduced.getWidth(), c.reducedWidth);
    EXPECT_EQ (reduced.getHeight(), c.reducedHeight);
}

INSTANTIATE_TEST_SUITE_P (Editor, LayerReduction, ::testing::ValuesIn (reductionCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST (LayerReductionPixels, EachReducedPixelIsTheMeanOfItsTwoByTwoBlock)
{
    // Columns alternate 0 and 200, rows add 0 and 40: every 2 x 2 block has the mean 120.
    juce::Image layer (juce::Image::ARGB, 8, 8, true);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const auto level = (juce::uint8) ((x % 2) * 200 + (y % 2) * 40);
            layer.setPixelAt (x, y, juce::Colour (level, level, level));
        }

    const auto reduced = LayeredBackground::reducedFor (layer, 4, 4);
    ASSERT_EQ (reduced.getWidth(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_NEAR ((int) reduced.getPixelAt (x, y).getRed(), 120, 1) << x << ", " << y;
}
} // namespace
