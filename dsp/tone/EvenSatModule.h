#pragma once

#include "dsp/core/DriveSaturator.h"

/** Even Sat's curve: a tangent of even terms (never negative, so a DC part that the output filter
    removes) plus an arctangent. */
struct EvenSatCurve
{
    static double shape (double m) noexcept
    {
        const double m2 = m * m, m3 = m2 * m;
        return std::tan (0.1 * std::tanh (m3) + 0.5 * std::tanh (m2)) + std::atan (m) - 0.01 * std::atan (m3 * m3);
    }
};

/** A tangent and arctangent saturator with even-order terms; see DriveSaturator. */
using EvenSatModule = DriveSaturator<EvenSatCurve>;
