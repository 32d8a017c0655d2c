#pragma once

#include "dsp/core/RealFft.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

/** A 2048-point spectrum of one signal, written on the audio thread and read by the editor.

    Frames are Hann-windowed as samples are queued, overlap by half, and are published through a
    sequence counter so the reader never blocks the writer: a torn read keeps the last good frame.
*/
class SpectrumAnalyser
{
public:
    static constexpr int fftOrder = 11;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int numBins = fftSize / 2;
    static constexpr int numDisplayValues = 512;

    SpectrumAnalyser();

    /** Work buffer and bins to 0, the last good frame to -60 dB, the queue empty. */
    void clear() noexcept;

    /** Audio thread: queues samples, making a frame every 1024 once the first 2048 arrived. */
    void pushSamples (const float* samples, int count) noexcept;

    /** Message thread: writes 512 decibel values (the even bins) into destination. */
    void readSpectrum (float* destination) noexcept;

    /** The reader's retry loop, with a hook that runs between the copy and the re-check;
        tests use it to race the writer deterministically. */
    template <typename BetweenCopyAndCheck>
    void readSpectrumWith (float* destination, BetweenCopyAndCheck&& between) noexcept;

private:
    void makeFrame() noexcept;

    // A real transform: half the work of a complex one of the same length, and only the lower
    // half of the bins is ever shown.
    RealFft fft{(size_t) fftSize};
    std::array<float, fftSize> fftData{};
    std::array<float, numBins + 1> binsRe{}, binsIm{};
    std::array<float, fftSize> rawFrame{}; // unwindowed copy, so the next frame can overlap by half
    std::array<float, fftSize> window{};
    int writeIndex = 0;
    std::array<float, numBins> frameDb{}; // the new frame's levels before they are published
    std::array<std::atomic<float>, numBins> binsDb{};
    std::atomic<int> sequence{0};
    std::atomic<bool> frameReady{false};
    std::array<float, numBins> lastGoodFrame{};
};

template <typename BetweenCopyAndCheck>
void SpectrumAnalyser::readSpectrumWith (float* destination, BetweenCopyAndCheck&& between) noexcept
{
    if (! frameReady.load (std::memory_order_acquire))
    {
        std::fill (destination, destination + numDisplayValues, -60.0f);
        return;
    }

    std::array<float, numBins> local;
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        const int before = sequence.load (std::memory_order_acquire);
        if ((before & 1) != 0)
            continue;

        // Acquire loads of values stored with release: a value from a newer frame makes the
        // re-check see that frame's count (no separate fence, which ThreadSanitizer cannot follow).
        for (int k = 0; k < numBins; ++k)
            local[(size_t) k] = binsDb[(size_t) k].load (std::memory_order_acquire);

        between();

        if (sequence.load (std::memory_order_relaxed) == before)
        {
            lastGoodFrame = local;
            break;
        }
    }

    for (int k = 0; k < numDisplayValues; ++k)
        destination[k] = lastGoodFrame[(size_t) (2 * k)];
}
