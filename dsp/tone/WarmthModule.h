#pragma once

#include "dsp/core/FxModuleFrame.h"

#include <array>

/** The fixed fourth-order tone filter in front of Warmth's shaper: two second-order sections in
    direct form I, double precision, run back to back. Nearly flat at about -3.6 dB through the
    low and middle band, rolling off towards the top.
*/
struct WarmthFilter
{
    struct Section
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

        double processSample (double x) noexcept
        {
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }

        void clear() noexcept { x1 = x2 = y1 = y2 = 0.0; }
    };

    /** Designs both sections for a sample rate from the filter's analog polynomials. */
    void design (double sampleRate) noexcept;

    double processSample (double x) noexcept { return sections[1].processSample (sections[0].processSample (x)); }

    void clear() noexcept
    {
        for (auto& s : sections)
            s.clear();
    }

    std::array<Section, 2> sections;
};

/** Warmth: the fixed tone filter, then even and odd inverse-hyperbolic terms, at a drive of -6 to
    +18 dB that is divided out again so Drive changes the character more than the level.
*/
class WarmthModule
{
public:
    MORVANE_FX_FRAME_FORWARDERS

    void setDrive (float value) noexcept { drive.store (juce::jlimit (0.0f, 100.0f, value)); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer);

    /** atanh inside (-1, 1); outside it the same log form with a tiny guard, so it is finite at
        |x| = 1 (about 345) and falls back towards 0 for large |x|, reaching 0 at infinity. */
    static double guardedAtanh (double x) noexcept;

    /** The drive gain for a Drive in percent: -6 dB at 0, +18 dB at 100. */
    static float driveGainFor (float drivePercent) noexcept
    {
        return gainFromDb (drivePercent * 24.0f / 100.0f - 6.0f);
    }

    /** One sample of the shaper on the filtered, driven value v at drive gain g. Its atanh terms
        are held at their value at |v| = 0.99 through the singular point at |v| = 1, so the curve
        is continuous and bounded there. */
    static float shape (double v, float g) noexcept;

    double sampleRate = 44100.0;
    FxModuleFrame frame;
    std::atomic<float> drive{50.0f};
    juce::SmoothedValue<float> driveSmoother{1.0f};
    std::array<WarmthFilter, 2> warmthFilter;
};
