#pragma once

#include "dsp/core/FilterSections.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

/** The analog stage's noise-floor gains, 10^(dB / 20): hum and pink noise at -69 dB, white
    noise at -82 dB, the shaped noise added to the signal at -7 dB. Constants, so that nothing is
    initialised on the audio thread's first block. */
namespace AnalogNoiseGains
{
constexpr float hum = 3.548133892335753e-4f;
constexpr float pink = 3.548133892335753e-4f;
constexpr float white = 7.943282347242822e-5f;
constexpr float shapedNoise = 0.44668359215096315f;
} // namespace AnalogNoiseGains

/** Voss-McCartney pink noise over 12 rows, output in [0, 1). */
class PinkNoiseGenerator
{
public:
    PinkNoiseGenerator() { fillRows(); }

    /** A generator with a fixed seed, so tests can reproduce the noise floor. */
    explicit PinkNoiseGenerator (juce::int64 seed) : random (seed) { fillRows(); }

    float next() noexcept
    {
        counter = (counter + 1) & rowMask;

        if (counter != 0)
        {
            const int k = trailingZeros (counter);
            runningSum -= rows[(size_t) k];
            rows[(size_t) k] = random.nextFloat();
            runningSum += rows[(size_t) k];
        }

        return (random.nextFloat() + runningSum) * scale;
    }

private:
    static int trailingZeros (int value) noexcept
    {
        int count = 0;
        while ((value & 1) == 0)
        {
            value >>= 1;
            ++count;
        }
        return count;
    }

    void fillRows()
    {
        rows.resize (12);
        runningSum = 0.0f;
        for (auto& row : rows)
        {
            row = random.nextFloat();
            runningSum += row;
        }
    }

    juce::Random random;
    std::vector<float> rows;
    float runningSum = 0.0f;
    int counter = 0;
    int rowMask = 4095;
    float scale = 1.0f / 13.0f;
};

/** The analog stage's 16-sample delay and fixed ten-section cascade, one per channel.

    The coefficients are fixed whatever the rate, so the low corner (about 5 Hz at 44.1 kHz)
    moves with the sample rate.
*/
class AnalogStageFilter
{
public:
    static constexpr int numSections = 10;
    static constexpr int delayLength = 16;

    AnalogStageFilter();

    float processSample (int channel, float x) noexcept
    {
        auto& ring = delayRing[(size_t) channel];
        auto& index = ringIndex[(size_t) channel];
        const float delayed = ring[(size_t) index];
        ring[(size_t) index] = x;
        index = (index + 1) & (delayLength - 1);

        double v = delayed;
        for (auto& section : sections[(size_t) channel])
            v = section.processSample (v);

        return (float) v;
    }

    void reset() noexcept
    {
        for (auto& ring : delayRing)
            ring.fill (0.0f);
        ringIndex.fill (0);
        for (auto& cascade : sections)
            for (auto& section : cascade)
                section.clear();
    }

private:
    std::array<std::array<BiquadSection, numSections>, 2> sections;
    std::array<std::array<float, delayLength>, 2> delayRing{};
    std::array<int, 2> ringIndex{};
};
