#pragma once

#include "dsp/core/DriveSaturator.h"

/** Odd Sat's curve: tanh clipping with faint odd-order sine terms. */
struct OddSatCurve
{
    static double shape (double m) noexcept
    {
        const double m2 = m * m, m3 = m2 * m;
        return std::tanh (1.0e-6 * std::sin (m2) + 0.05 * std::tanh (m3)) + std::tanh (m) -
               0.001 * std::sin (m3 * m3 * m);
    }
};

/** A tanh saturator with small odd-order terms; see DriveSaturator. */
using OddSatModule = DriveSaturator<OddSatCurve>;
