/*
 * Finds the pitch of a frame as the lag at which the frame best matches a shifted copy of itself.
 * getPitch drives the chain: computeAutocorrelation fills the correlation, findKeyMaxima reduces
 * it to one whole lag per positive lobe, and getPitch refines those lags and picks one. The steps
 * hand their results on through member buffers, so their order matters and one object can serve
 * only one call at a time.
 */
#include "dsp/generators/PitchMPM.h"

#include <algorithm>
#include <cmath>
#include <limits>

void PitchMPM::setBufferSize (size_t newSize)
{
    if (newSize < 2 || newSize == bufferSize)
        return;

    bufferSize = newSize;
    fftSize = 2 * newSize;

    paddedFrame.assign (fftSize, 0.0f);
    autocorrelation.assign (fftSize, 0.0f);
    spectrumReal.assign (bufferSize + 1, 0.0f);
    spectrumImag.assign (bufferSize + 1, 0.0f);

    // A lobe takes at least two lags (one positive, one not), so 2N lags hold at most N + 1
    // maxima, and every estimate comes from one of them: a short high-pitched period can no
    // longer outgrow the storage on the audio thread.
    lobeMaxima.clear();
    lobeMaxima.reserve (bufferSize + 2);
    estimates.clear();
    estimates.reserve (bufferSize + 2);

    fft.init (fftSize);
}

void PitchMPM::computeAutocorrelation (const float* frame) noexcept
{
    std::copy (frame, frame + bufferSize, paddedFrame.begin());
    // The zeros keep the frame's end from being correlated with its start, which the circular
    // correlation of an unpadded FFT would mix in.
    std::fill (paddedFrame.begin() + (long) bufferSize, paddedFrame.end(), 0.0f);

    fft.fft (paddedFrame.data(), spectrumReal.data(), spectrumImag.data());

    for (size_t k = 0; k <= bufferSize; ++k)
    {
        spectrumReal[k] = spectrumReal[k] * spectrumReal[k] + spectrumImag[k] * spectrumImag[k];
        spectrumImag[k] = 0.0f;
    }

    fft.ifft (autocorrelation.data(), spectrumReal.data(), spectrumImag.data());
}

void PitchMPM::findKeyMaxima() noexcept
{
    lobeMaxima.clear();
    const auto& r = autocorrelation;
    const int last = (int) r.size() - 1;
    int i = 0;

    // Walk out of the lobe around lag 0, where the frame merely matches itself. For an all-zero
    // correlation the second loop runs to the end, so no maximum is recorded.
    while (i < last / 3 && r[(size_t) i] > 0.0f)
        ++i;
    while (i < last && r[(size_t) i] <= 0.0f)
        ++i;

    int j = i == 0 ? 1 : i;
    if (j >= last)
        return;

    int best = 0;
    while (j < last)
    {
        // Strict on the left and loose on the right: a flat top counts at its first lag.
        if (r[(size_t) j] > r[(size_t) j - 1] && r[(size_t) j] >= r[(size_t) j + 1] &&
            (best == 0 || r[(size_t) j] > r[(size_t) best]))
            best = j;

        ++j;
        if (j < last && r[(size_t) j] <= 0.0f)
        {
            if (best > 0 && lobeMaxima.size() < lobeMaxima.capacity())
                lobeMaxima.push_back (best);
            best = 0;
            while (j < last && r[(size_t) j] <= 0.0f)
                ++j;
        }
    }

    if (best >= 1 && lobeMaxima.size() < lobeMaxima.capacity())
        lobeMaxima.push_back (best);
}

float PitchMPM::getPitch (const float* frame) noexcept
{
    if (frame == nullptr)
        return 0.0f;

    computeAutocorrelation (frame);
    findKeyMaxima();
    estimates.clear();

    const auto& r = autocorrelation;
    float highest = std::numeric_limits<float>::lowest();

    for (const int tau : lobeMaxima)
    {
        const float b = r[(size_t) tau];
        highest = std::max (highest, b);
        if (!(b > 0.5f))
            continue;

        // Vertex of the parabola through the peak and its neighbours. With tau = 100 and a, b, c =
        // 2, 4, 3, d is -3, the lag 100.17 and the value 4.04.
        const float a = r[(size_t) tau - 1], c = r[(size_t) tau + 1];
        const float d = a + c - 2.0f * b;
        float lag = (float) tau, value = b;
        if (d != 0.0f)
        {
            lag = (float) tau + (a - c) / (2.0f * d);
            value = b - (a - c) * (a - c) / (8.0f * d);
        }

        if (estimates.size() < estimates.capacity())
            estimates.emplace_back (lag, value);
        highest = std::max (highest, value);
    }

    if (estimates.empty())
        return -1.0f;

    // Estimates are in order of rising lag, so the first good one wins over its multiples. Peaks
    // of 9.5 at lag 100 and 10 at lag 200 give a threshold of 9.3 and a period of 100.
    const auto threshold = (float) ((double) highest * 0.93);
    float period = 0.0f;
    for (const auto& e : estimates)
        if (e.second >= threshold)
        {
            period = e.first;
            break;
        }

    const float pitch = period > 0.0f ? sampleRate / period : 0.0f;
    return pitch > 80.0f && std::isfinite (pitch) ? pitch : -1.0f;
}
