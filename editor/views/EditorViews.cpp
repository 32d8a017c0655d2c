// The editor's meters and views: creation, scale, the shape views' modules, the timer's
// half-rate feed of levels and view values, and its every-tick animation.

#include "editor/PluginEditor.h"

#include "editor/views/BassStackVisualizer.h"
#include "editor/views/FxShapeVisualizer.h"
#include "editor/views/MainVisualizer.h"
#include "editor/views/ModulationVisualizers.h"
#include "editor/views/SubEngineVisualizer.h"
#include "editor/views/VUMeter.h"
#include "processor/PluginProcessor.h"

namespace
{
/** A parameter's value in its own units, 0 when there is no such parameter. */
float rawValue (const std::atomic<float>* value)
{
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}

float levelOf (const std::atomic<float>& level) { return level.load (std::memory_order_relaxed); }
} // namespace

/** Both input and both output meters, as visible children. */
void QLMorvaneBassBoosterAudioProcessorEditor::createMeters()
{
    for (size_t i = 0; i < inputMeters.size(); ++i)
    {
        inputMeters[i] = OwnedChild<VUMeter>::make();
        outputMeters[i] = OwnedChild<VUMeter>::make();
        addAndMakeVisible (*inputMeters[i]);
        addAndMakeVisible (*outputMeters[i]);
    }
}

/** Hands the drawing scale to the four meters. */
void QLMorvaneBassBoosterAudioProcessorEditor::setMeterScale (float scale)
{
    for (auto* meters : {&inputMeters, &outputMeters})
        for (auto& meter : *meters)
            if (meter != nullptr)
                meter->setScale (scale);
}

/** The spectrum view and the module views; ends by applying the page to them. */
void QLMorvaneBassBoosterAudioProcessorEditor::createVisualizers()
{
    auto& p = audioProcessor;

    auto& state = valueTreeState;
    bassStackOctValue = state.getRawParameterValue (ParameterIds::bassStackOct);
    bassStackMixValue = state.getRawParameterValue (ParameterIds::bassStackMix);
    subEngineMixValue = state.getRawParameterValue (ParameterIds::subEngineMix);
    wobblerMixValue = state.getRawParameterValue (ParameterIds::wobblerMix);
    rumblerMixValue = state.getRawParameterValue (ParameterIds::rumblerMix);
    shakerMixValue = state.getRawParameterValue (ParameterIds::shakerMix);

    mainVisualizer = OwnedChild<MainVisualizer>::make();
    mainVisualizer->setProcessor (&p);
    addAndMakeVisible (*mainVisualizer);

    bassStackVisualizer = OwnedChild<BassStackVisualizer>::make();
    bassStackVisualizer->setModule (&p.bassStack);
    bassStackVisualizer->setProcessor (&p);
    addAndMakeVisible (*bassStackVisualizer);

    subEngineVisualizer = OwnedChild<SubEngineVisualizer>::make();
    subEngineVisualizer->setModule (&p.subEngine);
    subEngineVisualizer->setProcessor (&p);
    addAndMakeVisible (*subEngineVisualizer);

    wobblerVisualizer = OwnedChild<WobblerVisualizer>::make();
    wobblerVisualizer->setModule (&p.wobbler);
    rumblerVisualizer = OwnedChild<RumblerVisualizer>::make();
    rumblerVisualizer->setModule (&p.rumbler);
    shakerVisualizer = OwnedChild<ShakerVisualizer>::make();
    shakerVisualizer->setModule (&p.shaker);
    for (LfoVisualizer* view : std::initializer_list<LfoVisualizer*>{wobblerVisualizer.get(), rumblerVisualizer.get(),
                                                                     shakerVisualizer.get()})
    {
        view->setProcessor (&p);
        addAndMakeVisible (view);
    }

    for (auto& view : fxShapeVisualizers)
    {
        view = OwnedChild<FxShapeVisualizer>::make (&p, &valueTreeState);
        addChildComponent (*view);
    }

    updateVisualizersForPage();
}

/** Shows a chain module (-1 none) in the shape view of a page slot, when it shows another. */
void QLMorvaneBassBoosterAudioProcessorEditor::showShapeModule (int slot, int fxModuleIndex)
{
    if (juce::isPositiveAndBelow (slot, (int) fxShapeVisualizers.size()))
        if (auto* view = fxShapeVisualizers[(size_t) slot].get())
            view->setModuleType (fxModuleIndex);
}

/** Half-rate timer work: levels into the meters, layer mode and mixes into the views. */
void QLMorvaneBassBoosterAudioProcessorEditor::updateLevelsAndViewValues()
{
    for (size_t i = 0; i < inputMeters.size(); ++i)
    {
        if (inputMeters[i] != nullptr)
            inputMeters[i]->setLevel (levelOf (audioProcessor.inputRms[i]));
        if (outputMeters[i] != nullptr)
            outputMeters[i]->setLevel (levelOf (audioProcessor.outputRms[i]));
    }

    if (bassStackVisualizer != nullptr)
    {
        bassStackVisualizer->setLayerMode ((int) rawValue (bassStackOctValue));
        bassStackVisualizer->setMix (rawValue (bassStackMixValue));
    }
    if (subEngineVisualizer != nullptr)
        subEngineVisualizer->setMix (rawValue (subEngineMixValue));
    if (wobblerVisualizer != nullptr)
        wobblerVisualizer->setMix (rawValue (wobblerMixValue));
    if (rumblerVisualizer != nullptr)
        rumblerVisualizer->setMix (rawValue (rumblerMixValue));
    if (shakerVisualizer != nullptr)
        shakerVisualizer->setMix (rawValue (shakerMixValue));
}

/** Every-tick work of the views that are visible: hidden ones cost nothing but the test. */
void QLMorvaneBassBoosterAudioProcessorEditor::animateVisibleViews()
{
    if (mainVisualizer != nullptr && mainVisualizer->isVisible() && mainVisualizer->getProcessor() != nullptr)
        mainVisualizer->timerCallback();

    // These two work on every second call, and only while showing on screen.
    if (bassStackVisualizer != nullptr && bassStackVisualizer->isVisible())
        bassStackVisualizer->timerCallback();
    if (subEngineVisualizer != nullptr && subEngineVisualizer->isVisible())
        subEngineVisualizer->timerCallback();

    for (LfoVisualizer* view : std::initializer_list<LfoVisualizer*>{wobblerVisualizer.get(), rumblerVisualizer.get(),
                                                                     shakerVisualizer.get()})
        if (view != nullptr && view->isVisible())
            view->refresh();

    for (auto& view : fxShapeVisualizers)
        if (view != nullptr && view->isVisible())
            view->tick();
}
