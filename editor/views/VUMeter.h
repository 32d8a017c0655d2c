#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

/** A vertical 21-segment level meter with a peak marker.

    The editor's timer feeds it a linear RMS level; the meter's own 33 ms timer holds the peak for
    30 ticks, lets it fall by 5 % per tick toward the level, and repaints when the lit segments or
    the marker changed. The timer runs only while the meter is visible. It takes no mouse clicks.
*/
class VUMeter : public juce::Component, public juce::Timer
{
public:
    static constexpr int numSegments = 21;
    static constexpr int peakHoldTicks = 30;
    static constexpr int timerIntervalMs = 33;

    VUMeter();
    ~VUMeter() override;

    /** The latest linear level; a higher one becomes the held peak. */
    void setLevel (float linearLevel) noexcept;
    /** Drawing scale: the editor's width / 960. */
    void setScale (float newScale);

    void setVisible (bool shouldBeVisible) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    /** Segments lit by a linear level, 0 to 21: 0 dBFS RMS and a full-scale sine light them all. */
    static int levelToSegments (float linearLevel) noexcept;

    float getLevel() const noexcept { return level.load (std::memory_order_relaxed); }
    float getPeak() const noexcept { return peak.load (std::memory_order_relaxed); }
    int getHoldTicks() const noexcept { return holdTicks.load (std::memory_order_relaxed); }
    float getScale() const noexcept { return scale; }

private:
    /** The segment drawn as the peak marker, or -1 when the peak lies inside the lit range. */
    static int markerSegment (int lit, float peakLevel) noexcept;

    std::atomic<float> level{0.0f};
    std::atomic<float> peak{0.0f};
    std::atomic<int> holdTicks{0};
    float scale = 1.0f;

    // What the last repaint showed.
    int shownLit = -1, shownMarker = -2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VUMeter)
};
