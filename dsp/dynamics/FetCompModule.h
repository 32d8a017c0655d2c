#pragma once

#include "dsp/core/FilterSections.h"
#include "dsp/core/FxModuleFrame.h"

#include <array>
#include <vector>

/** The FET compressor's side-chain input stage: a fixed fifth-order filter model whose internal
    parameters glide in from zero over the first thousand or so samples after a reset.

    The coefficients were designed at 48 kHz and are used unchanged at every rate.
*/
class FetInputStage
{
public:
    FetInputStage() noexcept { loadCoefficients(); }

    /** Copies the fixed table into the stage, which also returns every state entry to zero. */
    void loadCoefficients() noexcept;

    double processSample (double x) noexcept;

    /** Both channels' stages at once: the same as processSample on each, but once the internal
        parameters have settled (they reach their fixed points about 4600 samples after a reset)
        the recursion's coefficients are taken from the sample they settled on and the two
        channels run side by side. */
    static void processPair (FetInputStage& left, FetInputStage& right, double x0, double x1, double& y0,
                             double& y1) noexcept;

    /** processPair over a block, handing consume (i, mean) the mean of the two outputs narrowed
        to float for every sample i in order. Once settled the two stages are one linear recursion,
        so that stretch runs it once on the mean input, with its history in registers and the
        consumer's work in the same loop: the same values up to rounding. */
    template <typename Consume>
    static void processPairMean (FetInputStage& left, FetInputStage& right, const float* x0, const float* x1,
                                 int numSamples, Consume&& consume) noexcept;

private:
    /** The recursion's coefficients, constant once the internal parameters stop moving. */
    struct Settled
    {
        std::array<double, 5> a{};
        std::array<double, 6> b{};
        double inverseA0 = 1.0, outputScale = 0.0; // 1 / a0 and p1 / a0
    };

    /** w becomes the newest of the five previous values (entries 62 to 66). */
    void pushHistory (double w) noexcept;

    std::array<double, 132> t{};
    Settled settled;
    bool isSettled = false;
};

template <typename Consume>
inline void FetInputStage::processPairMean (FetInputStage& left, FetInputStage& right, const float* x0, const float* x1,
                                            int numSamples, Consume&& consume) noexcept
{
    int i = 0;
    for (; i < numSamples && ! (left.isSettled && right.isSettled); ++i)
    {
        double y0, y1;
        processPair (left, right, x0[i], x1[i], y0, y1);
        consume (i, (float) ((y0 + y1) * 0.5));
    }

    if (i == numSamples)
        return;

    // Settled, the two stages are one linear recursion with the same coefficients and output scale,
    // so the mean of their outputs is that recursion run once on the mean input from the mean
    // history (the same up to rounding). Its history then stands for both stages'.
    const auto& k = left.settled;
    const double a1 = k.a[0], a2 = k.a[1], a3 = k.a[2], a4 = k.a[3], a5 = k.a[4], inverseA0 = k.inverseA0;
    const double b0 = k.b[0], b1 = k.b[1], b2 = k.b[2], b3 = k.b[3], b4 = k.b[4], b5 = k.b[5];
    const double outputScale = k.outputScale * left.t[2];
    auto& tl = left.t;
    auto& tr = right.t;
    double h1 = 0.5 * (tl[62] + tr[62]), h2 = 0.5 * (tl[63] + tr[63]), h3 = 0.5 * (tl[64] + tr[64]);
    double h4 = 0.5 * (tl[65] + tr[65]), h5 = 0.5 * (tl[66] + tr[66]);

    for (; i < numSamples; ++i)
    {
        const double x = 0.5 * ((double) x0[i] + (double) x1[i]);
        const double w = 2.0 * (x - 1.0e-15) - (a5 * h5 + a4 * h4 + a3 * h3 + a2 * h2 + a1 * h1) * inverseA0;
        const double y = (b0 * w + b1 * h1 + b2 * h2 + b3 * h3 + b4 * h4 + b5 * h5) * outputScale + 1.0e-15;
        consume (i, (float) y);
        h5 = h4, h4 = h3, h3 = h2, h2 = h1, h1 = w;
    }

    for (auto* t : {&tl, &tr})
        (*t)[61] = h1, (*t)[62] = h1, (*t)[63] = h2, (*t)[64] = h3, (*t)[65] = h4, (*t)[66] = h5;
}

/** A feed-forward compressor with a coloured side chain.

    Each channel's own input stage feeds the detector only; their mean goes through three filter
    sections into a peak envelope and a soft-knee gain computer. The gain is applied to the
    unfiltered input after a slight odd/even polynomial colouring, and each channel leaves through
    a fixed DC-blocking band-pass. "Drive" sets threshold and knee together; "Ratio" picks 4, 8,
    12 or 20 to 1. The gain change of each block's last sample is published for the editor.
*/
class FetCompModule
{
public:
    MORVANE_FX_FRAME_FORWARDERS

    void setDrive (float value) noexcept { storeAndFlag (drive, juce::jlimit (0.0f, 100.0f, value)); }
    void setRatio (int index) noexcept { storeAndFlag (ratioIndex, juce::jlimit (0, 3, index)); }
    void setAttack (float value) noexcept { storeAndFlag (attack, juce::jlimit (0.0f, 100.0f, value)); }
    void setRelease (float value) noexcept { storeAndFlag (release, juce::jlimit (0.0f, 100.0f, value)); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer);

    /** The colouring applied to every sample before the gain: x + 0.01 (x^5 - x^4) inside -1..1,
        continued along its tangent beyond, so a hot input grows linearly instead of with x^5. */
    static double colour (double x) noexcept;

    double sampleRate = 48000.0;
    FxModuleFrame frame;

    std::atomic<float> drive{50.0f};
    std::atomic<int> ratioIndex{0};
    std::atomic<float> attack{50.0f};
    std::atomic<float> release{50.0f};
    std::atomic<bool> coefficientsDirty{true};

    double attackCoefficient = 0.0, releaseCoefficient = 0.0;
    double ratio = 4.0, slope = 0.75;
    double thresholdDb = 0.0, kneeWidthDb = 0.0, kneeLowDb = 0.0, kneeHighDb = 0.0;
    double envelope = 0.0;

    std::array<BiquadSection, 3> detectorSections;
    std::array<BiquadSection, 2> outputSections;
    std::array<FetInputStage, 2> inputStages;

    /** Gain change of the last processed sample in dB (0 or negative), read by the editor. */
    std::atomic<float> gainReductionDb{0.0f};

private:
    template <typename T>
    void storeAndFlag (std::atomic<T>& field, T value) noexcept
    {
        field.store (value);
        coefficientsDirty.store (true);
    }

    void updateCoefficients() noexcept;
    void designDetectorSections() noexcept;
    void effect (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;

    /** The envelope, then the gain, of every sample of one block; sized in prepare. */
    std::vector<double> gains;
};
