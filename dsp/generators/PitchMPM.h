#pragma once

#include "dsp/core/RealFft.h"

#include <utility>
#include <vector>

/** Estimates the fundamental of one frame of samples (McLeod pitch method).

    The frame's autocorrelation comes from an FFT of the zero-padded frame; the highest peak of
    each positive lobe is refined by a parabola, and the first peak within 93 % of the highest
    gives the period. Values are not normalised, so the 0.5 floor on a peak depends on the
    frame's level. All storage is sized in setBufferSize(): getPitch() allocates nothing.
*/
class PitchMPM
{
public:
    PitchMPM() { setBufferSize (4096); }

    /** Frame length N (a power of two); sizes every buffer for the worst case. */
    void setBufferSize (size_t newSize);
    void setSampleRate (float newRate) noexcept { sampleRate = newRate; }

    size_t getBufferSize() const noexcept { return bufferSize; }
    float getSampleRate() const noexcept { return sampleRate; }

    /** Pitch in Hz of N samples, -1 when none is found (or it is 80 Hz or less), 0 for a null frame. */
    float getPitch (const float* frame) noexcept;

    /** Autocorrelation of the last frame, lag 0 to 2N - 1 (the upper half mirrors the lower). */
    const std::vector<float>& getAutocorrelation() const noexcept { return autocorrelation; }

private:
    void computeAutocorrelation (const float* frame) noexcept;
    void findKeyMaxima() noexcept;

    size_t bufferSize = 0, fftSize = 0;
    RealFft fft;
    std::vector<float> paddedFrame, spectrumReal, spectrumImag, autocorrelation;
    std::vector<int> lobeMaxima;
    std::vector<std::pair<float, float>> estimates;
    float sampleRate = 44100.0f;
};
