#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/core/LinkwitzRileyLowpass.h"

#include <atomic>

/** Keeps the lowest bass mono and dry while a modulation effect works on the rest.

    The block is turned into mid and side, the mid is split with a Linkwitz-Riley low-pass at the
    crossover, and everything above it (the upper mid and the whole side, in left/right form) is
    handed to an effect callback. The processed band is then added back to the untouched low mid.
    The high band is formed by subtraction, so with an effect that changes nothing the output
    equals the input up to float rounding.

    setCrossoverFrequency() may be called from any thread; the filter picks the new value up at the
    start of the next block without losing its state. The work buffers are sized in prepare() for
    the most channels the bus layouts allow and never resized while processing: a block larger
    than the prepared one is split in prepared-size pieces, as a host with smaller blocks would.
*/
class MonoSplit
{
public:
    MonoSplit();

    static constexpr double minFrequency = 20.0, maxFrequency = 500.0, defaultFrequency = 120.0;

    /** Channels split: the bus layouts allow mono and stereo. */
    static constexpr int maxChannels = 2;

    void prepare (const juce::dsp::ProcessSpec& spec, double initialFrequency);
    void reset() noexcept;

    /** Stores a new crossover (clamped to 20..500 Hz; non-finite values are ignored). */
    void setCrossoverFrequency (double frequencyHz) noexcept;
    double getCrossoverFrequency() const noexcept { return crossoverFrequency.load(); }

    /** Splits the buffer, calls effect (juce::AudioBuffer<float>&) once with the upper band, which
        has the buffer's channel count (at most two) and length, and recombines into the buffer.
        Channels beyond the second keep what they held. A block larger than the prepared one runs
        in prepared-size pieces, one call of the effect each; before prepare() nothing happens.
    */
    template <typename Effect>
    void process (juce::AudioBuffer<float>& buffer, Effect&& effect)
    {
        const int numSamples = buffer.getNumSamples();
        const int numChannels = juce::jmin (buffer.getNumChannels(), maxChannels);
        const int capacity = highBuffer.getNumSamples();

        if (numSamples == 0 || numChannels == 0 || capacity == 0)
            return;

        for (int start = 0; start < numSamples; start += capacity)
        {
            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), numChannels, start,
                                            juce::jmin (capacity, numSamples - start));
            auto band = split (piece);
            effect (band);
            recombine (piece, band);
        }
    }

    /** Runs the effect through the split when splitOn, otherwise on the whole buffer. */
    template <typename Effect>
    void processOrBypass (bool splitOn, juce::AudioBuffer<float>& buffer, Effect&& effect)
    {
        if (splitOn)
            process (buffer, effect);
        else
            effect (buffer);
    }

private:
    juce::AudioBuffer<float> split (juce::AudioBuffer<float>& buffer) noexcept;
    void recombine (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& band) noexcept;
    void updateCrossover() noexcept;

    double sampleRate = 44100.0;
    std::atomic<double> crossoverFrequency{defaultFrequency};
    std::atomic<bool> crossoverChanged{false};

    juce::AudioBuffer<float> lowBuffer;   // channel 0: the low-passed mid
    juce::AudioBuffer<float> highBuffer;  // storage of the band handed to the effect
    LinkwitzRileyLowpass crossoverFilter; // the mid only: one channel of state
};

/** Declares, on a module that owns a `monoSplit`, a `monoSplitEnabled` switch and an
    applyEffect (buffer) routine, the crossover forwarders and a process() that runs the effect
    through the split while the switch is on.
*/
#define MORVANE_MONO_SPLIT_FORWARDERS                                                                                  \
    void setMonoSplitFrequency (double hz) noexcept { monoSplit.setCrossoverFrequency (hz); }                          \
    double getMonoSplitFrequency() const noexcept { return monoSplit.getCrossoverFrequency(); }                        \
    void process (juce::AudioBuffer<float>& buffer)                                                                    \
    {                                                                                                                  \
        monoSplit.processOrBypass (monoSplitEnabled.load(), buffer, [this] (auto& band) { applyEffect (band); });      \
    }
