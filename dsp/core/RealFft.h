#pragma once

#include <cstddef>
#include <vector>

/** A real-input FFT of a fixed power-of-two size, for the pitch detector's autocorrelation.

    fft() turns N real samples into N/2 + 1 split-complex bins (DC to Nyquist, unscaled);
    ifft() is its exact inverse (scaled by 1/N), so ifft (fft (x)) == x. Every table is built in
    init(); a transform allocates nothing and takes no lock, so both run on the audio thread.

    Internally an N/2-point complex radix-2 transform on split real/imaginary arrays, with the
    usual even/odd split to recover the real transform.
*/
class RealFft
{
public:
    RealFft() = default;
    explicit RealFft (size_t numPoints) { init (numPoints); }

    /** Builds the tables for a transform of `size` real points (a power of two, at least 4). */
    void init (size_t numPoints);

    size_t getSize() const noexcept { return size; }

    /** data: size samples; re, im: size / 2 + 1 bins each. */
    void fft (const float* data, float* re, float* im) noexcept;

    /** re, im: size / 2 + 1 bins; data: size samples. The imaginary parts of DC and Nyquist are ignored. */
    void ifft (float* data, const float* re, const float* im) noexcept;

private:
    void complexForward() noexcept;

    size_t size = 0, half = 0;
    std::vector<unsigned> bitReversed;
    std::vector<float> stageCos, stageSin; // per stage, contiguous: stage h starts at h - 1
    std::vector<float> splitCos, splitSin; // exp (-2 pi i k / size), k < half
    std::vector<float> workRe, workIm, tempRe, tempIm;
};
