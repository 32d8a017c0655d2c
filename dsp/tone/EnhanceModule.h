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

    The low band around half the chosen frequency is driven into a polynomial shaper and the
    result is band-passed at the chosen frequency and added, scaled by the mix. The input gain
    feeds the enhancement only, the output gain scales the sum; unlike the other chain modules
    there is no dry copy and no crossfade.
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

    /** The shaper's curve, v + v^2 + 0.501187 v^3. The curve rises monotonically, so bounding
        its input bounds its output: beyond the bound (a thousand times full scale at the
        highest gains) the output holds, and the float band-pass after it can never overflow.
    */
    static float shape (float v) noexcept
    {
        v = juce::jlimit (-shaperInputLimit, shaperInputLimit, v);
        return v + v * v + 0.501187f * v * v * v;
    }

    static constexpr float shaperInputLimit = 1.0e6f;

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
