/*
 * Multiplies all channels by one sine-swept gain per sample; applyEffect() hands runTremolo() to
 * the frame, and the LFO runs on from block to block until reset().
 */
#include "dsp/modulation/RumblerModule.h"

void RumblerModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = (float) spec.sampleRate;
    monoSplit.prepare (spec, MonoSplit::defaultFrequency);
    frame.prepare (spec);
    reset();
}

void RumblerModule::reset() noexcept
{
    frame.reset();
    lfo.reset();
    lfo.publish (lfoPhase);
    monoSplit.reset();
}

void RumblerModule::applyEffect (juce::AudioBuffer<float>& buffer)
{
    frame.process (buffer, [this] (auto& b, int nch, int n) { runTremolo (b, nch, n); });
}

void RumblerModule::runTremolo (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    const float depthPercent = juce::jlimit (0.0f, 100.0f, depth.load());
    // Radians per sample, fixed for the block: 3 Hz at 44100 Hz gives about 0.000427.
    const double increment = (double) rate.load() * ModulationLfo::twoPi / (double) sampleRate;
    auto* const* channels = buffer.getArrayOfWritePointers();

    for (int i = 0; i < numSamples; ++i)
    {
        // Depth 50 at sine 0 gives (0 + 1) * 0.5 * 50 * 0.01 = 0.25.
        const float g = gainFor (lfo.sine(), depthPercent);

        for (int c = 0; c < numChannels; ++c)
            channels[c][i] *= g;

        lfo.advance (increment);
    }

    lfo.publish (lfoPhase);
}
