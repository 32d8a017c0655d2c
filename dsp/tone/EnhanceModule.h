#pragma once

#include "dsp/core/FxModuleFrame.h"

/** A single-precision band-pass in direct form I, the Enhance module's own section.

    Silent until designed; design() keeps the stored inputs and outputs, so a gliding centre
    frequency does not click.
*/
struct EnhanceBandPass
{
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;

    float processSample (float x) noexcept
    {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    /** Band-pass at w (radians per sample) with alpha = sin (w) / (2 Q). */
    void design (float w, float alpha) noexcept
    {
        const float norm = 1.0f / (1.0f + alpha);
        b0 = alpha * norm;
        b1 = 0.0f;
        b2 = -b0;
        a1 = -2.0f * std::cos (w) * norm;
        a2 = (1.0f - alpha) * norm;
    }

    void clear() noexcept { x1 = x2 = y1 = y2 = 0.0f; }
};

/** Adds harmonics of the low band on top of the untouched input.

    The low band around half the chosen frequency is driven into a shaper (a cubic that
    saturates beyond its range) and the result is band-passed at the chosen frequency and added,
    scaled by the mix. The input gain feeds the enhancement only, the output gain scales the sum;
    unlike the other chain modules there is no dry copy and no crossfade.
*/
class EnhanceModule
{
public:
    EnhanceModule() = default;

    void setInputGainDb (float db) noexcept { inputGainDb.store (juce::jlimit (-24.0f, 24.0f, db)); }
    void setOutputGainDb (float db) noexcept { outputGainDb.store (juce::jlimit (-24.0f, 24.0f, db)); }
    void setMix (float percent) noexcept { mix.store (juce::jlimit (0.0f, 1.0f, percent / 100.0f)); }
    void setFrequency (float hz) noexcept { frequency.store (juce::jlimit (40.0f, 200.0f, hz)); }
    void setDrive (float db) noexcept { drive.store (juce::jlimit (6.0f, 36.0f, db)); }

    float getMix() const noexcept { return mix.load(); }
    float getSmoothedMix() const noexcept { return mixSmoother.getCurrentValue(); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** Redesigns the band-passes once the frequency has moved 0.01 Hz from the last design. */
    void updateFilters (float hz) noexcept;

    /** The shaper's curve: v + v^2 + 0.501187 v^3 for |v| <= 1, where it rises from -0.5 to 2.5.
        Beyond, the cubic would raise a loud or driven low band without bound, so each side
        approaches a bound b instead: above 1, b - (b - p) / (1 + s (v - 1) / (b - p)) with p and s
        the cubic's value and slope at 1, and its mirror below -1. That meets the cubic in value
        and slope, keeps rising, is finite for every input (a NaN gives silence) and costs one
        division, where an exponential approach would cost a library call per sample. The bounds
        lie 1.5 beyond the join values, keeping the cubic's asymmetry; the band-pass after it
        multiplies a swing by at most 1.69, so the enhancement stays within about 1.69 x 3 = 5.
    */
    static float shape (float v) noexcept
    {
        if (v >= -1.0f && v <= 1.0f)
            return v + v * v + cubicGain * v * v * v;

        if (v > 1.0f)
            return upperBound - (upperBound - valueAtPlusOne) / (1.0f + (v - 1.0f) * upperRate);

        if (v < -1.0f)
            return lowerBound + (valueAtMinusOne - lowerBound) / (1.0f - (v + 1.0f) * lowerRate);

        return 0.0f;
    }

    static constexpr float cubicGain = 0.501187f; // -6 dB
    static constexpr float valueAtPlusOne = 1.0f + 1.0f + cubicGain;
    static constexpr float valueAtMinusOne = -1.0f + 1.0f - cubicGain;
    static constexpr float upperBound = 4.0f;
    static constexpr float lowerBound = -2.0f;
    // The cubic's slope at the join over the distance from the join value to the bound.
    static constexpr float upperRate = (1.0f + 2.0f + 3.0f * cubicGain) / (upperBound - valueAtPlusOne);
    static constexpr float lowerRate = (1.0f - 2.0f + 3.0f * cubicGain) / (valueAtMinusOne - lowerBound);

    double sampleRate = 44100.0;
    std::atomic<float> mix{0.0f};
    std::atomic<float> inputGainDb{0.0f};
    std::atomic<float> outputGainDb{0.0f};
    std::atomic<float> frequency{80.0f};
    std::atomic<float> drive{24.0f};
    float lastFrequency = -1.0f;

    juce::SmoothedValue<float> inputGainSmoother;
    juce::SmoothedValue<float> outputGainSmoother;
    juce::SmoothedValue<float> mixSmoother;
    juce::SmoothedValue<float> frequencySmoother;
    juce::SmoothedValue<float> driveSmoother;

    EnhanceBandPass bandPass1[2];
    EnhanceBandPass bandPass2[2];
};
