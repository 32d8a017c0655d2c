#include "dsp/tone/WarmthModule.h"

namespace
{
/** Newton's method from a start value; stops on a vanishing slope or a step below 1e-15. */
template <typename Poly, typename Slope>
double newtonRoot (double start, Poly&& poly, Slope&& slope) noexcept
{
    double l = start;
    for (int step = 0; step < 80; ++step)
    {
        const double d = slope (l);
        if (std::abs (d) < 1.0e-30)
            break;
        const double delta = poly (l) / d;
        l -= delta;
        if (std::abs (delta) < 1.0e-15)
            break;
    }
    return l;
}
} // namespace

void WarmthFilter::design (double fs) noexcept
{
    const double X = 2.0 * fs;
    const double X2 = X * X, X3 = X2 * X, X4 = X3 * X;

    const double d = 1.20275473057067e-20 * X4 + 2.22125411838863e-15 * X3 + 1.57031225260495e-10 * X2 +
                     6.67902279713139e-6 * X + 0.00081068027183072;
    const double e =
        (-4.81101892228267e-20 * X4 - 4.44250823677727e-15 * X3 + 1.33580455942628e-5 * X + 3.24272108732288e-5) / d;
    const double g = (7.21652838342401e-20 * X4 - 3.14062450520989e-10 * X2 + 4.86408163098432e-5) / d;
    const double a =
        (-4.81101892228267e-20 * X4 + 4.44250823677727e-15 * X3 - 1.33580455942628e-5 * X + 3.24272108732288e-5) / d;
    const double c = (1.20275473057067e-20 * X4 - 2.22125411838863e-15 * X3 + 1.57031225260495e-10 * X2 -
                      6.67902279713139e-6 * X + 0.00081068027183072) /
                     d;

    const double l = newtonRoot (
        0.9999, [&] (double z) { return (((z + e) * z + g) * z + a) * z + c; },
        [&] (double z) { return ((4.0 * z + 3.0 * e) * z + 2.0 * g) * z + a; });

    // The cubic left after dividing out (z - l).
    const double e1 = l + e;
    const double g1 = l * e1 + g;
    const double a1 = l * g1 + a;

    const double r = newtonRoot (
        -0.12, [&] (double z) { return ((z + e1) * z + g1) * z + a1; },
        [&] (double z) { return (3.0 * z + 2.0 * e1) * z + g1; });

    auto& complexPair = sections[0];
    complexPair.b0 = X * 4.42189239180392e-6 / d;
    complexPair.b1 = 0.0;
    complexPair.b2 = -complexPair.b0;
    complexPair.a1 = e1 + r;
    complexPair.a2 = r * (e1 + r) + g1;

    auto& realPair = sections[1];
    realPair.b0 = 1.0;
    realPair.b1 = 2.0;
    realPair.b2 = 1.0;
    realPair.a1 = -(l + r);
    realPair.a2 = l * r;
}

double WarmthModule::guardedAtanh (double x) noexcept
{
    const double magnitude = std::abs (x);
    if (magnitude < 1.0)
        return std::atanh (x);
    if (!std::isfinite (magnitude))
        return 0.0; // the limit of the log form; inf / inf would give NaN

    return std::copysign (0.5 * std::log ((magnitude + 1.0) / (magnitude - 1.0 + 1.0e-300)), x);
}

namespace
{
// The shaper's atanh terms grow without bound as |v| nears 1, so a driven signal crossing it gave
// a one-sample spike as high as the nearest sample happened to fall. Each term is held at the
// value it reaches at |v| = 0.99 until, past 1, the guarded form falls back below it.
const double shaperJoin = 0.99;
const double evenTermLimit = std::atanh (std::pow (shaperJoin, 4.0));
const double oddTermLimit = std::atanh (std::pow (shaperJoin, 3.0));

double heldAtanh (double x, double limit) noexcept
{
    return std::copysign (std::min (std::abs (WarmthModule::guardedAtanh (x)), limit), x);
}
} // namespace

float WarmthModule::shape (double v, float g) noexcept
{
    // Powers in double stay finite for any float input; guardedAtanh takes care of the rest.
    const double v3 = v * v * v;
    const double y = (v + 0.9 * heldAtanh (v3 * v, evenTermLimit) + 0.01 * heldAtanh (v3, oddTermLimit)) / (double) g;
    return (float) y;
}

void WarmthModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    frame.prepare (spec);

    for (auto& f : warmthFilter)
        f.design (sampleRate);

    // The drive fades in from unity after every preparation, even when Drive is unchanged.
    FxModuleFrame::settle (driveSmoother, FxModuleFrame::rampLengthFor (sampleRate), 1.0f);
    driveSmoother.setTargetValue (driveGainFor (drive.load()));

    reset();
}

void WarmthModule::reset() noexcept
{
    frame.reset();
    for (auto& f : warmthFilter)
        f.clear();
}

void WarmthModule::process (juce::AudioBuffer<float>& buffer)
{
    frame.process (
        buffer,
        [this] (auto& b, int numChannels, int numSamples)
        {
            auto* const* channels = b.getArrayOfWritePointers();
            for (int i = 0; i < numSamples; ++i)
            {
                const float g = driveSmoother.getNextValue();
                for (int c = 0; c < numChannels; ++c)
                {
                    const double v = warmthFilter[(size_t) c].processSample ((double) channels[c][i] * (double) g);
                    channels[c][i] = shape (v, g);
                }
            }
        },
        [this] (int) { driveSmoother.setTargetValue (driveGainFor (drive.load())); });
}
