// What every chain module shares through the module frame, measured on each module as it stands:
// mix 0 passes the input bit for bit, the gains ramp over floor(0.02 x fs) samples, a block larger
// than the prepared size matches the same samples in prepared-size blocks, and a mono block is
// channel 0 alone. Enhance has no frame (no dry copy, its input gain feeds only the enhancement),
// so it takes the checks that hold for it.

#include "TestHelpers.h"

#include <cstring>

using namespace testing_helpers;

namespace
{
/** Per-module departures from the frame's plain behaviour. */
template <typename Module>
struct FrameTraits
{
    /** The input gain feeds the whole effect (false for Enhance: only its enhancement path). */
    static constexpr bool inputGainFeedsEffect = true;
    /** Mix 0 hides both gains (Enhance: its output gain stays on the sum). */
    static constexpr bool mixZeroHidesOutputGain = true;
    /** Returns at once for fewer than two channels (Width). */
    static constexpr bool monoReturnsEarly = false;
    /** A mono block gives what channel 0 of a stereo run gives (not the Shaker: it pans channel 0
        across both channels, and on one channel it is a tremolo instead). */
    static constexpr bool monoMatchesStereoChannelZero = true;
};

template <>
struct FrameTraits<ShakerModule>
{
    static constexpr bool inputGainFeedsEffect = true;
    static constexpr bool mixZeroHidesOutputGain = true;
    static constexpr bool monoReturnsEarly = false;
    static constexpr bool monoMatchesStereoChannelZero = false;
};

/** The modulation modules keep the low mid out of the frame while their mono split is on; the
    frame itself is measured with the split off (the split has its own tests). */
template <typename Module, typename = void>
struct HasMonoSplit : std::false_type
{
};

template <typename Module>
struct HasMonoSplit<Module, std::void_t<decltype (std::declval<Module&>().monoSplitEnabled)>> : std::true_type
{
};

template <typename Module>
void useWholeBand (Module& module)
{
    if constexpr (HasMonoSplit<Module>::value)
        module.monoSplitEnabled.store (false);
}

template <>
struct FrameTraits<EnhanceModule>
{
    static constexpr bool inputGainFeedsEffect = false;
    static constexpr bool mixZeroHidesOutputGain = false;
    static constexpr bool monoReturnsEarly = false;
    static constexpr bool monoMatchesStereoChannelZero = true;
};

template <>
struct FrameTraits<WidthModule>
{
    static constexpr bool inputGainFeedsEffect = true;
    static constexpr bool mixZeroHidesOutputGain = true;
    static constexpr bool monoReturnsEarly = true;
    static constexpr bool monoMatchesStereoChannelZero = true;
};

/** Two different two-tone signals, one per channel, so stereo effects have a side to work on. */
juce::AudioBuffer<float> testSignal (double sampleRate, int numSamples, int numChannels)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int c = 0; c < numChannels; ++c)
    {
        const auto low = sine (c == 0 ? 220.0 : 330.0, sampleRate, numSamples, 0.3f);
        const auto high = sine (c == 0 ? 3100.0 : 1700.0, sampleRate, numSamples, 0.1f, 0.7);
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, low[(size_t) i] + high[(size_t) i]);
    }
    return buffer;
}

/** The per-sample values of a 20 ms linear gain ramp from unity, as the frame's smoothers give them. */
std::vector<float> gainRamp (double sampleRate, float targetGain, int numSamples)
{
    juce::SmoothedValue<float> reference;
    reference.reset ((int) std::floor (0.02 * sampleRate));
    reference.setCurrentAndTargetValue (1.0f);
    reference.setTargetValue (targetGain);

    std::vector<float> values ((size_t) numSamples);
    for (auto& v : values)
        v = reference.getNextValue();
    return values;
}

bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel)
{
    return std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel),
                        sizeof (float) * (size_t) a.getNumSamples()) == 0;
}

/** The first sample where two channels differ by more than tolerance, or -1. */
int firstDifference (const juce::AudioBuffer<float>& a, int channelA, const juce::AudioBuffer<float>& b, int channelB,
                     double tolerance)
{
    for (int i = 0; i < a.getNumSamples(); ++i)
        if (! (std::abs ((double) a.getSample (channelA, i) - (double) b.getSample (channelB, i)) <= tolerance))
            return i;
    return -1;
}

template <typename Module>
class FrameConformance : public ::testing::Test
{
protected:
    /** A module at full mix, prepared and settled. */
    static std::unique_ptr<Module> makeWetModule (double sampleRate, int blockSize, int numChannels)
    {
        auto module = std::make_unique<Module>();
        useWholeBand (*module);
        module->setMix (100.0f);
        prepareModule (*module, sampleRate, blockSize, numChannels);
        return module;
    }
};

using FrameModules = ::testing::Types<WobblerModule, RumblerModule, ShakerModule, PhasedModule, WarmthModule,
                                      BalanceModule, ToneModule, ExciteModule, BitcrushModule, DegradeModule,
                                      TapeModule, OddSatModule, EvenSatModule, WidthModule, LoPassModule, LoShelfModule,
                                      LoBandModule, FetCompModule, OptoCompModule, LimitModule, EnhanceModule>;
TYPED_TEST_SUITE (FrameConformance, FrameModules, test_names::TypeIndex);

TYPED_TEST (FrameConformance, MixZeroPassesTheInputBitForBit)
{
    using Traits = FrameTraits<TypeParam>;
    for (int numChannels : {1, 2})
    {
        TypeParam module;
        useWholeBand (module);
        prepareModule (module, 48000.0, 512, numChannels);
        // Gains that move while the mix is 0 must stay invisible too.
        module.setInputGainDb (12.0f);
        if (Traits::mixZeroHidesOutputGain)
            module.setOutputGainDb (-6.0f);
        module.setMix (0.0f);

        const auto input = testSignal (48000.0, 4096, numChannels);
        const auto output = runModule (module, input, 512);
        for (int c = 0; c < numChannels; ++c)
            EXPECT_TRUE (bitIdentical (input, output, c)) << numChannels << " channels, channel " << c;
    }
}

TYPED_TEST (FrameConformance, GainRampsTakeTwentyMilliseconds)
{
    using Traits = FrameTraits<TypeParam>;
    const float target = gainFromDb (6.0f);

    for (double rate : {44100.0, 88200.0})
    {
        const auto input = testSignal (rate, 4096, 2);
        const auto ramp = gainRamp (rate, target, input.getNumSamples());
        ASSERT_NE (ramp[(size_t) std::floor (0.02 * rate) - 2], target);
        ASSERT_EQ (ramp[(size_t) std::floor (0.02 * rate) - 1], target);

        // Output gain: acts after the effect, so the ramped run is the plain run times the ramp.
        auto plain = this->makeWetModule (rate, 512, 2);
        auto ramped = this->makeWetModule (rate, 512, 2);
        ramped->setOutputGainDb (6.0f);
        const auto plainOut = runModule (*plain, input, 512);
        auto expected = plainOut;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < expected.getNumSamples(); ++i)
                expected.setSample (c, i, expected.getSample (c, i) * ramp[(size_t) i]);
        const auto rampedOut = runModule (*ramped, input, 512);
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ (firstDifference (rampedOut, c, expected, c, 1.0e-6), -1) << "output gain, rate " << rate;

        if (! Traits::inputGainFeedsEffect)
            continue;

        // Input gain: the same as feeding the module the input already multiplied by the ramp.
        auto inputRamped = this->makeWetModule (rate, 512, 2);
        auto preScaled = this->makeWetModule (rate, 512, 2);
        inputRamped->setInputGainDb (6.0f);
        auto scaledInput = input;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < scaledInput.getNumSamples(); ++i)
                scaledInput.setSample (c, i, scaledInput.getSample (c, i) * ramp[(size_t) i]);
        const auto viaGain = runModule (*inputRamped, input, 512);
        const auto viaSignal = runModule (*preScaled, scaledInput, 512);
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ (firstDifference (viaGain, c, viaSignal, c, 1.0e-6), -1) << "input gain, rate " << rate;
    }
}

TYPED_TEST (FrameConformance, BlockLargerThanPreparedEqualsPreparedSizeBlocks)
{
    auto whole = this->makeWetModule (48000.0, 256, 2);
    auto halves = this->makeWetModule (48000.0, 256, 2);
    // Ramps that run across the block boundaries.
    for (auto* m : {whole.get(), halves.get()})
    {
        m->setInputGainDb (3.0f);
        m->setOutputGainDb (-4.0f);
        m->setMix (70.0f);
    }

    const auto input = testSignal (48000.0, 4096, 2);
    const auto big = runModule (*whole, input, 512);
    const auto small = runModule (*halves, input, 256);
    EXPECT_TRUE (allFiniteAndNormal (big));
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (firstDifference (big, c, small, c, 1.0e-6), -1) << "channel " << c;
}

TYPED_TEST (FrameConformance, MonoBlockIsChannelZeroAlone)
{
    using Traits = FrameTraits<TypeParam>;
    constexpr int length = 4096, guard = 64;
    constexpr float sentinel = 1234.5f;

    for (int preparedChannels : {1, 2})
    {
        auto mono = this->makeWetModule (48000.0, 512, preparedChannels);
        auto stereo = this->makeWetModule (48000.0, 512, 2);
        for (auto* m : {mono.get(), stereo.get()})
        {
            m->setInputGainDb (2.0f);
            m->setOutputGainDb (-3.0f);
        }

        // Channel 0 of both runs carries the same signal; the stereo run repeats it on channel 1.
        const auto signal = testSignal (48000.0, length, 1);
        std::vector<float> storage ((size_t) (length + guard), sentinel);
        std::copy (signal.getReadPointer (0), signal.getReadPointer (0) + length, storage.begin());
        for (int start = 0; start < length; start += 512)
        {
            float* channels[] = {storage.data() + start};
            juce::AudioBuffer<float> block (channels, 1, 512);
            mono->process (block);
        }

        juce::AudioBuffer<float> monoOut (1, length);
        monoOut.copyFrom (0, 0, storage.data(), length);
        EXPECT_TRUE (allFiniteAndNormal (monoOut));
        EXPECT_TRUE (std::all_of (storage.begin() + length, storage.end(), [] (float v) { return v == sentinel; }))
            << "wrote past channel 0";

        // A module that returns early for mono has nothing more to compare (its own tests check
        // that the block is left as it came).
        if (Traits::monoReturnsEarly || ! Traits::monoMatchesStereoChannelZero)
            continue;

        juce::AudioBuffer<float> twin (2, length);
        twin.copyFrom (0, 0, signal, 0, 0, length);
        twin.copyFrom (1, 0, signal, 0, 0, length);
        const auto stereoOut = runModule (*stereo, twin, 512);
        EXPECT_EQ (firstDifference (monoOut, 0, stereoOut, 0, 1.0e-6), -1) << "prepared for " << preparedChannels;
    }
}
} // namespace

// Prepared for one channel and 256 samples, a stereo block of 1000 allocates nothing: it runs in
// prepared-size pieces, and the second channel gets its dry copy like the first.
TEST (FxModuleFrame, WiderOrLongerBlockThanPreparedAllocatesNothing)
{
    FxModuleFrame frame;
    frame.setMix (25.0f);
    frame.prepare ({48000.0, 256, 1});

    const auto input = testSignal (48000.0, 1000, 2);
    auto buffer = input;
    int longestPiece = 0;

    // The effect inverts, so at mix 25 % the output is 0.75 x - 0.25 x = 0.5 x.
    const auto heapBefore = heapBytesInUse();
    frame.process (buffer,
                   [&] (juce::AudioBuffer<float>& b, int numChannels, int numSamples)
                   {
                       longestPiece = juce::jmax (longestPiece, numSamples);
                       for (int c = 0; c < numChannels; ++c)
                           b.applyGain (c, 0, numSamples, -1.0f);
                   });
    EXPECT_EQ (heapBytesInUse(), heapBefore);

    EXPECT_EQ (longestPiece, 256);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 1000; ++i)
            ASSERT_NEAR (buffer.getSample (c, i), 0.5f * input.getSample (c, i), 1.0e-6)
                << "channel " << c << ", " << i;
}
