/*
 * Runs two second-order filter stages, one per channel, between a boost that grows with the amount
 * and a scale that takes the boost back out and trims the level. prepare derives the rate terms
 * and the amount's glide, then clears the state through reset, and has to come before process,
 * which hands excite to the frame. For each sample excite glides the amount, makes the boost and
 * scale from it, rescales the stages' nodes if the boost moved, and runs both stages. The setters
 * reach this path through two atomics, amountTarget and areaFraction.
 */
#include "dsp/tone/ExciteModule.h"

void ExciteCircuitState::setCircuitSampleRate (double sampleRate) noexcept
{
    double R = std::trunc (sampleRate);
    // The negated comparison also catches a NaN rate and turns it into 1; a plain R <= 1.0 would
    // let it through into the coefficients.
    if (!(R > 1.0))
        R = 1.0;
    if (!(R < 192000.0))
        R = 192000.0;

    rate = R;
    h1 = -6.506085981072829e-8 - 1.1702375735112014e-9 * R;
    h2 = 6.506085981072829e-8 - 1.1702375735112014e-9 * R;
    j1 = 1.1827552270915476e-9 * R + 6.612877001543893e-8;
    j2 = 1.1827552270915476e-9 * R - 6.612877001543893e-8;
    k1 = 2.3655102876496414e-10 * R + 1.3225754713630522e-8;
    k2 = 2.3655102876496414e-10 * R - 1.3225754713630522e-8;
    rateSquared = R * R;
    rateTerm = R * 1.0602733482301119e-6;
}

double ExciteCircuitState::processCircuitSample (double u, double a, double areaFraction) noexcept
{
    constexpr double K1 = 7.885034847276984e-7;
    constexpr double K2 = 4.408584936754778e-5;
    // 0.993 and 0.007 as single-precision values, widened.
    constexpr double keep = 0.9929999709129333;
    constexpr double take = 0.007000000216066837;

    // Follows 1 - area rather than the area, so after clear it climbs from 0 to 1 when Area is 0.
    // Keeping 0.993 per sample gives a time constant of about 142 samples, whatever the rate.
    areaSmoothed = take * (1.0 - areaFraction) + keep * areaSmoothed;
    amountSmoothed = keep * amountSmoothed + take * a;

    const double gS = amountSmoothed, cS = std::max (areaSmoothed, minimumAreaTerm), R = rate;

    const double A0 = ((gS * h1 + j1) * gS + cS * k1 + K1) * R + K2;
    const double A1 =
        ((2.3404751470224028e-9 * gS - 2.365510454183095e-9) * gS - 4.731020575299283e-10 * cS) * rateSquared +
        8.817169873509556e-5;
    const double A2 = ((gS * h2 + j2) * gS + cS * k2 - K1) * R + K2;

    const double T =
        ((5.126665343612778e-23 * gS - 1.590410136920184e-9) * gS - 3.180820329351519e-10 * cS) * rateSquared;
    const double B0 = T - rateTerm;
    const double B1 =
        ((3.180820273840368e-9 - 1.0253330687225556e-22 * gS) * gS + 6.361640658703038e-10 * cS) * rateSquared;
    const double B2 = T + rateTerm;

    const double w0 = (u - A1 * w1 - A2 * w2) / A0;
    const double y = B0 * w0 + B1 * w1 + B2 * w2;
    // The older node has to be moved on first; in the other order both would hold w0.
    w2 = w1;
    w1 = w0;

    const double v = -y;
    const double v3 = v * v * v;
    return v - 0.001 * std::tanh (v3) + 0.001 * std::tanh (v3 * v);
}

void ExciteModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    frame.prepare (spec);

    // A one-pole with a 200 Hz corner on the amount.
    amountCoefficient = std::exp (-2.0 * juce::MathConstants<double>::pi / (sampleRate * 0.005));
    amountCoefficientComplement = 1.0 - amountCoefficient;
    amountState = 0.0;

    for (auto& c : circuit)
        c.setCircuitSampleRate (sampleRate);

    reset();
}

void ExciteModule::reset() noexcept
{
    frame.reset();
    amountState = 0.0;
    // An amount of 0 gives a boost of exp (0) = 1, so this agrees with amountState and the cleared
    // nodes.
    lastBoost = 1.0;
    for (auto& c : circuit)
        c.clear();
}

void ExciteModule::process (juce::AudioBuffer<float>& buffer)
{
    frame.process (buffer, [this] (auto& b, int numChannels, int numSamples) { excite (b, numChannels, numSamples); });
}

void ExciteModule::excite (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    constexpr double dbToNepers = 0.11512925464970229; // ln (10) / 20
    const double target = amountTarget.load();
    const double areaNow = areaFraction.load();

    auto* left = buffer.getWritePointer (0);
    auto* right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;

    for (int i = 0; i < numSamples; ++i)
    {
        double a = amountCoefficientComplement * target + amountCoefficient * amountState;
        if (std::fpclassify (a) == FP_ZERO || std::fpclassify (a) == FP_SUBNORMAL)
            a = 0.0; // keeps the stage off denormals once the amount has returned to 0
        amountState = a;

        const double boost = std::exp (24.0 * a * dbToNepers);
        const double trim = std::exp (-8.0 * a * dbToNepers);
        // Dividing by the boost undoes the raise at the input. With a settled at 0.952 the boost
        // is 13.9 and the trim 0.416, so the scale is about 0.023; at 0 it is 1 / 1.3 = 0.769.
        const double scale = trim / 1.3 / boost;

        // The stages hold input raised by the last sample's boost; their nodes follow a moving
        // Amount, or a falling one would let out input raised up to 13.9 times.
        if (boost != lastBoost)
        {
            for (auto& c : circuit)
                c.scaleMemory (boost / lastBoost);
            lastBoost = boost;
        }

        const double x0 = left[i];
        // The stage smooths a once more, so its coefficients trail the boost slightly.
        const double y0 = circuit[0].processCircuitSample (boost * x0, a, areaNow);

        // A mono block still runs the second stage, on channel 0, so both stages stay in step.
        const double x1 = right != nullptr ? (double) right[i] : x0;
        const double y1 = circuit[1].processCircuitSample (boost * x1, a, areaNow);

        left[i] = (float) (y0 * scale);
        if (right != nullptr)
            right[i] = (float) (y1 * scale);
    }
}
