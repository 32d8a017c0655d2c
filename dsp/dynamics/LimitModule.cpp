/*
 * Clips audio through curves that hold no state, with drive and make-up taken from one smoothed
 * gain. process hands the frame two callbacks: one retargets the smoother from the atomic ceiling,
 * the other runs effect. There each sample is multiplied by the gain, shaped in double precision
 * by applyClipCurve and divided by the same gain.
 */
#include "dsp/dynamics/LimitModule.h"

namespace
{
// Single-precision constants of the curves, widened as they are used.
constexpr double knee = (double) 0.7f;
constexpr double headroom = (double) 0.3f;

double clampTo (double x, double limit) noexcept { return x > limit ? limit : (x < -limit ? -limit : x); }
double signOf (double x) noexcept { return x < 0.0 ? -1.0 : 1.0; }
} // namespace

double LimitModule::applyClipCurve (int c, double x) noexcept
{
    // NaN compares false with both limits, so clampTo would let it through. Infinities need no
    // test here, as the clamp in each of the five curves brings them to its limit.
    if (std::isnan (x))
        return 0.0;

    const double pi = juce::MathConstants<double>::pi;

    switch (c)
    {
        case hard:
        case soft2: return clampTo (x, 1.0);

        case soft1:
        {
            const double y = clampTo (x, 3.0);
            if (std::abs (y) < knee)
                return y;
            return signOf (y) * (knee + headroom * std::tanh (2.0 * (std::abs (y) - knee)));
        }

        case soft3:
        {
            const double a = clampTo (x, 2.0);
            return std::tanh (1.5 * a) + (double) 0.0002f * std::sin (2.0 * pi * a) +
                   (double) 0.0001f * std::sin (4.0 * pi * a);
        }

        case soft4:
        {
            const double a = clampTo (x, 1.5);
            const double b = std::abs (a) <= knee
                                 ? a - (double) 0.015f * a * a * a
                                 : signOf (a) * (knee + headroom * std::tanh (3.0 * (std::abs (a) - knee)));
            // The factor 1.24 makes up for the level the quadratic term takes away: at the clamp
            // of 1.5, b is about 0.995, the bracket about 0.804 and the result about 0.997.
            return ((1.0 - (double) 0.2f * std::abs (b)) * b + (double) 0.01f * std::sin (1.5 * pi * a)) * 1.24;
        }

        default: return x;
    }
}

void LimitModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = (float) spec.sampleRate;
    frame.prepare (spec);
    FxModuleFrame::settle (ceilingGainSmoother, FxModuleFrame::rampLengthFor (spec.sampleRate), ceilingGain());
    reset();
}

void LimitModule::process (juce::AudioBuffer<float>& buffer)
{
    frame.process (
        buffer, [this] (auto& b, int nch, int n) { effect (b, nch, n); },
        [this] (int) { ceilingGainSmoother.setTargetValue (ceilingGain()); });
}

void LimitModule::effect (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    float* channels[2] = {buffer.getWritePointer (0), numChannels > 1 ? buffer.getWritePointer (1) : nullptr};
    const int c = curve.load();
    double largest = 1.0;

    for (int i = 0; i < numSamples; ++i)
    {
        // Advanced once per sample, outside the channel loop, so both channels get the same drive
        // and the ramp keeps its length.
        const double u = (double) ceilingGainSmoother.getNextValue();

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const double v = (double) channels[ch][i] * u;
            largest = juce::jmax (largest, std::abs (v));
            // At a ceiling of -6 dB u is about 1.995: a sample of 0.8 becomes 1.596, hard clips it
            // to 1 and the division gives 0.501. If that is the block's largest, about 4.1 dB is
            // published.
            channels[ch][i] = (float) (applyClipCurve (c, v) / u);
        }
    }

    // An infinite drive would read as infinite clipping; the curves hold it anyway.
    clipAmountDb.store (largest > 1.0 && std::isfinite (largest) ? (float) (20.0 * std::log10 (largest)) : 0.0f);
}
