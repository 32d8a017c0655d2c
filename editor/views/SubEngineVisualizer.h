#pragma once

#include "editor/views/ScopeVisualizer.h"

class SubEngineModule;

/** The Sub Engine's output as a ring whose radius swells with the signal: the newest 32 points
    run down both halves from the bottom to the top. Repainted only when the mix changed or a
    point moved by more than 0.001. */
class SubEngineVisualizer : public ScopeVisualizer
{
public:
    SubEngineVisualizer() = default;

    void setModule (const SubEngineModule* moduleToShow) noexcept;

    bool refresh() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    const scope_points::Points& getPoints() const noexcept { return currentPoints; }
    const juce::Path& getLeftHalf() const noexcept { return leftHalf; }
    const juce::Path& getRightHalf() const noexcept { return rightHalf; }
    juce::Point<float> getCentre() const noexcept { return {cx, cy}; }
    float getBaseRadius() const noexcept { return baseRadius; }

private:
    void rebuildPaths();
    juce::Point<float> ringPoint (float value, float angle) const noexcept;

    const SubEngineModule* module = nullptr;

    scope_points::Points currentPoints{}, previousPoints{};
    float lastMix = -1.0f;
    juce::Path leftHalf, rightHalf;
    float cx = 0.0f, cy = 0.0f, baseRadius = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubEngineVisualizer)
};
