/*
 * Colours the sound with one of three table-driven tape types. prepare lays out the filters of all
 * types for the sample rate, and process runs applyTape through the frame after its second
 * callback has been given the new drive target and type to take up. In applyTape each sample
 * passes through the type's filters, then a saturation curve, a compressor gain shared by both
 * channels, and an output trim; type C saturates after the compressor instead of before it. Filter
 * memory and the smoothed gain carry over when the type changes, and only reset returns them to
 * rest.
 */
#include "dsp/tone/TapeModule.h"

#include "dsp/core/FilterSections.h"

namespace
{
// The rate that the bells' band edges and the compressor coefficients in the tables refer to;
// other rates are converted from it.
constexpr double designRate = 48000.0;

enum class Kind
{
    bell,
    highPass,
    lowPass
};

struct EqualiserRow
{
    // The gain is read for bells alone; the high- and low-pass rows carry 0.0 there.
    Kind kind;
    double frequency, q, gainDb;
};

// clang-format off
constexpr EqualiserRow typeARows[] = {
    { Kind::highPass, 20.0, 0.71, 0.0 },       { Kind::bell, 3600.0, 0.59, 1.09 },
    { Kind::bell, 1200.0, 0.77, -0.44 },       { Kind::lowPass, 15872.58, 0.71, 0.0 },
    { Kind::bell, 15055.77, 0.35, -0.99 },     { Kind::bell, 27.64, 1.0, 0.66 },
    { Kind::bell, 2100.0, 1.9, 0.0 },
};

constexpr EqualiserRow typeBRows[] = {
    { Kind::bell, 850.12, 1.3, -0.22 },   { Kind::bell, 1269.16, 3.18, -0.22 }, { Kind::bell, 1969.42, 0.3, 0.17 },
    { Kind::bell, 14597.9, 1.0, 0.65 },   { Kind::bell, 7629.95, 1.3, -0.44 },  { Kind::bell, 10553.7, 3.64, -0.22 },
    { Kind::bell, 8700.0, 0.59, 1.31 },   { Kind::bell, 164.42, 1.0, -0.66 },   { Kind::bell, 5200.0, 1.9, 0.0 },
    { Kind::bell, 37.18, 0.75, 1.31 },    { Kind::bell, 64.37, 1.0, 1.32 },     { Kind::bell, 93.17, 2.2, -0.66 },
    { Kind::bell, 250.67, 2.86, -0.44 },  { Kind::bell, 327.43, 2.86, 0.44 },   { Kind::bell, 532.67, 0.35, 0.83 },
};

constexpr EqualiserRow typeCRows[] = {
    { Kind::bell, 4890.0, 0.85, 0.78 }, { Kind::bell, 1000.0, 1.0, 0.0 },      { Kind::bell, 60.0, 1.45, 0.65 },
    { Kind::bell, 33.0, 1.94, -0.73 },  { Kind::bell, 12187.79, 0.46, 1.16 }, { Kind::bell, 71.0, 2.49, -0.54 },
};
// clang-format on

struct TypeTable
{
    const EqualiserRow* rows;
    int numRows;
    // Applied after the asinh or atan curve of types A and B; type C returns before it would be
    // used.
    float saturationScale;
    float outputFactor;
    // The ratio is output change over input change, so 0.2 means 5:1 and 0.001 is close to
    // limiting. Both coefficients are the share of the remaining distance kept per sample at 48
    // kHz.
    double thresholdDb, ratio, attackCoefficient, releaseCoefficient;
};

// Indexed by TapeModule::Type, so the order of the entries must follow typeA, typeB, typeC.
const TypeTable typeTables[] = {
    {typeARows, (int) std::size (typeARows), 1.597717523574829f,
     0.8128306269645691f * 0.6760830879211426f * 1.0839271545410156f, -12.69999869912863, 0.19999999761581425,
     0.9997916883696524, 0.9998616740232795},
    {typeBRows, (int) std::size (typeBRows), 1.0964782238006592f,
     0.9046904444694519f * 0.9549927711486816f * 1.1415632963180542f, -11.19999867677689, 0.19999999761581427,
     0.9960016047573182, 0.9998886575457822},
    {typeCRows, (int) std::size (typeCRows), 1.0f, 0.7244361042976379f * 1.1415632963180542f * 1.0f, 0.0, 0.001,
     0.12451447144412296, 0.9994475443486222},
};

/** Second-order Butterworth high- or low-pass (bilinear, pre-warped). Kept in double: near 0 Hz at
    the oversampled rates single-precision coefficients would move the corner. */
template <typename Coefficients>
Coefficients butterworth (bool highPass, double frequency, double rate) noexcept
{
    const double w = 2.0 * juce::MathConstants<double>::pi * designFrequencyBelowNyquist (frequency, rate) / rate;
    const double q = 1.0 / juce::MathConstants<double>::sqrt2;
    const double alpha = std::sin (w) / (2.0 * q);
    const double cosW = std::cos (w);
    const double norm = 1.0 / (1.0 + alpha);
    // Gives unity gain in the passband. For the low-pass at 0 Hz, the numerator sum 4 * edge and
    // the denominator 1 + a1 + a2 both equal 2 (1 - cosW) norm.
    const double edge = (highPass ? (1.0 + cosW) : (1.0 - cosW)) * 0.5 * norm;

    Coefficients c;
    c.b0 = edge;
    c.b1 = highPass ? -2.0 * edge : 2.0 * edge;
    c.b2 = edge;
    c.a1 = -2.0 * cosW * norm;
    c.a2 = (1.0 - alpha) * norm;
    return c;
}

/** Pre-warp factor g and Q of a bell at a rate, chosen so its band edges fall where the bell's
    48 kHz design puts them (bilinear warping squeezes wide bands near the top at 48 kHz). */
std::pair<double, double> bellAtRate (double frequency, double q, double rate) noexcept
{
    const double pi = juce::MathConstants<double>::pi;
    const double g48 = std::tan (pi * frequency / designRate);
    const double half = 0.5 / q;
    // The edges differ by 1 / Q: for a Q of 1 they are 1.618 and 0.618.
    const double upper = std::sqrt (1.0 + half * half) + half; // prototype edges, upper x lower = 1
    const double lower = 1.0 / upper;

    const double t1 =
        std::tan (pi * designFrequencyBelowNyquist (designRate / pi * std::atan (g48 * lower), rate) / rate);
    const double t2 =
        std::tan (pi * designFrequencyBelowNyquist (designRate / pi * std::atan (g48 * upper), rate) / rate);
    // The centre is the geometric mean of the two edges and Q is the centre over their distance.
    // At 48 kHz, with both edges left unlimited, this gives back g48 and the original Q.
    const double g = std::sqrt (t1 * t2);
    return {g, g / (t2 - t1)};
}

/** A per-sample smoothing coefficient made for 48 kHz, moved to another rate at the same time constant. */
double coefficientAtRate (double coefficientAt48k, double rate) noexcept
{
    // Two steps at 96 kHz must decay as far as one at 48 kHz, so the coefficient becomes its
    // square root there: 0.1245 turns into 0.353.
    return std::pow (coefficientAt48k, designRate / rate);
}
} // namespace

double TapeCompressor::computeCompressorGain (double level) noexcept
{
    // A non-finite level (or one beyond any real signal) is held at +400 dB so the smoothed gain
    // can never become infinite and turn the next gains into NaN.
    double levelDb = level > 0.0 ? 20.0 * std::log10 (level) : -100.0;
    levelDb = std::isnan (levelDb) ? -100.0 : juce::jlimit (-100.0, 400.0, levelDb);

    const double over = levelDb - thresholdDb;
    // The target is a gain, so it is negative above the threshold. For type A a level of 0 dB is
    // 12.7 dB over, and (0.2 - 1) * 12.7 gives -10.16 dB. The tiny offset lets the smoothed value
    // settle at 1e-25 instead of decaying into denormals.
    const double target = (over > 0.0 ? (ratio - 1.0) * over : 0.0) + 1.0e-25;

    // A smoothed gain below the target means that the reduction is easing off, which is release;
    // otherwise it is deepening or steady, and attack applies.
    const double coefficient = smoothedGainDb < target ? releaseCoefficient : attackCoefficient;
    smoothedGainDb = (smoothedGainDb - target) * coefficient + target;

    const double gainDb = smoothedGainDb - 1.0e-25;
    return gainDb > -100.0 ? std::pow (10.0, gainDb * 0.05) : 0.0;
}

// Designs all the types at once, so that a type change during audio needs no filter design, just
// another index.
void TapeModule::designTypes (double rate) noexcept
{
    const double pi = juce::MathConstants<double>::pi;

    for (int t = 0; t < numTypes; ++t)
    {
        const auto& table = typeTables[t];
        auto& design = designs[(size_t) t];
        design.numEqualiserSections = table.numRows;

        for (int r = 0; r < table.numRows; ++r)
        {
            const auto& row = table.rows[r];
            double g = std::tan (pi * designFrequencyBelowNyquist (row.frequency, rate) / rate);
            auto& c = design.equaliser[(size_t) r];
            double k = 1.0 / row.q;

            switch (row.kind)
            {
                case Kind::bell:
                {
                    const auto [bellG, bellQ] = bellAtRate (row.frequency, row.q, rate);
                    g = bellG;
                    const double A = std::pow (10.0, row.gainDb / 40.0);
                    k = 1.0 / (bellQ * A);
                    c.m0 = 1.0;
                    // A row with a gain of 0 dB has A = 1, which makes this 0, and the section
                    // passes its input unchanged.
                    c.m1 = k * (A * A - 1.0);
                    c.m2 = 0.0;
                    break;
                }
                case Kind::highPass:
                    c.m0 = 1.0;
                    c.m1 = -k;
                    c.m2 = -1.0;
                    break;
                case Kind::lowPass:
                    c.m0 = 0.0;
                    c.m1 = 0.0;
                    c.m2 = 1.0;
                    break;
            }

            // These solve the section's implicit loop in advance, so applyTypeFilters needs no
            // division per sample.
            c.a1 = 1.0 / (1.0 + g * (g + k));
            c.a2 = g * c.a1;
            c.a3 = g * c.a2;
        }
    }

    // Type A keeps its default counts of 0 for biquads and high-pass stages; its corners are rows
    // in the equaliser table.
    auto& b = designs[typeB];
    b.numBiquads = 2;
    b.biquads[0] = butterworth<BiquadCoefficients> (true, 39.0, rate);
    b.biquads[1] = butterworth<BiquadCoefficients> (false, 14800.0, rate);

    auto& c = designs[typeC];
    c.numBiquads = 1;
    c.biquads[0] = butterworth<BiquadCoefficients> (false, 16900.0, rate);
    c.numHighPassStages = 2;
    c.highPassG = std::tan (pi * 26.0 / rate);
    // The square root of 2 is 1 / Q of a Butterworth section. Each of the two stages is 3 dB down
    // at 26 Hz, so together they are 6 dB down there.
    c.highPassR2 = juce::MathConstants<double>::sqrt2;
    c.highPassH = 1.0 / (1.0 + c.highPassG * (c.highPassG + c.highPassR2));
}

// Needs sampleRate to be set. It leaves smoothedGainDb alone, so after a type change the gain
// moves on from its present value rather than jumping to 0 dB.
void TapeModule::loadTypeCompressor (int typeIndex) noexcept
{
    const auto& table = typeTables[typeIndex];
    compressor.thresholdDb = table.thresholdDb;
    compressor.ratio = table.ratio;
    compressor.attackCoefficient = coefficientAtRate (table.attackCoefficient, sampleRate);
    compressor.releaseCoefficient = coefficientAtRate (table.releaseCoefficient, sampleRate);
}

float TapeModule::applyTypeFilters (TapeFilterState& state, float x, int typeIndex) const noexcept
{
    // The sections run in series, each one's output replacing x. Their memory is indexed by
    // position and not by type, so a newly chosen type starts from what the previous one left in
    // the same slots.
    const auto& design = designs[(size_t) typeIndex];

    for (int s = 0; s < design.numEqualiserSections; ++s)
    {
        const auto& c = design.equaliser[(size_t) s];
        auto& ic1eq = state.ic1eq[(size_t) s];
        auto& ic2eq = state.ic2eq[(size_t) s];

        const double u = (double) x - ic2eq;
        const double bp = c.a1 * ic1eq + c.a2 * u;
        const double lp = ic2eq + c.a2 * ic1eq + c.a3 * u;
        // The trapezoidal state update: twice the new output minus the old state. It has to come
        // after bp and lp, which both need the old states.
        ic1eq = 2.0 * bp - ic1eq;
        ic2eq = 2.0 * lp - ic2eq;
        x = (float) (c.m0 * x + c.m1 * bp + c.m2 * lp);
    }

    for (int s = 0; s < design.numBiquads; ++s)
    {
        const auto& c = design.biquads[(size_t) s];
        auto& s1 = state.biquadS1[(size_t) s];
        auto& s2 = state.biquadS2[(size_t) s];

        const double in = x;
        const double y = c.b0 * in + s1;
        // Uses the previous s2, so s2 is written afterwards.
        s1 = c.b1 * in - c.a1 * y + s2;
        s2 = c.b2 * in - c.a2 * y;
        x = (float) y;
    }

    for (int s = 0; s < design.numHighPassStages; ++s)
    {
        auto& s1 = state.highPassS1[(size_t) s];
        auto& s2 = state.highPassS2[(size_t) s];
        const double g = design.highPassG;

        const double hp = design.highPassH * ((double) x - (g + design.highPassR2) * s1 - s2);
        const double bp = g * hp + s1;
        s1 = g * hp + bp;
        s2 = s2 + 2.0 * g * bp;
        x = (float) hp;
    }

    return x;
}

float TapeModule::processChannelSample (TapeFilterState& state, float x, float pre) const noexcept
{
    const float z = applyTypeFilters (state, x, activeType);
    // Type C leaves here unsaturated, because applyTape applies its arctangent after the
    // compressor gain.
    if (activeType == typeC)
        return z;

    const float s = z * pre;
    // std::asinh stays finite and odd for any input; the logarithm form cancels to ln (0) for
    // large negative values.
    const double r = activeType == typeA ? std::asinh ((double) s) : std::atan ((double) s);
    return (float) r * typeTables[activeType].saturationScale;
}

void TapeModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    frame.prepare (spec);
    FxModuleFrame::settle (driveSmoother, FxModuleFrame::rampLengthFor (sampleRate), drive.load() / 100.0f);

    // Reads sampleRate, as does loadTypeCompressor, so both come after it is stored.
    designTypes (sampleRate);
    activeType = juce::jlimit (0, 2, type.load());
    loadTypeCompressor (activeType);

    reset();
}

void TapeModule::reset() noexcept
{
    frame.reset();
    for (auto& s : filterState)
        s.clear();
    // The resting value of the smoothed gain, which stands for 0 dB of reduction.
    compressor.smoothedGainDb = 1.0e-25;
}

void TapeModule::process (juce::AudioBuffer<float>& buffer)
{
    frame.process (
        buffer, [this] (auto& b, int numChannels, int numSamples) { applyTape (b, numChannels, numSamples); },
        [this] (int)
        {
            driveSmoother.setTargetValue (drive.load() / 100.0f);
            const int wanted = type.load();
            // The compressor constants are reloaded together with activeType, so the filters, the
            // curve and the compressor belong to the same type throughout an applyTape call.
            if (wanted != activeType)
            {
                activeType = wanted;
                loadTypeCompressor (activeType);
            }
        });
}

void TapeModule::applyTape (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    const auto& table = typeTables[activeType];
    const bool typeCActive = activeType == typeC;

    auto* left = buffer.getWritePointer (0);
    auto* right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;

    for (int i = 0; i < numSamples; ++i)
    {
        const float t = driveSmoother.getNextValue();
        // At full drive the trim is 10^-0.2 = 0.631, or -4 dB, while pre reaches 2.57, or about
        // +8.2 dB. At drive 0 both are 1.
        const float trim = std::pow (10.0f, -0.2f * t);
        const float pre = 1.57f * t + 1.0f;

        const float y0 = processChannelSample (filterState[0], left[i], pre);
        const float y1 = right != nullptr ? processChannelSample (filterState[1], right[i], pre) : 0.0f;

        // The louder channel sets one gain for both, which keeps the stereo image from shifting
        // under compression.
        float level = right != nullptr ? juce::jmax (std::abs (y0), std::abs (y1)) : std::abs (y0);
        // For types A and B the detector sees the trimmed level, so more drive also lowers the
        // level compared with the threshold. The samples themselves get the trim later, in finish.
        if (! typeCActive)
            level *= trim;

        const float gain = (float) compressor.computeCompressorGain ((double) level);

        // Applies the shared gain, then type C's arctangent, then the output factors. The trim
        // stays outside the arctangent, so it changes the level but not the amount of saturation.
        auto finish = [&] (float y)
        {
            float o = y * gain;
            if (typeCActive)
                o = std::atan (o * pre);
            return o * table.outputFactor * trim;
        };

        left[i] = finish (y0);
        if (right != nullptr)
            right[i] = finish (y1);
    }
}
