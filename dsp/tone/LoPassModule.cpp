/*
 * Filters up to two channels through one JUCE state-variable filter, with the resonance read once
 * per processing call and the cutoff taken from a smoother that the frame's second callback
 * retargets.
 */
#include "dsp/tone/LoPassModule.h"

void LoPassModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    frame.prepare (spec);
    FxModuleFrame::settle (frequencySmoother, FxModuleFrame::rampLengthFor (spec.sampleRate), frequency.load());

    // JUCE's filter indexes its state by channel without a bounds check, and the effect runs
    // on up to two channels whatever the prepared count.
    filter.prepare ({spec.sampleRate, spec.maximumBlockSize, juce::jmax (spec.numChannels, (juce::uint32) 2)});
    filter.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    filter.setResonance (qForResonance (resonance.load()));
    filter.setCutoffFrequency (frequency.load());
    reset();
}

void LoPassModule::reset() noexcept
{
    frame.reset();
    filter.reset();
}

void LoPassModule::process (juce::AudioBuffer<float>& buffer) noexcept
{
    frame.process (
        buffer,
        [this] (auto& b, int numChannels, int numSamples)
        {
            // The resonance is not smoothed, so a change steps at the start of a call; 20 % gives
            // a Q of 2.166.
            filter.setResonance (qForResonance (resonance.load()));
            auto* const* channels = b.getArrayOfWritePointers();

            for (int i = 0; i < numSamples; ++i)
            {
                // Advanced once per sample, outside the channel loop, so both channels get the
                // same cutoff and the glide lasts equally long in mono and stereo.
                filter.setCutoffFrequency (frequencySmoother.getNextValue());
                for (int c = 0; c < numChannels; ++c)
                    channels[c][i] = filter.processSample (c, channels[c][i]);
            }
        },
        [this] (int) { frequencySmoother.setTargetValue (frequency.load()); });
}
