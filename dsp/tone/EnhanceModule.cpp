/*
 * Runs each channel through a band-pass, a shaper and a second band-pass, and adds the result to
 * the dry sample. process() sets the smoothers' targets once per block and steps them once per
 * sample, outside the channel loop, so both channels get the same gains and filter design. Filter
 * memory lasts across blocks until reset().
 */
#include "dsp/tone/EnhanceModule.h"

void EnhanceModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;

    const auto ramp = FxModuleFrame::rampLengthFor (sampleRate);
    FxModuleFrame::settle (inputGainSmoother, ramp, gainFromDb (inputGainDb.load()));
    FxModuleFrame::settle (outputGainSmoother, ramp, gainFromDb (outputGainDb.load()));
    FxModuleFrame::settle (mixSmoother, ramp, mix.load());
    FxModuleFrame::settle (frequencySmoother, ramp, frequency.load());
    FxModuleFrame::settle (driveSmoother, ramp, gainFromDb (drive.load()));

    // No frequency setFrequency() accepts is near -1, so the next call designs the filters even if
    // only the sample rate changed.
    lastFrequency = -1.0f;
    updateFilters (frequency.load());
    reset();
}

void EnhanceModule::reset() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        bandPass1[c].clear();
        bandPass2[c].clear();
    }
}

void EnhanceModule::updateFilters (float hz) noexcept
{
    if (std::abs (hz - lastFrequency) < 0.01f)
        return;

    // Moves only on a redesign, so glide steps under 0.01 Hz add up against it until they trigger
    // one.
    lastFrequency = hz;

    const auto twoPi = juce::MathConstants<float>::twoPi;
    const auto fs = (float) sampleRate;
    const float w1 = twoPi * (hz * 0.5f) / fs;
    const float w2 = twoPi * hz / fs;
    const float alpha1 = std::sin (w1) / 0.8f; // Q 0.4
    const float alpha2 = std::sin (w2) / 0.6f; // Q 0.3

    for (int c = 0; c < 2; ++c)
    {
        bandPass1[c].design (w1, alpha1);
        bandPass2[c].design (w2, alpha2);
    }
}

void EnhanceModule::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = juce::jmin (buffer.getNumChannels(), 2);

    if (numSamples == 0 || numChannels == 0)
        return;

    inputGainSmoother.setTargetValue (gainFromDb (inputGainDb.load()));
    outputGainSmoother.setTargetValue (gainFromDb (outputGainDb.load()));
    mixSmoother.setTargetValue (mix.load());
    frequencySmoother.setTargetValue (frequency.load());
    driveSmoother.setTargetValue (gainFromDb (drive.load()));

    auto* const* channels = buffer.getArrayOfWritePointers();

    for (int i = 0; i < numSamples; ++i)
    {
        const float gi = inputGainSmoother.getNextValue();
        const float go = outputGainSmoother.getNextValue();
        const float m = mixSmoother.getNextValue();
        const float gd = driveSmoother.getNextValue();
        updateFilters (frequencySmoother.getNextValue());

        for (int c = 0; c < numChannels; ++c)
        {
            const float x = channels[c][i];
            const float a = bandPass1[c].processSample (x * gi);
            // The shaper's squared term adds a constant offset, which this band-pass removes: its
            // b0 and b2 cancel at 0 Hz. It runs even at zero mix, so its state stays current when
            // the mix rises.
            const float z = bandPass2[c].processSample (shape (a * gd));
            channels[c][i] = (x + m * z) * go;
        }
    }
}
