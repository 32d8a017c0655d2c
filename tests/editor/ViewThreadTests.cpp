// The views read what the audio thread publishes while it plays: levels, spectra, scope rings,
// LFO phases, gain reduction and the clip amount, each through its own atomic; and the
// oversampling factor while a host prepares on a thread of its own. Meant for ThreadSanitizer.

#include "../TestHelpers.h"
#include "editor/views/BassStackVisualizer.h"
#include "editor/views/FxShapeVisualizer.h"
#include "editor/views/MainVisualizer.h"
#include "editor/views/ModulationVisualizers.h"
#include "editor/views/SubEngineVisualizer.h"
#include "editor/views/VUMeter.h"

#include <thread>

using namespace testing_helpers;

namespace
{
// This thread plays the part of the message thread: it alone touches the views and calls their
// timer functions by hand, while the second thread only runs the processor. What the two share is
// what the processor publishes.
TEST (ViewThreads, ViewsReadWhileTheAudioThreadPlays)
{
    auto processor = makePreparedProcessor (48000.0, 256);
    // Parameters are set before the audio thread starts, so the loop below races only with what
    // the processing itself writes.
    for (const char* id : {"bassStackMix", "subEngineMix", "wobblerMix", "rumblerMix", "shakerMix", "phasedMix",
                           "fetCompMix", "optoCompMix", "limitMix"})
        setParameter (*processor, id, 100.0f);
    setParameter (*processor, "limitCeiling", -12.0f);

    // The views are given raw pointers into the processor. Being declared after it, they are
    // destroyed before it.
    MainVisualizer spectrum;
    spectrum.setProcessor (processor.get());
    BassStackVisualizer bass;
    bass.setModule (&processor->bassStack);
    bass.setProcessor (processor.get());
    bass.setMix (100.0f);
    SubEngineVisualizer sub;
    sub.setModule (&processor->subEngine);
    sub.setProcessor (processor.get());
    sub.setMix (100.0f);
    WobblerVisualizer wobbler;
    wobbler.setModule (&processor->wobbler);
    wobbler.setMix (100.0f);
    std::array<std::unique_ptr<FxShapeVisualizer>, 4> shapes;
    // Paired by index with the shapes above, so both arrays need the same length.
    const int shapeModules[] = {4, 18, 19, 20};
    for (size_t i = 0; i < shapes.size(); ++i)
    {
        shapes[i] = std::make_unique<FxShapeVisualizer> (processor.get(), &processor->parameters);
        shapes[i]->setModuleType (shapeModules[i]);
    }
    VUMeter meter;
    for (auto* view : std::initializer_list<juce::Component*>{&spectrum, &bass, &sub, &wobbler, shapes[0].get(),
                                                              shapes[1].get(), shapes[2].get(), shapes[3].get()})
        view->setBounds (0, 0, 54, 54);

    // Built before the thread starts and never changed afterwards, so the audio thread can read it
    // without a lock.
    const auto music = bufferFrom (bassNoteBump (48000.0, 48000, 0.9f), 2);
    std::atomic<bool> done{false};
    std::thread audio (
        [&]
        {
            processInBlocks (*processor, music, 256);
            // Set only after the last block, which makes the polling loop last as long as the
            // playing does.
            done.store (true);
        });

    float loudestInput = 0.0f;
    // How often this runs depends on the scheduler, and it may not run at all. That is why the
    // expectations come after the join.
    while (! done.load())
    {
        spectrum.timerCallback();
        bass.refresh();
        sub.refresh();
        wobbler.refresh();
        for (auto& shape : shapes)
            shape->tick();
        // Relaxed is enough here: the level stands alone and no other data is read on the strength
        // of it.
        meter.setLevel (processor->inputRms[0].load (std::memory_order_relaxed));
        meter.timerCallback();

        loudestInput = juce::jmax (loudestInput, meter.getPeak());
        std::this_thread::yield();
    }
    // From here on everything the audio thread wrote is visible, and nothing changes any more.
    audio.join();

    // The reads saw the sound: run once more after the last block to be independent of timing.
    spectrum.timerCallback();
    bass.refresh();
    meter.setLevel (processor->inputRms[0].load());
    EXPECT_GT (*std::max_element (spectrum.getInputPeaks().begin(), spectrum.getInputPeaks().end()), 20.0f);
    EXPECT_GT (juce::jmax (loudestInput, meter.getPeak()), 0.0f);
    const auto& points = bass.getPoints (0);
    EXPECT_TRUE (std::any_of (points.begin(), points.end(), [] (float p) { return p != 0.0f; }));
}

// Each prepare may change the factor while this thread reads it and refreshes a view that depends
// on the processor.
TEST (ViewThreads, OversamplingFactorReadWhileTheHostPrepares)
{
    auto processor = makePreparedProcessor (48000.0, 256);
    BassStackVisualizer bass;
    bass.setModule (&processor->bassStack);
    bass.setProcessor (processor.get());
    bass.setBounds (0, 0, 54, 54);

    std::atomic<bool> done{false};
    std::thread host (
        [&]
        {
            // The choice goes 0, 1, 0, 1, so the factor keeps changing under the reader and the
            // last round leaves the one that the final check expects, 2.
            for (int round = 0; round < 4; ++round)
            {
                setParameter (*processor, "oversample", (float) (round % 2));
                processor->prepareToPlay (48000.0, 256);
            }
            done.store (true);
        });

    while (! done.load())
    {
        // Read once into a local, so both comparisons and the failure message speak of the same
        // value.
        const int factor = processor->getOversamplingFactor();
        ASSERT_TRUE (factor == 1 || factor == 2) << factor;
        bass.refresh();
        std::this_thread::yield();
    }
    host.join();
    EXPECT_EQ (processor->getOversamplingFactor(), 2);
}
} // namespace
