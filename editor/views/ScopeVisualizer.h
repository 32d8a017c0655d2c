#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <cmath>

class QLMorvaneBassBoosterAudioProcessor;

/** The newest stretch of a generator's scope ring reduced to the 64 points a view draws.

    The ring holds samples at the oversampled rate, so each point is the mean of `factor` samples:
    the views show the same span of time at every oversampling factor. The copy goes through the
    module's own accessor, which wraps the ring's indices. A sample that is not a number gives a
    point of 0, which the views draw on their baseline, and keeps the change test working. */
namespace scope_points
{
constexpr int numPoints = 64;
constexpr int ringSize = 4096;

using Points = std::array<float, numPoints>;

template <typename CopyLatest>
void read (CopyLatest&& copyLatest, int factor, std::array<float, ringSize>& scratch, Points& points) noexcept
{
    const int f = juce::jlimit (1, ringSize / numPoints, factor);
    copyLatest (scratch.data(), numPoints * f);

    for (int j = 0; j < numPoints; ++j)
    {
        float sum = 0.0f;
        for (int i = 0; i < f; ++i)
            sum += scratch[(size_t) (j * f + i)];
        const float mean = sum / (float) f;
        points[(size_t) j] = std::isfinite (mean) ? mean : 0.0f;
    }
}

/** True when some point moved by more than the threshold since the last redraw. */
inline bool moved (const Points& current, const Points& previous, float threshold = 0.001f) noexcept
{
    for (size_t i = 0; i < current.size(); ++i)
        if (std::abs (current[i] - previous[i]) > threshold)
            return true;
    return false;
}
} // namespace scope_points

/** What the Bass Stack and Sub Engine views share: the processor that says at which factor the
    rings run, the mix, and a refresh on every second call of the editor's timer, only while the
    view is showing. Their own timer is never started. */
class ScopeVisualizer : public juce::Component, public juce::Timer
{
public:
    ~ScopeVisualizer() override;

    void setProcessor (const QLMorvaneBassBoosterAudioProcessor* processorToAsk) noexcept;
    /** The mix in percent. */
    void setMix (float percent) noexcept;
    float getMix() const noexcept { return mix.load (std::memory_order_relaxed); }

    /** Half the editor's rate; the count runs on whether or not the view then draws. */
    void timerCallback() final;

    /** One refresh: reads the rings and redraws when something visibly changed. Returns true when
        it asked for a repaint. */
    virtual bool refresh() = 0;

protected:
    ScopeVisualizer() = default;

    /** The factor the processor really prepared: at high rates it is below the one asked for. */
    int oversamplingFactor() const noexcept;

    const QLMorvaneBassBoosterAudioProcessor* processor = nullptr;
    bool dirty = true;
    std::array<float, scope_points::ringSize> scratch{};

private:
    std::atomic<float> mix{0.0f};
    int callCounter = 0;

    JUCE_DECLARE_NON_COPYABLE (ScopeVisualizer)
};
