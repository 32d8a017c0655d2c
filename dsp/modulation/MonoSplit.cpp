#include "dsp/modulation/MonoSplit.h"

#include "dsp/core/FilterSections.h"

MonoSplit::MonoSplit() = default;

void MonoSplit::prepare (const juce::dsp::ProcessSpec& spec, double initialFrequency)
{
    sampleRate = spec.sampleRate;
    crossoverFrequency.store (juce::jlimit (minFrequency, maxFrequency, initialFrequency));
    crossoverChanged.store (false);

    // Sized for the widest block the bus layouts allow, whatever this preparation's channel count.
    const int numSamples = juce::jmax (1, (int) spec.maximumBlockSize);
    lowBuffer.setSize (1, numSamples, false, true, true);
    highBuffer.setSize (maxChannels, numSamples, false, true, true);

    updateCrossover();
    reset();
}

void MonoSplit::reset() noexcept
{
    crossoverFilter.reset();
    lowBuffer.clear();
    highBuffer.clear();
}

void MonoSplit::setCrossoverFrequency (double frequencyHz) noexcept
{
    if (! std::isfinite (frequencyHz))
        return;

    crossoverFrequency.store (juce::jlimit (minFrequency, maxFrequency, frequencyHz));
    crossoverChanged.store (true);
}

void MonoSplit::updateCrossover() noexcept
{
    // Kept well below Nyquist; only absurdly low rates get near it.
    const auto cutoff = designFrequencyBelowNyquist (crossoverFrequency.load(), sampleRate);
    crossoverFilter.setCutoffFrequency ((float) cutoff, sampleRate);
}

juce::AudioBuffer<float> MonoSplit::split (juce::AudioBuffer<float>& buffer) noexcept
{
    // process() hands over at most the prepared length and two channels.
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();

    if (crossoverChanged.exchange (false))
        updateCrossover();

    auto* low = lowBuffer.getWritePointer (0);
    auto* high0 = highBuffer.getWritePointer (0);

    // A local copy: the stores to the buffers cannot alias it, so its state stays in registers.
    auto filter = crossoverFilter;

    if (numChannels >= 2)
    {
        const auto* left = buffer.getReadPointer (0);
        const auto* right = buffer.getReadPointer (1);
        auto* high1 = highBuffer.getWritePointer (1);

        for (int i = 0; i < numSamples; ++i)
        {
            const float mid = (left[i] + right[i]) * 0.5f;
            const float side = (left[i] - right[i]) * 0.5f;
            low[i] = filter.processSample (mid);
            const float highMid = mid - low[i];
            high0[i] = highMid + side;
            high1[i] = highMid - side;
        }
    }
    else
    {
        const auto* mono = buffer.getReadPointer (0);

        for (int i = 0; i < numSamples; ++i)
        {
            low[i] = filter.processSample (mono[i]);
            high0[i] = mono[i] - low[i];
        }
    }

    crossoverFilter = filter;

    // A view of exactly the block's size over the prepared storage: no allocation.
    return {highBuffer.getArrayOfWritePointers(), numChannels, numSamples};
}

void MonoSplit::recombine (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& band) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const auto* low = lowBuffer.getReadPointer (0);
    const auto* high0 = band.getReadPointer (0);
    auto* out0 = buffer.getWritePointer (0);

    if (buffer.getNumChannels() >= 2)
    {
        const auto* high1 = band.getReadPointer (1);
        auto* out1 = buffer.getWritePointer (1);

        for (int i = 0; i < numSamples; ++i)
        {
            const float mid = (high0[i] + high1[i]) * 0.5f + low[i];
            const float side = (high0[i] - high1[i]) * 0.5f;
            out0[i] = mid + side;
            out1[i] = mid - side;
        }
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
            out0[i] = high0[i] + low[i];
    }
}
