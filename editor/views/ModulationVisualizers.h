#pragma once

#include "dsp/modulation/RumblerModule.h"
#include "dsp/modulation/ShakerModule.h"
#include "dsp/modulation/WobblerModule.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

class QLMorvaneBassBoosterAudioProcessor;

/** A small line drawing that moves with a modulation module's LFO, faded by the module's mix.

    The editor's timer calls refresh on every tick while the view is visible: it copies the
    module's LFO phase and repaints when the drawing changed. Below a mix of 0.005 the drawing
    freezes. Nothing is drawn without a module. Its own timer is never started. */
class LfoVisualizer : public juce::Component, public juce::Timer
{
public:
    ~LfoVisualizer() override;

    void setProcessor (const QLMorvaneBassBoosterAudioProcessor* processorToKeep) noexcept;
    /** The mix in percent. */
    void setMix (float percent) noexcept;
    /** The LFO phase in radians. */
    void setPhase (float radians) noexcept;

    float getMix() const noexcept { return mix.load (std::memory_order_relaxed); }
    float getPhase() const noexcept { return phase.load (std::memory_order_relaxed); }
    bool hasModule() const noexcept { return phaseSource != nullptr; }
    const QLMorvaneBassBoosterAudioProcessor* getProcessor() const noexcept { return processor; }

    void timerCallback() override;

    /** Copies the module's phase (when there is a module); repaints when the drawing changed.
        Returns true when it asked for a repaint. */
    bool refresh();

    void paint (juce::Graphics&) override;
    void resized() override {}

    /** The drawing at the current size, mix and phase (empty without a module). */
    juce::Path createShape() const;

    static constexpr float frozenBelowMix = 0.005f;

protected:
    LfoVisualizer() = default;
    void setPhaseSource (const std::atomic<float>* source) noexcept { phaseSource = source; }

    /** Adds the drawing for a plot of W x H pixels centred on (cx, cy). */
    virtual void addShape (juce::Path& path, float plotWidth, float plotHeight, float cx, float cy, float phaseRadians,
                           bool frozen) const = 0;

private:
    /** Clears the path and draws the shape into it. */
    void buildShape (juce::Path&) const;

    const std::atomic<float>* phaseSource = nullptr;
    const QLMorvaneBassBoosterAudioProcessor* processor = nullptr;
    std::atomic<float> mix{0.0f};
    std::atomic<float> phase{0.0f};

    // What the last repaint showed: the opacity and, unless frozen, the phase.
    int shownAlpha = -1;
    float shownPhase = 0.0f;
    bool shownFrozen = false, shownModule = false;

    // Drawn into again on every paint, so its storage is kept.
    juce::Path paintedShape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoVisualizer)
};

/** An LFO view over one module type: the module publishes its phase as `lfoPhase`. */
template <typename Module>
class ModuleLfoVisualizer : public LfoVisualizer
{
public:
    void setModule (const Module* moduleToShow) noexcept
    {
        module = moduleToShow;
        setPhaseSource (module != nullptr ? &module->lfoPhase : nullptr);
    }
    const Module* getModule() const noexcept { return module; }

private:
    const Module* module = nullptr;
};

/** A chevron whose apex rises and falls with the Wobbler's LFO. */
class WobblerVisualizer : public ModuleLfoVisualizer<WobblerModule>
{
protected:
    void addShape (juce::Path&, float, float, float, float, float, bool) const override;
};

/** A dome that grows and shrinks with the Rumbler's LFO. */
class RumblerVisualizer : public ModuleLfoVisualizer<RumblerModule>
{
protected:
    void addShape (juce::Path&, float, float, float, float, float, bool) const override;
};

/** A triangle whose middle corner swings left and right with the Shaker's LFO. */
class ShakerVisualizer : public ModuleLfoVisualizer<ShakerModule>
{
protected:
    void addShape (juce::Path&, float, float, float, float, float, bool) const override;
};
