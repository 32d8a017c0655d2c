// The views inside the window: what createVisualizers builds and wires, which views each page
// shows and feeds, the timer's half-rate feed of levels and view values and its every-tick
// animation, the module popup leaving only the spectrum at work, and the whole window while
// music plays (a snapshot of every page, written into the build folder and looked at).

#include "ArtworkTestSupport.h"
#include "EditorTestSupport.h"
#include "ViewTestSupport.h"
#include "bench/BenchSignal.h"
#include "editor/views/BassStackVisualizer.h"
#include "editor/views/FxShapeVisualizer.h"
#include "editor/views/MainVisualizer.h"
#include "editor/views/ModulationVisualizers.h"
#include "editor/views/SubEngineVisualizer.h"
#include "editor/views/VUMeter.h"

namespace
{
using namespace editor_testing;

/** The editor's children of one type, in the order they were added. */
template <typename View>
std::vector<View*> childrenOf (juce::Component& editor)
{
    std::vector<View*> views;
    for (auto* child : editor.getChildren())
        if (auto* view = dynamic_cast<View*> (child))
            views.push_back (view);
    return views;
}

template <typename View>
View& onlyChild (juce::Component& editor)
{
    auto views = childrenOf<View> (editor);
    EXPECT_EQ (views.size(), 1u);
    return *views.front();
}

class EditorViews : public EditorFixture
{
protected:
    std::vector<FxShapeVisualizer*> shapeViews() { return childrenOf<FxShapeVisualizer> (*openedEditor); }
    std::vector<LfoVisualizer*> lfoViews() { return childrenOf<LfoVisualizer> (*openedEditor); }
};

TEST_F (EditorViews, CreatesEveryViewOverItsModule)
{
    auto& editor = openEditor();

    auto& spectrum = onlyChild<MainVisualizer> (editor);
    EXPECT_EQ (spectrum.getProcessor(), &processor);
    EXPECT_TRUE (spectrum.isVisible());

    const auto meters = childrenOf<VUMeter> (editor);
    ASSERT_EQ (meters.size(), 4u);
    for (auto* meter : meters)
    {
        EXPECT_TRUE (meter->isVisible());
        EXPECT_TRUE (meter->isTimerRunning());
        EXPECT_FLOAT_EQ (meter->getScale(), 1.0f); // 960 / 960
    }
    editor.setSize (1920, 1200);
    for (auto* meter : meters)
        EXPECT_FLOAT_EQ (meter->getScale(), 2.0f);

    // The scopes read the processor's own rings.
    processor.bassStack.scopeOctaveDown2[100].store (0.75f);
    processor.bassStack.scopeWriteIndex.store (101);
    processor.subEngine.scopeBuffer[7].store (-0.5f);
    processor.subEngine.scopeWriteIndex.store (8);
    auto& bass = onlyChild<BassStackVisualizer> (editor);
    auto& sub = onlyChild<SubEngineVisualizer> (editor);
    bass.refresh();
    sub.refresh();
    EXPECT_FLOAT_EQ (bass.getPoints (2).back(), 0.75f);
    EXPECT_FLOAT_EQ (sub.getPoints().back(), -0.5f);

    EXPECT_EQ (onlyChild<WobblerVisualizer> (editor).getModule(), &processor.wobbler);
    EXPECT_EQ (onlyChild<RumblerVisualizer> (editor).getModule(), &processor.rumbler);
    EXPECT_EQ (onlyChild<ShakerVisualizer> (editor).getModule(), &processor.shaker);
    for (auto* view : lfoViews())
        EXPECT_EQ (view->getProcessor(), &processor);

    ASSERT_EQ (shapeViews().size(), 3u);
    for (auto* view : shapeViews())
    {
        EXPECT_FALSE (view->isVisible());
        EXPECT_EQ (view->getModuleType(), -1);
    }
}

struct PageCase
{
    const char* name;
    int page;
    int modules[3];
};

class EditorViewsOnPage : public EditorViews, public ::testing::WithParamInterface<PageCase>
{
};

TEST_P (EditorViewsOnPage, ShowTheirModulesAndAnimateOnlyWhatIsVisible)
{
    const auto& c = GetParam();
    openEditor();
    setFromHost ("pageNum", (float) c.page);
    tick();

    const auto shapes = shapeViews();
    ASSERT_EQ (shapes.size(), 3u);
    for (size_t slot = 0; slot < 3; ++slot)
    {
        EXPECT_EQ (shapes[slot]->getModuleType(), c.modules[slot]) << slot;
        EXPECT_EQ (shapes[slot]->isVisible(), c.page > 1) << slot;
    }
    for (auto* view : lfoViews())
        EXPECT_EQ (view->isVisible(), c.page == 1);
    EXPECT_TRUE (onlyChild<BassStackVisualizer> (*openedEditor).isVisible());
    EXPECT_TRUE (onlyChild<SubEngineVisualizer> (*openedEditor).isVisible());

    // Every tick: a visible shape view advances its animation, a visible LFO view takes its
    // module's phase; hidden ones are left alone.
    const float before = shapes[0]->getAnimationPhase();
    processor.rumbler.lfoPhase.store (2.0f);
    tick (3);
    EXPECT_NEAR (shapes[0]->getAnimationPhase() - before, c.page > 1 ? 3 * 0.13f : 0.0f, 1.0e-4f);
    EXPECT_FLOAT_EQ (onlyChild<RumblerVisualizer> (*openedEditor).getPhase(), c.page == 1 ? 2.0f : 0.0f);
    processor.rumbler.lfoPhase.store (0.0f);
}

INSTANTIATE_TEST_SUITE_P (Editor, EditorViewsOnPage,
                          ::testing::Values (PageCase{"Page1", 1, {-1, -1, -1}}, PageCase{"Page2", 2, {3, 4, 5}},
                                             PageCase{"Page3", 3, {6, 7, 8}}, PageCase{"Page4", 4, {9, 10, 11}},
                                             PageCase{"Page5", 5, {12, 13, 14}}, PageCase{"Page6", 6, {15, 16, 17}},
                                             PageCase{"Page7", 7, {18, 19, 20}}),
                          view_testing::caseName<PageCase>);

TEST_F (EditorViews, HalfRateTicksFeedTheMetersAndTheViewValues)
{
    auto& editor = openEditor();
    tick(); // the first tick is a half-rate one; two ticks leave the parity as it was

    setFromHost ("bassStackOct", 2.0f);
    setFromHost ("bassStackMix", 40.0f);
    setFromHost ("subEngineMix", 60.0f);
    setFromHost ("wobblerMix", 10.0f);
    setFromHost ("rumblerMix", 20.0f);
    setFromHost ("shakerMix", 30.0f);
    processor.inputRms[0].store (0.5f);
    processor.inputRms[1].store (0.25f);
    processor.outputRms[0].store (0.125f);
    processor.outputRms[1].store (0.0625f);

    tick (1);
    const auto meters = childrenOf<VUMeter> (editor); // input 0, output 0, input 1, output 1
    ASSERT_EQ (meters.size(), 4u);
    EXPECT_FLOAT_EQ (meters[0]->getLevel(), 0.5f);
    EXPECT_FLOAT_EQ (meters[1]->getLevel(), 0.125f);
    EXPECT_FLOAT_EQ (meters[2]->getLevel(), 0.25f);
    EXPECT_FLOAT_EQ (meters[3]->getLevel(), 0.0625f);
    EXPECT_EQ (onlyChild<BassStackVisualizer> (editor).getLayerMode(), 2);
    EXPECT_FLOAT_EQ (onlyChild<BassStackVisualizer> (editor).getMix(), 0.4f);
    EXPECT_FLOAT_EQ (onlyChild<SubEngineVisualizer> (editor).getMix(), 0.6f);
    EXPECT_FLOAT_EQ (onlyChild<WobblerVisualizer> (editor).getMix(), 0.1f);
    EXPECT_FLOAT_EQ (onlyChild<RumblerVisualizer> (editor).getMix(), 0.2f);
    EXPECT_FLOAT_EQ (onlyChild<ShakerVisualizer> (editor).getMix(), 0.3f);

    // The next tick is not a half-rate one; the one after is.
    processor.inputRms[0].store (0.01f);
    tick (1);
    EXPECT_FLOAT_EQ (meters[0]->getLevel(), 0.5f);
    tick (1);
    EXPECT_FLOAT_EQ (meters[0]->getLevel(), 0.01f);
    EXPECT_FLOAT_EQ (meters[0]->getPeak(), 0.5f); // held
}

TEST_F (EditorViews, OpenPopupLeavesOnlyTheSpectrumAtWork)
{
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    auto& editor = openEditor();
    setFromHost ("pageNum", 5.0f);
    tick();
    editor.hideMainControls();

    for (auto* meter : childrenOf<VUMeter> (editor))
    {
        EXPECT_FALSE (meter->isVisible());
        EXPECT_FALSE (meter->isTimerRunning());
    }
    const auto shapes = shapeViews();
    const float phase = shapes[1]->getAnimationPhase();

    juce::MidiBuffer midi;
    auto music = bench_signal::makeBassLine (48000.0, 0.25);
    processor.processBlock (music, midi);
    tick (2);

    auto& spectrum = onlyChild<MainVisualizer> (editor);
    EXPECT_TRUE (spectrum.isVisible());
    const auto& peaks = spectrum.getInputPeaks();
    EXPECT_GT (*std::max_element (peaks.begin(), peaks.end()), 20.0f);
    EXPECT_FLOAT_EQ (shapes[1]->getAnimationPhase(), phase);

    // Closed again: the meters run and the page's views come back.
    editor.showMainControls();
    for (auto* meter : childrenOf<VUMeter> (editor))
        EXPECT_TRUE (meter->isTimerRunning());
    EXPECT_TRUE (shapes[1]->isVisible());
    EXPECT_EQ (shapes[1]->getModuleType(), 13);
}

/** The whole window on its drawn artwork while music plays, on every page. */
class EditorViewsPlaying : public EditorViews
{
protected:
    void SetUp() override
    {
        processor.setImagesFolder (ArtworkTestSupport::artworkFolder());

        processor.setRateAndBufferSizeDetails (48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);

        // Every module audible, so each view has something to show.
        setFromHost ("bassStackOct", 2.0f);
        setFromHost ("bassStackMix", 70.0f);
        setFromHost ("subEngineMix", 70.0f);
        for (const char* id : {"wobblerMix", "rumblerMix", "shakerMix"})
            setFromHost (id, 60.0f);
        for (const auto* id : FxShapeVisualizer::getMixParameterIds())
            setFromHost (*id, 50.0f);
        setFromHost ("enhanceDrive",
                     6.0f); // its cubic shaper at the default 24 dB drives a bass line far past full scale
        setFromHost ("fetCompDrive", 80.0f);
        setFromHost ("limitCeiling", -12.0f);
    }

    /** A window's worth of ticks: one block of music (33 ms at 48 kHz) per timer tick. The
        scopes refresh through their seam, since a headless window is never showing. */
    void play (int ticks)
    {
        juce::MidiBuffer midi;
        auto& bass = onlyChild<BassStackVisualizer> (*openedEditor);
        auto& sub = onlyChild<SubEngineVisualizer> (*openedEditor);
        for (int i = 0; i < ticks; ++i)
        {
            juce::AudioBuffer<float> block (2, blockSize);
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, music, c, position, blockSize);
            position = (position + blockSize) % (music.getNumSamples() - blockSize);
            processor.processBlock (block, midi);

            openedEditor->timerCallback();
            if (i % 2 == 0)
            {
                bass.refresh();
                sub.refresh();
            }
            for (auto* meter : childrenOf<VUMeter> (*openedEditor))
                meter->timerCallback();
        }
    }

    static constexpr int blockSize = 1584;
    juce::AudioBuffer<float> music = bench_signal::makeBassLine (48000.0, 4.0);
    int position = 0;
};

/** Pixels of an area that differ between two snapshots. */
int changedPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int changed = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++changed;
    return changed;
}

TEST_F (EditorViewsPlaying, EveryPageShowsTheSpectrumMetersAndViewsMoving)
{
    auto& editor = openEditor();
    ASSERT_TRUE (processor.skinImage.isValid()) << "no artwork";
    ASSERT_EQ (editor.getWidth(), 960);

    const auto folder = juce::File (MORVANE_SCREENSHOT_DIR);
    ASSERT_TRUE (folder.createDirectory());

    for (int page = 1; page <= 7; ++page)
    {
        setFromHost ("pageNum", (float) page);
        play (2);
        const auto still = snapshotOf (editor);
        play (40);
        const auto playing = snapshotOf (editor);

        const auto file = folder.getChildFile ("ViewsPlayingPage" + juce::String (page) + "At960x600.png");
        file.deleteFile();
        {
            juce::FileOutputStream stream (file);
            ASSERT_TRUE (stream.openedOk());
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (playing, stream));
        }

        // Every view is drawn; what follows the sound from moment to moment (the spectrum, the
        // Bass Stack's scope, the LFO drawings) moved over the run.
        std::vector<juce::Component*> drawn, moving;
        moving.push_back (&onlyChild<MainVisualizer> (editor));
        moving.push_back (&onlyChild<BassStackVisualizer> (editor));
        drawn.push_back (&onlyChild<SubEngineVisualizer> (editor));
        if (page == 1)
            for (auto* view : lfoViews())
                moving.push_back (view);
        else
            for (auto* view : shapeViews())
                drawn.push_back (view);

        for (auto* view : moving)
        {
            EXPECT_GT (changedPixels (still, playing, view->getBounds()), 20)
                << "page " << page << ": " << typeid (*view).name() << " at " << view->getBounds().toString();
            drawn.push_back (view);
        }
        for (auto* view : drawn)
        {
            ASSERT_TRUE (view->isVisible()) << page;
            const auto alone = view_testing::render (*view);
            int opaque = 0;
            for (int y = 0; y < alone.getHeight(); ++y)
                for (int x = 0; x < alone.getWidth(); ++x)
                    opaque += alone.getPixelAt (x, y).getAlpha() > 40 ? 1 : 0;
            EXPECT_GT (opaque, 20) << "page " << page << ": " << typeid (*view).name();
        }

        // The bass line lights the meters, its peaks more than half of each.
        for (auto* meter : childrenOf<VUMeter> (editor))
        {
            EXPECT_GT (VUMeter::levelToSegments (meter->getLevel()), 0) << page;
            EXPECT_GE (VUMeter::levelToSegments (meter->getPeak()), 11) << page;
        }

        // The output differs from the input: the red curve shows it.
        const auto area = onlyChild<MainVisualizer> (editor).getBounds();
        int red = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (const auto p = playing.getPixelAt (x, y); p.getRed() > p.getGreen() + 40)
                    ++red;
        EXPECT_GT (red, 100) << page;
    }
}
} // namespace
