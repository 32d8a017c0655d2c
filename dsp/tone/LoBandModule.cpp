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

    const double A = std::pow (10.0, gainDb.load() / 40.0);
    const double w = juce::MathConstants<double>::twoPi * frequency.load() / sampleRate;
    const double alpha = std::sin (w) / (2.0 * q.load());
    const double e = 1.0 / (1.0 + alpha / A);

    for (auto& section : peak)
        section.setCoefficients ((1.0 + alpha * A) * e, -2.0 * std::cos (w) * e, (1.0 - alpha * A) * e,
                                 -2.0 * std::cos (w) * e, (1.0 - alpha / A) * e);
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
