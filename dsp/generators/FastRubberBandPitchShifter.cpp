#include "dsp/generators/FastRubberBandPitchShifter.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace
{
using Stretcher = RubberBand::RubberBandStretcher;

/** Keeps the library's diagnostics off the console (and off the audio thread's stdio). */
struct SilentLogger final : Stretcher::Logger
{
    void log (const char*) override {}
    void log (const char*, double) override {}
    void log (const char*, double, double) override {}
};

Stretcher::Options stretcherOptions (bool highQuality, int rate)
{
    // Smooth transients throughout. The mixed mode's phase resets act on the lowest band, which
    // is where the octave layers live: a steady tone's layer beat at a few hertz instead of
    // sounding its octave, and with time-domain smoothing ("High" below 32 kHz) a held tone burst
    // every second or so, up to 3,600 from a 0.5 sine.
    if (! highQuality)
        return Stretcher::OptionProcessRealTime | Stretcher::OptionTransientsSmooth | Stretcher::OptionThreadingNever |
               Stretcher::OptionWindowShort;

    if (rate < 32000)
        return Stretcher::OptionProcessRealTime | Stretcher::OptionTransientsSmooth | Stretcher::OptionWindowLong |
               Stretcher::OptionSmoothingOn;

    if (rate <= 96000)
        return Stretcher::OptionProcessRealTime | Stretcher::OptionTransientsSmooth | Stretcher::OptionWindowShort |
               Stretcher::OptionFormantPreserved;

    return Stretcher::OptionProcessRealTime | Stretcher::OptionTransientsSmooth | Stretcher::OptionWindowShort |
           Stretcher::OptionSmoothingOn;
}

constexpr size_t maxPiece = 2048;
constexpr double transientResetSeconds = 0.04; // input after a reset with phase resets on transients
} // namespace

//==============================================================================
int FastRubberBandPitchShifter::Ring::readable() const noexcept
{
    const int size = (int) storage.size();
    int count = writeIndex.load() - readIndex.load();
    return count < 0 ? count + size : count;
}

int FastRubberBandPitchShifter::Ring::freeSpace() const noexcept
{
    const int size = (int) storage.size();
    int count = readIndex.load() - writeIndex.load() - 1;
    return count < 0 ? count + size : count;
}

int FastRubberBandPitchShifter::Ring::write (const float* source, int count) noexcept
{
    const int size = (int) storage.size();
    const int n = std::min (count, freeSpace());
    int w = writeIndex.load();
    const int first = std::min (n, size - w);
    if (source != nullptr)
    {
        std::memcpy (storage.data() + w, source, sizeof (float) * (size_t) first);
        std::memcpy (storage.data(), source + first, sizeof (float) * (size_t) (n - first));
    }
    else
    {
        std::fill_n (storage.data() + w, first, 0.0f);
        std::fill_n (storage.data(), n - first, 0.0f);
    }
    w += n;
    writeIndex.store (w >= size ? w - size : w);
    return n;
}

int FastRubberBandPitchShifter::Ring::writeZeros (int count) noexcept { return write (nullptr, count); }

int FastRubberBandPitchShifter::Ring::read (float* destination, int count) noexcept
{
    const int size = (int) storage.size();
    const int n = std::min (count, readable());
    int r = readIndex.load();
    const int first = std::min (n, size - r);
    std::memcpy (destination, storage.data() + r, sizeof (float) * (size_t) first);
    std::memcpy (destination + first, storage.data(), sizeof (float) * (size_t) (n - first));
    r += n;
    readIndex.store (r >= size ? r - size : r);
    return n;
}

int FastRubberBandPitchShifter::optionsFor (bool highQuality, int rate) noexcept
{
    return stretcherOptions (highQuality, rate);
}

//==============================================================================
FastRubberBandPitchShifter::FastRubberBandPitchShifter (int rate, size_t channels, float scale, bool highQuality) :
    sampleRate (rate), numChannels (channels), pitchScale (scale)
{
    sampleRate = std::min (sampleRate, 384000);

    if (sampleRate < 1 || numChannels < 1 || numChannels > 32 || ! std::isfinite (pitchScale) || pitchScale <= 0.0f ||
        pitchScale > 8.0f)
        throw std::invalid_argument ("Invalid parameters for FastRubberBandPitchShifter");

    latencyAllowance = (size_t) ((double) sampleRate * 0.02);
    blockSize = sampleRate < 32000 ? 256 : (sampleRate <= 96000 ? 512 : 1024);

    try
    {
        const auto options = stretcherOptions (highQuality, sampleRate);
        timeDomainSmoothing = (options & Stretcher::OptionSmoothingOn) != 0;
        stretcher = std::make_unique<Stretcher> ((size_t) sampleRate, numChannels, std::make_shared<SilentLogger>(),
                                                 options, 1.0, 1.0);
        if (stretcher == nullptr)
            throw std::runtime_error ("Failed to create RubberBandStretcher");

        stretcher->setPitchScale ((double) pitchScale);
        // Pieces never exceed this, so the stretcher never grows its buffers while processing.
        stretcher->setMaxProcessSize (maxPiece);
        startPad = stretcher->getPreferredStartPad();
        startDelay = stretcher->getStartDelay();
    }
    catch (...)
    {
        stretcher.reset();
        throw std::runtime_error ("RubberBandStretcher initialization failed");
    }

    ringCapacity = blockSize + latencyAllowance + 2048;

    workPointers.assign (numChannels, nullptr);
    inputPointers.assign (numChannels, nullptr);
    outputPointers.assign (numChannels, nullptr);
    retrievePointers.assign (numChannels, nullptr);

    // Holding back delays the stretcher's output by as much; a small share of the start pad and
    // delay, well inside the margin the primed zeros leave over its steady-state lag, keeps every
    // read whole.
    holdCapacity = (int) ((startPad + startDelay) / 16);
    heldInput.assign (numChannels, std::vector<float> ((size_t) holdCapacity, 0.0f));
    heldPointers.assign (numChannels, nullptr);

    buildRings();
    reset();
}

FastRubberBandPitchShifter::~FastRubberBandPitchShifter() = default;

void FastRubberBandPitchShifter::buildRings()
{
    // The primed zeros occupy the ring from the start, so they come on top of the design room.
    primeLength = startPad + startDelay;
    ringCapacity = std::max (ringCapacity, primeLength + startPad + startDelay + blockSize + 4096);

    rings.clear();
    scratch.clear();
    for (size_t c = 0; c < numChannels; ++c)
    {
        rings.push_back (std::make_unique<Ring> (ringCapacity));
        scratch.emplace_back (ringCapacity, 0.0f);
        retrievePointers[c] = scratch.back().data();
    }
    silentInput.assign (ringCapacity, 0.0f);
}

size_t FastRubberBandPitchShifter::warmUp()
{
    // The stretcher builds its resampler's tables on its first output chunks, which at start-up
    // arrive only after several host blocks; running silence through it here, off the audio
    // thread, keeps that allocation out of processing. Returns how far its output then trails
    // what it was fed.
    //
    // After a reset the stretcher counts itself ahead of its schedule and makes up for it by
    // giving out less than it takes in, for about a tenth of a second. Sound meeting those short
    // frames clicks (6.5 from full-scale noise two octaves down, against 1.7 from then on), and
    // while that far ahead the stretcher refuses the phase reset on the sound's onset (see
    // reset); so silence is fed until a frame gives out as much as it took in.
    //
    // With time-domain smoothing the stretcher's first frames after a reset come out far too
    // loud: sound that reaches them bursts to hundreds of times its level (444 from a 0.5 sine
    // at 192 kHz, two octaves down; 4,100 at 384 kHz). Measured at every rate and both scales,
    // silence of 1.25 x (start pad + start delay) settles it; twice that is fed, and those sets
    // come in clean without waiting for the catch-up.
    std::vector<const float*> silence (numChannels, silentInput.data());
    size_t fed = 0, retrieved = 0;
    bool caughtUp = false;
    const bool untilCaughtUp = ! timeDomainSmoothing;
    const size_t settled = timeDomainSmoothing ? 2 * (startPad + startDelay) : 0;
    const size_t limit = 4 * (startPad + startDelay) + 8 * maxPiece;
    while (fed < limit && (retrieved == 0 || fed < settled || (untilCaughtUp && ! caughtUp)))
    {
        const auto piece = std::max<size_t> (1, std::min (stretcher->getSamplesRequired(), maxPiece));
        stretcher->process (silence.data(), piece, false);
        fed += piece;
        size_t out = 0;
        for (int available = stretcher->available(); available > 0; available = stretcher->available())
            out += stretcher->retrieve (retrievePointers.data(), (size_t) std::min (available, (int) maxPiece));
        caughtUp = retrieved > 0 && out >= piece;
        retrieved += out;
    }
    return fed - std::min (fed, retrieved);
}

void FastRubberBandPitchShifter::reset()
{
    if (stretcher == nullptr)
        return;

    try
    {
        stretcher->reset();
        stretcher->setPitchScale ((double) pitchScale);
    }
    catch (...)
    {
    }

    const size_t oldPrime = primeLength;
    startPad = stretcher->getPreferredStartPad();
    startDelay = stretcher->getStartDelay();
    if (startPad + startDelay != oldPrime || ringCapacity < 2 * (startPad + startDelay) + blockSize + 4096)
        buildRings();

    // Sound that arrives on the silence of a reset starts from phases that agree in every bin:
    // broadband sound adds up in step over its first frames and clicks, up to 3.4 times the
    // level that follows even with the stretcher caught up. With phase resets on transients the
    // stretcher starts the sound from its own phases instead. They stay on for the first 40 ms
    // of input only: the stretcher waits 50 ms between resets, so the onset's is the only one,
    // whereas on a held tone they recur every 75 to 100 ms and make the layer beat. The option
    // sets with time-domain smoothing come in clean without them.
    transientSamplesLeft = timeDomainSmoothing ? 0 : (size_t) ((double) sampleRate * transientResetSeconds);
    setTransientResets (transientSamplesLeft > 0);

    size_t inFlight = 0;
    try
    {
        inFlight = std::min (warmUp(), primeLength);
    }
    catch (...)
    {
    }

    // Measured on this library, the stretcher's output trails its input by up to about 0.9 x
    // (start pad + start delay) in steady state; that many zeros ahead of its output keep every
    // later read whole. What it already holds from the warm-up counts towards them.
    for (size_t c = 0; c < numChannels; ++c)
    {
        rings[c]->clear();
        std::fill (scratch[c].begin(), scratch[c].end(), 0.0f);
        rings[c]->writeZeros ((int) (primeLength - inFlight));
    }

    shortfallSamples = 0;
    heldSamples = 0;
    sinceLastFrame = 0;
}

void FastRubberBandPitchShifter::setTransientResets (bool on) noexcept
{
    try
    {
        stretcher->setTransientsOption (on ? Stretcher::OptionTransientsCrisp : Stretcher::OptionTransientsSmooth);
    }
    catch (...)
    {
    }
}

void FastRubberBandPitchShifter::endTransientResetsAfter (int piece) noexcept
{
    if (transientSamplesLeft == 0)
        return;
    transientSamplesLeft -= std::min (transientSamplesLeft, (size_t) piece);
    if (transientSamplesLeft == 0)
        setTransientResets (false);
}

bool FastRubberBandPitchShifter::wouldRunFrame (int numSamples) const noexcept
{
    if (stretcher == nullptr)
        return false;
    try
    {
        // In real-time mode the stretcher asks for its whole hop however much of it it holds;
        // it runs a frame once that much has arrived since its last output.
        return sinceLastFrame + heldSamples + numSamples >= (int) stretcher->getSamplesRequired();
    }
    catch (...)
    {
        return true;
    }
}

void FastRubberBandPitchShifter::processHoldingBack (const float* const* inputs, float* const* outputs,
                                                     int numSamples) noexcept
{
    if (inputs == nullptr || outputs == nullptr || numSamples <= 0 || ! canHoldBack (numSamples))
    {
        process (inputs, outputs, numSamples);
        return;
    }

    ranFrame = false;
    // The input is copied before the outputs are written: they may be the same buffers.
    for (size_t c = 0; c < numChannels; ++c)
    {
        auto* held = heldInput[c].data() + heldSamples;
        if (inputs[c] != nullptr)
            std::copy (inputs[c], inputs[c] + numSamples, held);
        else
            std::fill_n (held, numSamples, 0.0f);
        outputPointers[c] = outputs[c];
    }
    heldSamples += numSamples;
    readOutput (numSamples, 0);
}

void FastRubberBandPitchShifter::process (const float* const* inputs, float* const* outputs, int numSamples) noexcept
{
    if (inputs != nullptr && outputs == nullptr)
        return;

    ranFrame = false;
    if (inputs != nullptr && numSamples > 0 && stretcher != nullptr)
    {
        for (size_t c = 0; c < numChannels; ++c)
        {
            inputPointers[c] = inputs[c];
            outputPointers[c] = outputs[c];
        }

        for (int offset = 0; offset < numSamples; offset += (int) blockSize)
        {
            const int n = std::min (numSamples - offset, (int) blockSize);
            try
            {
                processChunk (n, offset);
            }
            catch (...)
            {
                for (size_t c = 0; c < numChannels; ++c)
                    if (outputPointers[c] != nullptr)
                        std::fill_n (outputPointers[c] + offset, n, 0.0f);
            }
        }
        return;
    }

    if (outputs != nullptr && numSamples > 0)
        for (size_t c = 0; c < numChannels; ++c)
            if (outputs[c] != nullptr)
                std::fill_n (outputs[c], numSamples, 0.0f);
}

void FastRubberBandPitchShifter::processChunk (int n, int offset) noexcept
{
    if (stretcher == nullptr || n <= 0)
        return;

    if (heldSamples > 0)
    {
        for (size_t c = 0; c < numChannels; ++c)
            heldPointers[c] = heldInput[c].data();
        const int held = heldSamples;
        heldSamples = 0;
        feed (heldPointers.data(), held);
    }

    for (size_t c = 0; c < numChannels; ++c)
        workPointers[c] = inputPointers[c] != nullptr ? inputPointers[c] + offset : silentInput.data();
    // feed() moves its own pointers on, so it works on a copy.
    for (size_t c = 0; c < numChannels; ++c)
        heldPointers[c] = workPointers[c];
    feed (heldPointers.data(), n);

    readOutput (n, offset);
}

void FastRubberBandPitchShifter::feed (const float* const* channels, int n) noexcept
{
    int fed = 0;
    while (fed < n)
    {
        int required;
        try
        {
            required = (int) stretcher->getSamplesRequired();
        }
        catch (...)
        {
            required = std::min (n - fed, 512);
        }

        int piece = std::min ({n - fed, required, (int) maxPiece});
        if (piece < 1)
            piece = std::min (n - fed, 64);
        // The resets end at the same point of the stream however the input is cut into blocks.
        if (transientSamplesLeft > 0)
            piece = std::min (piece, (int) transientSamplesLeft);

        for (size_t c = 0; c < numChannels; ++c)
            workPointers[c] = channels[c] + fed;

        try
        {
            stretcher->process (workPointers.data(), (size_t) piece, false);
        }
        catch (...)
        {
            fed += piece;
            endTransientResetsAfter (piece);
            continue;
        }
        fed += piece;
        endTransientResetsAfter (piece);

        int available;
        try
        {
            available = stretcher->available();
        }
        catch (...)
        {
            continue;
        }

        // Output appears only when a frame has run.
        if (available > 0)
        {
            ranFrame = true;
            sinceLastFrame = 0;
        }
        else
        {
            sinceLastFrame += piece;
        }

        // Drain what is ready; a ring that is full leaves the rest in the stretcher.
        while (available > 0 && ! rings.empty())
        {
            const int take = std::min ({available, rings[0]->freeSpace(), (int) maxPiece});
            if (take <= 0)
                break;

            try
            {
                const auto got = (int) stretcher->retrieve (retrievePointers.data(), (size_t) take);
                if (got <= 0)
                    break;
                for (size_t c = 0; c < numChannels; ++c)
                    rings[c]->write (scratch[c].data(), got);
                available -= got;
            }
            catch (...)
            {
                break;
            }
        }
    }
}

void FastRubberBandPitchShifter::readOutput (int n, int offset) noexcept
{
    for (size_t c = 0; c < numChannels; ++c)
    {
        float* out = outputPointers[c];
        if (out == nullptr)
            continue;

        const int got = rings[c]->read (out + offset, n);
        std::fill (out + offset + got, out + offset + n, 0.0f);
        if (c == 0)
            shortfallSamples += n - got;
    }
}
