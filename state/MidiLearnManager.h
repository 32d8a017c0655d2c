#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

/** One binding of a MIDI controller on one channel to one parameter. */
struct MidiMapping
{
    int cc = -1;        // controller number, 0 to 127 when usable
    int ch = -1;        // MIDI channel, 1 to 16 when usable
    juce::String param; // parameter identifier
};

/** Lets hardware MIDI controllers drive parameters: runs the learn sequence, keeps the mapping
    list, stores it in the parameter state as "MIDI_MAPPINGS", and carries controller values from
    the audio thread to the message thread through a lock-free queue that its 16 ms timer drains.

    processMidi is the only call made on the audio thread; it reads an atomic copy of the lookup
    table and never takes the lock that guards the mapping list, so saving and restoring the state
    on the host's thread is safe while audio runs. */
class MidiLearnManager : public juce::Timer
{
public:
    enum LearnState : int
    {
        Idle = 0,
        WaitingForMidi = 1,
        WaitingForControl = 2,
        Mapped = 3
    };

    /** One queued change: a parameter and its normalised value, with the order it arrived in. */
    struct PendingValue
    {
        juce::RangedAudioParameter* parameter = nullptr;
        float value = 0.0f;
        juce::uint32 sequence = 0;
    };

    static constexpr int queueCapacity = 512;
    static constexpr int numChannels = 16;
    static constexpr int numControllers = 128;

    /** treeLock serialises this manager's writes of the parameter state's tree with the host's
        state calls; the processor owns it. */
    MidiLearnManager (juce::AudioProcessorValueTreeState& state, juce::CriticalSection& treeLock);
    ~MidiLearnManager() override;

    /** Called after every learn-state change, if set. */
    std::function<void()> onStateChanged;

    void setLearnState (LearnState newState);
    void startLearn();
    void cancelLearn();

    /** Binds the learned controller to parameterId, replacing any binding of that controller or of
        that parameter. Does nothing without a learned controller or with an empty identifier.
        The list and the state's copy of it change together, under the tree lock. The host is
        told that the state changed, since no parameter shows it. */
    void addMapping (const juce::String& parameterId);
    /** Removes every mapping; the host is told when there were any. */
    void clearAllMappings();

    /** Audio thread, once per block before any audio work: captures a controller while learning,
        otherwise queues the values of mapped controllers. Never locks or allocates. */
    void processMidi (const juce::MidiBuffer& midi) noexcept;

    /** Applies queued values and advances the learn state; runs every 16 ms. */
    void timerCallback() override;
    void applyPendingValues();

    /** Rebuilds the controller lookup from the mapping list and publishes it to the audio thread. */
    void rebuildLookup();

    /** Writes the mapping list as the "MIDI_MAPPINGS" child, last, of the parameter state
        (under the tree lock). */
    void saveToState();
    /** Reads the mapping list back from the parameter state's "MIDI_MAPPINGS" child (under the
        tree lock). The host, which restored the state, is not told. */
    void loadFromState();
    /** The "MIDI_MAPPINGS" tree of the current list, for a state copy being saved. */
    juce::ValueTree createMappingsTree() const;

    std::vector<MidiMapping> getMappings() const;
    int getLearnState() const noexcept { return learnStateCopy; }
    int getLearnedCc() const noexcept { return learnedCc; }
    int getLearnedChannel() const noexcept { return learnedChannel; }
    const juce::String& getLastMappedParameterId() const noexcept { return lastMappedParameterId; }

    /** The parameter that controller number cc on channel ch (1 to 16) drives, or null. */
    juce::RangedAudioParameter* getMappedParameter (int ch, int cc) const noexcept;

private:
    using LookupTable = std::array<std::atomic<juce::RangedAudioParameter*>, numChannels * numControllers>;

    void pushValue (juce::RangedAudioParameter* parameter, float value) noexcept;
    void applyValue (int parameterIndex, float value, juce::uint32 sequence);
    juce::ValueTree createMappingsTreeLocked() const;

    juce::AudioProcessorValueTreeState& parameters;
    juce::CriticalSection& treeLock;

    // Guards mappings and the rebuild of the lookup; never taken by the audio thread.
    mutable juce::CriticalSection mappingLock;
    std::vector<MidiMapping> mappings;

    // Two tables: a rebuild fills the one the audio thread is not using, then publishes it, so a
    // mapping that survives the rebuild never reads as null in between.
    std::array<LookupTable, 2> lookupTables;
    std::atomic<int> activeLookup{0};

    juce::AbstractFifo pendingFifo{queueCapacity};
    std::array<PendingValue, queueCapacity> pendingValues{};

    // The newest value of each parameter (by host index), packed as sequence << 32 | float bits,
    // 0 when none is waiting. The queue keeps every value in order; this keeps the last one when
    // the queue is full, so a burst never loses where a controller ended up.
    std::unique_ptr<std::atomic<juce::uint64>[]> latestValues;
    std::vector<juce::RangedAudioParameter*> parametersByIndex;
    std::vector<juce::uint32> lastAppliedSequence; // message thread only
    juce::uint32 nextSequence = 0;                 // audio thread only

    std::atomic<bool> ccCaptured{false};
    std::atomic<int> capturedCc{-1};
    std::atomic<int> capturedChannel{-1};

    std::atomic<int> learnState{Idle};
    int learnStateCopy = Idle;
    juce::String lastMappedParameterId;
    int learnedCc = -1;
    int learnedChannel = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiLearnManager)
};
