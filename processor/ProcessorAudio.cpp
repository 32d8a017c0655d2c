#include "PluginProcessor.h"

#include <cstring>

namespace
{
template <typename Module>
bool passesRunTest (const Module& module) noexcept
{
    return module.getMix() > 0.005f || module.getSmoothedMix() > 0.001f;
}

/** wet = (1 - m) dry + m wet for a mix that holds still over the block. */
void mixConstant (float* wet, const float* dry, float m, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        wet[i] = (1.0f - m) * dry[i] + m * wet[i];
}

/** The bypass crossfade with its gains at rest: sample = k dry + s sample. */
void fadeConstant (float* data, const float* dry, float k, float s, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        data[i] = k * dry[i] + s * data[i];
}

float rmsOf (const float* samples, int numSamples) noexcept
{
    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
        sum += (double) (samples[i] * samples[i]);
    return (float) std::sqrt (sum / (double) numSamples);
}
} // namespace

void QLMorvaneBassBoosterAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    midiLearnManager.processMidi (midi);
    processAudio (buffer);
}

void QLMorvaneBassBoosterAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (totalLatencySamples < 1 || preparedSampleRate <= 0.0)
        return;

    const int numChannels = juce::jmin (buffer.getNumChannels(), (int) dryBuffer.getNumChannels());
    hostBypassDelay.process (buffer.getArrayOfWritePointers(), numChannels, buffer.getNumSamples());
}

void QLMorvaneBassBoosterAudioProcessor::processAudio (juce::AudioBuffer<float>& buffer)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();

    // Before any preparation the delay lines and buffers do not exist yet: leave the block alone.
    if (numSamples == 0 || numChannels == 0 || preparedBlockSize < 1 || ! (preparedSampleRate > 0.0))
        return;

    // After a failed preparation the input passes untouched; about once a second the message
    // thread is asked to prepare again.
    if (! dspPrepared.load())
    {
        samplesSinceRetry += numSamples;
        if (samplesSinceRetry >= preparedSampleRate)
        {
            samplesSinceRetry = 0;
            triggerAsyncUpdate();
        }
        return;
    }

    // A block longer than the host promised is run in prepared-size pieces: re-preparing here
    // would allocate on the audio thread and restart every module mid-stream.
    if (numSamples > preparedBlockSize)
    {
        for (int start = 0; start < numSamples; start += preparedBlockSize)
        {
            const int length = juce::jmin (preparedBlockSize, numSamples - start);
            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), numChannels, start, length);
            processAudio (piece);
        }
        return;
    }

    const int pathChannels = juce::jmin (numChannels, dryBuffer.getNumChannels());

    // A host that hands over non-finite samples would otherwise leave NaN in every delay line
    // and filter state for good.
    replaceNonFinite (buffer, numSamples);

    inputGainSmoother.setTargetValue (gainFromDb (inputGainDb.load()));
    outputGainSmoother.setTargetValue (gainFromDb (outputGainDb.load()));
    mixSmoother.setTargetValue (mix.load());
    const float phase = phaseDegrees.load();
    const bool analog = analogOn.load();
    const bool bassSolo = bassStack.solo.load();
    const bool subSolo = subEngine.solo.load();

    // The untouched input, held back by the latency so it lines up with the processed path.
    for (int c = 0; c < pathChannels; ++c)
        dryBuffer.copyFrom (c, 0, buffer, c, 0, numSamples);
    if (totalLatencySamples >= 1)
        dryDelay.process (dryBuffer.getArrayOfWritePointers(), pathChannels, numSamples);

    inputGainSmoother.applyGain (buffer, numSamples);

    pushAnalysis (buffer, numSamples, inputAnalyser, inputRms);

    const bool bassActive = passesRunTest (bassStack);
    const bool subActive = passesRunTest (subEngine);

    if (oversampling != nullptr)
    {
        juce::dsp::AudioBlock<float> hostBlock (buffer.getArrayOfWritePointers(), (size_t) pathChannels,
                                                (size_t) numSamples);
        auto block = oversampling->processSamplesUp (hostBlock);
        const int upSamples = (int) block.getNumSamples();

        std::array<float*, 2> upChannels{};
        for (int c = 0; c < juce::jmin (pathChannels, 2); ++c)
            upChannels[(size_t) c] = block.getChannelPointer ((size_t) c);

        // processSamplesUp hands back at most the oversampler's channels; more than two never occur.
        std::array<float*, 8> allUp{};
        for (int c = 0; c < pathChannels; ++c)
            allUp[(size_t) c] = block.getChannelPointer ((size_t) c);

        runPaths (allUp.data(), pathChannels, upSamples, bassActive, subActive, bassSolo, subSolo);

        juce::AudioBuffer<float> chainBuffer (upChannels.data(), juce::jmin (pathChannels, 2), upSamples);
        processFxChain (chainBuffer);

        oversampling->processSamplesDown (hostBlock);
    }
    else
    {
        runPaths (buffer.getArrayOfWritePointers(), pathChannels, numSamples, bassActive, subActive, bassSolo, subSolo);
        processFxChain (buffer);
    }

    if (std::abs (phase) > 0.005f)
        buffer.applyGain (std::cos (phase * juce::MathConstants<float>::pi / 180.0f));

    // Dry/wet against the delayed dry copy, one mix value per sample for both channels.
    {
        auto* wet0 = buffer.getWritePointer (0);
        auto* wet1 = numChannels >= 2 && pathChannels >= 2 ? buffer.getWritePointer (1) : nullptr;
        const auto* dry0 = dryBuffer.getReadPointer (0);
        const auto* dry1 = wet1 != nullptr ? dryBuffer.getReadPointer (1) : nullptr;

        if (! mixSmoother.isSmoothing())
        {
            // The value every sample of the block would get, in a loop the compiler vectorises.
            mixConstant (wet0, dry0, mixSmoother.getTargetValue(), numSamples);
            if (wet1 != nullptr)
                mixConstant (wet1, dry1, mixSmoother.getTargetValue(), numSamples);
        }
        else
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const float m = mixSmoother.getNextValue();
                wet0[i] = (1.0f - m) * dry0[i] + m * wet0[i];
                if (wet1 != nullptr)
                    wet1[i] = (1.0f - m) * dry1[i] + m * wet1[i];
            }
        }
    }

    blockDc (buffer, juce::jmin (numChannels, 2), numSamples);

    if (analog)
        applyAnalogStage (buffer);

    outputGainSmoother.applyGain (buffer, numSamples);

    applyBypassCrossfade (buffer, numSamples);
    replaceNonFinite (buffer, numSamples);

    pushAnalysis (buffer, numSamples, outputAnalyser, outputRms);
}

void QLMorvaneBassBoosterAudioProcessor::blockDc (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
{
    // 5 Hz DC blocker. Each channel is one recursion; with two, both run in the same loop so
    // the processor overlaps their chains.
    float* data[2] = {buffer.getWritePointer (0), numChannels > 1 ? buffer.getWritePointer (1) : nullptr};
    float previousInput[2] = {dcPrevInput[0], dcPrevInput[1]};
    float previousOutput[2] = {dcPrevOutput[0], dcPrevOutput[1]};
    const float coefficient = dcCoefficient;

    auto step = [coefficient] (float x, float& input, float& output)
    {
        const float y = coefficient * output + (x - input);
        input = x;
        output = y;
        return y;
    };

    if (numChannels > 1)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            data[0][i] = step (data[0][i], previousInput[0], previousOutput[0]);
            data[1][i] = step (data[1][i], previousInput[1], previousOutput[1]);
        }
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
            data[0][i] = step (data[0][i], previousInput[0], previousOutput[0]);
    }

    for (int c = 0; c < numChannels; ++c)
    {
        dcPrevInput[(size_t) c] = previousInput[c];
        dcPrevOutput[(size_t) c] = previousOutput[c];
    }
}

void QLMorvaneBassBoosterAudioProcessor::runPaths (float* const* channels, int numChannels, int numSamples,
                                                   bool bassActive, bool subActive, bool bassSolo, bool subSolo)
{
    for (int c = 0; c < numChannels; ++c)
    {
        mainPathBuffer.copyFrom (c, 0, channels[c], numSamples);
        bassStackPathBuffer.copyFrom (c, 0, channels[c], numSamples);
        subEnginePathBuffer.copyFrom (c, 0, channels[c], numSamples);
    }

    // Both paths are held back by the Bass Stack's latency; with none there is nothing to delay.
    const bool pathsDelayed = bassStack.latencySamples > 0;
    if (pathsDelayed)
        mainPathDelay.process (mainPathBuffer.getArrayOfWritePointers(), numChannels, numSamples);

    // The modules see buffers of exactly this block's channels and length.
    juce::AudioBuffer<float> bassPath (bassStackPathBuffer.getArrayOfWritePointers(), numChannels, numSamples);
    if (bassActive)
    {
        bassStack.process (bassPath, numSamples);
        if (replaceNonFinite (bassPath, numSamples))
            bassStack.reset();
    }
    else
    {
        bassPath.clear();
    }

    if (pathsDelayed)
        subEnginePathDelay.process (subEnginePathBuffer.getArrayOfWritePointers(), numChannels, numSamples);
    juce::AudioBuffer<float> subPath (subEnginePathBuffer.getArrayOfWritePointers(), numChannels, numSamples);
    if (subActive)
    {
        subEngine.process (subPath, numSamples);
        if (replaceNonFinite (subPath, numSamples))
            subEngine.reset();
    }
    else
    {
        subPath.clear();
    }

    for (int c = 0; c < numChannels; ++c)
    {
        auto* out = channels[c];

        if (bassSolo || subSolo)
        {
            juce::FloatVectorOperations::clear (out, numSamples);
            if (bassSolo)
                juce::FloatVectorOperations::add (out, bassStackPathBuffer.getReadPointer (c), numSamples);
            if (subSolo)
                juce::FloatVectorOperations::add (out, subEnginePathBuffer.getReadPointer (c), numSamples);
        }
        else
        {
            juce::FloatVectorOperations::add (mainPathBuffer.getWritePointer (c),
                                              bassStackPathBuffer.getReadPointer (c), numSamples);
            juce::FloatVectorOperations::copy (out, mainPathBuffer.getReadPointer (c), numSamples);
            juce::FloatVectorOperations::add (out, subEnginePathBuffer.getReadPointer (c), numSamples);
        }
    }
}

void QLMorvaneBassBoosterAudioProcessor::processFxChain (juce::AudioBuffer<float>& buffer)
{
    // A module whose state went non-finite starts afresh, and its block stays finite.
    forEachChainModule (
        [&buffer] (auto& module)
        {
            if (passesRunTest (module))
            {
                module.process (buffer);
                if (replaceNonFinite (buffer, buffer.getNumSamples()))
                    module.reset();
            }
        });
}

bool QLMorvaneBassBoosterAudioProcessor::replaceNonFinite (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    bool found = false;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* data = buffer.getWritePointer (c);

        // A scan the compiler vectorises (all exponent bits set: infinity or NaN); the repair
        // runs only on the rare block that needs it.
        juce::uint32 anyNonFinite = 0;
        for (int i = 0; i < numSamples; ++i)
        {
            juce::uint32 bits;
            std::memcpy (&bits, data + i, sizeof (bits));
            anyNonFinite |= (bits & 0x7f800000u) == 0x7f800000u ? 1u : 0u;
        }
        if (anyNonFinite == 0)
            continue;

        for (int i = 0; i < numSamples; ++i)
        {
            if (! std::isfinite (data[i]))
            {
                data[i] = 0.0f;
                found = true;
            }
        }
    }
    return found;
}

void QLMorvaneBassBoosterAudioProcessor::applyBypassCrossfade (juce::AudioBuffer<float>& buffer, int numSamples)
{
    const bool active = ! bypassOn.load();
    const int numChannels = juce::jmin (buffer.getNumChannels(), dryBuffer.getNumChannels());
    auto* stateRing = bypassStateDelay.getWritePointer (0);
    const int ringLength = bypassStateDelay.getNumSamples();
    const bool delayed = totalLatencySamples >= 1;

    if (active != bypassSteadyState)
    {
        bypassSteadyState = active;
        bypassSteadyFor = 0;
    }

    // At rest the switch has not moved for a whole ring, so every state read in this block is the
    // one written back, the fade sits at its end and the gains are those already computed: the
    // ring only moves on and each sample gets the same two gains.
    const bool ringSteady = ! delayed || bypassSteadyFor >= ringLength;
    const bool atRest = bypassFadePosition == (active ? bypassFadeLength : 0);
    bypassSteadyFor = juce::jmin (bypassSteadyFor + numSamples, ringLength);
    if (ringSteady && atRest && fadeGainsPosition == bypassFadePosition)
    {
        if (delayed)
            bypassStateWriteIndex = (bypassStateWriteIndex + numSamples) % ringLength;
        for (int c = 0; c < numChannels; ++c)
            fadeConstant (buffer.getWritePointer (c), dryBuffer.getReadPointer (c), fadeCos, fadeSin, numSamples);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        bool state = active;

        if (delayed)
        {
            state = stateRing[bypassStateWriteIndex] >= 0.5f;
            stateRing[bypassStateWriteIndex] = active ? 1.0f : 0.0f;
            if (++bypassStateWriteIndex == ringLength)
                bypassStateWriteIndex = 0;
        }

        const int target = state ? bypassFadeLength : 0;
        if (bypassFadePosition < target)
            ++bypassFadePosition;
        else if (bypassFadePosition > target)
            --bypassFadePosition;

        // The gains change only while the fade moves, so the trigonometry is done only then.
        if (bypassFadePosition != fadeGainsPosition)
        {
            const float angle =
                (float) bypassFadePosition / (float) bypassFadeLength * juce::MathConstants<float>::halfPi;
            fadeSin = std::sin (angle);
            fadeCos = std::cos (angle);
            fadeGainsPosition = bypassFadePosition;
        }
        const float s = fadeSin;
        const float k = fadeCos;

        for (int c = 0; c < numChannels; ++c)
        {
            auto* data = buffer.getWritePointer (c);
            data[i] = k * dryBuffer.getSample (c, i) + s * data[i];
        }
    }
}

void QLMorvaneBassBoosterAudioProcessor::pushAnalysis (const juce::AudioBuffer<float>& buffer, int numSamples,
                                                       SpectrumAnalyser& analyser,
                                                       std::array<std::atomic<float>, 2>& levels)
{
    const int numChannels = buffer.getNumChannels();
    const bool cleared = buffer.hasBeenCleared();

    analysisBuffer.clear (0, 0, numSamples);
    if (! cleared)
        for (int c = 0; c < numChannels; ++c)
            analysisBuffer.addFrom (0, 0, buffer, c, 0, numSamples, 1.0f / (float) numChannels);

    analyser.pushSamples (analysisBuffer.getReadPointer (0), numSamples);

    for (int c = 0; c < juce::jmin (numChannels, 2); ++c)
        levels[(size_t) c].store (cleared ? 0.0f : rmsOf (buffer.getReadPointer (c), numSamples));
}

void QLMorvaneBassBoosterAudioProcessor::applyAnalogStage (juce::AudioBuffer<float>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = juce::jmin (buffer.getNumChannels(), 2);

    namespace gains = AnalogNoiseGains;

    for (int c = 0; c < numChannels; ++c)
    {
        auto* data = buffer.getWritePointer (c);
        for (int i = 0; i < numSamples; ++i)
            data[i] = analogFilter.processSample (c, data[i]);
    }

    float phase = humPhase;
    for (int j = 0; j < numChannels; ++j)
    {
        phase = humPhase;
        auto& pink = (j % 2 == 0) ? pinkNoiseLeft : pinkNoiseRight;
        auto* data = buffer.getWritePointer (j);

        for (int i = 0; i < numSamples; ++i)
        {
            const float h = std::sin (juce::MathConstants<float>::twoPi * phase) * gains::hum;
            const float p = pink.next();
            const float r = noiseRandom.nextFloat();
            const float n = (gains::white * r + gains::pink * p) + h;
            data[i] += gains::shapedNoise * juce::dsp::FastMathApproximations::tanh (n);

            phase += humPhaseIncrement;
            if (phase >= 1.0f)
                phase -= 1.0f;
        }
    }
    humPhase = phase;
}
