#pragma once

#include "dsp/core/FilterSections.h"
#include "dsp/core/FxModuleFrame.h"

#include <array>

/** The body shared by the two drive saturators: drive of -30 to +30 dB into a shaping curve,
    divided out again, then the DC-removing output band-pass.

    A tiny offset (1e-15) flips sign every sample before the drive and is taken off again at the
    output, so silence in stays silence out. Curve provides static double shape (double m).
*/
template <typename Curve>
class DriveSaturator
{
public:
    MORVANE_FX_FRAME_FORWARDERS

    void setDrive (float value) noexcept { drive.store (juce::jlimit (0.0f, 100.0f, value)); }

    /** The drive gain for a Drive in percent: -30 dB at 0, 0 dB at 50, +30 dB at 100. */
    static float driveGainFor (float drivePercent) noexcept
    {
        return (float) std::pow (10.0, ((double) drivePercent / 100.0 * 60.0 - 30.0) / 20.0);
    }

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate = spec.sampleRate;
        frame.prepare (spec);
        for (auto& f : outputFilter)
            f.prepare (sampleRate);
        FxModuleFrame::settle (driveSmoother, FxModuleFrame::rampLengthFor (sampleRate), driveGainFor (drive.load()));
        reset();
    }

    void reset() noexcept
    {
        frame.reset();
        for (auto& f : outputFilter)
            f.clear();
        offset = 1.0e-15;
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        frame.process (
            buffer, [this] (auto& b, int numChannels, int numSamples) { saturate (b, numChannels, numSamples); },
            [this] (int) { driveSmoother.setTargetValue (driveGainFor (drive.load())); });
    }

    double sampleRate = 44100.0;
    FxModuleFrame frame;
    std::atomic<float> drive{50.0f};
    juce::SmoothedValue<float> driveSmoother{1.0f};
    std::array<SaturatorOutputFilter, 2> outputFilter;
    double offset = 1.0e-15;

private:
    void saturate (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
    {
        auto* const* channels = buffer.getArrayOfWritePointers();
        for (int i = 0; i < numSamples; ++i)
        {
            const double g = driveSmoother.getNextValue();
            offset = -offset;

            for (int c = 0; c < numChannels; ++c)
            {
                const double m = ((double) channels[c][i] + offset) * g;
                const float y = (float) (Curve::shape (m) / g);
                const double z = outputFilter[(size_t) c].processSample ((double) y);
                channels[c][i] = (float) ((double) (float) z - offset);
            }
        }
    }
};
