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
        to float for every sample i in order: the same values, but the settled stretch runs with
        both histories in registers and the consumer's work in the same loop, so the recursions
        overlap. */
    template <typename Consume>
    static void processPairMean (FetInputStage& left, FetInputStage& right, const float* x0, const float* x1,
                                 int numSamples, Consume&& consume) noexcept;

private:
    /** The recursion's coefficients, constant once the internal parameters stop moving. */
    struct Settled
    {
        std::array<double, 5> a{};
        std::array<double, 6> b{};
        double a0 = 1.0, p1 = 0.0;
    };

    /** w becomes the newest of the five previous values (entries 62 to 66). */
    void pushHistory (double w) noexcept;

    std::array<double, 132> t{};
    Settled settled;
    bool isSettled = false;
};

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
