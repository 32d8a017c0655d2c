/*
 * Holds the mix and halves the timer rate for scope views, whose own refresh does the reading and
 * redrawing.
 */
#include "ScopeVisualizer.h"

#include "editor/views/ViewDrawing.h"
#include "processor/PluginProcessor.h"

ScopeVisualizer::~ScopeVisualizer() { stopTimer(); }

void ScopeVisualizer::setProcessor (const QLMorvaneBassBoosterAudioProcessor* processorToAsk) noexcept
{
    processor = processorToAsk;
}

void ScopeVisualizer::setMix (float percent) noexcept
{
    mix.store (juce::jlimit (0.0f, 1.0f, view_drawing::fractionFromPercent (percent)), std::memory_order_relaxed);
}

void ScopeVisualizer::timerCallback()
{
    // Calls 1, 3 and 5 stop here; calls 2, 4 and 6 go on.
    if (++callCounter < 2)
        return;
    callCounter = 0;

    if (! isVisible() || ! isShowing())
        return;

    refresh();
}

int ScopeVisualizer::oversamplingFactor() const noexcept
{
    // Without a processor, 1 means one sample per point.
    return processor != nullptr ? processor->getOversamplingFactor() : 1;
}
