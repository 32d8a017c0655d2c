#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace RubberBand
{
class RubberBandStretcher;
}

/** A fixed-ratio pitch shifter over a real-time Rubber Band stretcher.

    process() takes n samples per channel and returns n samples per channel: input is fed in the
    pieces the stretcher asks for, its irregular output is collected in one ring per channel and
    read back in step with the input. Each ring starts with a fixed run of zeros that covers the
    stretcher's largest output shortfall, so once audio flows it never has gaps, and the delay it
    shows is exactly getLatencySamples(). Without time-domain smoothing the stretcher resets its
    phases on transients for the first 40 ms of input after a reset, so that sound starting then
    begins from its own phases.

    Construction may throw (bad arguments, a stretcher that cannot be built); nothing else does.
    process() allocates nothing and absorbs every exception of the stretcher.
*/
class FastRubberBandPitchShifter
{
public:
    FastRubberBandPitchShifter (int sampleRate, size_t numChannels, float pitchScale, bool highQuality);
    ~FastRubberBandPitchShifter();

    FastRubberBandPitchShifter (const FastRubberBandPitchShifter&) = delete;
    FastRubberBandPitchShifter& operator= (const FastRubberBandPitchShifter&) = delete;

    /** Empties the stretcher and primes the output rings with their run of zeros. */
    void reset();

    /** Shifts numSamples of every channel; inputs and outputs may be the same buffers. */
    void process (const float* const* inputs, float* const* outputs, int numSamples) noexcept;

    /** The delay of the output: the zeros primed into each ring plus the stretcher's own
        in-stream delay (its start delay less its preferred start pad). */
    int getLatencySamples() const noexcept { return (int) primeLength; }

    int getSampleRate() const noexcept { return sampleRate; }
    size_t getBlockSize() const noexcept { return blockSize; }
    size_t getStartPad() const noexcept { return startPad; }
    size_t getStartDelay() const noexcept { return startDelay; }
    size_t getRingCapacity() const noexcept { return ringCapacity; }

    /** The stretcher options for a quality and rate (RubberBandStretcher::Options). */
    static int optionsFor (bool highQuality, int sampleRate) noexcept;

    /** True when feeding numSamples more (after any held back) would make the stretcher run a
        frame of its work: the burst that costs far more than the calls between. */
    bool wouldRunFrame (int numSamples) const noexcept;

    /** True when numSamples more can be held back without the rings running dry. */
    bool canHoldBack (int numSamples) const noexcept { return heldSamples + numSamples <= holdCapacity; }

    /** Like process(), but the input is kept to be fed first by the next call of process(): the
        output still comes from the rings in step, so the latency and the output are those of
        process(); only the stretcher's work moves to the next call. Needs canHoldBack. */
    void processHoldingBack (const float* const* inputs, float* const* outputs, int numSamples) noexcept;

    int getHeldSamples() const noexcept { return heldSamples; }

    /** Whether the last call of process() or processHoldingBack() made the stretcher run a frame. */
    bool lastCallRanFrame() const noexcept { return ranFrame; }

    /** Samples of silence written because a ring ran dry since the last reset. */
    long long getShortfallSamples() const noexcept { return shortfallSamples; }

private:
    /** Single-thread float FIFO; one slot stays empty, so it holds at most `capacity` samples. */
    struct Ring
    {
        explicit Ring (size_t capacity) : storage (capacity + 1, 0.0f) {}

        int readable() const noexcept;
        int freeSpace() const noexcept;
        int write (const float* source, int count) noexcept;
        int writeZeros (int count) noexcept;
        int read (float* destination, int count) noexcept;
        void clear() noexcept { writeIndex.store (readIndex.load()); }

        std::vector<float> storage;
        std::atomic<int> writeIndex{0}, readIndex{0};
    };

    void processChunk (int n, int offset) noexcept;
    void feed (const float* const* channels, int n) noexcept;
    void readOutput (int n, int offset) noexcept;
    size_t warmUp();
    void buildRings();
    void setTransientResets (bool on) noexcept;
    void endTransientResetsAfter (int piece) noexcept;

    std::unique_ptr<RubberBand::RubberBandStretcher> stretcher;
    std::vector<std::unique_ptr<Ring>> rings;
    std::vector<std::vector<float>> scratch; // target of retrieve
    std::vector<float> silentInput;          // stands in for a missing input channel
    std::vector<float*> retrievePointers;
    std::vector<const float*> workPointers, inputPointers;
    std::vector<float*> outputPointers;

    int sampleRate = 0;
    size_t numChannels = 0;
    float pitchScale = 1.0f;
    size_t blockSize = 512;
    size_t latencyAllowance = 0;
    size_t ringCapacity = 0;
    size_t startPad = 0;
    size_t startDelay = 0;
    size_t primeLength = 0;
    bool timeDomainSmoothing = false; // the stretcher's start needs a longer warm-up
    size_t transientSamplesLeft = 0;  // input still to feed with phase resets on onsets
    long long shortfallSamples = 0;

    // Input held back by processHoldingBack, fed before the next call's own.
    std::vector<std::vector<float>> heldInput;
    std::vector<const float*> heldPointers;
    int heldSamples = 0;
    int holdCapacity = 0;
    bool ranFrame = false;
    int sinceLastFrame = 0; // samples fed since the stretcher last gave output
};
