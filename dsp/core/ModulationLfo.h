#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <cmath>

/** The free-running sine LFO of the modulation modules.

    The phase runs from 0 to 2 pi and is accumulated in double precision, so a long run neither
    drifts nor loses resolution at high (oversampled) rates. The fast sine approximation is accurate
    only on -pi..pi, so the upper half of the cycle is evaluated as phase - 2 pi: the LFO then stays
    continuous across the end of each cycle instead of stepping back to 0.

    The phase is published to an atomic float for the editor, once per block.
*/
class ModulationLfo
{
public:
    static constexpr double twoPi = juce::MathConstants<double>::twoPi;
    static constexpr float minRate = 0.02f, maxRate = 20.0f;

    /** Clamps a rate in Hz to the LFO's range; a non-finite value gives the slowest rate. */
    static float clampRate (float hz) noexcept
    {
        return std::isfinite (hz) ? juce::jlimit (minRate, maxRate, hz) : minRate;
    }

    /** The sine of the current phase. */
    float sine() const noexcept { return juce::dsp::FastMathApproximations::sin (sineArgument()); }

    /** What sine() evaluates: the phase moved into -pi..pi. */
    float sineArgument() const noexcept
    {
        return (float) (phase > juce::MathConstants<double>::pi ? phase - twoPi : phase);
    }

    /** Moves the phase on by one sample's increment (radians), wrapping above 2 pi. */
    void advance (double increment) noexcept
    {
        phase += increment;

        if (phase > twoPi)
        {
            phase -= twoPi;

            if (phase > twoPi) // only an increment above a whole cycle lands here
                phase = std::fmod (phase, twoPi);
        }
    }

    void reset() noexcept { phase = 0.0; }
    double getPhase() const noexcept { return phase; }

    /** Stores the phase where the editor reads it. */
    void publish (std::atomic<float>& target) const noexcept
    {
        target.store ((float) phase, std::memory_order_relaxed);
    }

private:
    double phase = 0.0;
};
