#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <vector>

/** A whole-sample delay for a few channels, run a block at a time.

    The processor's latency-compensation delays never move between preparations and are always a
    whole number of samples, so a ring swapped against each block in contiguous runs gives the
    same samples as an interpolating delay line at a fraction of the cost. The storage is sized
    by setMaximumDelayInSamples(); process() allocates nothing.
*/
class BlockDelay
{
public:
    BlockDelay() = default;

    /** Keeps the channel count; what is held is cleared. */
    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        numChannels = (int) spec.numChannels;
        allocate();
    }

    /** Sizes the storage (allocates) and clears it. */
    void setMaximumDelayInSamples (int maximumDelay)
    {
        maximumDelaySamples = juce::jmax (0, maximumDelay);
        allocate();
    }

    /** Clamped to 0 .. the maximum. A new length clears what is held, as it only changes while
        the processor prepares. */
    void setDelay (int newDelay) noexcept
    {
        const int clamped = juce::jlimit (0, maximumDelaySamples, newDelay);
        if (clamped != delaySamples)
        {
            delaySamples = clamped;
            reset();
        }
    }

    int getDelay() const noexcept { return delaySamples; }
    int getMaximumDelayInSamples() const noexcept { return maximumDelaySamples; }

    /** Holds silence again. */
    void reset() noexcept
    {
        std::fill (storage.begin(), storage.end(), 0.0f);
        std::fill (positions.begin(), positions.end(), 0);
    }

    /** Delays each channel in place; channels beyond the prepared count are left alone. */
    void process (float* const* channels, int channelsToProcess, int numSamples) noexcept
    {
        if (delaySamples < 1)
            return;

        const int count = juce::jmin (channelsToProcess, numChannels);
        for (int c = 0; c < count; ++c)
        {
            float* ring = storage.data() + (size_t) c * (size_t) maximumDelaySamples;
            int& position = positions[(size_t) c];
            float* data = channels[c];

            // Each sample leaves the oldest held value in its place and takes that slot.
            for (int done = 0; done < numSamples;)
            {
                const int run = juce::jmin (numSamples - done, delaySamples - position);
                std::swap_ranges (data + done, data + done + run, ring + position);
                done += run;
                position += run;
                if (position == delaySamples)
                    position = 0;
            }
        }
    }

private:
    void allocate()
    {
        storage.assign ((size_t) juce::jmax (0, numChannels) * (size_t) maximumDelaySamples, 0.0f);
        positions.assign ((size_t) juce::jmax (0, numChannels), 0);
        delaySamples = juce::jmin (delaySamples, maximumDelaySamples);
    }

    int numChannels = 0;
    int maximumDelaySamples = 0;
    int delaySamples = 0;
    std::vector<float> storage;
    std::vector<int> positions;
};
