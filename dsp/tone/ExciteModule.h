#pragma once

#include "dsp/core/FxModuleFrame.h"

#include <array>

/** One channel of Excite's analog-modelled stage: a second-order filter whose coefficients are
    polynomials in the sample rate and in the smoothed amount and area, then a polarity inversion
    and two faint tanh terms.

    The filter runs in direct form II with its node normalised by the whole denominator, so the
    node's level in the deep bass does not depend on the coefficients (their sum is the same at
    every setting): a glide of the amount then leaves what the node holds as it was, where a node
    scaled by the leading coefficient would hold the bass up to five times too high or low.
*/
struct ExciteCircuitState
{
    /** Rate terms for a sample rate; rates above 192 kHz use the 192 kHz coefficients. */
    void setCircuitSampleRate (double sampleRate) noexcept;

    /** One sample u at amount a (0..0.952) and area fraction (0..1). */
    double processCircuitSample (double u, double a, double areaFraction) noexcept;

    void clear() noexcept { amountSmoothed = areaSmoothed = w1 = w2 = 0.0; }

    /** Rescales the node by the change of the level the input is raised by, so that what the
        stage holds is at the level its output is taken back down from. */
    void scaleMemory (double factor) noexcept
    {
        w1 *= factor;
        w2 *= factor;
    }

    /** The least (1 - area) term the coefficients are made from. At 0, with the amount at 0, they
        place a pole exactly at Nyquist, cancelled only by a zero, and the node would store
        whatever arrives there; this keeps the pole just inside and moves the response between
        20 Hz and 20 kHz by at most 0.003 dB (at Area 100 and some Amount; not at all at 0). */
    static constexpr double minimumAreaTerm = 1.0e-4;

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
    double lastBoost = 1.0; // the boost the stages' nodes are at
    std::array<ExciteCircuitState, 2> circuit;

private:
    void excite (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;
};
