// The views in a real window, on a virtual X display of its own (ctest runs this suite through
// tests/host/with_xvfb.sh): on screen the scopes pass their own "showing" gate, and the editor's
// timer and the meters' timers alone move every view while an audio thread plays music.

#include "EditorTestSupport.h"
#include "bench/BenchSignal.h"
#include "editor/views/BassStackVisualizer.h"
#include "editor/views/FxShapeVisualizer.h"
#include "editor/views/MainVisualizer.h"
#include "editor/views/ModulationVisualizers.h"
#include "editor/views/SubEngineVisualizer.h"
#include "editor/views/VUMeter.h"

#include <thread>

namespace
{
using namespace editor_testing;

template <typename View>
View* firstChild (juce::Component& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* view = dynamic_cast<View*> (child))
            return view;
    return nullptr;
}

/** Runs the message loop (and with it every timer) until done() holds; the bound is generous so
    that a loaded machine only makes it slower. */
bool runUntil (const std::function<bool()>& done)
{
    for (int round = 0; round < 3000 && ! done(); ++round)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    return done();
}

bool anyNonZero (const scope_points::Points& points)
{
    return std::any_of (points.begin(), points.end(), [] (float p) { return p != 0.0f; });
}

class EditorViewsOnScreen : public EditorFixture
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("MORVANE_WINDOW_CHECKS", {}) != "1")
            GTEST_SKIP() << "needs a window: ctest runs it on a virtual display";

        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        setFromHost ("bassStackOct", 2.0f);
        for (const char* id : {"bassStackMix", "subEngineMix", "wobblerMix", "rumblerMix", "shakerMix", "exciteMix"})
            setFromHost (id, 70.0f);
    }

    void TearDown() override
    {
        stopAudio();
        EditorFixture::TearDown();
    }

    /** Plays the bass line on a thread of its own, block after block, until stopped. */
    void startAudio()
    {
        audio = std::thread (
            [this]
            {
                const auto music = bench_signal::makeBassLine (48000.0, 2.0);
                bench_signal::BlockSource source (music);
                juce::AudioBuffer<float> block (2, 512);
                juce::MidiBuffer midi;
                while (! stop.load())
                {
                    source.next (block, 512);
                    processor.processBlock (block, midi);
                    std::this_thread::sleep_for (std::chrono::milliseconds (2));
                }
            });
    }

    void stopAudio()
    {
        stop.store (true);
        if (audio.joinable())
            audio.join();
    }

    std::thread audio;
    std::atomic<bool> stop{false};
};

TEST_F (EditorViewsOnScreen, TimersAloneMoveEveryViewWithTheSound)
{
    auto& editor = openEditor();
    editor.addToDesktop (0);
    editor.setVisible (true);
    auto* bass = firstChild<BassStackVisualizer> (editor);
    auto* sub = firstChild<SubEngineVisualizer> (editor);
    auto* spectrum = firstChild<MainVisualizer> (editor);
    auto* wobbler = firstChild<WobblerVisualizer> (editor);
    ASSERT_TRUE (bass != nullptr && sub != nullptr && spectrum != nullptr && wobbler != nullptr);
    ASSERT_TRUE (bass->isShowing());

    startAudio();

    // Each of these must be seen at some moment; the message loop runs the timers meanwhile.
    bool bassMoved = false, subMoved = false, spectrumMoved = false, wobblerMoved = false, metersMoved = false;
    EXPECT_TRUE (runUntil (
        [&]
        {
            bassMoved = bassMoved || anyNonZero (bass->getPoints (0));
            subMoved = subMoved || anyNonZero (sub->getPoints());
            const auto& peaks = spectrum->getInputPeaks();
            spectrumMoved = spectrumMoved || *std::max_element (peaks.begin(), peaks.end()) > 20.0f;
            wobblerMoved = wobblerMoved || wobbler->getPhase() != 0.0f;
            bool allLit = true;
            for (auto* child : editor.getChildren())
                if (auto* meter = dynamic_cast<VUMeter*> (child))
                    allLit = allLit && meter->getPeak() > 0.0f && meter->getHoldTicks() < VUMeter::peakHoldTicks;
            metersMoved = metersMoved || allLit;
            return bassMoved && subMoved && spectrumMoved && wobblerMoved && metersMoved;
        }));
    EXPECT_TRUE (bassMoved);
    EXPECT_TRUE (subMoved);
    EXPECT_TRUE (spectrumMoved);
    EXPECT_TRUE (wobblerMoved);
    EXPECT_TRUE (metersMoved) << "the meters' own timers hold and decay their peaks";

    // On page 3 the shape views take over the slots and animate.
    setFromHost ("pageNum", 3.0f);
    auto excite = [&]() -> FxShapeVisualizer*
    {
        for (auto* child : editor.getChildren())
            if (auto* view = dynamic_cast<FxShapeVisualizer*> (child); view != nullptr && view->getModuleType() == 8)
                return view;
        return nullptr;
    };
    EXPECT_TRUE (runUntil ([&] { return excite() != nullptr && excite()->getAnimationPhase() > 0.0f; }));
    EXPECT_FALSE (wobbler->isVisible());

    stopAudio();
    editor.removeFromDesktop();
}
} // namespace
