/*
 * Replaces the buffer with a synthesised low tone that follows the pitch class of channel 0. For
 * each sample, process filters the input into a decimated ring, lets trackPitch decide whether a
 * detection is due, and has renderSample make the output. Detection reaches the oscillator through
 * the targets of the glide and gate smoothers. prepare has to run first, since it sizes the
 * buffers and sets the decimation that the ring and the detector's sample rate both depend on.
 */
#include "dsp/generators/SubEngineModule.h"

namespace
{
/** Keeps a smoother's current value and target while giving it a new ramp length
    (SmoothedValue::reset would jump to the target). */
void retime (juce::SmoothedValue<float>& smoother, int rampLength) noexcept
{
    // Both values must be read before reset overwrites them. The last call then starts a
    // full-length ramp from the current value, however far the old ramp had come.
    const float current = smoother.getCurrentValue();
    const float target = smoother.getTargetValue();
    smoother.reset (rampLength);
    smoother.setCurrentAndTargetValue (current);
    smoother.setTargetValue (target);
}

int glideRampLength (float sampleRate, float glideMs) noexcept
{
    // At least one step: a glide of 0 ms reaches its target on the next sample. 20 ms at 48 kHz
    // gives 960.
    return juce::jmax (1, (int) std::floor (sampleRate * glideMs / 1000.0f));
}
} // namespace

SubEngineModule::SubEngineModule()
{
    pitchDetector.setBufferSize (4096);
    pitchDetector.setSampleRate (44100.0f);
}

void SubEngineModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = (float) spec.sampleRate;
    maximumBlockSize = (int) spec.maximumBlockSize;

    // The power of two nearest to rate / 44.1 kHz: 1 at 44.1 and 48 kHz, the oversampling
    // factor above them, so the detector's frame spans the same time at every setting.
    const double octavesAbove = std::round (std::log2 (juce::jmax (1.0, spec.sampleRate) / 44100.0));
    // 48 kHz gives 4 and a detector rate of 12000 Hz; 96 kHz gives 8 and the same 12000 Hz. The
    // limit caps the factor at 64.
    decimation = 4 * (1 << juce::jlimit (0, 4, (int) octavesAbove));

    analysisBuffer.setSize (1, juce::jmax (1, maximumBlockSize));
    frame.setSize (1, frameSize);
    frame.clear();
    orderedFrame.fill (0.0f);
    frameCounter = 0;
    samplesSinceCheck = 0;

    pitchDetector.setBufferSize ((size_t) frameSize);
    pitchDetector.setSampleRate ((float) (int) (sampleRate / (float) decimation));

    pitchHistory.fill (0.0f);
    // The history counts as full from the start, but its zeros are skipped by the mean in detect.
    historyCount = historySize;

    for (int k = 0; k < 3; ++k)
    {
        // Q values of about 0.52, 0.71 and 1.93 make three second-order sections in series a
        // sixth-order Butterworth filter.
        const auto q = 1.0 / (2.0 * std::cos ((2 * k + 1) * juce::MathConstants<double>::pi / 12.0));
        highPassFilters[(size_t) k].coefficients =
            juce::dsp::IIR::Coefficients<float>::makeHighPass (spec.sampleRate, 40.0, (float) q);
        lowPassFilters[(size_t) k].coefficients =
            juce::dsp::IIR::Coefficients<float>::makeLowPass (spec.sampleRate, 2500.0, (float) q);
        highPassFilters[(size_t) k].reset();
        lowPassFilters[(size_t) k].reset();
    }

    const int glideLength = glideRampLength (sampleRate, glideMs.load());
    for (auto* smoother : {&glideSmoother, &gateSmoother})
    {
        smoother->reset (glideLength);
        smoother->setCurrentAndTargetValue (0.0f);
    }
    glideChanged.store (false);

    const int ramp = FxModuleFrame::rampLengthFor (spec.sampleRate);
    FxModuleFrame::settle (outputGainSmoother, ramp, gainFromDb (outputGainDb.load()));
    FxModuleFrame::settle (mixSmoother, ramp, mix.load());

    oscillatorPhase = 0.0f;
    toneFilterState = 0.0f;
    reset();
}

void SubEngineModule::process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int numChannels = buffer.getNumChannels();
    if (numSamples < 1 || numChannels < 1 || maximumBlockSize < 1)
        return;

    const int n = juce::jmin (maximumBlockSize, numSamples, buffer.getNumSamples());

    if (glideChanged.exchange (false))
    {
        const int length = glideRampLength (sampleRate, glideMs.load());
        retime (glideSmoother, length);
        retime (gateSmoother, length);
    }

    const float outputGain = gainFromDb (outputGainDb.load());
    outputGainSmoother.setTargetValue (outputGain);
    mixSmoother.setTargetValue (mix.load());

    // Analysis: input gain (detection level only), band limits, decimation into the ring. Each
    // sample is rendered right after its own analysis step, so a detection moves the glide and
    // the gate from that sample on: the sub never starts before the note that opened the gate,
    // whatever the host's block size.
    auto* analysis = analysisBuffer.getWritePointer (0);
    const float inputGain = gainFromDb (inputGainDb.load());
    auto* out0 = buffer.getWritePointer (0);
    auto* ring = frame.getWritePointer (0);
    const int waveIndex = wave.load();

    for (int i = 0; i < n; ++i)
    {
        // A NaN or infinity would stay in the recursive filters' state and spoil later samples
        // too, so it is replaced before them.
        float y = out0[i] * inputGain;
        if (! std::isfinite (y))
            y = 0.0f;

        for (auto& f : highPassFilters)
            y = f.processSample (y);
        for (auto& f : lowPassFilters)
            y = f.processSample (y);
        analysis[i] = y;

        // Keeps one filtered sample in every decimation: with 4, counts 0, 4 and 8 fill slots 0, 1
        // and 2. The counter wraps at decimation * frameSize, which keeps the slot below
        // frameSize.
        if (frameCounter % decimation == 0)
            ring[frameCounter / decimation] = y;
        if (++frameCounter >= decimation * frameSize)
            frameCounter = 0;

        trackPitch();
        ++samplesSinceCheck;

        out0[i] = renderSample (glideSmoother.getNextValue(), waveIndex);
    }
    for (int c = 1; c < numChannels; ++c)
        buffer.copyFrom (c, 0, out0, n);

    int w = scopeWriteIndex.load (std::memory_order_relaxed);
    // The scope takes the tone before the gain ramps below: it applies the output gain's target
    // directly and leaves out the mix.
    for (int k = 0; k < juce::jmin (n, scopeSize); ++k)
    {
        scopeBuffer[(size_t) w].store (juce::jlimit (-1.0f, 1.0f, outputGain * out0[k]), std::memory_order_relaxed);
        w = (w + 1) % scopeSize;
    }
    // The release order publishes the samples stored above to a reader that loads the index with
    // acquire.
    scopeWriteIndex.exchange (w, std::memory_order_release);

    outputGainSmoother.applyGain (buffer, n);
    mixSmoother.applyGain (buffer, n);
}

float SubEngineModule::renderSample (float f, int waveIndex) noexcept
{
    // Advance the gate before the early return, or a closed gate could never open. While silent,
    // phase and filter are held at zero, so the next note starts from the beginning of its cycle.
    const float a = gateSmoother.getNextValue();
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    if (! (f > 0.0f && a > 0.001f))
    {
        oscillatorPhase = 0.0f;
        toneFilterState = 0.0f;
        return 0.0f;
    }

    const float p = oscillatorPhase;
    const float t = p / twoPi;
    float s;
    switch (waveIndex)
    {
        // The inner sine drives the outer one to 0.8 pi, past its crest, so the wave folds back to
        // about 0.59 at the middle of each half cycle.
        case 1: s = std::sin (std::sin (p) * 1.6f * juce::MathConstants<float>::halfPi); break;
        case 2: s = std::abs (t - 0.5f) * 4.0f - 1.0f; break;
        case 3:
        case 4:
        {
            const float h = waveIndex == 3 ? (t < 0.5f ? 1.0f : -1.0f) : 2.0f * t - 1.0f;
            // One-pole low-pass that tracks the note at four times its frequency, 220 Hz for a 55
            // Hz tone, and is capped below half the sample rate.
            const float c = std::exp (-twoPi * juce::jmin (0.45f * sampleRate, 4.0f * f) / sampleRate);
            toneFilterState = c * (toneFilterState - h) + h;
            s = 1.4f * toneFilterState;
            break;
        }
        default: s = std::sin (p); break;
    }

    oscillatorPhase += twoPi * f / sampleRate;
    if (oscillatorPhase >= twoPi)
        oscillatorPhase -= twoPi;

    return s * a;
}

// Runs on every sample but acts only once checkInterval samples have passed. The gate closes when
// the level is too low or detect rejects the pitch; the glide keeps its last target, so the tone
// fades out without a jump in pitch.
void SubEngineModule::trackPitch() noexcept
{
    if (samplesSinceCheck < checkInterval)
        return;

    const auto range = juce::FloatVectorOperations::findMinAndMax (frame.getReadPointer (0), frameSize);
    const float peak = juce::jmax (-range.getStart(), range.getEnd());

    float gateTarget = 0.0f;
    if (peak > levelThreshold)
    {
        samplesSinceCheck = 0;
        const float pitch = detect();
        if (pitch > 0.0f)
        {
            const int note = (int) std::round (12.0f * std::log2 (pitch / 440.0f) + 69.0f);
            if (note != -1)
            {
                const int pitchClass = ((note % 12) + 12) % 12;
                // Folds every note into one octave, about 32.7 to 61.7 Hz. A pitch of 440 Hz is
                // note 69, class 9, and gives 440 * 2^(-36/12) = 55 Hz.
                glideSmoother.setTargetValue (440.0f * std::pow (2.0f, (float) (pitchClass - 45) / 12.0f));
                gateTarget = 1.0f;
            }
        }
    }
    else
    {
        // After a quiet frame the next check comes in about half the interval, so a new note is
        // noticed sooner.
        samplesSinceCheck = juce::jlimit (0, checkInterval, (int) ((float) checkInterval * 0.5f));
    }

    gateSmoother.setTargetValue (gateTarget);
}

// Returns the raw pitch of the latest frame if it agrees with the recent ones, otherwise -1. A
// rejected pitch still enters the history, so a lasting change pulls the mean towards itself until
// it is accepted.
float SubEngineModule::detect() noexcept
{
    // The ring's oldest sample sits at the next write slot; the detector needs time order.
    const auto* ring = frame.getReadPointer (0);
    // Rounds up, as the counter has already moved on: with a decimation of 4 and a count of 5,
    // slots 0 and 1 are written and slot 2 is the oldest.
    const int oldest = ((frameCounter + decimation - 1) / decimation) % frameSize;
    std::copy (ring + oldest, ring + frameSize, orderedFrame.begin());
    std::copy (ring, ring + oldest, orderedFrame.begin() + (frameSize - oldest));

    float pitch = pitchDetector.getPitch (orderedFrame.data());
    if (pitch < 50.0f || pitch > 2756.0f)
        pitch = -1.0f;

    // Shifts from the far end so that no entry is overwritten before it is copied. With a full
    // history this writes index historySize, so the array needs one slot more than that.
    for (int k = juce::jmin (historyCount, historySize); k > 0; --k)
        pitchHistory[(size_t) k] = pitchHistory[(size_t) k - 1];
    pitchHistory[0] = pitch;
    historyCount = juce::jmin (historyCount + 1, historySize);

    if (pitch < 0.0f)
        return -1.0f;

    float sum = 0.0f;
    int count = 0;
    for (int k = 0; k < historyCount; ++k)
        if (pitchHistory[(size_t) k] > 0.0f)
        {
            sum += pitchHistory[(size_t) k];
            ++count;
        }

    if (count > 0)
    {
        // The mean includes the new pitch: 100, 100 and a new 200 average 133.3, so 200 passes
        // only if the window is wider than 1.5.
        const float mean = sum / (float) count;
        const float window = toleranceRatio * toleranceRatio * toleranceRatio;
        if (! (pitch > mean / window && pitch < mean * window))
            return -1.0f;
    }

    return pitch;
}
