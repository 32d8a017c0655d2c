#pragma once

#include <cmath>

/** Pieces shared by the FET Comp, Opto Comp and Limit. */
namespace dynamics
{
/** 20 / ln 10: natural log to decibels. */
constexpr double decibelsPerNeper = 8.685889638065037;

/** ln 10 / 20: exp (dB x this) is the linear gain of dB. */
constexpr double nepersPerDecibel = 0.1151292546497;

/** Far beyond any real signal (+100 dBFS), yet small enough that nothing downstream overflows. */
constexpr float largestInput = 1.0e5f;

/** The sample a detector and gain stage may safely work on: NaN and infinity are refused as
    silence and absurd levels are clamped, so one bad sample can never poison a recursive state. */
inline float saneInput (float x) noexcept
{
    if (!std::isfinite (x))
        return 0.0f;
    return x > largestInput ? largestInput : (x < -largestInput ? -largestInput : x);
}

/** One step of a peak envelope: rises towards a higher level with the attack factor, falls
    towards a lower one with the release factor. */
inline double followPeak (double envelope, double level, double attackCoefficient, double releaseCoefficient) noexcept
{
    return level + (envelope - level) * (envelope < level ? attackCoefficient : releaseCoefficient);
}

/** Soft-knee downward compression: gain change in dB (0 or negative) of a detector level in dB.
    A level of -infinity (silence) gives 0. */
inline double softKneeGainChangeDb (double levelDb, double thresholdDb, double kneeWidthDb, double kneeLowDb,
                                    double kneeHighDb, double slope) noexcept
{
    if (kneeWidthDb > 0.0 && levelDb > kneeLowDb && levelDb < kneeHighDb)
    {
        const double over = levelDb - kneeLowDb;
        return -0.5 * slope * over * over / kneeWidthDb;
    }

    const double change = (thresholdDb - levelDb) * slope;
    return change < 0.0 ? change : 0.0;
}
} // namespace dynamics
