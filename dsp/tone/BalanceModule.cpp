#include "dsp/tone/BalanceModule.h"

void BalanceModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    frame.prepare (spec);
    FxModuleFrame::settle (tiltSmoother, FxModuleFrame::rampLengthFor (sampleRate), tilt.load());
    FxModuleFrame::settle (pivotSmoother, FxModuleFrame::rampLengthFor (sampleRate), frequency.load());
    lastTilt = -1000.0f;
    lastFrequency = 0.0f; // the rate may have changed: the pivot's tangent too
    designFixedFilters();
    designShelves (tilt.load(), frequency.load());
    reset();
}

bool BalanceModule::shelvesAreClear() const noexcept
{
    for (int c = 0; c < 2; ++c)
        if (! lowShelf[c].isClear() || ! highShelf[c].isClear())
            return false;
    return true;
}

void BalanceModule::reset() noexcept
{
    frame.reset();
    for (int c = 0; c < 2; ++c)
    {
        lowShelf[c].clear();
        highShelf[c].clear();
        highPass[c].clear();
        lowPass[c].clear();
    }
}

void BalanceModule::updateFilters() noexcept
{
    const float newTilt = tilt.load();
    const float newFrequency = frequency.load();

    // Shelves that hold nothing have no state for a new setting to meet.
    if (shelvesAreClear())
    {
        tiltSmoother.setCurrentAndTargetValue (newTilt);
        pivotSmoother.setCurrentAndTargetValue (newFrequency);
    }
    else
    {
        tiltSmoother.setTargetValue (newTilt);
        pivotSmoother.setTargetValue (newFrequency);
    }

    designShelves (tiltSmoother.getCurrentValue(), pivotSmoother.getCurrentValue());
}

void BalanceModule::designShelves (float newTilt, float newFrequency) noexcept
{
    if (newTilt == lastTilt && newFrequency == lastFrequency)
        return;

    // A tilt glide alone keeps the pivot, and its tangent, for every sample it redesigns.
    if (newFrequency != lastFrequency)
        pivotTangent = std::tan (juce::MathConstants<double>::pi *
                                 designFrequencyBelowNyquist (newFrequency, sampleRate) / sampleRate);

    lastTilt = newTilt;
    lastFrequency = newFrequency;

    // Each shelf is its analog prototype's bilinear transform (prewarped at the pivot, Q 0.4),
    // with V at one end and unity at the other. They run as state-variable sections, tuned to
    // the prototype's poles and mixed to its zeros: a new design then leaves their state as it
    // was, where direct-form coefficients swapped at once would meet state the old ones made.
    const double K = pivotTangent;
    const double G = newTilt / 100.0 * 10.0;
    const double V = std::exp (std::abs (G) * ln10Over20); // 10^(|G| / 20), cheaper than pow
    const double rootV = std::sqrt (V);
    constexpr double k = 1.0 / 0.4;

    for (int c = 0; c < 2; ++c)
    {
        if (G <= 0.0)
        {
            // (p^2 + V k K p + V K^2) / (p^2 + k K p + K^2)
            lowShelf[c].setTuning (K, k);
            lowShelf[c].setMix (1.0, k * (V - 1.0), V - 1.0);
        }
        else
        {
            // (p^2 + k K p + K^2) / (p^2 + V k K p + V K^2): poles at K sqrt (V)
            lowShelf[c].setTuning (K * rootV, k * rootV);
            lowShelf[c].setMix (1.0, k * (1.0 - V) / rootV, (1.0 - V) / V);
        }

        if (G >= 0.0)
        {
            // (V p^2 + V k K p + K^2) / (p^2 + k K p + K^2)
            highShelf[c].setTuning (K, k);
            highShelf[c].setMix (V, 0.0, 1.0 - V);
        }
        else
        {
            // (p^2 + k K p + K^2) / (V p^2 + V k K p + K^2): poles at K / sqrt (V)
            highShelf[c].setTuning (K / rootV, k * rootV);
            highShelf[c].setMix (1.0 / V, 0.0, (V - 1.0) / V);
        }
    }
}

void BalanceModule::designFixedFilters() noexcept
{
    const double pi = juce::MathConstants<double>::pi;
    const double Kh = std::tan (pi * 20.0 / sampleRate);
    const double P = 1.0 / (1.0 + Kh / 0.4 + Kh * Kh);
    const double Kl = std::tan (pi * designFrequencyBelowNyquist (12000.0, sampleRate) / sampleRate);
    const double R = 1.0 / (1.0 + Kl / 0.4 + Kl * Kl);

    for (int c = 0; c < 2; ++c)
    {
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

    const bool tiltGliding = tiltSmoother.isSmoothing();
    const bool pivotGliding = pivotSmoother.isSmoothing();

    for (int i = 0; i < numSamples; ++i)
    {
        if (tiltGliding || pivotGliding)
            designShelves (tiltGliding ? tiltSmoother.getNextValue() : lastTilt,
                           pivotGliding ? pivotSmoother.getNextValue() : lastFrequency);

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
