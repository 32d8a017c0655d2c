/*
 * Splits a stereo block into mid and side, scales the side by a smoothed width and rebuilds left
 * and right. Setters leave their values in atomics; the second callback given to the frame passes
 * them to the smoother and the filter, and the first one processes the samples.
 */
#include "dsp/tone/WidthModule.h"

void WidthModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    frame.prepare (spec);
    FxModuleFrame::settle (amountSmoother, FxModuleFrame::rampLengthFor (spec.sampleRate), amount.load() / 100.0f);

    // The side signal is a single channel whatever the bus width.
    bassMonoFilter.prepare ({spec.sampleRate, spec.maximumBlockSize, 1});
    bassMonoFilter.setType (juce::dsp::LinkwitzRileyFilterType::highpass);
    // Cleared before the frequency is read, so a change arriving in between sets the flag again
    // and is applied later.
    bassMonoFrequencyChanged.store (false);
    bassMonoFilter.setCutoffFrequency (bassMonoFrequency.load());
    reset();
}

void WidthModule::reset() noexcept
{
    frame.reset();
    bassMonoFilter.reset();
}

void WidthModule::process (juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.getNumChannels() < 2)
        return;

    frame.process (
        buffer,
        [this] (auto& b, int, int numSamples)
        {
            const bool highPassSide = bassMono.load();
            auto* left = b.getWritePointer (0);
            auto* right = b.getWritePointer (1);

            for (int i = 0; i < numSamples; ++i)
            {
                const float w = amountSmoother.getNextValue();
                float side = (left[i] - right[i]) * 0.5f;
                if (highPassSide)
                    side = bassMonoFilter.processSample (0, side);
                const float mid = (left[i] + right[i]) * 0.5f;
                // With left 0.8 and right 0.2, mid is 0.5 and side 0.3: width 0 gives 0.5 on both,
                // 1 restores the input, 2 gives 1.1 and -0.1.
                left[i] = mid + side * w;
                right[i] = mid - side * w;
            }
        },
        [this] (int)
        {
            amountSmoother.setTargetValue (amount.load() / 100.0f);
            if (bassMonoFrequencyChanged.exchange (false))
                bassMonoFilter.setCutoffFrequency (bassMonoFrequency.load());
        });
}
