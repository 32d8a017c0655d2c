// The editor on its drawn artwork, as a person sees it: snapshots at the first and the largest
// window size on pages 1 and 4 are written into the build folder ("screenshots") and read back
// for what they must show: a drawn face, a ring under every visible knob, each page's captions
// beside its knobs.

#include "ArtworkTestSupport.h"
#include "EditorTestSupport.h"

namespace
{
using namespace ArtworkTestSupport;
using namespace editor_testing;
using Access = EditorTestAccess;
using Rect = juce::Rectangle<float>;

struct SnapshotCase
{
    const char* name;
    int width, height, page;
};

const SnapshotCase snapshotCases[] = {
    {"Page4At800x500", 800, 500, 4},     {"Page1At960x600", 960, 600, 1},     {"Page4At960x600", 960, 600, 4},
    {"Page1At1920x1200", 1920, 1200, 1}, {"Page4At1920x1200", 1920, 1200, 4},
};

// The twelve knob places of a page and the value-label place beside each, where its caption
// is drawn (design units, 69.8-unit knobs, 128 x 21.7 labels).
struct SlotPlace
{
    juce::Point<float> knob, label;
};
const SlotPlace slotPlaces[] = {
    {{342.7f, 714.0f}, {313.6f, 812.8f}},   {{526.3f, 714.0f}, {497.2f, 812.8f}},
    {{480.4f, 637.3f}, {557.2f, 639.3f}},   {{388.6f, 637.3f}, {253.6f, 639.3f}},
    {{673.3f, 714.0f}, {644.2f, 812.8f}},   {{856.9f, 714.0f}, {827.8f, 812.8f}},
    {{811.0f, 637.3f}, {887.8f, 617.3f}},   {{719.2f, 637.3f}, {584.2f, 617.3f}},
    {{1003.9f, 714.0f}, {974.8f, 812.8f}},  {{1187.5f, 714.0f}, {1158.4f, 812.8f}},
    {{1141.6f, 637.3f}, {1218.4f, 639.3f}}, {{1049.8f, 637.3f}, {914.8f, 639.3f}},
};

/** A design rectangle in pixels, each value scaled and rounded on its own. */
juce::Rectangle<int> placed (Rect design, int width, int height)
{
    const auto sx = (float) width / 1600.0f, sy = (float) height / 1000.0f;
    return {juce::roundToInt (design.getX() * sx), juce::roundToInt (design.getY() * sy),
            juce::roundToInt (design.getWidth() * sx), juce::roundToInt (design.getHeight() * sy)};
}

int lightPixelsIn (const juce::Image& image, juce::Rectangle<int> area)
{
    int light = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (luminance (image.getPixelAt (x, y)) > 0.45f)
                ++light;
    return light;
}

class ArtworkSnapshot : public EditorFixture
{
protected:
    void SetUp() override
    {
        // The processor looks for its layers beside the running binary; the tests hand it the
        // drawn ones, as the plug-in finds them in its own folder.
        processor.setImagesFolder (artworkFolder());
        ASSERT_TRUE (artworkFolder().getChildFile ("Morvane Skin.png").existsAsFile())
            << "no artwork in " << artworkFolder().getFullPathName();
    }

    juce::Image snapshotAt (int width, int height, int page)
    {
        if (openedEditor == nullptr)
            openEditor();
        setFromHost ("pageNum", (float) page);
        tick();
        openedEditor->setSize (width, height);
        EXPECT_EQ (openedEditor->getWidth(), width);
        return snapshotOf (*openedEditor);
    }

    /** Every rotary knob the window shows now, fixed and FX-page. */
    std::vector<juce::Slider*> visibleKnobs()
    {
        std::vector<juce::Slider*> knobs;
        for (int i = 0; i < EditorLayout::numFixedKnobs; ++i)
            if (auto& knob = Access::moduleSlider (*openedEditor, i); knob.isVisible())
                knobs.push_back (&knob);
        for (auto& knob : Access::fxPageSliders (*openedEditor))
            if (knob->isVisible())
                knobs.push_back (knob.get());
        return knobs;
    }
};

class ArtworkSnapshotAtSize : public ArtworkSnapshot, public ::testing::WithParamInterface<SnapshotCase>
{
};

TEST_P (ArtworkSnapshotAtSize, ShowsTheDrawnFaceWithARingUnderEveryKnobAndTheCaptions)
{
    const auto& c = GetParam();
    const auto image = snapshotAt (c.width, c.height, c.page);
    ASSERT_EQ (image.getWidth(), c.width);

    const auto folder = juce::File (MORVANE_SCREENSHOT_DIR);
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile (juce::String (c.name) + ".png");
    file.deleteFile();
    {
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
    }

    // The skin is not blank: hardly any pure black, and the face has light and dark parts.
    int black = 0;
    float darkest = 1.0f, lightest = 0.0f;
    for (int y = 0; y < image.getHeight(); y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
        {
            const auto pixel = image.getPixelAt (x, y);
            black += pixel == juce::Colour (0xff000000) ? 1 : 0;
            darkest = juce::jmin (darkest, luminance (pixel));
            lightest = juce::jmax (lightest, luminance (pixel));
        }
    const auto samples = ((image.getWidth() + 2) / 3) * ((image.getHeight() + 2) / 3);
    EXPECT_LT (black, samples / 50);
    EXPECT_GT (lightest - darkest, 0.6f);

    // Every visible knob sits inside a drawn ring: the knob's look draws its band at 0.7 of the
    // smaller half side over JUCE's default rotary angles; around it the ring stands out from
    // the face just outside it.
    const auto knobs = visibleKnobs();
    EXPECT_EQ (knobs.size(), 20u); // the Bass Stack's and Sub Engine's eight and the page's twelve
    const auto pi = juce::MathConstants<float>::pi;
    for (auto* knob : knobs)
    {
        const auto bounds = knob->getBounds();
        const auto radius = 0.7f * (float) juce::jmin (bounds.getWidth() / 2, bounds.getHeight() / 2);
        const juce::Point<float> centre{(float) bounds.getX() + (float) bounds.getWidth() * 0.5f,
                                        (float) bounds.getY() + (float) bounds.getHeight() * 0.5f};
        const auto ring = sampleRing (image, centre, radius * 0.9f, radius * 1.6f, 1.2f * pi, 2.8f * pi);
        EXPECT_GE (ring.standingOut, ring.total - 1) << knob->getName() << " at " << bounds.toString();
    }

    // Beside each of the page's twelve knobs its caption is drawn, at its value label's place.
    for (const auto& place : slotPlaces)
    {
        const auto knobArea = placed ({place.knob.x, place.knob.y, 69.8f, 69.8f}, c.width, c.height);
        const auto shown =
            std::any_of (knobs.begin(), knobs.end(), [&] (auto* knob) { return knob->getBounds() == knobArea; });
        EXPECT_TRUE (shown) << "no knob at " << knobArea.toString();
        EXPECT_GE (lightPixelsIn (image, placed ({place.label.x, place.label.y, 128.0f, 21.7f}, c.width, c.height)), 6)
            << "no caption at " << place.label.toString();
    }
}

INSTANTIATE_TEST_SUITE_P (Editor, ArtworkSnapshotAtSize, ::testing::ValuesIn (snapshotCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST_F (ArtworkSnapshot, PageFourCaptionsItsOwnMainControls)
{
    // Page 1's main controls are three rates; page 4's are Bitcrush's bits, Degrade's amount and
    // Tape's drive: their captions (slots 3, 7 and 11) must change with the page.
    const auto pageOne = snapshotAt (960, 600, 1);
    const auto pageFour = snapshotAt (960, 600, 4);
    for (const int slot : {3, 7, 11})
    {
        const auto area = placed ({slotPlaces[slot].label.x, slotPlaces[slot].label.y, 128.0f, 21.7f}, 960, 600);
        int differing = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                differing += pageOne.getPixelAt (x, y) != pageFour.getPixelAt (x, y) ? 1 : 0;
        EXPECT_GT (differing, 20) << "slot " << slot;
    }
}
} // namespace
