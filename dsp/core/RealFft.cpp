#include "dsp/core/RealFft.h"

#include <cmath>

void RealFft::init (size_t newSize)
{
    if (newSize < 4 || (newSize & (newSize - 1)) != 0 || newSize == size)
        return;

    size = newSize;
    half = size / 2;

    int bits = 0;
    while (((size_t) 1 << bits) < half)
        ++bits;

    bitReversed.resize (half);
    for (size_t n = 0; n < half; ++n)
    {
        unsigned r = 0;
        for (int b = 0; b < bits; ++b)
            if ((n >> b) & 1u)
                r |= 1u << (bits - 1 - b);
        bitReversed[n] = r;
    }

    const double pi = 3.14159265358979323846;
    stageCos.assign (half, 0.0f);
    stageSin.assign (half, 0.0f);
    for (size_t h = 1; h < half; h *= 2)
        for (size_t j = 0; j < h; ++j)
        {
            stageCos[h - 1 + j] = (float) std::cos (pi * (double) j / (double) h);
            stageSin[h - 1 + j] = (float) -std::sin (pi * (double) j / (double) h);
        }

    splitCos.resize (half);
    splitSin.resize (half);
    for (size_t k = 0; k < half; ++k)
    {
        splitCos[k] = (float) std::cos (2.0 * pi * (double) k / (double) size);
        splitSin[k] = (float) -std::sin (2.0 * pi * (double) k / (double) size);
    }

    workRe.assign (half, 0.0f);
    workIm.assign (half, 0.0f);
    tempRe.assign (half + 1, 0.0f);
    tempIm.assign (half + 1, 0.0f);
}

namespace
{
// The four halves never overlap; saying so lets the compiler vectorise the loop.
void butterflies (float* __restrict ar, float* __restrict ai, float* __restrict br, float* __restrict bi,
                  const float* __restrict c, const float* __restrict s, size_t h) noexcept
{
    for (size_t j = 0; j < h; ++j)
    {
        const float tr = br[j] * c[j] - bi[j] * s[j];
        const float ti = br[j] * s[j] + bi[j] * c[j];
        br[j] = ar[j] - tr;
        bi[j] = ai[j] - ti;
        ar[j] += tr;
        ai[j] += ti;
    }
}
} // namespace

void RealFft::complexForward() noexcept
{
    float* re = workRe.data();
    float* im = workIm.data();
    const size_t m = half;

    if (m == 2)
    {
        const float r0 = re[0], i0 = im[0];
        re[0] = r0 + re[1];
        im[0] = i0 + im[1];
        re[1] = r0 - re[1];
        im[1] = i0 - im[1];
        return;
    }

    // The first two stages have trivial twiddles (1, -i).
    for (size_t k = 0; k + 3 < m; k += 4)
    {
        const float ar = re[k] + re[k + 1], ai = im[k] + im[k + 1];
        const float br = re[k] - re[k + 1], bi = im[k] - im[k + 1];
        const float cr = re[k + 2] + re[k + 3], ci = im[k + 2] + im[k + 3];
        const float dr = re[k + 2] - re[k + 3], di = im[k + 2] - im[k + 3];
        re[k] = ar + cr;
        im[k] = ai + ci;
        re[k + 2] = ar - cr;
        im[k + 2] = ai - ci;
        // (dr + i di) * (-i) = di - i dr
        re[k + 1] = br + di;
        im[k + 1] = bi - dr;
        re[k + 3] = br - di;
        im[k + 3] = bi + dr;
    }

    for (size_t h = 4; h < m; h *= 2)
    {
        const float* c = stageCos.data() + (h - 1);
        const float* s = stageSin.data() + (h - 1);

        for (size_t k = 0; k < m; k += 2 * h)
            butterflies (re + k, im + k, re + k + h, im + k + h, c, s, h);
    }
}

void RealFft::fft (const float* data, float* re, float* im) noexcept
{
    if (size == 0)
        return;

    // Even samples as real parts, odd ones as imaginary parts, gathered in bit-reversed order
    // (the permutation is its own inverse).
    for (size_t n = 0; n < half; ++n)
    {
        const auto from = 2 * (size_t) bitReversed[n];
        workRe[n] = data[from];
        workIm[n] = data[from + 1];
    }

    complexForward();

    const float* zr = workRe.data();
    const float* zi = workIm.data();

    re[0] = zr[0] + zi[0];
    im[0] = 0.0f;
    re[half] = zr[0] - zi[0];
    im[half] = 0.0f;

    // With E = (Z[k] + conj Z[m-k]) / 2, O = (Z[k] - conj Z[m-k]) / 2i and T = W^k O:
    // X[k] = E + T and X[m-k] = conj (E - T), so each pair of bins shares one evaluation.
    for (size_t k = 1; k <= half / 2; ++k)
    {
        const size_t j = half - k;
        const float er = 0.5f * (zr[k] + zr[j]);
        const float ei = 0.5f * (zi[k] - zi[j]);
        const float orr = 0.5f * (zi[k] + zi[j]);
        const float oi = -0.5f * (zr[k] - zr[j]);
        const float tr = splitCos[k] * orr - splitSin[k] * oi;
        const float ti = splitCos[k] * oi + splitSin[k] * orr;
        re[k] = er + tr;
        im[k] = ei + ti;
        re[j] = er - tr;
        im[j] = ti - ei;
    }
}

void RealFft::ifft (float* data, const float* re, const float* im) noexcept
{
    if (size == 0)
        return;

    // The inverse of the split above: E = (X[k] + conj X[m-k]) / 2, T = (X[k] - conj X[m-k]) / 2,
    // O = T W^-k, Z[k] = E + i O and Z[m-k] = conj E + i conj O.
    float* zr = tempRe.data();
    float* zi = tempIm.data();
    zr[0] = 0.5f * (re[0] + re[half]);
    zi[0] = 0.5f * (re[0] - re[half]);

    for (size_t k = 1; k <= half / 2; ++k)
    {
        const size_t j = half - k;
        const float er = 0.5f * (re[k] + re[j]);
        const float ei = 0.5f * (im[k] - im[j]);
        const float tr = 0.5f * (re[k] - re[j]);
        const float ti = 0.5f * (im[k] + im[j]);
        const float orr = tr * splitCos[k] + ti * splitSin[k];
        const float oi = ti * splitCos[k] - tr * splitSin[k];
        zr[k] = er - oi;
        zi[k] = ei + orr;
        zr[j] = er + oi;
        zi[j] = orr - ei;
    }

    // The inverse transform is the forward one on conjugates, loaded in bit-reversed order.
    for (size_t n = 0; n < half; ++n)
    {
        const auto from = bitReversed[n];
        workRe[n] = zr[from];
        workIm[n] = -zi[from];
    }

    complexForward();

    const float scale = 1.0f / (float) half;
    for (size_t n = 0; n < half; ++n)
    {
        data[2 * n] = workRe[n] * scale;
        data[2 * n + 1] = -workIm[n] * scale;
    }
}
