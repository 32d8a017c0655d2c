#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>

/** Linear gain of a decibel value: exactly 0 at or below -100 dB. */
inline float gainFromDb (float db) noexcept { return db > -100.0f ? std::pow (10.0f, db * 0.05f) : 0.0f; }

/** Stores a parameter value and raises the flag that makes the audio thread redesign at the
    start of its next block. */
template <typename T>
void storeAndMarkChanged (std::atomic<T>& field, T value, std::atomic<bool>& changed) noexcept
{
    field.store (value);
    changed.store (true);
}

/** The input gain, output gain and dry/wet mix that wraps a chain module's effect.

    A module owns one frame by value and calls process() with its effect; the frame copies the
    dry input, applies the smoothed input gain, runs the effect on the first two channels, applies
    the smoothed output gain and mixes the result against the dry copy, one mix value per sample.

    The three parameter fields are atomics because parameter changes arrive on any thread; they
    are read once per block. Smoothers, the dry copy and all effect state belong to the audio
    thread. The dry copy is sized in prepare() for the most channels the frame processes and
    never resized while processing: a block larger than the prepared one runs in prepared-size
    pieces, as a host with smaller blocks would.
*/
class FxModuleFrame
{
public:
    FxModuleFrame() = default;

    /** Channels the effect and the mix act on: the bus layouts allow mono and stereo. */
    static constexpr int maxChannels = 2;

    void setInputGainDb (float db) noexcept { inputGainDb.store (juce::jlimit (-24.0f, 24.0f, db)); }
    void setOutputGainDb (float db) noexcept { outputGainDb.store (juce::jlimit (-24.0f, 24.0f, db)); }
    void setMix (float percent) noexcept { mix.store (juce::jlimit (0.0f, 1.0f, percent / 100.0f)); }

    float getMix() const noexcept { return mix.load(); }
    float getSmoothedMix() const noexcept { return mixSmoother.getCurrentValue(); }

    /** Ramp length of every smoother a frame module owns: 20 ms at the module's rate. */
    static int rampLengthFor (double sampleRate) noexcept { return (int) std::floor (0.02 * sampleRate); }

    /** Sizes the dry copy and settles the smoothers at their targets (nothing ramps afterwards). */
    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        dryBuffer.setSize (maxChannels, juce::jmax (1, (int) spec.maximumBlockSize), false, false, true);

        const auto ramp = rampLengthFor (spec.sampleRate);
        settle (inputGainSmoother, ramp, gainFromDb (inputGainDb.load()));
        settle (outputGainSmoother, ramp, gainFromDb (outputGainDb.load()));
        settle (mixSmoother, ramp, mix.load());
    }

    void reset() noexcept { dryBuffer.clear(); }

    /** Runs the frame around an effect.
        effect (buffer, numChannels, numSamples) processes channels 0..numChannels-1 in place;
        beforeInputGain (numSamples) runs after the frame's targets are set and before the input
        gain, which is where a module sets its own smoothers' targets. Before prepare() nothing
        happens.
    */
    template <typename Effect, typename BeforeInputGain>
    void process (juce::AudioBuffer<float>& buffer, Effect&& effect, BeforeInputGain&& beforeInputGain)
    {
        const int numSamples = buffer.getNumSamples();
        const int capacity = dryBuffer.getNumSamples();

        if (numSamples == 0 || buffer.getNumChannels() == 0 || capacity == 0)
            return;

        if (numSamples <= capacity)
        {
            processPiece (buffer, effect, beforeInputGain);
            return;
        }

        for (int start = 0; start < numSamples; start += capacity)
        {
            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                            juce::jmin (capacity, numSamples - start));
            processPiece (piece, effect, beforeInputGain);
        }
    }

    template <typename Effect>
    void process (juce::AudioBuffer<float>& buffer, Effect&& effect)
    {
        process (buffer, std::forward<Effect> (effect), [] (int) {});
    }

    /** Jumps a smoother to a value with the frame's ramp length, so it starts settled. */
    static void settle (juce::SmoothedValue<float>& smoother, int rampLength, float value) noexcept
    {
        smoother.reset (rampLength);
        smoother.setCurrentAndTargetValue (value);
    }

    std::atomic<float> mix{0.0f};
    std::atomic<float> inputGainDb{0.0f};
    std::atomic<float> outputGainDb{0.0f};

    juce::SmoothedValue<float> inputGainSmoother;
    juce::SmoothedValue<float> outputGainSmoother;
    juce::SmoothedValue<float> mixSmoother;

    juce::AudioBuffer<float> dryBuffer;

private:
    /** One block of at most the prepared length. */
    template <typename Effect, typename BeforeInputGain>
    void processPiece (juce::AudioBuffer<float>& buffer, Effect& effect, BeforeInputGain& beforeInputGain)
    {
        const int numSamples = buffer.getNumSamples();
        const int numChannels = juce::jmin (buffer.getNumChannels(), maxChannels);

        for (int c = 0; c < numChannels; ++c)
            dryBuffer.copyFrom (c, 0, buffer, c, 0, numSamples);

        inputGainSmoother.setTargetValue (gainFromDb (inputGainDb.load()));
        outputGainSmoother.setTargetValue (gainFromDb (outputGainDb.load()));
        mixSmoother.setTargetValue (mix.load());
        beforeInputGain (numSamples);

        inputGainSmoother.applyGain (buffer, numSamples);
        effect (buffer, numChannels, numSamples);
        outputGainSmoother.applyGain (buffer, numSamples);

        mixWithDry (buffer, numChannels, numSamples);
    }

    /** out = (1 - m) dry + m wet, one smoothed m per sample for both channels. */
    void mixWithDry (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
    {
        auto* wet0 = buffer.getWritePointer (0);
        auto* wet1 = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;
        const auto* dry0 = dryBuffer.getReadPointer (0);
        const auto* dry1 = numChannels > 1 ? dryBuffer.getReadPointer (1) : nullptr;

        if (! mixSmoother.isSmoothing())
        {
            // A still mix is the same m for every sample: one vector loop per channel.
            const float m = mixSmoother.getTargetValue();
            mixChannel (wet0, dry0, m, numSamples);
            if (wet1 != nullptr)
                mixChannel (wet1, dry1, m, numSamples);
            return;
        }

        for (int i = 0; i < numSamples; ++i)
        {
            const float m = mixSmoother.getNextValue();
            wet0[i] = (1.0f - m) * dry0[i] + m * wet0[i];
            if (wet1 != nullptr)
                wet1[i] = (1.0f - m) * dry1[i] + m * wet1[i];
        }
    }

    static void mixChannel (float* wet, const float* dry, float m, int numSamples) noexcept
    {
        const float dryShare = 1.0f - m;
        for (int i = 0; i < numSamples; ++i)
            wet[i] = dryShare * dry[i] + m * wet[i];
    }
};

/** Declares the frame's setters and the skip-test reads on a module that owns a `frame`. */
#define MORVANE_FX_FRAME_FORWARDERS                                                                                    \
    void setInputGainDb (float db) noexcept { frame.setInputGainDb (db); }                                             \
    void setOutputGainDb (float db) noexcept { frame.setOutputGainDb (db); }                                           \
    void setMix (float percent) noexcept { frame.setMix (percent); }                                                   \
    float getMix() const noexcept { return frame.getMix(); }                                                           \
    float getSmoothedMix() const noexcept { return frame.getSmoothedMix(); }
