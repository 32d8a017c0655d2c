#include "dsp/tone/BalanceModule.h"

void BalanceModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    frame.prepare (spec);
    lastTilt = -1000.0f;
    updateFilters();
    reset();
}

void BalanceModule::reset() noexcept
{
    frame.reset();
    for (int c = 0; c < 2; ++c)
        for (auto* section : {&lowShelf[c], &highShelf[c], &highPass[c], &lowPass[c]})
            section->clear();
}

void BalanceModule::updateFilters() noexcept
{
    const float newTilt = tilt.load();
    const float newFrequency = frequency.load();

    if (newTilt == lastTilt && newFrequency == lastFrequency)
        return;

    lastTilt = newTilt;
    lastFrequency = newFrequency;

    const double pi = juce::MathConstants<double>::pi;
    const double K = std::tan (pi * newFrequency / sampleRate);
    const double G = newTilt / 100.0 * 10.0;
    const double V = std::pow (10.0, std::abs (G) / 20.0);
    const double KQ = K / 0.4;
    const double K2 = K * K;
    const double D = 1.0 + KQ + K2;

    double ls[5], hs[5];

    if (G <= 0.0)
    {
        ls[0] = (1.0 + V * KQ + V * K2) / D;
        ls[1] = 2.0 * (V * K2 - 1.0) / D;
        ls[2] = (1.0 - V * KQ + V * K2) / D;
        ls[3] = 2.0 * (K2 - 1.0) / D;
        ls[4] = (1.0 - KQ + K2) / D;
    }
    else
    {
        const double E = 1.0 + V * KQ + V * K2;
        ls[0] = D / E;
        ls[1] = 2.0 * (K2 - 1.0) / E;
        ls[2] = (1.0 - KQ + K2) / E;
        ls[3] = 2.0 * (V * K2 - 1.0) / E;
        ls[4] = (1.0 - V * KQ + V * K2) / E;
    }

    if (G >= 0.0)
    {
        hs[0] = (V + V * KQ + K2) / D;
        hs[1] = 2.0 * (K2 - V) / D;
        hs[2] = (V - V * KQ + K2) / D;
        hs[3] = 2.0 * (K2 - 1.0) / D;
        hs[4] = (1.0 - KQ + K2) / D;
    }
    else
    {
        const double H = V + V * KQ + K2;
        hs[0] = D / H;
        hs[1] = 2.0 * (K2 - 1.0) / H;
        hs[2] = (1.0 - KQ + K2) / H;
        hs[3] = 2.0 * (K2 - V) / H;
        hs[4] = (V - V * KQ + K2) / H;
    }

    const double Kh = std::tan (pi * 20.0 / sampleRate);
    const double P = 1.0 / (1.0 + Kh / 0.4 + Kh * Kh);
    const double Kl = std::tan (pi * 12000.0 / sampleRate);
    const double R = 1.0 / (1.0 + Kl / 0.4 + Kl * Kl);

    for (int c = 0; c < 2; ++c)
    {
        lowShelf[c].setCoefficients (ls[0], ls[1], ls[2], ls[3], ls[4]);
        highShelf[c].setCoefficients (hs[0], hs[1], hs[2], hs[3], hs[4]);
        highPass[c].setCoefficients (P, -2.0 * P, P, 2.0 * (Kh * Kh - 1.0) * P, (1.0 - Kh / 0.4 + Kh * Kh) * P);
        lowPass[c].setCoefficients (Kl * Kl * R, 2.0 * Kl * Kl * R, Kl * Kl * R, 2.0 * (Kl * Kl - 1.0) * R,
                                    (1.0 - Kl / 0.4 + Kl * Kl) * R);
    }
}

void BalanceModule::process (juce::AudioBuffer<float>& buffer) noexcept
{
    frame.process (
        buffer, [this] (auto& b, int nch, int n) { applyEffect (b, nch, n); }, [this] (int) { updateFilters(); });
}

void BalanceModule::applyEffect (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    const bool highPassOn = highPassEnabled.load();
    const bool lowPassOn = lowPassEnabled.load();
    const bool stereo = numChannels > 1;
    auto* left = buffer.getWritePointer (0);
    auto* right = stereo ? buffer.getWritePointer (1) : nullptr;

    // Each section's output is narrowed to float before it enters the next.
    auto filter = [highPassOn, lowPassOn, this] (int c, float u)
    {
        float y = (float) lowShelf[c].processSample (u);
        y = (float) highShelf[c].processSample (y);
        if (highPassOn)
            y = (float) highPass[c].processSample (y);
        if (lowPassOn)
            y = (float) lowPass[c].processSample (y);
        return y;
    };

    for (int i = 0; i < numSamples; ++i)
    {
        const float u0 = left[i];
        const float u1 = stereo ? right[i] : u0;
        const float y0 = filter (0, u0);
        const float y1 = stereo ? filter (1, u1) : 0.0f;
        const double factor = levelFactor ((double) juce::jmax (u0, u1));

        left[i] = applyLevelFactor (factor, y0);
        if (stereo)
            right[i] = applyLevelFactor (factor, y1);
    }
}
