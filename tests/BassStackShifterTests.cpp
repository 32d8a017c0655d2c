/*
 * Drives FastRubberBandPitchShifter directly, without the module or the processor around it. The
 * first tests compare its reported delay figures with where a note really comes out, and check
 * that postponing work does not alter a sample. The others cover constructor limits, block size by
 * rate, null and odd-sized calls, in-place use, a channel that loses its input, and heap growth. A
 * shifter keeps state between calls, so outputs are comparable only when each instance has
 * received the same samples in the same order from construction.
 */
#include "TestHelpers.h"

#include "dsp/generators/FastRubberBandPitchShifter.h"

#include <stdexcept>

using namespace testing_helpers;

namespace
{
/** Runs one channel through a shifter in host-sized blocks. */
std::vector<float> shift (FastRubberBandPitchShifter& shifter, const std::vector<float>& input, int blockSize)
{
    // The output is as long as the input, so the delay shows up inside it and whatever is still in
    // the shifter at the end is dropped.
    std::vector<float> output (input.size());
    for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
    {
        // The last block may be short: three seconds at 22050 Hz are 66150 samples, which makes
        // 129 blocks of 512 and one of 102.
        const int n = (int) std::min ((size_t) blockSize, input.size() - start);
        const float* in[] = {input.data() + start};
        float* out[] = {output.data() + start};
        shifter.process (in, out, n);
    }
    return output;
}
} // namespace

struct ShifterCase
{
    int rate;
    // Pitch ratio: 0.5 is one octave down, 0.25 two.
    float scale;
    bool high;
};

class ShifterDelayTest : public ::testing::TestWithParam<ShifterCase>
{
};

// The primed zeros must cover the stretcher's shortfall (no gap ever), and the note must come
// out after the reported latency, at most the stretcher's own stated in-stream delay later.
TEST_P (ShifterDelayTest, NoteArrivesAtTheReportedLatencyWithoutGaps)
{
    const auto [rate, scale, high] = GetParam();
    FastRubberBandPitchShifter shifter (rate, 1, scale, high);

    const auto input = bassNoteBump (rate, rate * 3);
    const auto output = shift (shifter, input, 512);
    const double arrival = energyCentroid (output) - energyCentroid (input);
    const double latency = shifter.getLatencySamples();

    // The two parts are the primed zeros and the stretcher's own delay; the arrival limits below
    // rest on this sum.
    EXPECT_EQ (shifter.getLatencySamples(), (int) (shifter.getStartPad() + shifter.getStartDelay()));
    EXPECT_EQ (shifter.getShortfallSamples(), 0);
    EXPECT_GT (arrival, 0.95 * latency);
    // As latency is pad plus delay, this upper limit comes to twice the start delay.
    EXPECT_LT (arrival, latency + (double) shifter.getStartDelay() - (double) shifter.getStartPad());
    EXPECT_GT (rms (output), 0.1 * rms (input));
}

// Holding input back moves the stretcher's work to the next call and nothing else: with it held
// at every call that would run a frame (as long as there is room), the output is the same sample
// for sample, with no gap.
TEST_P (ShifterDelayTest, HoldingBackLeavesTheOutputUnchanged)
{
    const auto [rate, scale, high] = GetParam();
    FastRubberBandPitchShifter plain (rate, 2, scale, high), holding (rate, 2, scale, high);
    const auto input = bassNoteBump (rate, rate * 2);
    const int block = 64;

    // Only the left channels are compared. The right ones go to scratch, which has one 64-sample
    // half for each shifter.
    std::vector<float> outPlain (input.size()), outHolding (input.size()), scratch (2 * (size_t) block);
    int held = 0;
    // Whole blocks only. At 22050 Hz the last 4 of 44100 samples are not processed and stay zero
    // in both outputs, so the comparison still holds.
    for (size_t start = 0; start + block <= input.size(); start += block)
    {
        const float* in[] = {input.data() + start, input.data() + start};
        float* out[] = {outPlain.data() + start, scratch.data()};
        plain.process (in, out, block);

        float* outH[] = {outHolding.data() + start, scratch.data() + block};
        // Both questions are asked before the block is handed over. With no room left to hold, the
        // block takes the normal path, which must also catch up on the postponed work.
        if (holding.wouldRunFrame (block) && holding.canHoldBack (block))
        {
            holding.processHoldingBack (in, outH, block);
            ++held;
        }
        else
        {
            holding.process (in, outH, block);
        }
    }

    // Without this the test could pass with the holding path hardly used.
    EXPECT_GT (held, 10);
    EXPECT_EQ (holding.getShortfallSamples(), 0);
    EXPECT_EQ (outHolding, outPlain);
}

INSTANTIATE_TEST_SUITE_P (Rates, ShifterDelayTest,
                          ::testing::Values (ShifterCase{22050, 0.5f, true}, ShifterCase{44100, 0.5f, false},
                                             ShifterCase{44100, 0.25f, false}, ShifterCase{48000, 0.5f, true},
                                             ShifterCase{48000, 0.25f, true}, ShifterCase{96000, 0.5f, false},
                                             ShifterCase{96000, 0.25f, true}, ShifterCase{192000, 0.5f, false},
                                             ShifterCase{192000, 0.25f, true}, ShifterCase{384000, 0.5f, true},
                                             ShifterCase{384000, 0.25f, false}),
                          [] (const auto& caseInfo)
                          {
                              return std::string (caseInfo.param.scale < 0.3f ? "TwoOctaves" : "OneOctave") + "At" +
                                     test_names::rate (caseInfo.param.rate) +
                                     (caseInfo.param.high ? "HighQuality" : "FastQuality");
                          });

TEST (BassStackShifter, RefusesBadArgumentsWithItsMessage)
{
    struct Bad
    {
        int rate;
        size_t channels;
        float scale;
    };
    // The values sit on or just past the limits: 33 channels against 32 allowed, 8.0001 against 8.
    // NaN has its own entry because every ordered comparison with it is false, so a check for "too
    // small or too large" alone would let it through.
    for (const auto& bad : {Bad{0, 1, 0.5f}, Bad{48000, 0, 0.5f}, Bad{48000, 33, 0.5f}, Bad{48000, 1, 0.0f},
                            Bad{48000, 1, 8.0001f}, Bad{48000, 1, std::nanf ("")}, Bad{48000, 1, -0.5f}})
    {
        try
        {
            FastRubberBandPitchShifter shifter (bad.rate, bad.channels, bad.scale, false);
            // Reached only when the constructor did not throw.
            ADD_FAILURE() << "accepted rate " << bad.rate << " channels " << bad.channels << " scale " << bad.scale;
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_STREQ (e.what(), "Invalid parameters for FastRubberBandPitchShifter");
        }
    }

    // The largest accepted channel count and scale, so the limits themselves are inclusive.
    EXPECT_NO_THROW (FastRubberBandPitchShifter (48000, 32, 8.0f, true));
}

TEST (BassStackShifter, CapsTheRateAndPicksTheBlockSizeByBand)
{
    // Rates above 384 kHz are lowered to it, not refused. The lower block size edge is pinned
    // exactly: 31999 Hz gives 256 and 32000 Hz gives 512. The step to 1024 is only known to lie
    // above 96 kHz.
    EXPECT_EQ (FastRubberBandPitchShifter (400000, 1, 0.5f, false).getSampleRate(), 384000);
    EXPECT_EQ (FastRubberBandPitchShifter (400000, 1, 0.5f, false).getBlockSize(), 1024u);
    EXPECT_EQ (FastRubberBandPitchShifter (96000, 1, 0.5f, false).getBlockSize(), 512u);
    EXPECT_EQ (FastRubberBandPitchShifter (32000, 1, 0.5f, false).getBlockSize(), 512u);
    EXPECT_EQ (FastRubberBandPitchShifter (31999, 1, 0.5f, false).getBlockSize(), 256u);

    FastRubberBandPitchShifter shifter (48000, 2, 0.25f, true);
    EXPECT_GE (shifter.getRingCapacity(), 2 * (shifter.getStartPad() + shifter.getStartDelay()) + 512 + 4096);
}

TEST (BassStackShifter, NullInputsGiveSilenceAndNullOutputsAreLeftAlone)
{
    FastRubberBandPitchShifter shifter (48000, 2, 0.5f, false);
    // Filled with ones so that a call which left the outputs unwritten would not pass for silence.
    std::vector<float> left (256, 1.0f), right (256, 1.0f);
    float* outputs[] = {left.data(), right.data()};

    shifter.process (nullptr, outputs, 256);
    EXPECT_EQ (rms (left), 0.0);
    EXPECT_EQ (rms (right), 0.0);

    const float* inputs[] = {left.data(), right.data()};
    shifter.process (inputs, nullptr, 256); // must not crash
    // Zero and negative counts have to return normally; nothing is compared afterwards.
    shifter.process (inputs, outputs, 0);
    shifter.process (inputs, outputs, -5);
}

TEST (BassStackShifter, OneLongBlockEqualsItsChunksAndInPlaceEqualsSeparate)
{
    const auto input = sine (220.0, 48000.0, 48000, 0.5f);
    FastRubberBandPitchShifter whole (48000, 1, 0.5f, false), split (48000, 1, 0.5f, false),
        inPlace (48000, 1, 0.5f, false);

    const auto a = shift (whole, input, 1000);
    std::vector<float> b (input.size()), c (input);
    for (size_t start = 0; start < input.size(); start += 1000)
    {
        const int n = (int) std::min<size_t> (1000, input.size() - start);
        // Each 1000-sample block is split into 512 and 488, to match what the single long call
        // must produce.
        const int first = std::min (512, n);
        const float* in1[] = {input.data() + start};
        float* out1[] = {b.data() + start};
        split.process (in1, out1, first);
        const float* in2[] = {input.data() + start + (size_t) first};
        float* out2[] = {b.data() + start + (size_t) first};
        split.process (in2, out2, n - first);

        // Input and output share one buffer. c starts as a copy of the input and is overwritten
        // block by block, so the shifter must read its samples before it writes over them.
        float* io[] = {c.data() + start};
        inPlace.process (io, io, n);
    }

    EXPECT_EQ (a, b);
    EXPECT_EQ (a, c);
    // Rules out three outputs that agree only because they are silent.
    EXPECT_GT (rms (a), 0.05);
}

// A channel whose input goes missing must be fed silence, not the stretcher's own output.
TEST (BassStackShifter, MissingChannelIsFedSilenceNotItsOwnOutput)
{
    const int rate = 48000;
    FastRubberBandPitchShifter shifter (rate, 2, 0.5f, false);
    const auto tone = sine (220.0, rate, rate, 0.5f);
    std::vector<float> left (512), right (512);
    std::vector<float> tail;

    for (int block = 0; block < 4 * rate / 512; ++block)
    {
        // True for blocks 0 to 93, the first second; from block 94 on the right input is null.
        const bool withRight = block * 512 < rate;
        // The offset wraps at rate - 512, so a full block always fits inside the one-second tone.
        const float* in[] = {tone.data() + (block * 512) % (rate - 512),
                             withRight ? tone.data() + (block * 512) % (rate - 512) : nullptr};
        // The same buffers are reused for every call, so when the right input goes missing, right
        // still holds the previous output. Reading it as input would feed the shifter its own
        // sound.
        float* out[] = {left.data(), right.data()};
        shifter.process (in, out, 512);
        // Collection starts at block 188, about a second after the right input stopped, when what
        // was still inside has run out.
        if (block * 512 > 2 * rate)
            tail.insert (tail.end(), right.begin(), right.end());
    }

    EXPECT_LT (rms (tail), 1.0e-4);
    // The left channel must go on playing while the right is silent.
    EXPECT_GT (rms (left), 0.05);
}

// The library releases a start-up buffer after a few blocks, so the check is that no call
// leaves the heap larger than it found it.
TEST (BassStackShifter, ProcessNeverGrowsTheHeap)
{
    FastRubberBandPitchShifter shifter (48000, 2, 0.25f, true);
    const auto tone = sine (110.0, 48000.0, 48000, 0.5f);
    // Allocated before the loop, so the buffers do not count in the readings taken around each
    // call.
    std::vector<float> left (1000), right (1000);
    float* out[] = {left.data(), right.data()};
    const float* in[] = {tone.data(), tone.data()};

    long largestGrowth = 0;
    for (int block = 0; block < 100; ++block)
    {
        const auto before = heapBytesInUse();
        shifter.process (in, out, 1000);
        // The difference is signed, so a call that releases memory gives a negative value and
        // leaves the maximum at zero.
        largestGrowth = std::max (largestGrowth, (long) heapBytesInUse() - (long) before);
    }
    EXPECT_LE (largestGrowth, 0);
}
