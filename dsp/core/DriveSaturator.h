#pragma once

#include "dsp/core/ChannelLoops.h"
#include "dsp/core/FilterSections.h"
#include "dsp/core/FxModuleFrame.h"

#include <array>
#include <vector>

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
        drives.assign ((size_t) frame.dryBuffer.getNumSamples(), 0.0);
        offsets.assign ((size_t) frame.dryBuffer.getNumSamples(), 0.0);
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
        // The frame hands over at most its prepared length, which the work arrays hold.
        if (drives.size() < (size_t) numSamples)
            return;

        // In passes, each sample's arithmetic unchanged: the drive and offset of every sample
        // (both channels share them), the curve, which has no memory and so runs without the
        // filters' recursions in its way, then both channels' output filters in one loop.
        double* const driveOf = drives.data();
        double* const offsetOf = offsets.data();
        for (int i = 0; i < numSamples; ++i)
        {
            driveOf[i] = driveSmoother.getNextValue();
            offset = -offset;
            offsetOf[i] = offset;
        }

        auto* const* channels = buffer.getArrayOfWritePointers();
        for (int c = 0; c < numChannels; ++c)
        {
            float* const data = channels[c];
            for (int i = 0; i < numSamples; ++i)
            {
                const double m = ((double) data[i] + offsetOf[i]) * driveOf[i];
                data[i] = (float) (Curve::shape (m) / driveOf[i]);
            }
        }

        channel_loops::sideBySide (
            outputFilter[0], outputFilter[1], channels[0], numChannels > 1 ? channels[1] : nullptr, numSamples,
            [offsetOf] (SaturatorOutputFilter& filter, float y, int i)
            { return (float) ((double) (float) filter.processSample ((double) y) - offsetOf[i]); });
    }

    std::vector<double> drives, offsets; // per sample of one block, sized in prepare
};
