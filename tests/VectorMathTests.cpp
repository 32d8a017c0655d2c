// The inline exp and log that vectorised loops use, against the library's long double functions:
// their error in units in the last place of a double over the whole normal range, at the ends
// where exp clamps, and at the special values log is given.

#include "TestHelpers.h"

#include "dsp/core/VectorMath.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
/** |approx - exact| in units in the last place of the double nearest the exact value. */
double ulpsBetween (double approx, long double exact)
{
    const auto nearest = (double) exact;
    const double ulp =
        std::nextafter (std::abs (nearest), std::numeric_limits<double>::infinity()) - std::abs (nearest);
    return (double) (std::abs ((long double) approx - exact) / (long double) ulp);
}

/** The worst error found over a range, recorded so that the test's report shows how far inside
    the bound the function stays. */
double recorded (const char* function, double from, double to, double worst)
{
    char name[96];
    std::snprintf (name, sizeof (name), "%sUlpsFrom%.12gTo%.12g", function, from, to);
    ::testing::Test::RecordProperty (name, juce::String (worst, 3).toStdString());
    return worst;
}

/** The largest error of exp over n evenly spread points of [from, to], both ends included. */
double worstExpUlps (double from, double to, int n)
{
    double worst = 0.0;
    for (int i = 0; i <= n; ++i)
    {
        const double x = from + (to - from) * i / n;
        worst = std::max (worst, ulpsBetween (vector_math::exp (x), std::exp ((long double) x)));
    }
    return recorded ("exp", from, to, worst);
}

/** The largest error of log over n points of [from, to] spread evenly in their logarithm. */
double worstLogUlps (double from, double to, int n)
{
    double worst = 0.0;
    const double ratio = std::pow (to / from, 1.0 / n);
    double x = from;
    for (int i = 0; i <= n; ++i, x *= ratio)
        worst = std::max (worst, ulpsBetween (vector_math::log (x), std::log ((long double) x)));
    return recorded ("log", from, to, worst);
}
} // namespace

TEST (VectorMath, ExpWithinTwoUnitsInTheLastPlaceUpToTheClampEnds)
{
    // The whole range, the reduction's seams near multiples of ln 2 / 2, and around zero, where
    // the result is near 1 and the series does all the work.
    EXPECT_LE (worstExpUlps (-708.0, 709.0, 400000), 2.0);
    EXPECT_LE (worstExpUlps (-2.0, 2.0, 100000), 2.0);
    EXPECT_LE (worstExpUlps (-1.0e-6, 1.0e-6, 1000), 2.0);
    EXPECT_EQ (vector_math::exp (0.0), 1.0);
}

TEST (VectorMath, ExpClampsBeyondTheNormalRange)
{
    // Past the ends the value is that of the end itself: finite, normal and never zero.
    const double low = vector_math::exp (-708.0), high = vector_math::exp (709.0);
    EXPECT_LE (ulpsBetween (low, std::exp (-708.0L)), 2.0);
    EXPECT_LE (ulpsBetween (high, std::exp (709.0L)), 2.0);
    for (double x : {-708.5, -745.0, -1.0e6, -std::numeric_limits<double>::max()})
        EXPECT_EQ (vector_math::exp (x), low) << x;
    for (double x : {709.5, 1.0e6, std::numeric_limits<double>::max()})
        EXPECT_EQ (vector_math::exp (x), high) << x;
    EXPECT_TRUE (std::isnormal (low));
    EXPECT_TRUE (std::isfinite (high));
}

TEST (VectorMath, LogWithinTwoUnitsInTheLastPlaceOverEveryPositiveDouble)
{
    // Subnormals to the largest doubles; densely either side of 1, where the result is small and
    // the mantissa's split at sqrt (1/2) and sqrt 2 falls.
    EXPECT_LE (worstLogUlps (std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(), 20000),
               2.0);
    EXPECT_LE (worstLogUlps (std::numeric_limits<double>::min(), std::numeric_limits<double>::max(), 400000), 2.0);
    EXPECT_LE (worstLogUlps (0.5, 2.0, 200000), 2.0);
    EXPECT_LE (worstLogUlps (1.0 - 1.0e-9, 1.0 + 1.0e-9, 1000), 2.0);
    EXPECT_EQ (vector_math::log (1.0), 0.0);
}

TEST (VectorMath, LogOfZeroIsMinusInfinity)
{
    EXPECT_EQ (vector_math::log (0.0), -std::numeric_limits<double>::infinity());
    EXPECT_EQ (vector_math::log (-0.0), -std::numeric_limits<double>::infinity());
}
