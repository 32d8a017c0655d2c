/*
 * Pans channel 0 across two channels, or modulates the level of a single one; setRate() and
 * prepare() both refresh the phase step that runPan() loads once per block.
 */
#include "dsp/modulation/ShakerModule.h"

void ShakerModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    // A rate of zero or below keeps the last one, as the phase step divides by it.
    if (spec.sampleRate > 0.0)
        sampleRate.store ((float) spec.sampleRate);

    // The step follows the new rate even before the processor sends the parameters again.
    updatePhaseIncrement();
    monoSplit.prepare (spec, MonoSplit::defaultFrequency);
    frame.prepare (spec);
    reset();
}

void ShakerModule::reset() noexcept
{
    frame.reset();
    lfo.reset();
    lfo.publish (lfoPhase);
    monoSplit.reset();
}

void ShakerModule::applyEffect (juce::AudioBuffer<float>& buffer)
{
    frame.process (buffer, [this] (auto& b, int nch, int n) { runPan (b, nch, n); });
}

void ShakerModule::runPan (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    const float depthPercent = juce::jlimit (0.0f, 100.0f, depth.load());
    const double increment = phaseIncrement.load();
    auto* ch0 = buffer.getWritePointer (0);

    if (numChannels == 1)
    {
        // Sine plus one spans 0 to 2, hence the half: depth 50 gives a = 0.25 and gains from 1
        // down to 0.5.
        const float a = depthPercent * 0.01f * 0.5f;

        for (int i = 0; i < numSamples; ++i)
        {
            ch0[i] *= 1.0f - (lfo.sine() + 1.0f) * a;
            lfo.advance (increment);
        }
    }
    else
    {
        auto* ch1 = buffer.getWritePointer (1);

        for (int i = 0; i < numSamples; ++i)
        {
            const float p = panAngleFor (lfo.sine(), depthPercent);
            // Held because the next line overwrites channel 0 while both outputs need it; channel
            // 1's own input is discarded.
            const float x = ch0[i];
            ch0[i] = juce::dsp::FastMathApproximations::cos (p) * x;
            ch1[i] = juce::dsp::FastMathApproximations::sin (p) * x;
            lfo.advance (increment);
        }
    }

    lfo.publish (lfoPhase);
}
