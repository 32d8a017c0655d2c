#pragma once

// Signals and measurements shared by the tests: sines, impulses, single-frequency magnitudes
// (Goertzel / DFT of an impulse response), RMS, finiteness, and a prepared processor.

#include "TestNames.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <malloc.h>
#include <vector>

namespace testing_helpers
{
constexpr double pi = 3.14159265358979323846;

inline std::vector<float> sine (double frequency, double sampleRate, int numSamples, float amplitude = 1.0f,
                                double phase = 0.0)
{
    std::vector<float> out ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        out[(size_t) i] = amplitude * (float) std::sin (2.0 * pi * frequency * i / sampleRate + phase);
    return out;
}

inline std::vector<float> impulse (int numSamples, float amplitude = 1.0f)
{
    std::vector<float> out ((size_t) numSamples, 0.0f);
    if (numSamples > 0)
        out[0] = amplitude;
    return out;
}

inline juce::AudioBuffer<float> bufferFrom (const std::vector<float>& samples, int numChannels)
{
    juce::AudioBuffer<float> buffer (numChannels, (int) samples.size());
    for (int c = 0; c < numChannels; ++c)
        buffer.copyFrom (c, 0, samples.data(), (int) samples.size());
    return buffer;
}

inline std::vector<float> channelOf (const juce::AudioBuffer<float>& buffer, int channel, int start = 0, int count = -1)
{
    if (count < 0)
        count = buffer.getNumSamples() - start;
    const auto* data = buffer.getReadPointer (channel, start);
    return {data, data + count};
}

/** Complex response of a finite signal at one frequency (a single DFT bin, any frequency). */
inline std::complex<double> dftAt (const float* samples, int numSamples, double frequency, double sampleRate)
{
    std::complex<double> sum{0.0, 0.0};
    const double w = -2.0 * pi * frequency / sampleRate;
    for (int n = 0; n < numSamples; ++n)
        sum += (double) samples[n] * std::polar (1.0, w * n);
    return sum;
}

/** Magnitude in dB of an impulse response at one frequency. */
inline double responseDbAt (const std::vector<float>& impulseResponse, double frequency, double sampleRate)
{
    return 20.0 *
           std::log10 (std::abs (dftAt (impulseResponse.data(), (int) impulseResponse.size(), frequency, sampleRate)));
}

/** Amplitude of the component at one frequency in a steady signal (Hann-windowed, so leakage
    from other components stays small); a sine of amplitude A reads about A. */
inline double amplitudeAt (const std::vector<float>& signal, double frequency, double sampleRate)
{
    const int n = (int) signal.size();
    std::vector<float> windowed ((size_t) n);
    double windowSum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double w = 0.5 * (1.0 - std::cos (2.0 * pi * i / (n - 1)));
        windowed[(size_t) i] = (float) (signal[(size_t) i] * w);
        windowSum += w;
    }
    return 2.0 * std::abs (dftAt (windowed.data(), n, frequency, sampleRate)) / windowSum;
}

inline double rms (const float* samples, int numSamples)
{
    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
        sum += (double) samples[i] * samples[i];
    return numSamples > 0 ? std::sqrt (sum / numSamples) : 0.0;
}

inline double rms (const std::vector<float>& samples) { return rms (samples.data(), (int) samples.size()); }

inline double toDb (double linear) { return 20.0 * std::log10 (linear); }

/** True when every sample is finite and not subnormal. */
inline bool allFiniteAndNormal (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float v = buffer.getSample (c, i);
            if (! std::isfinite (v) || (v != 0.0f && std::fpclassify (v) == FP_SUBNORMAL))
                return false;
        }
    return true;
}

/** Bytes the heap has handed out and not taken back (glibc): equal before and after a call
    when the call allocated nothing, or freed what it allocated. */
inline size_t heapBytesInUse() { return mallinfo2().uordblks; }

/** Sets a parameter in its own units through the parameter state, as the host would. */
inline void setParameter (QLMorvaneBassBoosterAudioProcessor& processor, const juce::String& id, float plainValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

/** A processor with the given bus width, prepared at rate and block size. */
inline std::unique_ptr<QLMorvaneBassBoosterAudioProcessor> makePreparedProcessor (double sampleRate, int blockSize,
                                                                                  int numChannels = 2)
{
    auto processor = std::make_unique<QLMorvaneBassBoosterAudioProcessor>();
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    processor->setBusesLayout (layout);
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

/** Runs a whole signal through the processor in blocks; returns the processed copy. */
inline juce::AudioBuffer<float> processInBlocks (QLMorvaneBassBoosterAudioProcessor& processor,
                                                 const juce::AudioBuffer<float>& input, int blockSize)
{
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        const int length = juce::jmin (blockSize, output.getNumSamples() - start);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, length);
        processor.processBlock (block, midi);
    }
    return output;
}

/** Frequency of a sine from its upward zero crossings, interpolated between samples. */
inline double zeroCrossingFrequency (const std::vector<float>& x, double rate)
{
    double first = -1.0, last = -1.0;
    int count = 0;
    for (size_t i = 1; i < x.size(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double t = (double) (i - 1) + x[i - 1] / (x[i - 1] - x[i]);
            if (first < 0.0)
                first = t;
            last = t;
            ++count;
        }
    return count > 1 ? (count - 1) * rate / (last - first) : 0.0;
}

/** Energy-weighted mean sample index: the delay of a short note is the difference of the
    centroids of output and input. */
inline double energyCentroid (const std::vector<float>& signal)
{
    double weighted = 0.0, total = 0.0;
    for (size_t i = 0; i < signal.size(); ++i)
    {
        const double e = (double) signal[i] * signal[i];
        weighted += e * (double) i;
        total += e;
    }
    return total > 0.0 ? weighted / total : 0.0;
}

/** A 110 Hz note with eight harmonics (amplitudes 1/k) under a Gaussian envelope of 40 ms
    centred at one second. */
inline std::vector<float> bassNoteBump (double sampleRate, int numSamples, float scale = 0.3f)
{
    std::vector<float> signal ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = (double) i / sampleRate - 1.0;
        double v = 0.0;
        for (int k = 1; k <= 8; ++k)
            v += std::sin (2.0 * pi * 110.0 * k * i / sampleRate) / k;
        signal[(size_t) i] = (float) (scale * v * std::exp (-0.5 * t * t / (0.04 * 0.04)));
    }
    return signal;
}

/** Prepares a module at a rate with a block size and channel count. */
template <typename Module>
void prepareModule (Module& module, double sampleRate, int blockSize, int numChannels = 2)
{
    module.prepare (juce::dsp::ProcessSpec{sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels});
}

/** Runs a signal through a chain module's process(buffer) in blocks; returns the processed copy. */
template <typename Module>
juce::AudioBuffer<float> runModule (Module& module, const juce::AudioBuffer<float>& input, int blockSize)
{
    juce::AudioBuffer<float> output (input);
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        const int length = juce::jmin (blockSize, output.getNumSamples() - start);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, length);
        module.process (block);
    }
    return output;
}
/** Impulse response of a prepared chain module on channel 0 of a block of numChannels, scaled
    back by the impulse amplitude (a small amplitude keeps a level-dependent module linear). */
template <typename Module>
std::vector<float> moduleImpulseResponse (Module& module, int length, int numChannels = 2, float amplitude = 1.0f,
                                          int blockSize = 512)
{
    const auto output = runModule (module, bufferFrom (impulse (length, amplitude), numChannels), blockSize);
    auto response = channelOf (output, 0);
    for (auto& sample : response)
        sample /= amplitude;
    return response;
}

/** Magnitude in dB of H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2) at a frequency. */
inline double biquadDbAt (double b0, double b1, double b2, double a1, double a2, double frequency, double sampleRate)
{
    const auto z1 = std::polar (1.0, -2.0 * pi * frequency / sampleRate);
    return toDb (std::abs ((b0 + b1 * z1 + b2 * z1 * z1) / (1.0 + a1 * z1 + a2 * z1 * z1)));
}
/** The bilinear transform's frequency variable at f, p = j tan (pi f / fs): a section designed
    with prewarped corners responds at f as its analog prototype does at p. */
inline std::complex<double> bilinearFrequency (double frequency, double sampleRate)
{
    return {0.0, std::tan (pi * frequency / sampleRate)};
}

/** Magnitude in dB of the quadratic ratio (n2 p^2 + n1 p + n0) / (d2 p^2 + d1 p + d0). */
inline double quadraticRatioDb (std::complex<double> p, double n2, double n1, double n0, double d2, double d1,
                                double d0)
{
    return toDb (std::abs ((n2 * p * p + n1 * p + n0) / (d2 * p * p + d1 * p + d0)));
}

/** Runs a signal in blocks through a parallel generator's process (buffer, numSamples). */
template <typename Module>
juce::AudioBuffer<float> runGenerator (Module& module, const juce::AudioBuffer<float>& input, int blockSize)
{
    juce::AudioBuffer<float> output (input);
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        const int length = juce::jmin (blockSize, output.getNumSamples() - start);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, length);
        module.process (block, length);
    }
    return output;
}
} // namespace testing_helpers
