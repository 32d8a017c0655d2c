/*
 * Delays the input by a time that follows a sine LFO, which bends the pitch up and down. prepare()
 * sizes the ring and must come first, since runVibrato() leaves the buffer untouched without one.
 * applyEffect() passes runVibrato() to the frame as a callback; the ring, write position and LFO
 * carry over between calls, so the sweep runs on across blocks until reset().
 */
#include "dsp/modulation/WobblerModule.h"

void WobblerModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = (float) spec.sampleRate;

    // One second plus one block: far more than the 15 ms maximum delay needs at any rate.
    delayLength = (int) spec.maximumBlockSize + (int) sampleRate;
    delayBuffer.setSize (juce::jmax (1, (int) spec.numChannels), delayLength, false, true, false);

    monoSplit.prepare (spec, MonoSplit::defaultFrequency);
    frame.prepare (spec);
    reset();
}

void WobblerModule::reset() noexcept
{
    frame.reset();
    delayBuffer.clear();
    delayWritePosition = 0;
    lfo.reset();
    lfo.publish (lfoPhase);
    monoSplit.reset();
}

void WobblerModule::applyEffect (juce::AudioBuffer<float>& buffer)
{
    frame.process (buffer, [this] (auto& b, int nch, int n) { runVibrato (b, nch, n); });
}

void WobblerModule::runVibrato (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    const int channels = juce::jmin (numChannels, delayBuffer.getNumChannels(), 2);

    // Not prepared: nothing to delay with.
    if (delayLength < 4 || channels == 0)
        return;

    const float depthPercent = juce::jlimit (0.0f, 100.0f, depth.load());
    const double increment = (double) rate.load() * ModulationLfo::twoPi / (double) sampleRate;
    // Keeps the four read points inside the ring: at this delay the oldest lands on the slot just
    // after the write position.
    const float maxDelay = (float) (delayLength - 2);

    float* io[2] = {buffer.getWritePointer (0), channels > 1 ? buffer.getWritePointer (1) : nullptr};
    float* ring[2] = {delayBuffer.getWritePointer (0), channels > 1 ? delayBuffer.getWritePointer (1) : nullptr};

    // One correction by the length is enough, because the delay stays below it and the neighbours
    // lie at most two slots from k.
    const auto wrap = [this] (int index) noexcept
    { return index < 0 ? index + delayLength : (index >= delayLength ? index - delayLength : index); };

    for (int i = 0; i < numSamples; ++i)
    {
        const float d = juce::jlimit (1.0f, maxDelay, delayInSamples (sampleRate, lfo.sine(), depthPercent));

        // Read position r = write - d, split into whole and fractional parts without forming
        // write - d in float, which would lose resolution far into the ring.
        const int whole = (int) d;
        const float frac = d - (float) whole;
        // k is the older neighbour, so a fractional delay steps back one more and f counts forward
        // from there: for 661.5 samples, k lies 662 behind the write position and f is 0.5.
        const int k = wrap (frac > 0.0f ? delayWritePosition - whole - 1 : delayWritePosition - whole);
        const float f = frac > 0.0f ? 1.0f - frac : 0.0f;
        const int km1 = wrap (k - 1), kp1 = wrap (k + 1), kp2 = wrap (k + 2);

        for (int c = 0; c < channels; ++c)
        {
            const float a = ring[c][km1], b = ring[c][k], cc = ring[c][kp1], e = ring[c][kp2];
            const float y = (((0.5f * (e - a) + 1.5f * (b - cc)) * f + (a - 2.5f * b + 2.0f * cc - 0.5f * e)) * f +
                             0.5f * (cc - a)) *
                                f +
                            b;
            // Stored before the output overwrites it, as input and output share one buffer.
            ring[c][delayWritePosition] = io[c][i];
            io[c][i] = y;
        }

        lfo.advance (increment);
        delayWritePosition = delayWritePosition + 1 < delayLength ? delayWritePosition + 1 : 0;
    }

    lfo.publish (lfoPhase);
}
