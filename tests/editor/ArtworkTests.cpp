// The images the artwork program writes, read as files: every one the processor and the popup
// load exists and is installed with each format, has its size and transparency, and shows its
// parts where the editor puts the matching controls. Places are the editor's design figures
// (1600 x 1000 units); the full-window images are 1920 x 1200, 1.2 pixels per unit.

#include "ArtworkTestSupport.h"

#include <gtest/gtest.h>

#include <string_view>

namespace
{
using namespace ArtworkTestSupport;
using Rect = juce::Rectangle<float>;

constexpr float pixelsPerUnit = 1.2f;

juce::Rectangle<int> toPixels (Rect design) { return (design * pixelsPerUnit).toNearestInt(); }
juce::Point<float> toPixels (juce::Point<float> design) { return design * pixelsPerUnit; }

float luminanceAt (const juce::Image& image, juce::Point<float> design)
{
    return luminance (pixelAt (image, toPixels (design)));
}

float brightestIn (const juce::Image& image, Rect design)
{
    const auto area = toPixels (design);
    float brightest = 0.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            brightest = juce::jmax (brightest, luminance (image.getPixelAt (x, y)));
    return brightest;
}

// The knobs' top-left corners: the Bass Stack's and Sub Engine's, then the twelve page places.
const juce::Point<float> knobCorners[] = {
    {223.3f, 489.8f},  {315.2f, 489.8f},  {361.0f, 413.0f},  {177.5f, 413.0f},  {1215.1f, 489.8f},
    {1306.9f, 489.8f}, {1352.8f, 413.0f}, {1170.0f, 413.0f}, {342.7f, 714.0f},  {526.3f, 714.0f},
    {480.4f, 637.3f},  {388.6f, 637.3f},  {673.3f, 714.0f},  {856.9f, 714.0f},  {811.0f, 637.3f},
    {719.2f, 637.3f},  {1003.9f, 714.0f}, {1187.5f, 714.0f}, {1141.6f, 637.3f}, {1049.8f, 637.3f},
};
constexpr float knobSize = 69.8f;

// The value labels' places, where the captions sit: the twelve page places.
const juce::Point<float> pageLabelCorners[] = {
    {313.6f, 812.8f}, {497.2f, 812.8f}, {557.2f, 639.3f}, {253.6f, 639.3f},  {644.2f, 812.8f},  {827.8f, 812.8f},
    {887.8f, 617.3f}, {584.2f, 617.3f}, {974.8f, 812.8f}, {1158.4f, 812.8f}, {1218.4f, 639.3f}, {914.8f, 639.3f},
};
const juce::Point<float> generatorLabelCorners[] = {
    {88.3f, 491.8f},   {391.9f, 491.8f},  {331.9f, 361.9f},  {148.3f, 361.9f},
    {1080.1f, 491.8f}, {1383.7f, 491.8f}, {1323.7f, 361.9f}, {1140.1f, 361.9f},
};
constexpr float labelWidth = 128.0f, labelHeight = 21.7f;

TEST (Artwork, EveryImageIsWrittenAndInstalledWithEachFormat)
{
    for (const auto& name : artworkNames())
    {
        const auto drawn = artworkFolder().getChildFile (name);
        ASSERT_TRUE (drawn.existsAsFile()) << name;
        EXPECT_TRUE (loadArtwork (name).isValid()) << name;

        for (const auto* relative :
             {"/VST3/MorvaneZR.vst3/Contents/Resources/", "/LV2/MorvaneZR.lv2/Resources/", "/Standalone/Resources/"})
        {
            const juce::File installed (juce::String (MORVANE_ARTEFACTS_DIR) + relative + name);
            EXPECT_TRUE (installed.hasIdenticalContentTo (drawn)) << installed.getFullPathName();
        }
    }
}

TEST (Artwork, FullWindowLayersAreDrawnAtTheLargestWindowSize)
{
    for (const auto& name : artworkNames())
    {
        if (name == "Arrow Right.png")
            continue;
        const auto image = loadArtwork (name);
        EXPECT_EQ (image.getWidth(), 1920) << name;
        EXPECT_EQ (image.getHeight(), 1200) << name;
    }
}

TEST (Artwork, SkinIsOpaqueEverywhere)
{
    const auto skin = loadArtwork ("Morvane Skin.png");
    ASSERT_TRUE (skin.isValid());
    EXPECT_EQ (coverage (skin, skin.getBounds(), 255), 1.0f);
}

TEST (Artwork, CaptionLayersAndPagesAreTransparentButForTheirMarks)
{
    for (const auto& name : artworkNames())
    {
        if (! name.contains ("Text") && ! name.contains ("Page"))
            continue;
        const auto image = loadArtwork (name);
        ASSERT_TRUE (image.hasAlphaChannel()) << name;
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << name;
        EXPECT_EQ (image.getPixelAt (1919, 1199).getAlpha(), 0) << name;

        const auto covered = coverage (image, image.getBounds(), 1);
        EXPECT_GT (covered, 0.0001f) << name << " is blank";
        EXPECT_LT (covered, 0.2f) << name << " hides the skin";
    }
}

TEST (Artwork, SkinDrawsARingUnderEveryKnob)
{
    const auto skin = loadArtwork ("Morvane Skin.png");
    // The knob's band is 0.7 of the half side at 1920 x 1200 (84-pixel knobs, radius 29.4), swept
    // over JUCE's default rotary angles, 1.2 pi to 2.8 pi.
    const auto pi = juce::MathConstants<float>::pi;
    for (const auto& corner : knobCorners)
    {
        const auto centre = toPixels (corner + juce::Point<float> (knobSize, knobSize) * 0.5f);
        const auto samples = sampleRing (skin, centre, 29.4f * 0.9f, 29.4f * 1.6f, 1.2f * pi, 2.8f * pi);
        EXPECT_GE (samples.standingOut, samples.total - 1) << "knob at " << corner.toString();
    }
}

TEST (Artwork, SkinHasDarkWellsBehindTheViewsAndMeters)
{
    const auto skin = loadArtwork ("Morvane Skin.png");
    const Rect wells[] = {
        {541.2f, 305.2f, 518.7f, 171.9f}, // spectrum
        {259.9f, 378.1f, 90.4f, 90.4f},   // Bass Stack
        {1252.0f, 378.1f, 90.4f, 90.4f},  // Sub Engine
        {424.2f, 719.8f, 90.4f, 90.4f},   // page slots
        {754.8f, 719.8f, 90.4f, 90.4f},   {1085.4f, 719.8f, 90.4f, 90.4f},
    };
    for (const auto& well : wells)
    {
        EXPECT_LT (luminanceAt (skin, well.getCentre()), 0.06f) << well.toString();
        // Darker than the face around it.
        EXPECT_GT (luminanceAt (skin, {well.getCentreX(), well.getBottom() + 12.0f}),
                   luminanceAt (skin, well.getCentre()) + 0.04f)
            << well.toString();
    }

    // The meters light 21 segments from the left edge of their bounds (55.4 and 79.7 for the
    // input, 1500 and 1524.3 for the output, y 100 to 519.7), each 5.95 high at the drawing scale
    // (9.92 units), one every 419.7 / 21 units: between two segments the well shows.
    const auto step = 419.7f / 21.0f, segmentHeight = 5.95f * 1600.0f / 960.0f;
    for (const auto x : {60.0f, 85.0f, 1505.0f, 1530.0f})
        for (const auto segment : {0, 10, 19})
        {
            const auto gap = 519.7f - (float) (segment + 1) * step + segmentHeight + (step - segmentHeight) * 0.5f;
            EXPECT_LT (luminanceAt (skin, {x, gap}), 0.06f) << x << ", " << gap;
        }
}

TEST (Artwork, SkinDrawsGroovesUnderTheHorizontalSliders)
{
    const auto skin = loadArtwork ("Morvane Skin.png");
    for (const auto x : {206.1f, 670.6f, 1135.0f})
    {
        const Rect slider{x, 939.0f, 258.8f, 16.9f};
        for (const auto along : {0.1f, 0.5f, 0.9f})
        {
            const juce::Point<float> onTrack{slider.getX() + slider.getWidth() * along, slider.getCentreY()};
            EXPECT_LT (luminanceAt (skin, onTrack), 0.05f) << slider.toString();
            EXPECT_GT (luminanceAt (skin, onTrack.translated (0.0f, -16.0f)), 0.06f) << slider.toString();
        }
    }
}

TEST (Artwork, SkinMarksTheModuleButtonsAndThePresetBar)
{
    const auto skin = loadArtwork ("Morvane Skin.png");
    for (const auto& corner : {juce::Point<float> (292.6f, 265.0f),
                               {1284.4f, 265.0f},
                               {457.9f, 553.7f},
                               {788.5f, 553.7f},
                               {1119.1f, 553.7f}})
        EXPECT_GT (brightestIn (skin, Rect (corner.x, corner.y, 23.0f, 23.0f)), 0.7f) << corner.toString();

    // The bar sits at 500, 14 (660 x 50): icons in the menu, save, previous and next places of its
    // 660 x 50 grid, a dark field behind the name at 100 to 500 of the grid.
    for (const auto gridX : {0.0f, 50.0f, 540.0f, 610.0f})
        EXPECT_GT (brightestIn (skin, Rect (500.0f + gridX + 10.0f, 24.0f, 30.0f, 30.0f)), 0.5f) << gridX;
    for (const auto gridX : {120.0f, 300.0f, 460.0f})
        EXPECT_LT (luminanceAt (skin, {500.0f + gridX, 39.0f}), 0.06f) << gridX;
}

TEST (Artwork, EveryPageCaptionsItsTwelveKnobsAndNamesItsModules)
{
    juce::StringArray fingerprints;
    for (int page = 1; page <= 7; ++page)
    {
        const auto image = loadArtwork ("Morvane ZR 3D Page " + juce::String (page) + ".png");
        ASSERT_TRUE (image.isValid()) << page;
        for (const auto& corner : pageLabelCorners)
            EXPECT_GT (coverage (image, toPixels (Rect (corner.x, corner.y, labelWidth, labelHeight))), 0.004f)
                << "page " << page << ", label at " << corner.toString();

        // The module names lie between the FX modules' buttons (y 553.7) and their knobs (637.3).
        for (const auto x : {469.4f, 800.0f, 1130.6f})
            EXPECT_GT (coverage (image, toPixels (Rect (x - 80.0f, 578.0f, 160.0f, 36.0f))), 0.02f)
                << "page " << page << ", module at " << x;

        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        const std::string_view bytes ((const char*) pixels.data, (size_t) pixels.lineStride * (size_t) pixels.height);
        fingerprints.addIfNotAlreadyThere (juce::String ((juce::uint64) std::hash<std::string_view>{}(bytes)));
    }
    EXPECT_EQ (fingerprints.size(), 7) << "two pages draw the same image";
}

TEST (Artwork, TextLayersCaptionTheGeneratorsAndTheGlobalControls)
{
    const auto base = loadArtwork ("Morvane ZR Text Base.png");
    for (const auto& corner : generatorLabelCorners)
        EXPECT_GT (coverage (base, toPixels (Rect (corner.x, corner.y, labelWidth, labelHeight))), 0.004f)
            << corner.toString();
    // The generators' titles above their module buttons.
    for (const auto x : {304.1f, 1295.9f})
        EXPECT_GT (coverage (base, toPixels (Rect (x - 80.0f, 205.0f, 160.0f, 60.0f))), 0.02f) << x;

    // Each global control's caption within 30 units above its box (the six buttons) or below its
    // slider (input, mix, output).
    const auto global = loadArtwork ("Morvane Global Controls Text.png");
    const Rect boxes[] = {{13.7f, 650.8f, 150.0f, 42.7f},   {13.7f, 763.9f, 150.0f, 42.7f},
                          {13.7f, 877.0f, 150.0f, 42.7f},   {1436.3f, 650.8f, 150.0f, 42.7f},
                          {1436.3f, 763.9f, 150.0f, 42.7f}, {1436.3f, 877.0f, 150.0f, 42.7f}};
    for (const auto& box : boxes)
        EXPECT_GT (coverage (global, toPixels (box.withY (box.getY() - 30.0f).withHeight (30.0f))), 0.02f)
            << box.toString();
    for (const auto x : {206.1f, 670.6f, 1135.0f})
        EXPECT_GT (coverage (global, toPixels (Rect (x, 955.9f, 258.8f, 36.0f))), 0.003f) << x;
}

TEST (Artwork, ArrowIsSquareTransparentAndPointsRight)
{
    const auto arrow = loadArtwork ("Arrow Right.png");
    ASSERT_TRUE (arrow.isValid());
    ASSERT_EQ (arrow.getWidth(), arrow.getHeight());
    ASSERT_TRUE (arrow.hasAlphaChannel());
    EXPECT_EQ (arrow.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (arrow.getPixelAt (arrow.getWidth() - 1, arrow.getHeight() - 1).getAlpha(), 0);

    // The arrow's light strokes: spread far apart at their left end (the two arms), close
    // together at their right end (the tip).
    const int size = arrow.getWidth();
    int left = size, right = -1;
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y)
            if (luminance (arrow.getPixelAt (x, y)) > 0.6f && arrow.getPixelAt (x, y).getAlpha() > 200)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
            }
    ASSERT_LT (left, right) << "no arrow drawn";

    const auto spreadAt = [&] (int x)
    {
        int top = size, bottom = -1;
        for (int y = 0; y < size; ++y)
            if (luminance (arrow.getPixelAt (x, y)) > 0.6f && arrow.getPixelAt (x, y).getAlpha() > 200)
            {
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
        return bottom - top;
    };
    const int quarter = (right - left) / 4;
    EXPECT_GT (spreadAt (left + quarter / 2), 2 * spreadAt (right - quarter / 2));
}

TEST (Artwork, PopupBackgroundShowsItsTitleBandRowsAndCloseMark)
{
    const auto popup = loadArtwork ("FXModulePopup.png");
    ASSERT_TRUE (popup.isValid());
    EXPECT_FLOAT_EQ ((float) popup.getWidth() / (float) popup.getHeight(), 1.6f);

    // The popup's own design space is 1600 units wide: the title at 560.9, 128.7 (478.1 x 50),
    // rows of 54 from y 190 every 63 units with the three columns centred, the close button at
    // 1350.4, 123.5 (41.7 square).
    EXPECT_GT (luminanceAt (popup, {800.0f, 153.7f}), 0.7f) << "title band";
    EXPECT_GT (luminanceAt (popup, {580.0f, 153.7f}), 0.7f) << "title band's left end";
    for (int row = 0; row < 3; ++row)
        for (const auto x : {430.0f, 800.0f, 1180.0f})
            EXPECT_GT (luminanceAt (popup, {x, 190.0f + 63.0f * (float) row + 27.0f}), 0.7f) << "row " << row;

    // Between the rows and the title band the panel is dark.
    EXPECT_LT (luminanceAt (popup, {800.0f, 248.5f}), 0.3f);

    // The close mark: a light cross on a dark disc.
    const juce::Point<float> closeCentre{1350.4f + 20.85f, 123.5f + 20.85f};
    EXPECT_GT (luminanceAt (popup, closeCentre), 0.7f);
    EXPECT_LT (luminanceAt (popup, closeCentre.translated (0.0f, 12.0f)), 0.3f);

    // Outside the panel the window beneath shows dimmed, not hidden.
    const auto veil = pixelAt (popup, toPixels (juce::Point<float> (800.0f, 800.0f)));
    EXPECT_GT (veil.getAlpha(), 100);
    EXPECT_LT (veil.getAlpha(), 255);
}
} // namespace
