#include "dsp/modulation/PhasedModule.h"

void PhasedModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = (float) spec.sampleRate;
    monoSplit.prepare (spec, MonoSplit::defaultFrequency);
    frame.prepare (spec);
    sweep.resize ((size_t) frame.dryBuffer.getNumSamples());
    reset();
}

void PhasedModule::reset() noexcept
{
    frame.reset();
    lfo.reset();
    lfo.publish (lfoPhase);

    for (int c = 0; c < 2; ++c)
    {
        allpassChains[c].sampleRate = sampleRate;
        allpassChains[c].clear();
        feedbackSections[c].sampleRate = sampleRate;
        feedbackSections[c].clear();
    }

    monoSplit.reset();
}

void PhasedModule::applyEffect (juce::AudioBuffer<float>& buffer)
{
    frame.process (buffer, [this] (auto& b, int nch, int n) { runPhaser (b, nch, n); });
}

PhasedModule::SweepCoefficients PhasedModule::design (double tau, double fb, double sectionRate,
                                                      float chainRate) noexcept
{
    const double r = sectionRate;
    SweepCoefficients k;

    // Two all-pass poles inside a feedback loop of gain fb, as an analog prototype.
    const double v = 1.0 + fb;
    const double u = 2.0 * tau * (1.0 - fb);
    const double w = tau * tau * v;
    const double discriminant = u * u - 4.0 * w * v;

    const double bigB = 2.0 * (double) chainRate * tau;
    k.g = (float) ((bigB - 1.0) / (bigB + 1.0));

    // Complex poles: prewarp the bilinear transform at their frequency.
    double bilinear = 2.0 * r;

    if (discriminant < 0.0)
    {
        const double omega = std::sqrt (-discriminant) / (2.0 * w);
        const double halfAngle = omega / (2.0 * r);

        // Only a sample rate far below any real one brings the angle near pi/2.
        if (omega > 0.0 && halfAngle < 1.5)
            bilinear = omega / std::tan (halfAngle);
    }

    const double tk = tau * bilinear;
    const double wk2 = w * bilinear * bilinear;
    const double d = wk2 + u * bilinear + v;
    k.a1 = 2.0 * (v - wk2) / d;
    k.a2 = (wk2 - u * bilinear + v) / d;
    k.b0 = (tk * tk - 2.0 * tk + 1.0) / d;
    k.b1 = 2.0 * (1.0 - tk * tk) / d;
    k.b2 = (tk * tk + 2.0 * tk + 1.0) / d;
    return k;
}

void PhasedModule::Sweep::resize (size_t numSamples)
{
    for (auto* v : {&argument, &g})
        v->assign (numSamples, 0.0f);
    for (auto* v : {&a1, &a2, &b0, &b1, &b2})
        v->assign (numSamples, 0.0);
}

namespace
{
/** PhasedModule::designSweep's loop. Seven separate arrays: told so, the compiler needs no
    run-time overlap checks before it vectorises. */
void designSweepArrays (const float* __restrict argument, float* __restrict g, double* __restrict a1,
                        double* __restrict a2, double* __restrict b0, double* __restrict b1, double* __restrict b2,
                        int numSamples, float depthFraction, double fb, double sectionRate, float chainRate) noexcept
{
    const double logRange = 3.1582511705517655; // as in timeConstantFor
    const double v = 1.0 + fb, oneMinusFb = 1.0 - fb;
    const double twoR = 2.0 * sectionRate, fourR = 4.0 * sectionRate, twoChainRate = 2.0 * (double) chainRate;

    for (int i = 0; i < numSamples; ++i)
    {
        const float lfoSine = juce::dsp::FastMathApproximations::sin (argument[i]);
        const double tau =
            6800.0 * 1.0e-7 * vector_math::exp ((1.0 - ((double) lfoSine + 1.0) * 0.5 * depthFraction) * logRange);

        const double u = 2.0 * tau * oneMinusFb;
        const double w = tau * tau * v;
        const double discriminant = u * u - 4.0 * w * v;

        const double bigB = twoChainRate * tau;
        g[i] = (float) ((bigB - 1.0) / (bigB + 1.0));

        // x = omega / 2R with omega = sqrt (-discriminant) / 2w; real poles (no complex pair,
        // discriminant >= 0) give x = 0 and the plain 2R. x cot x = 1 - x^2/3 - x^4/45 - ...,
        // to x^20: at x = 0.3 the first term left out is below 1e-20.
        const double x = std::sqrt (discriminant < 0.0 ? -discriminant : 0.0) / (w * fourR);
        const double z = x * x, z2 = z * z, z4 = z2 * z2, z8 = z4 * z4;
        const double series =
            (1.0 + z * (-1.0 / 3.0)) + z2 * (-1.0 / 45.0 + z * (-2.0 / 945.0)) +
            z4 * ((-1.0 / 4725.0 + z * (-2.0 / 93555.0)) + z2 * (-1382.0 / 638512875.0 + z * (-4.0 / 18243225.0))) +
            z8 * ((-3617.0 / 162820783125.0 + z * (-87734.0 / 38979295480125.0)) +
                  z2 * (-349222.0 / 1531329465290625.0));
        const double bilinear = twoR * series;

        const double tk = tau * bilinear;
        const double wk2 = w * bilinear * bilinear;
        const double inverseD = 1.0 / (wk2 + u * bilinear + v);
        a1[i] = 2.0 * (v - wk2) * inverseD;
        a2[i] = (wk2 - u * bilinear + v) * inverseD;
        b0[i] = (tk * tk - 2.0 * tk + 1.0) * inverseD;
        b1[i] = 2.0 * (1.0 - tk * tk) * inverseD;
        b2[i] = (tk * tk + 2.0 * tk + 1.0) * inverseD;
    }
}
} // namespace

void PhasedModule::designSweep (Sweep& sweep, int numSamples, float depthFraction, double fb, double sectionRate,
                                float chainRate) noexcept
{
    designSweepArrays (sweep.argument.data(), sweep.g.data(), sweep.a1.data(), sweep.a2.data(), sweep.b0.data(),
                       sweep.b1.data(), sweep.b2.data(), numSamples, depthFraction, fb, sectionRate, chainRate);
}

void PhasedModule::runPhaser (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    // The frame hands over at most its prepared length, which the sweep holds.
    if (sweep.g.size() < (size_t) numSamples)
        return;

    const double fb = juce::jlimit (0.0f, 90.0f, feedback.load()) * 0.01 * 0.9;
    const float depthFraction = juce::jlimit (0.0f, 100.0f, depth.load()) * 0.01f;
    const double increment = (double) rate.load() * ModulationLfo::twoPi / (double) sampleRate;
    const int channels = juce::jmin (numChannels, 2);
    auto* const* io = buffer.getArrayOfWritePointers();

    // The sweep first: it follows the LFO alone, and both channels' sections run at the same rate,
    // so one design per sample serves them both.
    const double sectionRate = feedbackSections[0].sampleRate;
    const float chainRate = allpassChains[0].sampleRate;
    if (sectionRate >= lowestSweepRate)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            sweep.argument[(size_t) i] = lfo.sineArgument();
            lfo.advance (increment);
        }
        designSweep (sweep, numSamples, depthFraction, fb, sectionRate, chainRate);
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto k = design (timeConstantFor (lfo.sine(), depthFraction), fb, sectionRate, chainRate);
            const auto n = (size_t) i;
            sweep.g[n] = k.g;
            sweep.a1[n] = k.a1, sweep.a2[n] = k.a2, sweep.b0[n] = k.b0, sweep.b1[n] = k.b1, sweep.b2[n] = k.b2;
            lfo.advance (increment);
        }
    }
    lfo.publish (lfoPhase);

    // Then the feedback sections, whose outputs narrowed to float are what the stages take in, so
    // the stages can follow as a pass of their own; both channels in one loop, so that their
    // recursions overlap, and every state held in locals.
    const double *const a1 = sweep.a1.data(), *const a2 = sweep.a2.data(), *const b0 = sweep.b0.data();
    const double *const b1 = sweep.b1.data(), *const b2 = sweep.b2.data();
    channel_loops::sideBySide (feedbackSections[0], feedbackSections[1], io[0], channels > 1 ? io[1] : nullptr,
                               numSamples,
                               [&] (PhaserFeedbackSection& section, float x, int i)
                               {
                                   section.a1 = a1[i], section.a2 = a2[i], section.b0 = b0[i];
                                   section.b1 = b1[i], section.b2 = b2[i];
                                   return section.processSample (x);
                               });

    // The eight stages of each channel: a channel's states fill the registers.
    const float* const g = sweep.g.data();
    for (int c = 0; c < channels; ++c)
    {
        auto chain = allpassChains[c];
        float* const data = io[c];
        for (int i = 0; i < numSamples; ++i)
        {
            chain.g = g[i];
            data[i] = chain.processSample (data[i]);
        }
        allpassChains[c] = chain;
    }
}
