#pragma once

// Signals and traces shared by the compressor and limiter tests.

#include "TestHelpers.h"

#include <vector>

namespace dynamics_testing
{
/** A tone at half the sample rate: +-amplitude on alternate samples. Any linear side chain turns
    it into a constant magnitude, so a peak envelope charges and discharges on every sample. */
inline std::vector<float> nyquistTone (int numSamples, float amplitude)
{
    std::vector<float> out ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        out[(size_t) i] = (i % 2 == 0) ? amplitude : -amplitude;
    return out;
}

/** A two-channel buffer from two signals of the same length. */
inline juce::AudioBuffer<float> stereoFrom (const std::vector<float>& left, const std::vector<float>& right)
{
    juce::AudioBuffer<float> buffer (2, (int) left.size());
    buffer.copyFrom (0, 0, left.data(), (int) left.size());
    buffer.copyFrom (1, 0, right.data(), (int) right.size());
    return buffer;
}

/** A cleared buffer (JUCE leaves a new buffer's samples undefined). */
inline juce::AudioBuffer<float> silence (int numChannels, int numSamples)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    buffer.clear();
    return buffer;
}

/** Appends one signal to another. */
inline std::vector<float> joined (std::vector<float> first, const std::vector<float>& second)
{
    first.insert (first.end(), second.begin(), second.end());
    return first;
}

/** Runs a compressor over a buffer in blocks of blockSize and records the published gain change
    after each block; entry k belongs to the block that ends at sample (k + 1) x blockSize. */
template <typename Module>
std::vector<float> gainChangeTrace (Module& module, juce::AudioBuffer<float> input, int blockSize)
{
    std::vector<float> trace;
    for (int start = 0; start + blockSize <= input.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (input.getArrayOfWritePointers(), input.getNumChannels(), start, blockSize);
        module.process (block);
        trace.push_back (module.gainReductionDb.load());
    }
    return trace;
}

/** Level of a steady sine's fundamental in dB over the second half of a processed buffer. */
inline double settledLevelDb (const juce::AudioBuffer<float>& output, double frequency, double sampleRate)
{
    const int half = output.getNumSamples() / 2;
    return testing_helpers::toDb (
        testing_helpers::amplitudeAt (testing_helpers::channelOf (output, 0, half, half), frequency, sampleRate));
}
} // namespace dynamics_testing
