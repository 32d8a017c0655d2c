#pragma once

#include "editor/views/ScopeVisualizer.h"

class BassStackModule;

/** The Bass Stack's oscilloscope: its input and the one- and two-octave-down layers as up to
    three horizontal traces, the layers shown following the octave choice. The traces are rebuilt
    and repainted only when the mode or mix changed or a point moved by more than 0.001. */
class BassStackVisualizer : public ScopeVisualizer
{
public:
    static constexpr int numLayers = 3;

    BassStackVisualizer() = default;

    void setModule (const BassStackModule* moduleToShow) noexcept;
    /** The octave choice: 0 (-1), 1 (-2), 2 (-1 & -2). */
    void setLayerMode (int mode) noexcept;
    int getLayerMode() const noexcept { return layerMode.load (std::memory_order_relaxed); }

    bool refresh() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Layer 0 (the input) always; layer 1 (-1) in modes 0 and 2; layer 2 (-2) in modes 1 and 2. */
    static bool isLayerShown (int layer, int mode) noexcept;

    const scope_points::Points& getPoints (int layer) const noexcept { return currentPoints[(size_t) layer]; }
    const juce::Path& getTrace (int layer) const noexcept { return paths[(size_t) layer]; }

private:
    void readRings() noexcept;
    void rebuildPaths();
    static float baseline (int layer, juce::Rectangle<int> area) noexcept;

    const BassStackModule* module = nullptr;
    std::atomic<int> layerMode{0};

    std::array<scope_points::Points, numLayers> currentPoints{}, previousPoints{};
    int lastMode = -1;
    float lastMix = -1.0f;
    std::array<juce::Path, numLayers> paths;
    juce::Rectangle<int> plotArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BassStackVisualizer)
};
