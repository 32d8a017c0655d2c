#include "SpectrumAnalyser.h"

#include <cstring>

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
    // In runs up to the end of the frame, so the copy and the window vectorise.
    while (count > 0)
    {
        const int run = std::min (count, fftSize - writeIndex);
        auto* raw = rawFrame.data() + writeIndex;
        auto* windowed = fftData.data() + writeIndex;
        const auto* gains = window.data() + writeIndex;
        for (int i = 0; i < run; ++i)
        {
            raw[i] = samples[i];
            windowed[i] = samples[i] * gains[i];
        }

        writeIndex += run;
        samples += run;
        count -= run;
        if (writeIndex == fftSize)
            makeFrame();
    }
}

namespace
{
/** log10 of a positive normal float to within a few units in the last place: the exponent from
    the bits, the mantissa folded into [sqrt(1/2), sqrt(2)) and the series of atanh in
    t = (m - 1) / (m + 1), |t| < 0.172. Branch-free, so a loop over it vectorises. */
inline float log10OfPositive (float x) noexcept
{
    juce::uint32 bits;
    std::memcpy (&bits, &x, sizeof (bits));
    auto exponent = (float) ((int) (bits >> 23) - 127);
    bits = (bits & 0x007fffffu) | 0x3f800000u;
    float m;
    std::memcpy (&m, &bits, sizeof (m));

    // Every operation runs unconditionally and only values are selected, so the compiler may
    // turn the selections into vector blends.
    const bool fold = m > 1.41421356f;
    const float halved = m * 0.5f;
    m = fold ? halved : m;
    exponent += fold ? 1.0f : 0.0f;

    const float t = (m - 1.0f) / (m + 1.0f);
    const float t2 = t * t;
    const float series = 1.0f + t2 * (1.0f / 3.0f + t2 * (1.0f / 5.0f + t2 * (1.0f / 7.0f + t2 * (1.0f / 9.0f))));
    const float lnM = 2.0f * t * series;
    return (exponent * 0.693147180559945f + lnM) * 0.434294481903252f;
}

/** Powers whose decibels the fast path gives: down to the -100 dB floor of the magnitude
    (1e-5 squared) and up to far beyond any level a signal reaches. */
constexpr double floorPower = 1.0e-10;
constexpr double fastPowerLimit = 1.0e30;
} // namespace

void SpectrumAnalyser::makeFrame() noexcept
{
    fft.fft (fftData.data(), binsRe.data(), binsIm.data());

    sequence.fetch_add (1, std::memory_order_acq_rel);

    // 20 log10 of the magnitude, taken as 10 log10 of the power for every bin in one vectorised
    // pass. Squared in double: a huge but finite input must not overflow to an infinite level;
    // the rare power beyond the fast range takes the library's logarithm.
    int beyondFastRange = 0;
    for (int k = 0; k < numBins; ++k)
    {
        const auto re = (double) binsRe[(size_t) k], im = (double) binsIm[(size_t) k];
        const double power = re * re + im * im;
        const bool low = power<floorPower, high = power> fastPowerLimit;
        beyondFastRange |= high ? 1 : 0;
        const double floored = low ? floorPower : power;
        frameDb[(size_t) k] = (float) (high ? fastPowerLimit : floored);
    }
    for (int k = 0; k < numBins; ++k)
    {
        const float power = frameDb[(size_t) k];
        const float db = 10.0f * log10OfPositive (power);
        const bool silent = power <= (float) floorPower, belowFloor = db < -100.0f;
        const float floored = belowFloor ? -100.0f : db;
        frameDb[(size_t) k] = silent ? -100.0f : floored;
    }
    if (beyondFastRange != 0)
    {
        for (int k = 0; k < numBins; ++k)
        {
            const auto re = (double) binsRe[(size_t) k], im = (double) binsIm[(size_t) k];
            const double power = re * re + im * im;
            if (power > fastPowerLimit)
                frameDb[(size_t) k] = (float) (10.0 * std::log10 (power));
        }
    }
    for (int k = 0; k < numBins; ++k)
        binsDb[(size_t) k].store (frameDb[(size_t) k], std::memory_order_release);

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
