#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

class QLMorvaneBassBoosterAudioProcessor;

/** The small line drawing in a module slot of pages 2 to 7: a figure that stands for the module
    shown (a transfer curve, a filter response, a tape reel, a meter needle), shaped by the
    module's parameters, faded by its mix and gently animated.

    The editor's timer calls tick on every tick while the view is visible; tick advances the
    animation and the smoothed level and gain reduction, and repaints only when the figure
    changed. Below a mix of 0.5 % every figure takes its idle form. It takes no mouse clicks. */
class FxShapeVisualizer : public juce::Component
{
public:
    static constexpr int firstModule = 3;
    static constexpr int lastModule = 20;
    static constexpr int numModules = lastModule - firstModule + 1;

    FxShapeVisualizer (const QLMorvaneBassBoosterAudioProcessor* processorToRead,
                       juce::AudioProcessorValueTreeState* parameterState);
    ~FxShapeVisualizer() override;

    /** The fxModuleIndex to show; only 3 to 20 draw anything. */
    void setModuleType (int fxModuleIndex);
    int getModuleType() const noexcept { return moduleIndex; }

    /** One animation step. Returns true when it asked for a repaint. */
    bool tick();

    /** A parameter's value in its own units, 0 when the parameter state does not know it. */
    float getParameterValue (const juce::String& parameterId) const;

    /** The mix parameter of each module shown, indexed by fxModuleIndex - 3. */
    static const std::array<const juce::String*, numModules>& getMixParameterIds();

    static void strokeCurve (juce::Graphics&, const juce::Path&, float thickness);

    void paint (juce::Graphics&) override;

    /** The figure at the current size and values (empty outside modules 3 to 20). */
    juce::Path createFigure() const;
    /** The mix as a fraction, 0 to 1. */
    float getMixFraction() const noexcept;

    float getAnimationPhase() const noexcept { return animationPhase; }
    float getLevel() const noexcept { return level; }
    float getGainReduction() const noexcept { return gainReduction; }
    float getReductionPeak() const noexcept { return reductionPeak; }

    static constexpr float activeFromMix = 0.005f;

private:
    static constexpr int maxControls = 3;

    /** Clears the path and draws the figure into it. */
    void buildFigure (juce::Path&) const;
    void addFigure (juce::Path&, float m, bool active) const;
    float control (int slot) const noexcept;

    const QLMorvaneBassBoosterAudioProcessor* processor = nullptr;
    juce::AudioProcessorValueTreeState* parameters = nullptr;
    int moduleIndex = -1;
    float animationPhase = 0.0f;
    float level = 0.0f;
    float gainReduction = 0.0f;
    float reductionPeak = 0.0f;

    // The shown module's mix and controls, looked up once per module change.
    const std::atomic<float>* mixValue = nullptr;
    std::array<const std::atomic<float>*, maxControls> controlValues{};

    // The figure of the last repaint, and a second path to build the next one in.
    juce::Path shownFigure, nextFigure, paintedFigure;
    juce::uint8 shownAlpha = 0;
    bool shownValid = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxShapeVisualizer)
};
