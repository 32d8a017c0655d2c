/*
 * Sizes the buffers, delays and modules for a sample rate and block size, and derives the latency
 * the host is told. prepareToPlay records the host's figures and calls prepareDsp;
 * handleAsyncUpdate calls it again with the recorded figures while processing is suspended. The
 * order inside prepareDsp matters: the oversampling factor shapes the spec the modules are
 * prepared with, the bass stack's latency then sets the path delays, and the total sets the dry
 * and bypass delays. prepareDsp takes no lock itself, while the callers here hold preparationLock.
 */
#include "PluginProcessor.h"

namespace
{
void setSizeIfDifferent (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
{
    // A matching buffer is not resized, but it is still cleared below, so no audio from an earlier
    // run remains.
    if (buffer.getNumChannels() != numChannels || buffer.getNumSamples() != numSamples)
        buffer.setSize (numChannels, numSamples);

    buffer.clear();
}

void prepareDelay (BlockDelay& delay, const juce::dsp::ProcessSpec& spec, int maximumDelay, int delaySamples)
{
    delay.prepare (spec);
    delay.setMaximumDelayInSamples (maximumDelay);
    delay.setDelay (delaySamples);
    delay.reset();
}
} // namespace

void QLMorvaneBassBoosterAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const juce::ScopedLock preparing (preparationLock);
    // At least 1, so a host reporting 0 still gets non-empty buffers and passes the block size
    // check in prepareDsp.
    const int blockLength = juce::jmax (1, maximumExpectedSamplesPerBlock);
    const int numChannels = juce::jmax (1, getTotalNumInputChannels(), getTotalNumOutputChannels());

    preparedSampleRate = sampleRate;
    preparedBlockSize = blockLength;

    setSizeIfDifferent (dryBuffer, numChannels, blockLength);
    // 8 is the largest factor prepareDsp can choose (1 << 3), so a later change of oversampling
    // needs no resizing here: 512 host samples reserve 4096.
    setSizeIfDifferent (mainPathBuffer, numChannels, 8 * blockLength);
    setSizeIfDifferent (bassStackPathBuffer, numChannels, 8 * blockLength);
    setSizeIfDifferent (subEnginePathBuffer, numChannels, 8 * blockLength);
    setSizeIfDifferent (analysisBuffer, 1, blockLength);

    humPhaseIncrement = (float) (50.0 / sampleRate);
    analogFilter.reset();

    // The decay keeps the same time constant, about 32 ms, at any rate; at 48 kHz the coefficient
    // is about 0.99935.
    dcCoefficient = std::exp (-31.415928f / (float) sampleRate);
    dcPrevInput.fill (0.0f);
    dcPrevOutput.fill (0.0f);

    prepareDsp();
}

void QLMorvaneBassBoosterAudioProcessor::prepareDsp()
{
    // Written as a negated comparison so that a NaN rate is turned away too.
    if (! (preparedSampleRate > 0.0) || preparedBlockSize < 1)
        return;

    const auto numChannels = (juce::uint32) juce::jmax (1, getTotalNumInputChannels());

    int order = juce::jlimit (0, 3, oversamplingOrder.load());
    // Lowers the order until the oversampled rate is at most 384 kHz. At 96 kHz, order 3 would
    // give 768 kHz, so it drops to 2, which lands exactly on the limit and is kept.
    while (order > 0 && (double) (1 << order) * preparedSampleRate > 384000.0)
        --order;
    const int factor = 1 << order;
    effectiveOversamplingFactor.store (factor, std::memory_order_relaxed);

    if (order == 0)
    {
        preparedOversamplingOrder = 0;
        // The null pointer is read further down as no oversampler latency, and makes a later
        // return to a higher order build a new one.
        oversampling.reset();
    }
    else
    {
        // Rebuilt for a new channel count too: the oversampler cannot process more channels
        // than it was built with.
        if (order != preparedOversamplingOrder || oversampling == nullptr ||
            oversampling->numChannels != (size_t) numChannels)
        {
            preparedOversamplingOrder = order;
            oversampling = std::make_unique<juce::dsp::Oversampling<float>> (
                numChannels, (size_t) order, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true,
                true); // integer latency, so the dry copy lines up with the wet path exactly
        }

        // Runs for a kept oversampler as well, since the block size can change while order and
        // channel count do not.
        oversampling->initProcessing ((size_t) preparedBlockSize);
        oversampling->reset();
    }

    const juce::dsp::ProcessSpec oversampledSpec{preparedSampleRate * factor,
                                                 (juce::uint32) (preparedBlockSize * factor), numChannels};
    const juce::dsp::ProcessSpec hostSpec{preparedSampleRate, (juce::uint32) preparedBlockSize, numChannels};

    mainPathDelay.prepare (oversampledSpec);
    subEnginePathDelay.prepare (oversampledSpec);

    // A module may fail to prepare (the pitch shifter cannot always be built). The processor then
    // passes its input through untouched and tries again later, rather than letting the
    // exception reach the host or running half-prepared modules.
    try
    {
        prepareModules (oversampledSpec);
        // Reached only once every module has been prepared and reset; an exception from either
        // pass skips it.
        dspPrepared = true;
    }
    catch (...)
    {
        dspPrepared = false;
    }

    // While the input passes untouched the plug-in delays nothing, and the host must compensate
    // nothing: the old modules' latency would put every other track out of step.
    const bool prepared = dspPrepared.load();
    const int bassLatency = prepared ? bassStack.latencySamples : 0;
    // Both paths wait as long as the bass stack takes, counted in oversampled samples. The figure
    // is read after prepareModules, so the delays cannot be given their length earlier.
    for (auto* delay : {&mainPathDelay, &subEnginePathDelay})
    {
        delay->setMaximumDelayInSamples (2 * bassLatency);
        delay->setDelay (bassLatency);
    }

    const int oversamplerLatency = prepared && oversampling != nullptr ? (int) oversampling->getLatencyInSamples() : 0;
    // The bass stack's latency is divided down to host samples, whereas the oversampler already
    // reports its own at the host rate. With factor 4, 400 and 60 give 100 + 60 = 160.
    totalLatencySamples = bassLatency / factor + oversamplerLatency;

    if (totalLatencySamples != getLatencySamples())
        setLatencySamples (totalLatencySamples);

    prepareDelay (dryDelay, hostSpec, juce::jmax (1, totalLatencySamples), totalLatencySamples);
    prepareDelay (hostBypassDelay, hostSpec, juce::jmax (1, totalLatencySamples), totalLatencySamples);

    bypassFadeLength = juce::jmax (1, (int) (preparedSampleRate * 0.01));
    // The fade (10 ms, 480 samples at 48 kHz) starts at the end that matches the current bypass
    // state, so preparing does not itself begin a fade.
    bypassFadePosition = bypassOn.load() ? 0 : bypassFadeLength;

    const int stateRingLength = juce::jmax (1, totalLatencySamples);
    if (bypassStateDelay.getNumChannels() != 1 || bypassStateDelay.getNumSamples() != stateRingLength)
        bypassStateDelay.setSize (1, stateRingLength);
    // One entry per sample of latency, 0 for bypassed and 1 for processed, filled as if the
    // present state had held throughout.
    juce::FloatVectorOperations::fill (bypassStateDelay.getWritePointer (0), bypassOn.load() ? 0.0f : 1.0f,
                                       stateRingLength);
    bypassStateWriteIndex = 0;
    bypassSteadyState = ! bypassOn.load();
    bypassSteadyFor = stateRingLength;

    const int ramp = (int) std::floor (preparedSampleRate * 0.02);
    FxModuleFrame::settle (inputGainSmoother, ramp, gainFromDb (inputGainDb.load()));
    FxModuleFrame::settle (outputGainSmoother, ramp, gainFromDb (outputGainDb.load()));
    FxModuleFrame::settle (mixSmoother, ramp, mix.load());

    applyAllParameters();
}

void QLMorvaneBassBoosterAudioProcessor::prepareModules (const juce::dsp::ProcessSpec& spec)
{
    // Two separate passes, so no module is reset until all are prepared. Exceptions are left to
    // prepareDsp.
    forEachModule ([&] (auto& module) { module.prepare (spec); });
    forEachModule ([] (auto& module) { module.reset(); });
}

void QLMorvaneBassBoosterAudioProcessor::releaseResources()
{
    // The recorded rate and block size stay set, so a later handleAsyncUpdate can still rebuild.
    const juce::ScopedLock preparing (preparationLock);
    mainPathDelay.reset();
    subEnginePathDelay.reset();
    dryDelay.reset();

    bassStack.reset();
    subEngine.reset();
    wobbler.reset();
    rumbler.reset();
    shaker.reset();
    enhance.reset();
    phased.reset();
    warmth.reset();
}

void QLMorvaneBassBoosterAudioProcessor::handleAsyncUpdate()
{
    const juce::ScopedLock preparing (preparationLock);

    if (! (preparedSampleRate > 0.0) || preparedBlockSize < 1)
        return;

    // Comes after the early return, so each suspension is matched by the resume below. prepareDsp
    // may replace the oversampler, which must not happen during a block.
    suspendProcessing (true);

    prepareDsp(); // never throws: a failed module preparation leaves dspPrepared false

    for (auto* buffer : {&dryBuffer, &mainPathBuffer, &bassStackPathBuffer, &subEnginePathBuffer})
        buffer->clear();

    bassStack.clearScopes();
    subEngine.clearScopes();

    suspendProcessing (false);

    updateHostDisplay (juce::AudioProcessorListener::ChangeDetails()
                           .withLatencyChanged (true)
                           .withParameterInfoChanged (true)
                           .withProgramChanged (true));
}

double QLMorvaneBassBoosterAudioProcessor::getTailLengthSeconds() const
{
    // The tail is just the latency in seconds: 480 samples at 48 kHz give 0.01. Before the first
    // preparation it is 0, which avoids dividing by zero.
    return preparedSampleRate > 0.0 ? getLatencySamples() / preparedSampleRate : 0.0;
}
