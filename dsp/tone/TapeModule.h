#pragma once

#include "dsp/core/FxModuleFrame.h"

#include <array>

/** One channel's filter memory for Tape's cascades: the equaliser sections, the biquads and the
    high-pass stages. Kept across type changes.

    All of it is double: the low corners sit very close to 0 Hz at the oversampled rates, where
    single-precision state adds rounding noise that the poles near z = 1 amplify. Measured on a
    -11 dBFS bass signal, Type B's biquads in float gave a floor of -96 dBFS at 48 kHz and
    -69 dBFS at 384 kHz (a rumble below 50 Hz); in double every type stays near -155 dBFS. */
struct TapeFilterState
{
    static constexpr int maxEqualiserSections = 15;
    static constexpr int maxBiquads = 2;
    static constexpr int maxHighPassStages = 2;

    std::array<double, maxEqualiserSections> ic1eq{}, ic2eq{};
    std::array<double, maxBiquads> biquadS1{}, biquadS2{};
    std::array<double, maxHighPassStages> highPassS1{}, highPassS2{};

    void clear() noexcept { *this = {}; }
};

/** Tape's stereo-linked compressor: gain reduction in dB smoothed with separate attack and release. */
struct TapeCompressor
{
    double smoothedGainDb = 1.0e-25;
    double thresholdDb = 0.0, ratio = 1.0, attackCoefficient = 0.0, releaseCoefficient = 0.0;

    /** Linear gain for a detector level; keeps its state finite for any level. */
    double computeCompressorGain (double level) noexcept;
};

/** Tape: one of three tape-machine colourings, each a fixed equaliser cascade, a saturation curve,
    a stereo-linked compressor and an output trim. Drive raises the level into the saturation and
    lowers the output.

    The cascades are analog-style designs (corner, Q, gain) laid out at whatever rate the module
    runs at, and the compressor's time constants are held in seconds, so oversampling leaves the
    response and timing as they are at 48 kHz.
*/
class TapeModule
{
public:
    enum Type
    {
        typeA = 0,
        typeB,
        typeC,
        numTypes
    };

    MORVANE_FX_FRAME_FORWARDERS

    void setDrive (float value) noexcept { drive.store (juce::jlimit (0.0f, 100.0f, value)); }
    void setType (int value) noexcept { type.store (juce::jlimit (0, 2, value)); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer);

    /** The type's cascade alone on one sample (no saturation, compressor or trim). */
    float applyTypeFilters (TapeFilterState& state, float x, int typeIndex) const noexcept;

    double sampleRate = 48000.0;
    FxModuleFrame frame;
    std::atomic<float> drive{50.0f};
    std::atomic<int> type{typeA};
    int activeType = typeA;
    juce::SmoothedValue<float> driveSmoother{0.5f};
    std::array<TapeFilterState, 2> filterState;
    TapeCompressor compressor;

private:
    struct StateVariableCoefficients
    {
        double a1 = 0.0, a2 = 0.0, a3 = 0.0, m0 = 1.0, m1 = 0.0, m2 = 0.0;
    };

    struct BiquadCoefficients
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    };

    struct TypeDesign
    {
        std::array<StateVariableCoefficients, TapeFilterState::maxEqualiserSections> equaliser;
        std::array<BiquadCoefficients, TapeFilterState::maxBiquads> biquads;
        int numEqualiserSections = 0, numBiquads = 0, numHighPassStages = 0;
        double highPassG = 0.0, highPassR2 = 0.0, highPassH = 1.0;
    };

    void designTypes (double rate) noexcept;
    void loadTypeCompressor (int typeIndex) noexcept;
    float processChannelSample (TapeFilterState& state, float x, float pre) const noexcept;
    void applyTape (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;

    std::array<TypeDesign, numTypes> designs;
};
