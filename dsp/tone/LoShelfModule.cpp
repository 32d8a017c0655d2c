/*
 * Runs a low shelf on each channel, redesigning both sections from the stored gain and frequency
 * when the dirty flag is up.
 */
#include "dsp/tone/LoShelfModule.h"

void LoShelfModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    frame.prepare (spec);
    // A new sample rate needs a new design even when no parameter has changed, so the flag is
    // raised here and the next call cannot return early.
    coefficientsDirty.store (true);
    updateCoefficients();
    reset();
}

void LoShelfModule::reset() noexcept
{
    frame.reset();
    for (auto& section : shelf)
        section.clear();
}

void LoShelfModule::updateCoefficients() noexcept
{
    if (! coefficientsDirty.exchange (false))
        return;

    for (auto& section : shelf)
        section.designLowShelf (frequency.load(), sampleRate, gainDb.load());
}

void LoShelfModule::process (juce::AudioBuffer<float>& buffer) noexcept
{
    frame.process (buffer,
                   [this] (auto& b, int numChannels, int numSamples)
                   {
                       updateCoefficients();
                       processEachChannel (b, shelf, numChannels, numSamples);
                   });
}
