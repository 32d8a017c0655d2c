#pragma once

#include "ParameterTable.h"
#include "SpectrumAnalyser.h"

#include "dsp/core/BlockDelay.h"
#include "dsp/dynamics/FetCompModule.h"
#include "dsp/dynamics/LimitModule.h"
#include "dsp/dynamics/OptoCompModule.h"
#include "dsp/generators/BassStackModule.h"
#include "dsp/generators/SubEngineModule.h"
#include "dsp/modulation/PhasedModule.h"
#include "dsp/modulation/RumblerModule.h"
#include "dsp/modulation/ShakerModule.h"
#include "dsp/modulation/WobblerModule.h"
#include "dsp/output/AnalogStage.h"
#include "dsp/tone/BalanceModule.h"
#include "dsp/tone/BitcrushModule.h"
#include "dsp/tone/DegradeModule.h"
#include "dsp/tone/EnhanceModule.h"
#include "dsp/tone/EvenSatModule.h"
#include "dsp/tone/ExciteModule.h"
#include "dsp/tone/LoBandModule.h"
#include "dsp/tone/LoPassModule.h"
#include "dsp/tone/LoShelfModule.h"
#include "dsp/tone/OddSatModule.h"
#include "dsp/tone/TapeModule.h"
#include "dsp/tone/ToneModule.h"
#include "dsp/tone/WarmthModule.h"
#include "dsp/tone/WidthModule.h"
#include "state/MidiLearnManager.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

/** Identifier and display-name constants of the 138 parameters, built when the library loads.
    `ParameterIds::bassStackMix` holds "bassStackMix", `ParameterIds::bassStackMixName` holds
    "Bass Stack Mix". */
namespace ParameterIds
{
#define MORVANE_DECLARE_IDS(identifier, ...)                                                                           \
    extern const juce::String identifier;                                                                              \
    extern const juce::String identifier##Name;
#define MORVANE_FLOAT MORVANE_DECLARE_IDS
#define MORVANE_INT MORVANE_DECLARE_IDS
#define MORVANE_CHOICE MORVANE_DECLARE_IDS
#define MORVANE_BOOL MORVANE_DECLARE_IDS
MORVANE_PARAMETER_TABLE
#undef MORVANE_FLOAT
#undef MORVANE_INT
#undef MORVANE_CHOICE
#undef MORVANE_BOOL
#undef MORVANE_DECLARE_IDS

/** Host order index of every parameter. */
enum Index : int
{
#define MORVANE_INDEX(identifier, ...) identifier##Index,
#define MORVANE_FLOAT MORVANE_INDEX
#define MORVANE_INT MORVANE_INDEX
#define MORVANE_CHOICE MORVANE_INDEX
#define MORVANE_BOOL MORVANE_INDEX
    MORVANE_PARAMETER_TABLE
#undef MORVANE_FLOAT
#undef MORVANE_INT
#undef MORVANE_CHOICE
#undef MORVANE_BOOL
#undef MORVANE_INDEX
        numParameters
};

/** The identifiers in host order. */
const std::array<const juce::String*, numParameters>& all();
} // namespace ParameterIds

/** The plug-in's audio processor: owns the parameter state, the 23 modules, the analysers and
    MIDI learn, and conducts preparation and the per-block signal path. */
class QLMorvaneBassBoosterAudioProcessor : public juce::AudioProcessor,
                                           public juce::AudioProcessorValueTreeState::Listener,
                                           public juce::AsyncUpdater
{
public:
    QLMorvaneBassBoosterAudioProcessor();
    ~QLMorvaneBassBoosterAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // The one program carries the name a fresh state has as its "presetName": hosts list
    // programs (VST3) and presets (LV2) by name, and VST3 validation refuses a nameless one.
    const juce::String getProgramName (int index) override { return index == 0 ? "Default" : juce::String(); }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // The host's own bypass: the dry input, held back by the reported latency.
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed; // double precision is never enabled

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void applyAllParameters();

    void prepareDsp();
    void handleAsyncUpdate() override;
    // Serialises the host's prepareToPlay with the re-preparation that runs on the message thread:
    // a plug-in's own message thread can run it while the host prepares on another thread.
    juce::CriticalSection preparationLock;

    void processAudio (juce::AudioBuffer<float>& buffer);
    void processFxChain (juce::AudioBuffer<float>& buffer);
    void applyAnalogStage (juce::AudioBuffer<float>& buffer);

    void getInputSpectrum (float* destination) { inputAnalyser.readSpectrum (destination); }
    void getOutputSpectrum (float* destination) { outputAnalyser.readSpectrum (destination); }

    /** True when the last preparation of the modules succeeded. */
    bool isDspPrepared() const noexcept { return dspPrepared.load(); }

    /** Restarts the analog stage's noise sources from fixed seeds (for reproducible tests). */
    void seedAnalogNoise (juce::int64 seed);

    /** Reads the window's skin, caption layers and arrow unless they are held; the editor calls
        it when it opens. The images come from the Resources folder (or the one setImagesFolder
        named), decoded once for the whole process; a missing file leaves its image invalid. */
    void loadEditorImages();
    /** Page n's image (1 to 7), read when it is first asked for: a window decodes only the pages
        it shows. Invalid when the file is missing. */
    const juce::Image& getPageImage (int pageNumber);
    /** Lets go of every image when the window closes; the image cache keeps them a few seconds
        longer, and as long as another instance holds them, so a window opened again soon reads
        nothing. */
    void releaseEditorImages();
    /** Where the window's images are read from when a window needs them, in place of the
        Resources folder: tests and benchmarks name the built artwork. Images held are let go. */
    void setImagesFolder (const juce::File& folder);

    /** The oversampling factor the last preparation chose (1, 2, 4 or 8): the one asked for,
        halved while the oversampled rate would exceed 384 kHz. Any thread may read it. */
    int getOversamplingFactor() const noexcept { return effectiveOversamplingFactor.load (std::memory_order_relaxed); }

private:
    // Declared first so it is destroyed last: the destructor takes the message manager's lock
    // into it, so the parameter state's timer and other message-thread callbacks cannot run
    // while the members are torn down on a host thread (an LV2 host frees instances there).
    struct DestructionLock
    {
        std::unique_ptr<juce::MessageManagerLock> lock;
    } destructionLock;

public:
    /** The parameter state's tree type. */
    static constexpr const char* stateTreeType = "PARAMETERS";

    /** Serialises every write of the parameter state's tree made outside JUCE's parameter
        machinery (the MIDI mappings, the current preset's name and index) with the host's state
        calls, which may come on the host's own thread. Taken on the message thread and the
        host's state thread, never on the audio thread. */
    juce::CriticalSection stateTreeLock;

    juce::AudioProcessorValueTreeState parameters;
    MidiLearnManager midiLearnManager;

    juce::Image skinImage;
    juce::Image textBaseImage;
    juce::Image textMain2FxImage;
    juce::Image globalControlsTextImage;
    juce::Image arrowRightImage;
    std::array<juce::Image, 7> pageImages;

    double preparedSampleRate = 0.0;
    int preparedBlockSize = 0;

    juce::AudioBuffer<float> dryBuffer;
    juce::AudioBuffer<float> mainPathBuffer;
    juce::AudioBuffer<float> bassStackPathBuffer;
    juce::AudioBuffer<float> subEnginePathBuffer;
    juce::AudioBuffer<float> analysisBuffer;

    std::unique_ptr<juce::dsp::Oversampling<float>> oversampling;
    int preparedOversamplingOrder = -1;
    // The factor the modules run at, published for the editor's views, which read it on the
    // message thread while a host may prepare on its own.
    std::atomic<int> effectiveOversamplingFactor{1};

    std::atomic<float> inputGainDb{0.0f};
    std::atomic<float> outputGainDb{0.0f};
    std::atomic<float> mix{1.0f};
    std::atomic<int> oversamplingOrder{0};
    std::atomic<float> phaseDegrees{0.0f};
    std::atomic<bool> analogOn{false};
    std::atomic<bool> bypassOn{false};

    juce::SmoothedValue<float> inputGainSmoother{0.0f};
    juce::SmoothedValue<float> outputGainSmoother{0.0f};
    juce::SmoothedValue<float> mixSmoother{0.0f};

    // Whole-sample delays: the latency never has a fraction, so nothing needs interpolating.
    BlockDelay dryDelay;

    int totalLatencySamples = 0;
    int bypassFadeLength = 0;
    int bypassFadePosition = 0;
    juce::AudioBuffer<float> bypassStateDelay;
    int bypassStateWriteIndex = 0;

    BassStackModule bassStack;
    SubEngineModule subEngine;
    WobblerModule wobbler;
    RumblerModule rumbler;
    ShakerModule shaker;
    EnhanceModule enhance;
    PhasedModule phased;
    WarmthModule warmth;
    BalanceModule balance;
    ToneModule tone;
    ExciteModule excite;
    BitcrushModule bitcrush;
    DegradeModule degrade;
    TapeModule tape;
    OddSatModule oddSat;
    EvenSatModule evenSat;
    WidthModule width;
    LoPassModule loPass;
    LoShelfModule loShelf;
    LoBandModule loBand;
    FetCompModule fetComp;
    OptoCompModule optoComp;
    LimitModule limit;

    BlockDelay mainPathDelay;
    BlockDelay subEnginePathDelay;

    std::array<std::atomic<float>, 2> inputRms{};
    std::array<std::atomic<float>, 2> outputRms{};

    PinkNoiseGenerator pinkNoiseLeft;
    PinkNoiseGenerator pinkNoiseRight;
    juce::Random noiseRandom;
    float humPhase = 0.0f;
    float humPhaseIncrement = 0.0f;
    AnalogStageFilter analogFilter;

    std::array<float, 2> dcPrevInput{};
    std::array<float, 2> dcPrevOutput{};
    float dcCoefficient = 0.9993f;

    SpectrumAnalyser inputAnalyser;
    SpectrumAnalyser outputAnalyser;

protected:
    /** Prepares and resets the 23 modules at the oversampled spec; may throw when a module cannot
        be built. */
    virtual void prepareModules (const juce::dsp::ProcessSpec& oversampledSpec);

private:
    /** Makes a state block's parameter elements exactly what the parameter state will hold:
        one id and one true value each, and an element with its default for every parameter the
        block does not name. */
    void normaliseStateXml (juce::XmlElement& xml) const;

    /** Stores one parameter's value into its processor field or module setter. */
    void applyParameter (int index, float value);

    /** Calls fn on every module in preparation order (Bass Stack, Sub Engine, then the chain). */
    template <typename Fn>
    void forEachModule (Fn&& fn);

    /** Calls fn on the 21 chain modules in chain order. */
    template <typename Fn>
    void forEachChainModule (Fn&& fn);

    /** The main, Bass Stack and Sub Engine paths of one block, summed back into channels. */
    void runPaths (float* const* channels, int numChannels, int numSamples, bool bassActive, bool subActive,
                   bool bassSolo, bool subSolo);
    void applyBypassCrossfade (juce::AudioBuffer<float>& buffer, int numSamples);
    void blockDc (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples);
    /** Zeroes non-finite samples; true when there were any. */
    static bool replaceNonFinite (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    void pushAnalysis (const juce::AudioBuffer<float>& buffer, int numSamples, SpectrumAnalyser& analyser,
                       std::array<std::atomic<float>, 2>& levels);

    std::array<std::atomic<float>*, ParameterIds::numParameters> rawValues{};

    // False after a preparation that failed: blocks then pass through untouched until a retry
    // succeeds.
    std::atomic<bool> dspPrepared{false};
    int samplesSinceRetry = 0;

    // Where the window's images are read from; empty for the Resources folder.
    juce::File imagesFolder;
    juce::File windowImagesFolder() const;
    // Which page images were asked for, so that a missing file is looked for once.
    std::array<bool, 7> pageImageRead{};

    // Each parameter's default, which replaces a non-finite value from outside.
    std::array<float, ParameterIds::numParameters> defaultValues{};

    // Crossfade gains for the position they were computed at (-1: none yet).
    int fadeGainsPosition = -1;
    float fadeSin = 1.0f, fadeCos = 0.0f;

    // How many samples (up to the state ring's length) the bypass switch has held this value.
    bool bypassSteadyState = true;
    int bypassSteadyFor = 0;

    // Holds the input back by the latency while the host's own bypass is engaged, so bypassing
    // keeps the timing the host compensates for.
    BlockDelay hostBypassDelay;

    // In the LV2 only: tells the host of a change of state as each gesture in the window ends.
    std::unique_ptr<juce::AudioProcessorParameter::Listener> gestureEndAnnouncer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLMorvaneBassBoosterAudioProcessor)
};

template <typename Fn>
void QLMorvaneBassBoosterAudioProcessor::forEachChainModule (Fn&& fn)
{
    fn (wobbler);
    fn (rumbler);
    fn (shaker);
    fn (enhance);
    fn (phased);
    fn (warmth);
    fn (balance);
    fn (tone);
    fn (excite);
    fn (bitcrush);
    fn (degrade);
    fn (tape);
    fn (oddSat);
    fn (evenSat);
    fn (width);
    fn (loPass);
    fn (loShelf);
    fn (loBand);
    fn (fetComp);
    fn (optoComp);
    fn (limit);
}

template <typename Fn>
void QLMorvaneBassBoosterAudioProcessor::forEachModule (Fn&& fn)
{
    fn (bassStack);
    fn (subEngine);
    forEachChainModule (fn);
}
