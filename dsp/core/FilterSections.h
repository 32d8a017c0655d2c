#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

/** The frequency a filter is designed at: at most 0.45 times the rate it runs at. A bilinear
    design past Nyquist takes tan (pi f / fs) beyond pi / 2 and gives an unstable section, and a
    host may run at 8 kHz; below the limit the frequency is kept exactly. */
inline double designFrequencyBelowNyquist (double frequency, double sampleRate) noexcept
{
    return std::min (frequency, 0.45 * sampleRate);
}

/** One second-order section in double precision, transposed direct form II.

    H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2). Starts as the identity; the owning
    module writes the five coefficients directly.
*/
struct BiquadSection
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double s1 = 0.0, s2 = 0.0;

    double processSample (double x) noexcept
    {
        const double y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    void clear() noexcept { s1 = s2 = 0.0; }

    void setCoefficients (double nb0, double nb1, double nb2, double na1, double na2) noexcept
    {
        b0 = nb0;
        b1 = nb1;
        b2 = nb2;
        a1 = na1;
        a2 = na2;
    }
};

/** Runs channel c of a buffer through sections[c] in place, for the first numChannels channels,
    widening each sample to double and narrowing the result back. */
template <typename Buffer, typename Section, size_t numSections>
void processEachChannel (Buffer& buffer, Section (&sections)[numSections], int numChannels, int numSamples) noexcept
{
    for (int c = 0; c < numChannels && c < (int) numSections; ++c)
    {
        auto* data = buffer.getWritePointer (c);
        for (int i = 0; i < numSamples; ++i)
            data[i] = (float) sections[c].processSample (data[i]);
    }
}

/** A linear trapezoidal state-variable section in double precision: the mix m0 x + m1 bp + m2 lp
    of its input and its band-pass and low-pass outputs.

    Starts as the identity; designLowShelf / designHighShelf set it from frequency, rate and gain,
    setTuning and the mix give it any other second-order response. Its state is the two
    integrators' and does not depend on the mix, so a change of design leaves the output
    continuous where a direct form's state, made by the old coefficients, would meet the new.
    A new tuning also keeps what the integrators hold, their outputs at the last sample: each
    trapezoidal state is that output plus the tuning times the integrator's input, so a state
    kept as it was would carry the old tuning's share into the new one. Treble a high tuning held
    in that share, let out by a tuning far lower, made a burst three times the steady level.
*/
struct ShelfSection
{
    double a1 = 0.0, a2 = 0.0, a3 = 0.0, m0 = 1.0, m1 = 0.0, m2 = 0.0;
    double ic1eq = 0.0, ic2eq = 0.0;
    double tuningG = 0.0, tuningK = 0.0;                   // the tuning the coefficients were made from
    double lastInput = 0.0, lastBand = 0.0, lastLow = 0.0; // x, bp and lp of the last sample

    /** The fixed damping of every shelf in this system. */
    static constexpr double damping = 3.2573289902280136; // 1 / 0.307

    double processSample (double x) noexcept
    {
        const double u = x - ic2eq;
        const double bp = a1 * ic1eq + a2 * u;
        const double lp = ic2eq + a2 * ic1eq + a3 * u;
        ic1eq = 2.0 * bp - ic1eq;
        ic2eq = 2.0 * lp - ic2eq;
        lastInput = x;
        lastBand = bp;
        lastLow = lp;
        return m0 * x + m1 * bp + m2 * lp;
    }

    void clear() noexcept { ic1eq = ic2eq = lastInput = lastBand = lastLow = 0.0; }

    /** True while the section holds nothing of past input. */
    bool isClear() const noexcept { return ic1eq == 0.0 && ic2eq == 0.0; }

    /** Tunes the section to g = tan (pi f / fs) with damping k (1 / Q); the mix is left as it is.
        The integrators' outputs stay those of the last sample. */
    void setTuning (double newG, double newK) noexcept
    {
        if (newG == tuningG && newK == tuningK)
            return;

        tuningG = newG;
        tuningK = newK;
        a1 = 1.0 / (1.0 + newG * (newG + newK));
        a2 = newG * a1;
        a3 = newG * a2;
        ic1eq = lastBand + newG * (lastInput - newK * lastBand - lastLow);
        ic2eq = lastLow + newG * lastBand;
    }

    void setMix (double nm0, double nm1, double nm2) noexcept
    {
        m0 = nm0;
        m1 = nm1;
        m2 = nm2;
    }

    void designLowShelf (double frequency, double sampleRate, double gainDb) noexcept
    {
        const double A = std::pow (10.0, gainDb / 40.0);
        const double g =
            std::tan (pi * designFrequencyBelowNyquist (frequency, sampleRate) / sampleRate) / std::sqrt (A);
        setCore (g);
        m0 = 1.0;
        m1 = damping * (A - 1.0);
        m2 = A * A - 1.0;
    }

    void designHighShelf (double frequency, double sampleRate, double gainDb) noexcept
    {
        const double A = std::pow (10.0, gainDb / 40.0);
        const double g =
            std::tan (pi * designFrequencyBelowNyquist (frequency, sampleRate) / sampleRate) * std::sqrt (A);
        setCore (g);
        m0 = A * A;
        m1 = damping * A * (1.0 - A);
        m2 = 1.0 - A * A;
    }

private:
    static constexpr double pi = 3.14159265358979323846;

    void setCore (double g) noexcept { setTuning (g, damping); }
};

/** The DC-removing band-pass behind both saturators: zeros at 0 Hz and Nyquist, nearly flat
    between. Silent until prepare() loads the table row nearest the running rate.
*/
struct SaturatorOutputFilter : BiquadSection
{
    SaturatorOutputFilter() noexcept { b0 = 0.0; }

    void prepare (double sampleRate) noexcept
    {
        struct Row
        {
            double rate, g, a1, a2;
        };
        static constexpr Row rows[] = {
            {44100.0, 0.9969495281953, -0.004617248004686, -0.9938990563906},
            {48000.0, 0.9967253989774, -0.00519583131881, -0.9934507979548},
            {88200.0, 0.9942972108453, -0.01068967658421, -0.9885944216906},
            {96000.0, 0.9938164626938, -0.0117107555642, -0.9876329253876},
        };

        const Row* best = &rows[0];
        for (const auto& row : rows)
            if (std::abs (row.rate - sampleRate) < std::abs (best->rate - sampleRate))
                best = &row; // strictly nearer only, so the earlier row wins a tie

        b0 = best->g;
        b1 = 0.0;
        b2 = -best->g;
        a1 = best->a1;
        a2 = best->a2;
    }
};
