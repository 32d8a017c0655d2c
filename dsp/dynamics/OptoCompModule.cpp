/*
 * Compresses one or two channels with a single gain per sample, taken from a filtered mono sum of
 * both. Each sample is driven up, averaged, run through three side-chain sections and followed by
 * an envelope, whose level in dB goes through a soft knee to give the gain. The order inside
 * effect matters: envelope and gain use the coefficients, threshold and knee left by the previous
 * sample, and these are then updated for the next. prepare must run first, since it designs the
 * filters and sets the glide and attack coefficients that reset leaves alone.
 */
#include "dsp/dynamics/OptoCompModule.h"

#include "dsp/core/DynamicsCommon.h"

namespace
{
// +7.5 dB into the detector.
constexpr double detectorDrive = 2.371373705661655;
} // namespace

//==============================================================================
void SidechainBiquad::updateCoefficients() noexcept
{
    // Bilinear transform with the frequency prewarped, so the design frequency lands exactly where
    // asked. The tangent runs off to infinity at half the sample rate, so normalisedFrequency has
    // to stay below 0.5.
    const double k = std::tan (juce::MathConstants<double>::pi * normalisedFrequency);
    const double k2 = k * k;
    // Taken from the magnitude of the gain, so a is never below 1; the sign only picks the boost
    // or cut form.
    const double a = std::pow (10.0, std::abs (gainDb) / 20.0);
    const double d = 1.0 + k / q + k2;
    const double poleA1 = 2.0 * (k2 - 1.0) / d, poleA2 = (1.0 - k / q + k2) / d;
    const bool boost = gainDb >= 0.0;

    switch (type)
    {
        case lowPass: section.setCoefficients (k2 / d, 2.0 * k2 / d, k2 / d, poleA1, poleA2); break;
        case highPass: section.setCoefficients (1.0 / d, -2.0 / d, 1.0 / d, poleA1, poleA2); break;
        case bandPass: section.setCoefficients ((k / q) / d, 0.0, -(k / q) / d, poleA1, poleA2); break;
        case notch:
            section.setCoefficients ((1.0 + k2) / d, 2.0 * (k2 - 1.0) / d, (1.0 + k2) / d, poleA1, poleA2);
            break;
        case peak:
            if (boost)
            {
                section.setCoefficients ((1.0 + a * k / q + k2) / d, 2.0 * (k2 - 1.0) / d, (1.0 - a * k / q + k2) / d,
                                         poleA1, poleA2);
            }
            else
            {
                // A cut is the boost of the same size with numerator and denominator exchanged, so
                // the two cancel exactly. The old numerator's leading term, e, becomes the
                // divisor. The shelves do the same.
                const double e = 1.0 + a * k / q + k2;
                section.setCoefficients ((1.0 + k / q + k2) / e, 2.0 * (k2 - 1.0) / e, (1.0 - k / q + k2) / e,
                                         2.0 * (k2 - 1.0) / e, (1.0 - a * k / q + k2) / e);
            }
            break;
        case lowShelf:
            if (boost)
            {
                section.setCoefficients ((1.0 + a * k / q + a * k2) / d, 2.0 * (a * k2 - 1.0) / d,
                                         (1.0 - a * k / q + a * k2) / d, poleA1, poleA2);
            }
            else
            {
                const double e = 1.0 + a * k / q + a * k2;
                section.setCoefficients ((1.0 + k / q + k2) / e, 2.0 * (k2 - 1.0) / e, (1.0 - k / q + k2) / e,
                                         2.0 * (a * k2 - 1.0) / e, (1.0 - a * k / q + a * k2) / e);
            }
            break;
        case highShelf:
            if (boost)
            {
                section.setCoefficients ((a + a * k / q + k2) / d, 2.0 * (k2 - a) / d, (a - a * k / q + k2) / d, poleA1,
                                         poleA2);
            }
            else
            {
                const double e = a + a * k / q + k2;
                section.setCoefficients ((1.0 + k / q + k2) / e, 2.0 * (k2 - 1.0) / e, (1.0 - k / q + k2) / e,
                                         2.0 * (k2 - a) / e, (a - a * k / q + k2) / e);
            }
            break;
        default: section.setCoefficients (1.0, 0.0, 0.0, 0.0, 0.0); break;
    }
}

//==============================================================================
double OptoCompModule::releaseTimeMs (double left, double right) noexcept
{
    const double larger = juce::jmax (std::abs (left), std::abs (right));
    const double mean = std::abs (left + right) * 0.5;

    // Channels of opposite sign would stretch the release without end (R = -L never lets go), so
    // the spread is held at 2, what one silent channel gives. Both silent (as right after a reset)
    // counts as equal channels rather than 0 / 0.
    constexpr double largestSpread = 2.0;
    double spread = 1.0;
    if (mean > 0.0)
        spread = juce::jmin (larger / mean, largestSpread);
    else if (larger > 0.0)
        spread = largestSpread;

    // The spread is never below 1, as the mean cannot exceed the larger magnitude. Inputs of 1.0
    // and 0.5 have a mean of 0.75 and a spread of 1.333, which gives about 6647 ms.
    return 60.0 + 4940.0 * spread;
}

void OptoCompModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    frame.prepare (spec);

    // Applied in this order to the detector signal only. At 0 dB the peak section's numerator
    // equals its denominator, so it passes the signal unchanged until it is given a gain.
    const struct
    {
        int type;
        double frequency, gainDb;
    } designs[] = {{SidechainBiquad::highShelf, 5000.0, 6.0},
                   {SidechainBiquad::peak, 50.0, 0.0},
                   {SidechainBiquad::highPass, 70.0, 0.0}};

    for (size_t i = 0; i < sidechainFilters.size(); ++i)
    {
        auto& filter = sidechainFilters[i];
        filter.type = designs[i].type;
        filter.normalisedFrequency = designFrequencyBelowNyquist (designs[i].frequency, sampleRate) / sampleRate;
        filter.q = 0.707;
        filter.gainDb = designs[i].gainDb;
        filter.updateCoefficients();
    }

    // The attack and release are counted in samples at 44.1 kHz whatever the rate.
    preparedAttackCoefficient = std::pow (0.01, 1.0 / 441.0);
    // Unlike the attack and release, this follows the sample rate: at 48 kHz it is exp (-2 pi /
    // 480), about 0.987, a time constant of about 1.6 ms at one step per sample.
    thresholdCoefficient = std::exp (-juce::MathConstants<double>::twoPi / (sampleRate * 0.01));

    reset();
}

void OptoCompModule::reset() noexcept
{
    frame.reset();
    for (auto& filter : sidechainFilters)
        filter.clear();

    envelope = 0.0;
    // This value and the next serve the first sample only: effect runs the envelope with them,
    // then puts the prepared attack and the programme-dependent release in their place.
    attackCoefficient = 0.97933;
    releaseCoefficient = 0.99791;
    ratio = 2.0;
    slope = 0.5;
    thresholdDb = thresholdState = 0.0;
    kneeWidthDb = kneeLowDb = kneeHighDb = 0.0;
    kneeFactor = 0.05;
    previousLeft = previousRight = 0.0;
    offset = 1.0e-15;
}

void OptoCompModule::process (juce::AudioBuffer<float>& buffer)
{
    frame.process (buffer, [this] (auto& b, int nch, int n) { effect (b, nch, n); });
}

double OptoCompModule::glideThreshold (double value, double target) const noexcept
{
    const double v = thresholdCoefficient * value + (1.0 - thresholdCoefficient) * target;
    // A glide towards 0 would otherwise end in a long run of subnormal values, which are slow on
    // many processors; here it lands on exactly 0.
    return std::fpclassify (v) == FP_SUBNORMAL ? 0.0 : v;
}

void OptoCompModule::effect (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    float* channels[2] = {buffer.getWritePointer (0), numChannels > 1 ? buffer.getWritePointer (1) : nullptr};
    const double targetThresholdDb = (double) peak.load() * -0.5;
    double change = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x0 = dynamics::saneInput (channels[0][i]);
        // A mono block counts as two equal channels, which gives the shortest release, 5 s.
        const float x1 = channels[1] != nullptr ? dynamics::saneInput (channels[1][i]) : x0;

        // The tiny alternating offset keeps the detector out of subnormals on silence.
        const double o = offset;
        offset = -o;
        const double lastLeft = previousLeft, lastRight = previousRight;
        const double l = ((double) x0 - o) * detectorDrive;
        const double r = ((double) x1 - o) * detectorDrive;
        previousLeft = l;
        previousRight = r;

        // Channels of opposite sign cancel in this average, so such material lowers the gain less
        // than its own level would suggest.
        auto s = (float) ((r + l) * 0.5);
        for (auto& filter : sidechainFilters)
            s = (float) filter.processSample (s);
        const float level = std::abs (s);

        envelope = dynamics::followPeak (envelope, level, attackCoefficient, releaseCoefficient);
        change = dynamics::softKneeGainChangeDb (std::log (std::abs (envelope)) * dynamics::decibelsPerNeper,
                                                 thresholdDb, kneeWidthDb, kneeLowDb, kneeHighDb, slope);

        attackCoefficient = preparedAttackCoefficient;
        // The coefficient falls to 0.01 over the release time counted at 44.1 kHz: 5000 ms is
        // 220500 samples, which last about 4.6 s at 48 kHz.
        releaseCoefficient = std::pow (0.01, 1.0 / (releaseTimeMs (lastLeft, lastRight) * 44100.0 * 0.001));

        double v = glideThreshold (thresholdState, targetThresholdDb);
        thresholdState = v;
        // A moving threshold takes two glide steps per sample: from 0 towards -25 dB at 48 kHz,
        // the first gives about -0.325 and the second about -0.646. Once a step changes nothing,
        // the knee is left as it is.
        if (v != thresholdDb)
        {
            v = glideThreshold (v, targetThresholdDb);
            thresholdState = thresholdDb = v;
            // The threshold is 0 or below, so the minus sign keeps the width from going negative:
            // at -25 dB the knee is 1.25 dB wide, from -25.625 to -24.375.
            kneeWidthDb = -kneeFactor * v;
            kneeLowDb = v - kneeWidthDb / 2.0;
            kneeHighDb = v + kneeWidthDb / 2.0;
        }

        const double g = std::exp (change * dynamics::nepersPerDecibel);
        channels[0][i] = (float) (g * x0);
        if (channels[1] != nullptr)
            channels[1][i] = (float) (g * x1);
    }

    gainReductionDb.store ((float) change);
}
