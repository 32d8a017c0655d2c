#include "dsp/modulation/PhasedModule.h"

void PhasedModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = (float) spec.sampleRate;
    monoSplit.prepare (spec, MonoSplit::defaultFrequency);
    frame.prepare (spec);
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

void PhasedModule::design (double tau, double fb, PhaserFeedbackSection& section, PhaserAllpassChain& chain) noexcept
{
    const double r = section.sampleRate;

    // Two all-pass poles inside a feedback loop of gain fb, as an analog prototype.
    const double v = 1.0 + fb;
    const double u = 2.0 * tau * (1.0 - fb);
    const double w = tau * tau * v;
    const double discriminant = u * u - 4.0 * w * v;

    const double bigB = 2.0 * (double) chain.sampleRate * tau;
    chain.g = (float) ((bigB - 1.0) / (bigB + 1.0));

    // Complex poles: prewarp the bilinear transform at their frequency.
    double k = 2.0 * r;

    if (discriminant < 0.0)
    {
        const double omega = std::sqrt (-discriminant) / (2.0 * w);
        const double halfAngle = omega / (2.0 * r);

        // Only a sample rate far below any real one brings the angle near pi/2.
        if (omega > 0.0 && halfAngle < 1.5)
            k = omega / std::tan (halfAngle);
    }

    const double tk = tau * k;
    const double wk2 = w * k * k;
    const double d = wk2 + u * k + v;
    section.a1 = 2.0 * (v - wk2) / d;
    section.a2 = (wk2 - u * k + v) / d;
    section.b0 = (tk * tk - 2.0 * tk + 1.0) / d;
    section.b1 = 2.0 * (1.0 - tk * tk) / d;
    section.b2 = (tk * tk + 2.0 * tk + 1.0) / d;
}

void PhasedModule::runPhaser (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    const double fb = juce::jlimit (0.0f, 90.0f, feedback.load()) * 0.01 * 0.9;
    const float depthFraction = juce::jlimit (0.0f, 100.0f, depth.load()) * 0.01f;
    const double increment = (double) rate.load() * ModulationLfo::twoPi / (double) sampleRate;
    const int channels = juce::jmin (numChannels, 2);
    auto* const* io = buffer.getArrayOfWritePointers();

    for (int i = 0; i < numSamples; ++i)
    {
        const double tau = timeConstantFor (lfo.sine(), depthFraction);

        for (int c = 0; c < channels; ++c)
        {
            auto& section = feedbackSections[c];
            auto& chain = allpassChains[c];
            design (tau, fb, section, chain);
            io[c][i] = chain.processSample (section.processSample (io[c][i]));
        }

        lfo.advance (increment);
    }

    lfo.publish (lfoPhase);
}
