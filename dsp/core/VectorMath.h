#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

/** Double-precision exp and log for loops the compiler vectorises.

    The standard library's functions are calls a vectoriser cannot look into. These are inline and
    free of branches (every path is computed and values are selected), so a loop over a block runs
    two values per instruction with SSE2, more on wider units. Each stays within a couple of units
    in the last place of a double of the exact value (the tests measure the bound); a result that
    is narrowed to float afterwards differs from the library's by at most one float unit, and only
    where the double lies within those couple of units of a rounding boundary.
*/
namespace vector_math
{
inline std::uint64_t bitsOf (double x) noexcept
{
    std::uint64_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

inline double fromBits (std::uint64_t bits) noexcept
{
    double x;
    std::memcpy (&x, &bits, sizeof (x));
    return x;
}

/** e^x. Arguments outside [-708, 709], beyond which e^x leaves the normal doubles, are clamped
    to those ends. */
inline double exp (double x) noexcept
{
    constexpr double log2e = 1.4426950408889634;
    constexpr double ln2Hi = 0.6931471803691238; // ln 2 to 32 bits, so k ln2Hi is exact
    constexpr double ln2Lo = 1.9082149292705877e-10;
    constexpr double shifter = 6755399441055744.0; // 1.5 x 2^52: adding it rounds to an integer

    x = x < -708.0 ? -708.0 : x;
    x = x > 709.0 ? 709.0 : x;

    // x = k ln 2 + r with k an integer and |r| <= ln 2 / 2; the shifted sum holds k in its low bits.
    const double shifted = x * log2e + shifter;
    const double k = shifted - shifter;
    const double r = (x - k * ln2Hi) - k * ln2Lo;

    // e^r by its series to r^13 (the first term left out is below 5e-18), as 1 + r + r^2 q (r)
    // with q in Estrin's form: short chains of dependent operations, so consecutive values overlap.
    const double r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
    const double q01 = 1.0 / 2.0 + r * (1.0 / 6.0);
    const double q23 = 1.0 / 24.0 + r * (1.0 / 120.0);
    const double q45 = 1.0 / 720.0 + r * (1.0 / 5040.0);
    const double q67 = 1.0 / 40320.0 + r * (1.0 / 362880.0);
    const double q89 = 1.0 / 3628800.0 + r * (1.0 / 39916800.0);
    const double q1011 = 1.0 / 479001600.0 + r * (1.0 / 6227020800.0);
    const double q = (q01 + r2 * q23) + r4 * (q45 + r2 * q67) + r8 * (q89 + r2 * q1011);
    const double p = 1.0 + (r + r2 * q);

    // 2^k from its exponent bits.
    const std::uint64_t scale = (bitsOf (shifted) - bitsOf (shifter) + 1023u) << 52;
    return p * fromBits (scale);
}

/** The natural logarithm of x >= 0: -infinity at 0, subnormal x included. */
inline double log (double x) noexcept
{
    constexpr double ln2Hi = 0.6931471803691238;
    constexpr double ln2Lo = 1.9082149292705877e-10;
    constexpr double twoTo52 = 4503599627370496.0;
    constexpr std::uint64_t sqrtHalfBits = 0x3fe6a09e667f3bcdu; // sqrt (1/2)
    constexpr std::uint64_t exponentBias = 1100;                // keeps every exponent of a double positive

    // Subnormals are scaled into the normal range first, by 2^54.
    const bool subnormal = x < std::numeric_limits<double>::min();
    const std::uint64_t bits = bitsOf (subnormal ? x * 18014398509481984.0 : x);

    // x = 2^e m with m in [sqrt (1/2), sqrt 2): counted from the bits of sqrt (1/2), the exponent
    // field steps exactly where m leaves that range; it is read as a double through 2^52.
    const std::uint64_t shifted = bits - sqrtHalfBits + (exponentBias << 52);
    const std::uint64_t field = shifted >> 52;
    const double m = fromBits (bits - ((field - exponentBias) << 52));
    const double e = (fromBits (field | bitsOf (twoTo52)) - twoTo52) - (double) exponentBias - (subnormal ? 54.0 : 0.0);

    // ln m = 2 atanh t with t = f / (2 + f), f = m - 1 (exact), |t| < 0.1716. With the series
    // 2 atanh t = 2t + 2t z S(z), z = t^2, and 2t = f - t f: ln m = f - t (f - 2 z S(z)), where f
    // is exact and the correction is a sixth of f at most. S to z^9 (the next term is below
    // 1e-17), in Estrin's form: short chains of dependent operations, so consecutive values overlap.
    const double f = m - 1.0;
    const double t = f / (m + 1.0);
    const double z = t * t;
    const double z2 = z * z, z4 = z2 * z2, z8 = z4 * z4;
    const double s = (1.0 / 3.0 + z * (1.0 / 5.0)) + z2 * (1.0 / 7.0 + z * (1.0 / 9.0)) +
                     z4 * ((1.0 / 11.0 + z * (1.0 / 13.0)) + z2 * (1.0 / 15.0 + z * (1.0 / 17.0))) +
                     z8 * (1.0 / 19.0 + z * (1.0 / 21.0));
    const double lnM = f - t * (f - 2.0 * z * s);

    const double result = e * ln2Hi + (lnM + e * ln2Lo);
    return x == 0.0 ? -std::numeric_limits<double>::infinity() : result;
}
} // namespace vector_math
