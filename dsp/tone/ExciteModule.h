#pragma once

#include "dsp/core/FxModuleFrame.h"

#include <array>

/** One channel of Excite's analog-modelled stage: a second-order filter whose coefficients are
    polynomials in the sample rate and in the smoothed amount and area, then a polarity inversion
    and two faint tanh terms.
*/
struct ExciteCircuitState
{
    /** Rate terms for a sample rate; rates above 192 kHz use the 192 kHz coefficients. */
    void setCircuitSampleRate (double sampleRate) noexcept;

    /** One sample u at amount a (0..0.952) and area fraction (0..1). */
    double processCircuitSample (double u, double a, double areaFraction) noexcept;

    void clear() noexcept { amountSmoothed = areaSmoothed = w1 = w2 = 0.0; }

    double amountSmoothed = 0.0, areaSmoothed = 0.0;
    double rate = 1.0;
    double h1 = 0.0, h2 = 0.0, j1 = 0.0, j2 = 0.0, k1 = 0.0, k2 = 0.0, rateSquared = 1.0, rateTerm = 0.0;
    double w1 = 0.0, w2 = 0.0;
};

/** Excite: raises the treble and cuts the deep bass (Amount), with Area widening the treble boost.
    The stage runs at a raised level that is taken back down afterwards.
*/
class ExciteModule
{
public:
    MORVANE_FX_FRAME_FORWARDERS

    void setAmount (float percent) noexcept
    {
        const float clamped = juce::jlimit (0.0f, 100.0f, percent);
        amount.store (clamped);
        amountTarget.store (clamped / 100.0 * 0.9523809523809523);
    }

    void setArea (float percent) noexcept
    {
        const float clamped = juce::jlimit (0.0f, 100.0f, percent);
        area.store (clamped);
        areaFraction.store (clamped / 100.0);
    }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer);

    double sampleRate = 44100.0;
    FxModuleFrame frame;
    std::atomic<float> amount{50.0f};
    std::atomic<float> area{0.0f};
    std::atomic<double> amountTarget{0.5 * 0.9523809523809523};
    std::atomic<double> areaFraction{0.0};
    double amountCoefficient = 0.0;
    double amountCoefficientComplement = 1.0;
    double amountState = 0.0;
    std::array<ExciteCircuitState, 2> circuit;

private:
    void excite (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;
};
