// The editor's message-thread cost as % of one core while music plays through the processor:
// per 33 ms tick the editor's timer (meters, spectrum, scopes, LFO drawings, shape views, value
// texts), the meters' own timers, and painting at 960 x 600, with the drawn artwork. The audio
// itself is processed between ticks with the clock stopped. Four amounts of painting: none (the
// timer's work alone), the views alone (what they draw themselves), every view's area with the
// window behind it (as the window repaints when all views changed), and the whole window on
// every tick (an upper bound). Pages 1 (LFO drawings) and 4 (shape views).

#include "BenchSettings.h"
#include "bench/BenchSignal.h"
#include "editor/LayeredBackground.h"
#include "editor/PluginEditor.h"
#include "editor/views/BassStackVisualizer.h"
#include "editor/views/FxShapeVisualizer.h"
#include "editor/views/MainVisualizer.h"
#include "editor/views/ModulationVisualizers.h"
#include "editor/views/SubEngineVisualizer.h"
#include "editor/views/VUMeter.h"

#include <benchmark/benchmark.h>

namespace
{
using bench_settings::setParameter;

constexpr double sampleRate = 48000.0;
constexpr int samplesPerTick = 1584; // 33 ms
constexpr double secondsPerTick = 0.033;

enum Painting
{
    noPainting,
    viewsAlone,
    viewAreas,
    wholeWindow
};

template <typename View>
std::vector<View*> childrenOf (juce::Component& parent)
{
    std::vector<View*> views;
    for (auto* child : parent.getChildren())
        if (auto* view = dynamic_cast<View*> (child))
            views.push_back (view);
    return views;
}

void BM_EditorWhilePlaying (benchmark::State& state)
{
    // Per run, not static: at exit JUCE's own statics would already be gone.
    juce::ScopedJuceInitialiser_GUI gui;

    const auto painting = (Painting) state.range (0);
    const int page = (int) state.range (1);
    const char* paintingNames[] = {"timer only", "timer, the views alone painted", "timer, view areas painted",
                                   "timer, whole window painted"};
    state.SetLabel (std::string (paintingNames[painting]) + ", page " + std::to_string (page));

    QLMorvaneBassBoosterAudioProcessor processor;
    processor.setImagesFolder (juce::File (MORVANE_ARTWORK_DIR));
    processor.setPlayConfigDetails (2, 2, sampleRate, samplesPerTick);
    processor.prepareToPlay (sampleRate, samplesPerTick);
    // Every view has something to show.
    setParameter (processor, "bassStackOct", 2.0f);
    for (const char* id : {"bassStackMix", "subEngineMix", "wobblerMix", "rumblerMix", "shakerMix"})
        setParameter (processor, id, 70.0f);
    for (const auto* id : FxShapeVisualizer::getMixParameterIds())
        setParameter (processor, *id, 50.0f);
    setParameter (processor, "enhanceDrive", 6.0f);
    setParameter (processor, "pageNum", (float) page);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    editor->setSize (960, 600);
    auto* bass = childrenOf<BassStackVisualizer> (*editor).front();
    auto* sub = childrenOf<SubEngineVisualizer> (*editor).front();
    const auto meters = childrenOf<VUMeter> (*editor);
    auto* timer = dynamic_cast<juce::Timer*> (editor.get());

    std::vector<juce::Component*> views;
    for (auto* child : editor->getChildren())
        if (dynamic_cast<MainVisualizer*> (child) != nullptr || dynamic_cast<VUMeter*> (child) != nullptr ||
            dynamic_cast<ScopeVisualizer*> (child) != nullptr || dynamic_cast<LfoVisualizer*> (child) != nullptr ||
            dynamic_cast<FxShapeVisualizer*> (child) != nullptr)
            views.push_back (child);

    static const auto signal = bench_signal::makeBassLine (sampleRate);
    bench_signal::BlockSource source (signal);
    juce::AudioBuffer<float> buffer (2, samplesPerTick);
    juce::MidiBuffer midi;
    juce::Image window (juce::Image::ARGB, 960, 600, true);
    int tick = 0;

    auto oneTick = [&]
    {
        timer->timerCallback();
        // A headless window is never showing, so the scopes' own gate would skip them: refresh
        // them at their rate, as on screen.
        if ((++tick & 1) == 0)
        {
            bass->refresh();
            sub->refresh();
        }
        for (auto* meter : meters)
            meter->timerCallback();

        if (painting == wholeWindow)
        {
            juce::Graphics g (window);
            editor->paintEntireComponent (g, true);
        }
        else if (painting == viewsAlone)
        {
            for (auto* view : views)
            {
                if (! view->isVisible())
                    continue;
                juce::Graphics g (window);
                g.setOrigin (view->getPosition());
                view->paintEntireComponent (g, true);
            }
        }
        else if (painting == viewAreas)
        {
            for (auto* view : views)
            {
                if (! view->isVisible())
                    continue;
                juce::Graphics g (window);
                g.reduceClipRegion (view->getBounds());
                editor->paintEntireComponent (g, true);
            }
        }
    };

    for (int warm = 0; warm < 40; ++warm)
    {
        source.next (buffer, samplesPerTick);
        processor.processBlock (buffer, midi);
        oneTick();
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        source.next (buffer, samplesPerTick);
        processor.processBlock (buffer, midi);
        state.ResumeTiming();

        oneTick();
        benchmark::DoNotOptimize (window.getPixelAt (480, 300));
    }

    const double realSeconds = (double) state.iterations() * secondsPerTick;
    state.counters["core_pct"] =
        benchmark::Counter (realSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_EditorWhilePlaying)
    ->ArgsProduct ({{noPainting, viewsAlone, viewAreas, wholeWindow}, {1, 4}})
    ->Unit (benchmark::kMicrosecond)
    ->UseRealTime()
    // 20 s of music: the audio between ticks takes far longer than the ticks, so a time-based
    // iteration count would play for minutes.
    ->Iterations (600);

// What a page change or one step of a window resize costs: the window's background drawn again
// (then blitted once) from the full-size layers, at the smallest, the first and the largest size.
// A page change draws the page layer over the kept skin and captions; a resize step (16 pixels
// narrower and back) draws all five. As % of one core if it happened on every 33 ms tick.
void BM_EditorBackgroundRedrawn (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const int width = (int) state.range (0), height = width * 5 / 8;
    const bool resizing = state.range (1) != 0;
    state.SetLabel ((resizing ? "resize step at " : "page change at ") + std::to_string (width) + " x " +
                    std::to_string (height));

    QLMorvaneBassBoosterAudioProcessor processor;
    processor.setImagesFolder (juce::File (MORVANE_ARTWORK_DIR));
    processor.loadEditorImages();
    const LayeredBackground::Layers pageOne{&processor.skinImage, &processor.textBaseImage, &processor.textMain2FxImage,
                                            &processor.globalControlsTextImage, &processor.getPageImage (1)};
    auto pageTwo = pageOne;
    pageTwo[4] = &processor.getPageImage (2);

    LayeredBackground background;
    juce::Image window (juce::Image::ARGB, width, height, true);
    bool second = false;
    for (auto _ : state)
    {
        second = ! second;
        juce::Graphics g (window);
        const auto area = resizing && second ? juce::Rectangle<int> (width - 16, height - 10) : window.getBounds();
        background.paint (g, ! resizing && second ? pageTwo : pageOne, area);
        benchmark::DoNotOptimize (window.getPixelAt (width / 4, height / 4));
    }

    const double realSeconds = (double) state.iterations() * secondsPerTick;
    state.counters["core_pct"] =
        benchmark::Counter (realSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// A page shown for the first time in the window: its image is decoded from its file (no instance
// holds it yet) and drawn over the kept skin and captions, at 960 x 600. Each round opens the
// window afresh on page 1 with nothing held, the clock stopped; then the window paints page 2.
void BM_EditorPageFirstShown (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    QLMorvaneBassBoosterAudioProcessor processor;
    processor.setImagesFolder (juce::File (MORVANE_ARTWORK_DIR));
    juce::Image window (juce::Image::ARGB, 960, 600, true);
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    for (auto _ : state)
    {
        state.PauseTiming();
        editor.reset();
        juce::ImageCache::releaseUnusedImages();
        setParameter (processor, "pageNum", 1.0f);
        editor.reset (processor.createEditor());
        editor->setSize (960, 600);
        {
            juce::Graphics g (window);
            editor->paint (g);
        }
        setParameter (processor, "pageNum", 2.0f);
        state.ResumeTiming();

        juce::Graphics g (window);
        editor->paint (g);
        benchmark::DoNotOptimize (window.getPixelAt (480, 450));
    }
    editor.reset();
}
BENCHMARK (BM_EditorPageFirstShown)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (20);

BENCHMARK (BM_EditorBackgroundRedrawn)
    ->ArgsProduct ({{800, 960, 1920}, {0, 1}})
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations (40);
} // namespace
