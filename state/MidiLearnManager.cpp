/*
 * Carries a controller value to a parameter in two stages. On the audio side processMidi looks the
 * controller up in a flat table, and pushValue stamps the value with a sequence number and leaves
 * it in a queue and a per-parameter slot. The timer then drains both through applyValue, which
 * drops anything not newer than the last value applied. Learning follows the same route:
 * startLearn opens it, processMidi captures a controller, the timer hands it over, and addMapping
 * binds it. An edit of the mapping list reaches the audio side through rebuildLookup and the
 * stored state through saveToState.
 */
#include "MidiLearnManager.h"

#include "StateChangeNotice.h"

#include <cstring>

namespace
{
// These names are the stored format, shared by saving and loading; renaming one would leave
// mappings in existing states unread.
const juce::Identifier mappingsType{"MIDI_MAPPINGS"};
const juce::Identifier mapType{"MAP"};
const juce::Identifier ccProperty{"cc"};
const juce::Identifier chProperty{"ch"};
const juce::Identifier paramProperty{"param"};

/** True when sequence a came after b, across the counter's wrap. */
bool isNewer (juce::uint32 a, juce::uint32 b) noexcept { return (juce::int32) (a - b) > 0; }

// Sequence and value share one word so that a single atomic store keeps them together. Sequence 1
// with value 1.0f gives 0x000000013F800000; with 0.0f it is 0x0000000100000000, still distinct
// from an empty slot.
juce::uint64 pack (juce::uint32 sequence, float value) noexcept
{
    juce::uint32 bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return ((juce::uint64) sequence << 32) | bits;
}

float unpackValue (juce::uint64 packed) noexcept
{
    const auto bits = (juce::uint32) (packed & 0xffffffffu);
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}
} // namespace

MidiLearnManager::MidiLearnManager (juce::AudioProcessorValueTreeState& state, juce::CriticalSection& lock) :
    parameters (state), treeLock (lock)
{
    for (auto& table : lookupTables)
        for (auto& slot : table)
            slot.store (nullptr, std::memory_order_relaxed);

    // A parameter of another type is kept as null rather than skipped, so positions here stay
    // equal to getParameterIndex().
    for (auto* parameter : parameters.processor.getParameters())
        parametersByIndex.push_back (dynamic_cast<juce::RangedAudioParameter*> (parameter));

    const auto numParameters = parametersByIndex.size();
    latestValues = std::make_unique<std::atomic<juce::uint64>[]> (numParameters);
    for (size_t i = 0; i < numParameters; ++i)
        latestValues[i].store (0, std::memory_order_relaxed);
    lastAppliedSequence.assign (numParameters, 0);

    // Started last, because the callback uses the arrays sized above.
    startTimer (16);
}

MidiLearnManager::~MidiLearnManager() { stopTimer(); }

void MidiLearnManager::setLearnState (LearnState newState)
{
    // The atomic is what processMidi reads; the plain copy serves the timer and the getter. Both
    // are set before the callback, so a listener that asks for the state sees the new one.
    learnState.store (newState, std::memory_order_release);
    learnStateCopy = newState;
    if (onStateChanged)
        onStateChanged();
}

void MidiLearnManager::startLearn()
{
    // Cleared before the state opens, so a capture left from an earlier run does not end this one.
    // With learnedCc at -1, addMapping does nothing until the timer delivers a controller.
    ccCaptured.store (false, std::memory_order_release);
    learnedCc = -1;
    learnedChannel = -1;
    setLearnState (WaitingForMidi);
}

void MidiLearnManager::cancelLearn()
{
    ccCaptured.store (false, std::memory_order_release);
    setLearnState (Idle);
}

void MidiLearnManager::addMapping (const juce::String& parameterId)
{
    if (learnedCc < 0 || parameterId.isEmpty())
        return;

    {
        // A state restore on the host's thread cannot come between the list and its saved copy.
        const juce::ScopedLock stateLock (treeLock);
        {
            const juce::ScopedLock lock (mappingLock);
            // Both conflicts go in one pass: with CC 7 bound to A and CC 10 to B, binding CC 7 to
            // B removes both entries and leaves one.
            mappings.erase (std::remove_if (mappings.begin(), mappings.end(),
                                            [&] (const MidiMapping& m) {
                                                return (m.cc == learnedCc && m.ch == learnedChannel) ||
                                                       m.param == parameterId;
                                            }),
                            mappings.end());
            mappings.push_back ({learnedCc, learnedChannel, parameterId});
        }
        rebuildLookup();
        // Takes the tree lock a second time, which works because a JUCE CriticalSection is
        // re-entrant.
        saveToState();
    }

    // Outside the locks: a host may ask for the state as it hears of the change.
    announceStateChange (parameters.processor);
    lastMappedParameterId = parameterId;
    setLearnState (Mapped);
}

void MidiLearnManager::clearAllMappings()
{
    bool hadMappings = false;
    {
        const juce::ScopedLock stateLock (treeLock);
        {
            const juce::ScopedLock lock (mappingLock);
            hadMappings = ! mappings.empty();
            mappings.clear();
        }
        rebuildLookup();
        saveToState();
    }

    // An empty list cleared again leaves the saved state as it was.
    if (hadMappings)
        announceStateChange (parameters.processor);
}

void MidiLearnManager::processMidi (const juce::MidiBuffer& midi) noexcept
{
    const auto state = learnState.load (std::memory_order_acquire);
    // Chosen once, so the whole block uses one table even if a rebuild publishes the other
    // meanwhile.
    const auto& table = lookupTables[(size_t) activeLookup.load (std::memory_order_acquire)];

    for (const auto metadata : midi)
    {
        // A controller change is exactly three bytes; anything shorter cannot be read safely.
        if (metadata.numBytes != 3)
            continue;

        const auto* bytes = metadata.data;
        if ((bytes[0] & 0xf0) != 0xb0)
            continue;

        const int number = bytes[1] & 0x7f;
        const int value = bytes[2] & 0x7f;
        // The status byte counts channels from 0: 0xB2 is channel 3, and CC 7 on it lands in slot
        // 2 * 128 + 7 = 263.
        const int channel = (bytes[0] & 0x0f) + 1;

        if (state == WaitingForMidi)
        {
            // While learning no controller reaches a parameter; the first one is captured.
            if (! ccCaptured.load (std::memory_order_acquire))
            {
                capturedCc.store (number, std::memory_order_relaxed);
                capturedChannel.store (channel, std::memory_order_relaxed);
                // Stored last with release, so a timer that sees the flag also sees the number and
                // channel.
                ccCaptured.store (true, std::memory_order_release);
            }
            continue;
        }

        if (auto* parameter =
                table[(size_t) ((channel - 1) * numControllers + number)].load (std::memory_order_relaxed))
            pushValue (parameter, (float) value / 127.0f);
    }
}

void MidiLearnManager::pushValue (juce::RangedAudioParameter* parameter, float value) noexcept
{
    if (++nextSequence == 0)
        nextSequence = 1; // 0 marks an empty latest-value slot

    // The slot is written whether or not the queue has room, which is what lets a value outlive a
    // full queue.
    const auto index = parameter->getParameterIndex();
    if (juce::isPositiveAndBelow (index, (int) parametersByIndex.size()))
        latestValues[(size_t) index].store (pack (nextSequence, value), std::memory_order_release);

    int start1, size1, start2, size2;
    // When the queue is full both sizes are 0: nothing is written, and finishedWrite (0) moves
    // nothing.
    pendingFifo.prepareToWrite (1, start1, size1, start2, size2);
    if (size1 > 0)
        pendingValues[(size_t) start1] = {parameter, value, nextSequence};
    else if (size2 > 0)
        pendingValues[(size_t) start2] = {parameter, value, nextSequence};
    pendingFifo.finishedWrite (size1 + size2);
}

void MidiLearnManager::applyValue (int parameterIndex, float value, juce::uint32 sequence)
{
    if (! juce::isPositiveAndBelow (parameterIndex, (int) parametersByIndex.size()))
        return;

    auto* parameter = parametersByIndex[(size_t) parameterIndex];
    auto& lastApplied = lastAppliedSequence[(size_t) parameterIndex];
    // An equal sequence is not newer, so a value found in both queue and slot is applied once.
    // After 0xFFFFFFFF, sequence 2 differs by 3 and still counts as newer.
    if (parameter == nullptr || ! isNewer (sequence, lastApplied))
        return;

    lastApplied = sequence;
    parameter->setValue (value);
    parameter->sendValueChangedMessageToListeners (value);
}

// The queue goes first: if the slots were applied before it, their newer sequences would make
// applyValue skip the queued steps leading up to them.
void MidiLearnManager::applyPendingValues()
{
    int start1, size1, start2, size2;
    pendingFifo.prepareToRead (pendingFifo.getNumReady(), start1, size1, start2, size2);

    for (int i = 0; i < size1 + size2; ++i)
    {
        // The ready entries may wrap round the end of the array. With start1 = 510, size1 = 2 and
        // start2 = 0, i = 3 reads entry 1.
        const auto& pending = pendingValues[(size_t) (i < size1 ? start1 + i : start2 + i - size1)];
        if (pending.parameter != nullptr)
            applyValue (pending.parameter->getParameterIndex(), pending.value, pending.sequence);
    }
    pendingFifo.finishedRead (size1 + size2);

    // Values the full queue could not take: each parameter's newest one still arrives. Older ones
    // (already applied from the queue) are skipped by their sequence.
    for (size_t i = 0; i < parametersByIndex.size(); ++i)
    {
        // Reading and emptying are one step, so a value stored by the audio thread in between is
        // not wiped out.
        const auto packed = latestValues[i].exchange (0, std::memory_order_acquire);
        if (packed != 0)
            applyValue ((int) i, unpackValue (packed), (juce::uint32) (packed >> 32));
    }
}

void MidiLearnManager::timerCallback()
{
    applyPendingValues();

    // The state is tested as well as the flag, so a capture that lands after cancelLearn is
    // ignored.
    if (learnStateCopy == WaitingForMidi && ccCaptured.load (std::memory_order_acquire))
    {
        learnedCc = capturedCc.load (std::memory_order_relaxed);
        learnedChannel = capturedChannel.load (std::memory_order_relaxed);
        ccCaptured.store (false, std::memory_order_release);
        setLearnState (WaitingForControl);
    }
}

void MidiLearnManager::rebuildLookup()
{
    const juce::ScopedLock lock (mappingLock);

    // Flips between 0 and 1; mappingLock keeps two rebuilds from filling the same table.
    const auto target = 1 - activeLookup.load (std::memory_order_relaxed);
    auto& table = lookupTables[(size_t) target];
    for (auto& slot : table)
        slot.store (nullptr, std::memory_order_relaxed);

    for (const auto& mapping : mappings)
    {
        // An entry out of range, such as the -1 of a missing property, stays in the list but gets
        // no slot.
        if (mapping.ch < 1 || mapping.ch > numChannels || mapping.cc < 0 || mapping.cc >= numControllers)
            continue;

        // An unknown identifier leaves the slot null. If a loaded list names one controller twice,
        // the later entry wins.
        if (auto* parameter = parameters.getParameter (mapping.param))
            table[(size_t) ((mapping.ch - 1) * numControllers + mapping.cc)].store (parameter,
                                                                                    std::memory_order_relaxed);
    }

    // Release makes the filled slots visible to a reader that loads the new index with acquire.
    activeLookup.store (target, std::memory_order_release);
}

juce::RangedAudioParameter* MidiLearnManager::getMappedParameter (int ch, int cc) const noexcept
{
    if (ch < 1 || ch > numChannels || cc < 0 || cc >= numControllers)
        return nullptr;

    const auto& table = lookupTables[(size_t) activeLookup.load (std::memory_order_acquire)];
    return table[(size_t) ((ch - 1) * numControllers + cc)].load (std::memory_order_relaxed);
}

// The caller must hold mappingLock. List order is kept in the children.
juce::ValueTree MidiLearnManager::createMappingsTreeLocked() const
{
    juce::ValueTree tree (mappingsType);
    for (const auto& mapping : mappings)
    {
        juce::ValueTree map (mapType);
        map.setProperty (ccProperty, mapping.cc, nullptr);
        map.setProperty (chProperty, mapping.ch, nullptr);
        map.setProperty (paramProperty, mapping.param, nullptr);
        tree.appendChild (map, nullptr);
    }
    return tree;
}

juce::ValueTree MidiLearnManager::createMappingsTree() const
{
    const juce::ScopedLock lock (mappingLock);
    return createMappingsTreeLocked();
}

std::vector<MidiMapping> MidiLearnManager::getMappings() const
{
    const juce::ScopedLock lock (mappingLock);
    return mappings;
}

void MidiLearnManager::saveToState()
{
    // Lock order: the tree lock, then the mapping lock (inside createMappingsTree).
    const juce::ScopedLock lock (treeLock);
    auto tree = createMappingsTree();
    // A ValueTree is a shared handle, so edits through this copy change the parameter state
    // itself.
    auto state = parameters.state;
    state.removeChild (state.getChildWithName (mappingsType), nullptr);
    state.appendChild (tree, nullptr);
}

void MidiLearnManager::loadFromState()
{
    const juce::ScopedLock stateLock (treeLock);
    {
        const juce::ScopedLock lock (mappingLock);
        // Emptied first, so a state without stored mappings yields an empty list instead of
        // keeping the previous one.
        mappings.clear();

        const auto tree = parameters.state.getChildWithName (mappingsType);
        for (const auto& map : tree)
            mappings.push_back ({(int) map.getProperty (ccProperty, -1), (int) map.getProperty (chProperty, -1),
                                 map.getProperty (paramProperty, juce::String()).toString()});
    }
    rebuildLookup();
}
