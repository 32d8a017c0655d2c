#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

/** A one-channel fourth-order Linkwitz-Riley low-pass (two cascaded Butterworth TPT sections),
    inline so that a per-sample loop keeps its state in registers.

    It performs the same float operations in the same order as juce::dsp::LinkwitzRileyFilter's
    low-pass, so its output is the same bit for bit; only the call per sample is gone. The value
    is meant to be copied into a local for a block's loop and copied back after it.
*/
class LinkwitzRileyLowpass
{
public:
    /** Sets the cutoff for a sample rate; the cutoff is clamped just below Nyquist. */
    void setCutoffFrequency (float cutoffHz, double sampleRate) noexcept
    {
        const auto nyquistBelow = (float) (0.4999 * sampleRate);
        const auto cutoff = juce::jlimit (0.0f, nyquistBelow, cutoffHz);
        g = (float) std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
        h = (float) (1.0 / (1.0 + r2 * g + g * g));
        r2PlusG = r2 + g;
    }

    void reset() noexcept { s1 = s2 = s3 = s4 = 0.0f; }

    float processSample (float x) noexcept
    {
        const float yH = (x - r2PlusG * s1 - s2) * h;
        const float yB = g * yH + s1;
        s1 = g * yH + yB;
        const float yL = g * yB + s2;
        s2 = g * yB + yL;

        const float yH2 = (yL - r2PlusG * s3 - s4) * h;
        const float yB2 = g * yH2 + s3;
        s3 = g * yH2 + yB2;
        const float yL2 = g * yB2 + s4;
        s4 = g * yB2 + yL2;
        return yL2;
    }

private:
    static constexpr float r2 = 1.41421356237309504880f; // (float) sqrt (2)

    float g = 0.0f, h = 1.0f, r2PlusG = r2;
    float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;
};
