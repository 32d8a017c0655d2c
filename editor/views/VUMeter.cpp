/*
 * Turns a linear level into a column of lit segments with a held peak above them. setLevel()
 * stores the level and raises the peak; the timer callback ages the peak and requests a repaint
 * when the segment picture changes. paint() works the segments out again from the stored values
 * through the same two helpers, so both agree on the mapping. Level, peak and hold count are
 * relaxed atomics, each read and written on its own with no ordering between them.
 */
#include "VUMeter.h"

#include <cmath>

VUMeter::VUMeter()
{
    setInterceptsMouseClicks (false, false);
    startTimer (timerIntervalMs);
}

VUMeter::~VUMeter() { stopTimer(); }

void VUMeter::setLevel (float linearLevel) noexcept
{
    // NaN, infinity and negative input become silence, which keeps a bad value from sticking in
    // the peak.
    const float value = std::isfinite (linearLevel) ? juce::jmax (0.0f, linearLevel) : 0.0f;
    level.store (value, std::memory_order_relaxed);
    // Strictly greater: a level equal to the peak does not restart the hold.
    if (peak.load (std::memory_order_relaxed) < value)
    {
        peak.store (value, std::memory_order_relaxed);
        holdTicks.store (peakHoldTicks, std::memory_order_relaxed);
    }
}

void VUMeter::setScale (float newScale)
{
    scale = newScale;
    repaint();
}

void VUMeter::setVisible (bool shouldBeVisible)
{
    juce::Component::setVisible (shouldBeVisible);
    if (shouldBeVisible)
        startTimer (timerIntervalMs);
    else
        stopTimer();
}

void VUMeter::resized() { repaint(); }

void VUMeter::timerCallback()
{
    const int ticks = holdTicks.load (std::memory_order_relaxed);
    // After 30 held ticks, about one second, the peak shrinks: from 1.0 over a level of 0.2 it
    // goes 0.95, 0.9025 and so on, stopping at the level.
    if (ticks < 1)
        peak.store (juce::jmax (level.load (std::memory_order_relaxed), peak.load (std::memory_order_relaxed) * 0.95f),
                    std::memory_order_relaxed);
    else
        holdTicks.store (ticks - 1, std::memory_order_relaxed);

    // The picture is the lit count and the marker: nothing else is worth a repaint.
    const int lit = levelToSegments (getLevel());
    const int marker = markerSegment (lit, getPeak());
    // The shown values start at -1 and -2, which the helpers cannot return as this pair, so the
    // first tick repaints.
    if (lit != shownLit || marker != shownMarker)
    {
        shownLit = lit;
        shownMarker = marker;
        repaint();
    }
}

int VUMeter::levelToSegments (float linearLevel) noexcept
{
    // Zero, negative and NaN levels take the -100 dB floor, avoiding log10 of zero.
    float d = linearLevel > 0.0f ? juce::jmax (-100.0f, 20.0f * std::log10 (linearLevel)) : -100.0f;
    if (std::isnan (d))
        d = -100.0f;
    // The offset lifts a full-scale sine's RMS, -3.01 dB, just past 0 so that it lights the full
    // column.
    d += 3.27f;
    if (d <= -60.0f)
        return 0;
    if (d >= 0.0f)
        return numSegments;
    // Rounds to the nearest segment, about 2.86 dB apiece: level 0.1 is -20 + 3.27 = -16.73 dB,
    // then 43.27 / 60 * 21 = 15.1, so 15 segments.
    return (int) std::floor ((d + 60.0f) / 60.0f * (float) numSegments + 0.5f);
}

int VUMeter::markerSegment (int lit, float peakLevel) noexcept
{
    // A count used as a zero-based index names the segment just above the peak's own: a peak of 15
    // segments marks index 15. The clamp keeps a full peak on index 20, which a fully lit column
    // already covers, giving -1.
    const int segment = juce::jlimit (0, numSegments - 1, levelToSegments (peakLevel));
    return segment >= lit ? segment : -1;
}

void VUMeter::paint (juce::Graphics& g)
{
    const float height = (float) getHeight();
    const float segmentWidth = 10.15f * scale;
    const float segmentHeight = 5.95f * scale;
    // Reduces to height / 21, so the scale changes the segment size but not the spacing: a height
    // of 210 gives a pitch of 10.
    const float step = (height - (float) numSegments * segmentHeight) / (float) numSegments + segmentHeight;

    const int lit = levelToSegments (getLevel());
    const int marker = markerSegment (lit, getPeak());

    for (int i = 0; i < numSegments; ++i)
    {
        const bool on = i < lit || i == marker;
        const bool top = i == numSegments - 1;
        const juce::uint32 rgb = on ? (top ? 0xff0021u : 0xffffffu) : 0x000000u;
        // Opacity rises from 0.05 at the bottom to 0.95 at index 18; the top two are opaque. Unlit
        // segments are black with the same opacity.
        const float alpha = i >= numSegments - 2 ? 1.0f : juce::jlimit (0.0f, 1.0f, 1.0f - (float) (19 - i) * 0.05f);
        const auto alphaByte = (juce::uint32) juce::roundToInt (alpha * 255.0f);

        g.setColour (juce::Colour ((alphaByte << 24) | rgb));
        // Index 0 is the lowest segment, since y grows downward.
        g.fillRect (0.0f, height - (float) (i + 1) * step, segmentWidth, segmentHeight);
    }
}
