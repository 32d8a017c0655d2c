#include "dsp/tone/LoBandModule.h"

void LoBandModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    frame.prepare (spec);
    coefficientsDirty.store (true);
    updateCoefficients();
    reset();
}

void LoBandModule::reset() noexcept
{
    frame.reset();
    for (auto& section : peak)
        section.clear();
}

void LoBandModule::updateCoefficients() noexcept
{
    if (! coefficientsDirty.exchange (false))
        return;

    // The peak is its analog prototype's bilinear transform, (s^2 + (A / Q) s + 1) /
    // (s^2 + s / (A Q) + 1) prewarped at the frequency, run as a state-variable section so
    // that a new design leaves its state as it was: direct-form coefficients swapped at once
    // would meet state the old ones made.
    const double A = std::pow (10.0, gainDb.load() / 40.0);
    const double g = std::tan (juce::MathConstants<double>::pi * frequency.load() / sampleRate);
    const double k = 1.0 / (q.load() * A);

    for (auto& section : peak)
    {
        section.setTuning (g, k);
        section.setMix (1.0, k * (A * A - 1.0), 0.0);
    }
}

void LoBandModule::process (juce::AudioBuffer<float>& buffer) noexcept
{
    frame.process (buffer,
                   [this] (auto& b, int numChannels, int numSamples)
                   {
                       updateCoefficients();
                       processEachChannel (b, peak, numChannels, numSamples);
                   });
}
