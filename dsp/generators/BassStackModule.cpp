/*
 * Turns the input block into octave-down layers and writes the chosen one, or their sum, back over
 * it. process cleans and scales the input, copies it into two layer buffers, shifts each in place,
 * lines the signals up through delay lines, feeds the scope rings and only then overwrites the
 * buffer. prepare has to come first: it builds the shifters, and their latencies set the delays.
 * The audio thread writes the rings and their shared index, which the scope getters read.
 */
#include "dsp/generators/BassStackModule.h"

void BassStackModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = (float) spec.sampleRate;
    numChannels = juce::jmax (1, (int) spec.numChannels);
    maximumBlockSize = (int) spec.maximumBlockSize;

    layerOctaveDown1.setSize (numChannels, juce::jmax (1, maximumBlockSize));
    layerOctaveDown2.setSize (numChannels, juce::jmax (1, maximumBlockSize));

    const bool highQuality = quality.load() != 0;
    shifterOctaveDown1 = std::make_unique<FastRubberBandPitchShifter> ((int) sampleRate, (size_t) numChannels,
                                                                       pitchScaleOctaveDown1, highQuality);
    shifterOctaveDown2 = std::make_unique<FastRubberBandPitchShifter> ((int) sampleRate, (size_t) numChannels,
                                                                       pitchScaleOctaveDown2, highQuality);

    const juce::dsp::ProcessSpec delaySpec{spec.sampleRate, spec.maximumBlockSize, (juce::uint32) numChannels};
    inputDelay.prepare (delaySpec);
    layerDelay.prepare (delaySpec);

    latencyOctaveDown1 = shifterOctaveDown1->getLatencySamples();
    latencySamples = juce::jmax (latencyOctaveDown1, shifterOctaveDown2->getLatencySamples());

    // The maximum is set before the delay because JUCE limits setDelay to the current maximum. It
    // is at least 1 so that a latency of 0 still gives a valid line.
    inputDelay.setMaximumDelayInSamples (juce::jmax (1, 2 * latencySamples));
    inputDelay.setDelay ((float) latencySamples);
    layerDelay.setMaximumDelayInSamples (juce::jmax (1, 2 * latencySamples));
    // Only the difference is needed: with latencies of 1500 and 2000 samples, the one-octave layer
    // waits another 500 while the input waits the full 2000.
    layerDelay.setDelay ((float) (latencySamples - latencyOctaveDown1));
    inputDelay.reset();
    layerDelay.reset();

    const int ramp = FxModuleFrame::rampLengthFor (spec.sampleRate);
    FxModuleFrame::settle (inputGainSmoother, ramp, gainFromDb (inputGainDb.load()));
    FxModuleFrame::settle (outputGainSmoother, ramp, gainFromDb (outputGainDb.load()));
    FxModuleFrame::settle (mixSmoother, ramp, mix.load());

    reset();
}

void BassStackModule::reset() noexcept
{
    layerOctaveDown1.clear();
    layerOctaveDown2.clear();
    clearScopes();
}

void BassStackModule::clearScopes() noexcept
{
    for (auto* ring : {&scopeInput, &scopeOctaveDown1, &scopeOctaveDown2})
        for (auto& v : *ring)
            v.store (0.0f, std::memory_order_relaxed);
    scopeWriteIndex.store (0);
}

void BassStackModule::delayChannels (Delay& delay, juce::AudioBuffer<float>& buffer, int count, int n) noexcept
{
    for (int c = 0; c < count; ++c)
    {
        auto* data = buffer.getWritePointer (c);
        for (int i = 0; i < n; ++i)
        {
            // Pushing before popping makes a delay of 0 return the sample just written. The delays
            // are whole numbers of samples, so the linear interpolation does not soften the
            // signal.
            delay.pushSample (c, data[i]);
            data[i] = delay.popSample (c);
        }
    }
}

void BassStackModule::process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    if (numSamples < 1 || shifterOctaveDown1 == nullptr || shifterOctaveDown2 == nullptr)
        return;

    const int count = juce::jmin (numChannels, buffer.getNumChannels());
    if (count == 0)
        return;

    // The layer buffers were sized in prepare, so a longer run than maximumBlockSize would write
    // past their end.
    const int n = juce::jmin (maximumBlockSize, numSamples, buffer.getNumSamples());

    inputGainSmoother.setTargetValue (gainFromDb (inputGainDb.load()));
    const float outputGain = gainFromDb (outputGainDb.load());
    outputGainSmoother.setTargetValue (outputGain);
    mixSmoother.setTargetValue (mix.load());

    // A non-finite sample would stay in the stretchers for good.
    for (int c = 0; c < count; ++c)
    {
        auto* data = buffer.getWritePointer (c);
        for (int i = 0; i < n; ++i)
            if (! std::isfinite (data[i]))
                data[i] = 0.0f;
    }

    // Applied before the copies are taken, so both layers and the input scope carry the input
    // gain. It follows the clean-up above, so the gain never meets a NaN or infinity.
    inputGainSmoother.applyGain (buffer, n);

    for (int c = 0; c < count; ++c)
    {
        // The shifters work on copies because the buffer must keep the input for its scope ring
        // further down.
        layerOctaveDown1.copyFrom (c, 0, buffer, c, 0, n);
        layerOctaveDown2.copyFrom (c, 0, buffer, c, 0, n);
    }
    // The shifters are built for numChannels; channels beyond the block's stay silent.
    for (int c = count; c < numChannels; ++c)
    {
        layerOctaveDown1.clear (c, 0, n);
        layerOctaveDown2.clear (c, 0, n);
    }

    // Each stretcher runs a frame of its work every few hundred samples, at its own pace. Where
    // both would run theirs in this block, one holds its input back a block (the two-octave one
    // first, whose rings have the larger margin), so their bursts never add up in one small host
    // block; its output still comes from its rings in step, so latency and alignment hold.
    bool holdDown1 = false, holdDown2 = false;
    if (shifterOctaveDown1->wouldRunFrame (n) && shifterOctaveDown2->wouldRunFrame (n))
    {
        // At most one of the two holds back. If neither has room for n more samples, both run in
        // this block.
        holdDown2 = shifterOctaveDown2->canHoldBack (n);
        holdDown1 = ! holdDown2 && shifterOctaveDown1->canHoldBack (n);
    }
    auto shift = [n] (FastRubberBandPitchShifter& shifter, juce::AudioBuffer<float>& layer, bool holdBack)
    {
        if (holdBack)
            shifter.processHoldingBack (layer.getArrayOfReadPointers(), layer.getArrayOfWritePointers(), n);
        else
            shifter.process (layer.getArrayOfReadPointers(), layer.getArrayOfWritePointers(), n);
    };
    shift (*shifterOctaveDown1, layerOctaveDown1, holdDown1);
    shift (*shifterOctaveDown2, layerOctaveDown2, holdDown2);

    // The delayed input is what the input ring records. This must follow the copies into the
    // layers, or the shifters would receive a signal that is already late.
    delayChannels (inputDelay, buffer, count, n);
    if (latencyOctaveDown1 < latencySamples)
        delayChannels (layerDelay, layerOctaveDown1, count, n);

    const auto* in0 = buffer.getReadPointer (0);
    const auto* down1 = layerOctaveDown1.getReadPointer (0);
    const auto* down2 = layerOctaveDown2.getReadPointer (0);
    int w = scopeWriteIndex.load (std::memory_order_relaxed);
    // Channel 0 alone is recorded, before the octave choice and the mix, so all three traces show
    // whichever layer is heard. A block longer than the ring adds only its first 4096 samples,
    // which brings w back to where it began.
    for (int k = 0; k < juce::jmin (n, scopeSize); ++k)
    {
        scopeInput[(size_t) w].store (juce::jlimit (-1.0f, 1.0f, outputGain * in0[k]), std::memory_order_relaxed);
        scopeOctaveDown1[(size_t) w].store (juce::jlimit (-1.0f, 1.0f, outputGain * down1[k]),
                                            std::memory_order_relaxed);
        scopeOctaveDown2[(size_t) w].store (juce::jlimit (-1.0f, 1.0f, outputGain * down2[k]),
                                            std::memory_order_relaxed);
        w = (w + 1) % scopeSize;
    }
    // The index is published after the samples with release order, so a reader that loads it with
    // acquire order also sees the values stored before it.
    scopeWriteIndex.exchange (w, std::memory_order_release);

    const float choice = octave.load();
    for (int c = 0; c < count; ++c)
    {
        auto* out = buffer.getWritePointer (c);
        // The comparisons are exact: 0 gives one octave down, 1 two octaves down and 2 their sum.
        // Any other value leaves the delayed input in the buffer.
        if (choice == 0.0f)
            juce::FloatVectorOperations::copy (out, layerOctaveDown1.getReadPointer (c), n);
        else if (choice == 1.0f)
            juce::FloatVectorOperations::copy (out, layerOctaveDown2.getReadPointer (c), n);
        else if (choice == 2.0f)
            juce::FloatVectorOperations::add (out, layerOctaveDown1.getReadPointer (c),
                                              layerOctaveDown2.getReadPointer (c), n);
    }

    // Smoothed here, while the scopes above used the block's target gain directly. Both smoothers
    // advance by n samples, and at a mix of 0 the block ends up silent.
    outputGainSmoother.applyGain (buffer, n);
    mixSmoother.applyGain (buffer, n);
}
