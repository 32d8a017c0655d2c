#pragma once

#include "dsp/core/ChannelLoops.h"
#include "dsp/core/FxModuleFrame.h"
#include "dsp/core/ModulationLfo.h"
#include "dsp/core/VectorMath.h"
#include "dsp/modulation/MonoSplit.h"

#include <vector>

/** Eight first-order all-pass stages of one phaser channel, sharing one coefficient. */
struct PhaserAllpassChain
{
    static constexpr int numStages = 8;

    float processSample (float x) noexcept
    {
        float v = x;

        for (auto& st : states)
        {
            const float out = g * v + st;
            st = g * out - v;
            v = out;
        }

        return v;
    }

    void clear() noexcept { std::fill (std::begin (states), std::end (states), 0.0f); }

    float g = 0.0f;
    float states[numStages]{};
    float sampleRate = 44100.0f;
};

/** The resonant second-order section in front of the all-pass stages, with soft saturation in its
    states so that full feedback and loud input stay bounded. Returns the linear output; the
    saturated value feeds only the states.
*/
struct PhaserFeedbackSection
{
    float processSample (float input) noexcept
    {
        const double x = input;
        const double lin = b0 * x + s1;
        const double y = softLimit (lin, 1.1);
        s1 = softLimit (b1 * x + s2 - a1 * y, 0.9);
        s2 = softLimit (b2 * x - a2 * y, 0.9);
        return (float) lin;
    }

    /** Bounded at 1 / a like tanh (a x) / a, but exactly linear up to half that bound. The poles
        sit close to z = 1, where even the slight curvature of a plain tanh at -40 dBFS detunes
        them enough that the section stops being an all-pass; so the curve starts only where
        limiting is wanted, and joins the line with the same slope. Beyond the knee k = 1 / (2a)
        the curve is k + k tanh ((|x| - k) / k), computed as (1 / a) / (1 + e^(2 - 4a|x|)): one
        exponential, no branch, so a loop over it vectorises and costs the same at any level.
    */
    static double softLimit (double x, double a) noexcept
    {
        const double magnitude = std::abs (x);
        if (magnitude <= 0.5 / a)
            return x;

        const double limited = (1.0 / a) / (1.0 + vector_math::exp (2.0 - 4.0 * a * magnitude));
        return x < 0.0 ? -limited : limited;
    }

    void clear() noexcept { s1 = s2 = 0.0; }

    // Double precision: the poles lie within 1e-4 of the unit circle near z = 1 (less still when
    // oversampled), where float coefficients would move the resonance's damping by tens of percent.
    double a1 = 0.0, a2 = 0.0, b0 = 1.0, b1 = 0.0, b2 = 0.0;
    double s1 = 0.0, s2 = 0.0;
    double sampleRate = 44100.0;
};

/** The Phased chain module: a phaser whose LFO sweeps one time constant that sets both the
    resonant feedback section and the eight all-pass stages of each channel.

    Coefficients are recomputed every sample so the sweep has no zipper steps. While the mono
    split is on, the whole frame acts only above the crossover. The LFO phase is published for the
    editor once per block.
*/
class PhasedModule
{
public:
    MORVANE_FX_FRAME_FORWARDERS
    MORVANE_MONO_SPLIT_FORWARDERS

    void setRate (float hz) noexcept { rate.store (ModulationLfo::clampRate (hz)); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;

    /** The frame and the phaser on the given buffer, without the mono split. */
    void applyEffect (juce::AudioBuffer<float>& buffer);

    /** The swept time constant in seconds: 0.016 at depth 0, down to 0.00068 at full depth. */
    static double timeConstantFor (float lfoSine, float depthFraction) noexcept
    {
        const double logRange = 3.1582511705517655; // ln (23.529411): 0.016 s at the top of the sweep
        return 6800.0 * 1.0e-7 * std::exp ((1.0 - ((double) lfoSine + 1.0) * 0.5 * depthFraction) * logRange);
    }

    /** The coefficients of one sample of the sweep, the same for every channel. */
    struct SweepCoefficients
    {
        double a1, a2, b0, b1, b2; // feedback section
        float g;                   // all-pass stages
    };

    /** The coefficients for a time constant, with the feedback section and the all-pass stages
        running at their own stored rates. */
    static SweepCoefficients design (double tau, double fb, double sectionRate, float chainRate) noexcept;

    /** The lowest section rate at which designSweep's series for the prewarping holds: below it
        (never a real rate) the block is designed sample by sample with design(). */
    static constexpr double lowestSweepRate = 2500.0;

    /** One block of the sweep, as arrays: the LFO's sine arguments in, the coefficients out. */
    struct Sweep
    {
        void resize (size_t numSamples);

        std::vector<float> argument, g;
        std::vector<double> a1, a2, b0, b1, b2;
    };

    /** design() for every argument of the sweep in one loop the compiler vectorises: the same
        formulas, with exp from vector_math, the prewarping factor omega / tan (omega / 2R) as
        2R times the series of x cot x at x = omega / 2R (which stays below 0.3 at rates from
        lowestSweepRate up), and one division for the section's five coefficients. Each
        coefficient lies within a few units in the last place of design()'s. */
    static void designSweep (Sweep& sweep, int numSamples, float depthFraction, double fb, double sectionRate,
                             float chainRate) noexcept;

    FxModuleFrame frame;
    std::atomic<float> rate{3.0f};
    std::atomic<float> depth{100.0f};  // percent, 0..100
    std::atomic<float> feedback{0.0f}; // percent, 0..90
    std::atomic<bool> monoSplitEnabled{true};
    std::atomic<float> lfoPhase{0.0f}; // radians, 0..2 pi, for the editor
    MonoSplit monoSplit;

private:
    void runPhaser (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;

    float sampleRate = 44100.0f;
    ModulationLfo lfo;
    Sweep sweep; // one block, sized in prepare
    PhaserAllpassChain allpassChains[2];
    PhaserFeedbackSection feedbackSections[2];
};
