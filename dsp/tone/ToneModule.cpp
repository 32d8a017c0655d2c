/*
 * Runs each sample through a bass shelf, a high shelf and a fixed band-pass, with separate filter
 * state for each channel. Control values arrive in atomics, and a dirty flag tells
 * updateCoefficients() to turn them into filter coefficients. prepare() forces that design once,
 * and process() checks the flag again inside the frame's callback, before the sample loop.
 */
#include "dsp/tone/ToneModule.h"

void ToneModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    frame.prepare (spec);
    // The new sample rate makes the old designs invalid even if no setter ran, so the flag is
    // forced; without it updateCoefficients() could return early.
    coefficientsDirty.store (true);
    updateCoefficients();
    reset();
}

void ToneModule::reset() noexcept
{
    frame.reset();
    for (int c = 0; c < 2; ++c)
    {
        bassShelf[c].clear();
        highShelf[c].clear();
        bandPass[c].clear();
    }
}

double ToneModule::snapGainDb (float db) noexcept
{
    static constexpr double steps[] = {-6.0, -5.0, -4.0, -3.5, -3.0, -2.5, -2.0, -1.5, -1.0, -0.5, 0.0,
                                       0.5,  1.0,  1.5,  2.0,  2.5,  3.0,  3.5,  4.0,  5.0,  6.0};
    double best = steps[0];
    // For example, 4.4 becomes 4.0, and 4.5, equally far from 4.0 and 5.0, also becomes 4.0.
    for (double step : steps)
        if (std::abs (step - db) < std::abs (best - db))
            best = step; // strictly nearer only, so a tie keeps the lower step
    return best;
}

void ToneModule::updateCoefficients() noexcept
{
    // The flag is cleared before the values are read, so a setter that marks it during the
    // redesign causes another one on the next call.
    if (! coefficientsDirty.exchange (false))
        return;

    const double bassDb = snapGainDb (bassGainDb.load());
    const double highDb = snapGainDb (highGainDb.load());
    const double bassHz = bassFrequencies[juce::jlimit (0, 5, bassFrequencyIndex.load())];
    const double highHz = highFrequencies[juce::jlimit (0, 5, highFrequencyIndex.load())];

    // The DC blocker is the same at every rate: its zeros sit at 0 Hz and Nyquist whatever fs.
    constexpr double g = 0.9849404687460713;

    for (int c = 0; c < 2; ++c)
    {
        bassShelf[c].designLowShelf (bassHz, sampleRate, bassDb);
        highShelf[c].designHighShelf (highHz, sampleRate, highDb);
        bandPass[c].setCoefficients (g, 0.0, -g, -0.030054575283046597, -0.9698809374921428);
    }
}

void ToneModule::process (juce::AudioBuffer<float>& buffer) noexcept
{
    frame.process (buffer,
                   [this] (auto& b, int numChannels, int numSamples)
                   {
                       updateCoefficients();

                       for (int c = 0; c < numChannels; ++c)
                       {
                           auto* data = b.getWritePointer (c);
                           for (int i = 0; i < numSamples; ++i)
                           {
                               const auto shelved =
                                   (float) highShelf[c].processSample (bassShelf[c].processSample (data[i]));
                               data[i] = (float) bandPass[c].processSample (shelved);
                           }
                       }
                   });
}
