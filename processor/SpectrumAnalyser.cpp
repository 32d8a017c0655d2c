#include "SpectrumAnalyser.h"

SpectrumAnalyser::SpectrumAnalyser()
{
    for (int j = 0; j < fftSize; ++j)
        window[(size_t) j] =
            0.5f * (1.0f - std::cos (2.0f * juce::MathConstants<float>::pi * (float) j / (float) (fftSize - 1)));

    clear();
}

void SpectrumAnalyser::clear() noexcept
{
    fftData.fill (0.0f);
    rawFrame.fill (0.0f);
    for (auto& bin : binsDb)
        bin.store (0.0f);
    lastGoodFrame.fill (-60.0f);
    writeIndex = 0;
    sequence.store (0);
    frameReady.store (false);
}

void SpectrumAnalyser::pushSamples (const float* samples, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        rawFrame[(size_t) writeIndex] = samples[i];
        fftData[(size_t) writeIndex] = samples[i] * window[(size_t) writeIndex];

        if (++writeIndex == fftSize)
            makeFrame();
    }
}

void SpectrumAnalyser::makeFrame() noexcept
{
    fft.fft (fftData.data(), binsRe.data(), binsIm.data());

    sequence.fetch_add (1, std::memory_order_acq_rel);

    for (int k = 0; k < numBins; ++k)
    {
        // Squared in double: a huge but finite input must not overflow to an infinite level.
        const auto re = (double) binsRe[(size_t) k], im = (double) binsIm[(size_t) k];
        const float m = std::max ((float) std::sqrt (re * re + im * im), 1.0e-5f);
        binsDb[(size_t) k].store (std::max (-100.0f, 20.0f * std::log10 (m)), std::memory_order_relaxed);
    }

    sequence.fetch_add (1, std::memory_order_release);
    frameReady.store (true, std::memory_order_release);

    // The newer half of this frame becomes the older half of the next one, windowed afresh.
    constexpr int half = fftSize / 2;
    std::copy (rawFrame.begin() + half, rawFrame.end(), rawFrame.begin());
    for (int j = 0; j < half; ++j)
        fftData[(size_t) j] = rawFrame[(size_t) j] * window[(size_t) j];
    writeIndex = half;
}

void SpectrumAnalyser::readSpectrum (float* destination) noexcept
{
    readSpectrumWith (destination, [] {});
}
