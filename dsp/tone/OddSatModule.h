#pragma once

#include "dsp/core/DriveSaturator.h"

/** Odd Sat's curve: tanh clipping with faint odd-order sine terms. */
struct OddSatCurve
{
    static double shape (double m) noexcept
    {
        const double m2 = m * m, m3 = m2 * m;
        return tanhOfSmall (1.0e-6 * std::sin (m2) + 0.05 * std::tanh (m3)) + std::tanh (m) -
               0.001 * std::sin (m3 * m3 * m);
    }

    /** tanh u for |u| <= 0.0501, which bounds the outer term's argument: its odd series to u^11,
        where the first term left out is below 1e-18 of u, so it lies within a unit in the last
        place of the library's tanh, at a fraction of the cost. */
    static double tanhOfSmall (double u) noexcept
    {
        const double z = u * u;
        const double p =
            -1.0 / 3.0 + z * (2.0 / 15.0 + z * (-17.0 / 315.0 + z * (62.0 / 2835.0 + z * (-1382.0 / 155925.0))));
        return u + u * z * p;
    }
};

/** A tanh saturator with small odd-order terms; see DriveSaturator. */
using OddSatModule = DriveSaturator<OddSatCurve>;
