#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

// What every benchmark feeds its subject: a few seconds of a synthetic bass line with drums and
// noise, generated once from a fixed seed and never repeated within its length, so bursts,
// envelopes and detectors meet what a bass bus carries rather than one block played again.
// Header-only on JUCE's audio basics, so the product benchmark and the plug-in host benchmark,
// which link different JUCE builds, share it.
namespace bench_signal
{
constexpr double defaultSeconds = 6.0;

/** Stereo bass line at 126 bpm: sixteenth notes of a saw-like tone with a filter envelope and
    per-note velocity and detune, a kick on every beat, a snare on two and four, hi-hats on the
    eighths, and a faint independent noise floor per channel. Peaks stay just under full scale. */
inline juce::AudioBuffer<float> makeBassLine (double sampleRate, double seconds = defaultSeconds)
{
    const int length = (int) std::lround (sampleRate * seconds);
    juce::AudioBuffer<float> signal (2, length);
    signal.clear();

    juce::Random random (2024);
    const double twoPi = juce::MathConstants<double>::twoPi;
    const double beat = 60.0 / 126.0;
    const double sixteenth = beat / 4.0;
    // E1, G1, A1, B1, D2, E2 in a riff that random choices vary.
    const double notes[] = {41.2, 49.0, 55.0, 61.7, 73.4, 82.4};

    // Bass: a new note every sixteenth, some rests, legato glides between notes.
    double phase = 0.0, frequency = notes[0], target = notes[0], lowpass = 0.0;
    double envelope = 0.0, velocity = 0.0, filterEnvelope = 0.0;
    int nextNote = 0;
    for (int i = 0; i < length; ++i)
    {
        if (i >= nextNote)
        {
            const bool rest = random.nextInt (8) == 0;
            target = notes[random.nextInt ((int) std::size (notes))] * (1.0 + 0.004 * (random.nextDouble() - 0.5));
            velocity = rest ? 0.0 : 0.3 + 0.2 * random.nextDouble();
            filterEnvelope = 1.0;
            nextNote += (int) std::lround (sixteenth * sampleRate * (1 + random.nextInt (2)));
        }
        frequency += (target - frequency) * 0.002;
        envelope += (velocity - envelope) * 0.003;
        filterEnvelope *= 0.9995;

        phase += frequency / sampleRate;
        phase -= std::floor (phase);
        const double saw = 2.0 * phase - 1.0;
        const double cutoff = 120.0 + 1800.0 * filterEnvelope;
        lowpass += (saw - lowpass) * (1.0 - std::exp (-twoPi * cutoff / sampleRate));
        const auto bass = (float) (envelope * lowpass);
        signal.addSample (0, i, bass);
        signal.addSample (1, i, bass);
    }

    // Drums, hit by hit; each hit's level varies a little.
    const int beatLength = (int) std::lround (beat * sampleRate);
    for (int start = 0; start < length; start += beatLength / 2)
    {
        const int beatIndex = start / beatLength;
        const bool onBeat = (start % beatLength) < beatLength / 4;
        const float level = 0.85f + 0.15f * random.nextFloat();

        if (onBeat)
        {
            // Kick: a sine swept from 130 Hz down to 45 Hz with a fast decay.
            double kickPhase = 0.0;
            for (int k = 0; k < (int) (0.35 * sampleRate) && start + k < length; ++k)
            {
                const double t = k / sampleRate;
                kickPhase += twoPi * (45.0 + 85.0 * std::exp (-t * 30.0)) / sampleRate;
                const auto x = (float) (0.4 * level * std::exp (-t * 9.0) * std::sin (kickPhase));
                signal.addSample (0, start + k, x);
                signal.addSample (1, start + k, x);
            }
        }

        if (onBeat && beatIndex % 2 == 1)
        {
            // Snare: a noise burst over a 185 Hz body, slightly wider on the right.
            for (int k = 0; k < (int) (0.2 * sampleRate) && start + k < length; ++k)
            {
                const double t = k / sampleRate;
                const double decay = std::exp (-t * 22.0);
                const double body = 0.12 * std::sin (twoPi * 185.0 * t) * std::exp (-t * 30.0);
                signal.addSample (0, start + k, (float) (level * (0.18 * decay * (random.nextFloat() - 0.5) + body)));
                signal.addSample (1, start + k, (float) (level * (0.22 * decay * (random.nextFloat() - 0.5) + body)));
            }
        }

        // Hi-hat on every eighth: differenced noise, short, panned a little left.
        float previous = 0.0f;
        for (int k = 0; k < (int) (0.05 * sampleRate) && start + k < length; ++k)
        {
            const float white = random.nextFloat() - 0.5f;
            const auto x = (float) (0.08 * level * std::exp (-k / sampleRate * 80.0)) * (white - previous);
            previous = white;
            signal.addSample (0, start + k, x);
            signal.addSample (1, start + k, 0.7f * x);
        }
    }

    // The noise floor, independent per channel.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
            signal.addSample (c, i, 0.004f * (random.nextFloat() - 0.5f));

    return signal;
}

/** Hands out consecutive blocks of a signal, starting over at its end. */
class BlockSource
{
public:
    explicit BlockSource (const juce::AudioBuffer<float>& s) : signal (s) {}

    /** Fills the first n samples of every channel of destination (channels beyond the signal's
        take its last channel). */
    void next (juce::AudioBuffer<float>& destination, int n)
    {
        if (position + n > signal.getNumSamples())
            position = 0;
        for (int c = 0; c < destination.getNumChannels(); ++c)
            destination.copyFrom (c, 0, signal, juce::jmin (c, signal.getNumChannels() - 1), position, n);
        position += n;
    }

    void rewind() noexcept { position = 0; }

private:
    const juce::AudioBuffer<float>& signal;
    int position = 0;
};
} // namespace bench_signal
