// Loads a built plug-in through JUCE's hosting classes and checks it as a DAW would use it.
// Usage: MorvaneHostCheck --vst3 <bundle>   |   MorvaneHostCheck --lv2 <bundle> <uri>
// Either may end in --zenity: then only the preset bar's dialogs are checked, as the desktop's own
// dialog (zenity) shows them; without it the plug-in finds no desktop dialog and opens JUCE's.
// A block longer than the one prepared is left to the processor's own tests: both formats forbid
// the host to exceed the maximum it announced, and JUCE's wrappers size their buffers by it.
// Prints one line per check and "N passed, N failed"; exits non-zero on any failure.

#include "editor/layout/EditorLayout.h"
#include "editor/layout/MidiLearnOverlayLayout.h"
#include "editor/layout/PopupLayout.h"
#include "editor/layout/PresetBarLayout.h"
#include "tools/hostcheck/ScreenPointer.h"
#include "tools/hostcheck/TemporaryLv2Home.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <atomic>
#include <cfloat>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>

namespace
{
constexpr int expectedParameters = 138;
const double sampleRates[] = {44100.0, 48000.0, 96000.0};
const int blockSizes[] = {1, 64, 512, 4096};

/** The programs' names as a VST3 host reads them: from the program lists of the component's
    unit information. JUCE's own host lists programs only when there are several. */
juce::StringArray vst3ProgramNames (juce::AudioPluginInstance& plugin)
{
    struct Visitor final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            Steinberg::FUnknownPtr<Steinberg::Vst::IUnitInfo> units (client.getIComponentPtr());
            if (units == nullptr)
                return;

            for (Steinberg::int32 list = 0; list < units->getProgramListCount(); ++list)
            {
                Steinberg::Vst::ProgramListInfo info{};
                if (units->getProgramListInfo (list, info) != Steinberg::kResultOk)
                    continue;

                for (Steinberg::int32 program = 0; program < info.programCount; ++program)
                {
                    Steinberg::Vst::String128 name{};
                    const bool named = units->getProgramName (info.id, program, name) == Steinberg::kResultOk;
                    names.add (named ? juce::String (juce::CharPointer_UTF16 (
                                           reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name)))
                                     : juce::String());
                }
            }
        }

        juce::StringArray names;
    } visitor;

    plugin.getExtensions (visitor);
    return visitor.names;
}

struct Report
{
    int passed = 0;
    int failed = 0;

    bool check (bool ok, const juce::String& what)
    {
        (ok ? passed : failed)++;
        std::cout << (ok ? "PASS " : "FAIL ") << what << std::endl;
        return ok;
    }
};

/** What a host hears from an instance: change notices, those of them that say the state changed
    (JUCE's VST3 host turns the plug-in's setDirty into one, its LV2 host a state:StateChanged
    event), parameter changes and the ends of change gestures. Counted from any thread: the LV2
    host hears the plug-in's events on the thread that processes. */
struct HostListener final : juce::AudioProcessorListener
{
    explicit HostListener (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostListener() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++parameterChanges; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        ++changes;
        if (details.nonParameterStateChanged)
            ++stateChanges;
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestureEnds; }

    juce::AudioProcessor& processor;
    std::atomic<int> changes{0};
    std::atomic<int> stateChanges{0};
    std::atomic<int> parameterChanges{0};
    std::atomic<int> gestureEnds{0};

    JUCE_DECLARE_NON_COPYABLE (HostListener)
};

/** What went wrong with a stretch of output, or empty when every sample is finite and normal. */
struct OutputScan
{
    int nonFinite = 0;
    int subnormal = 0;

    void scan (const juce::AudioBuffer<float>& buffer, int numSamples = -1)
    {
        const int n = numSamples < 0 ? buffer.getNumSamples() : numSamples;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < n; ++i)
            {
                const float x = buffer.getSample (c, i);
                if (! std::isfinite (x))
                    ++nonFinite;
                else if (x != 0.0f && std::abs (x) < FLT_MIN)
                    ++subnormal;
            }
    }

    bool clean() const { return nonFinite == 0 && subnormal == 0; }

    juce::String describe() const
    {
        return clean() ? juce::String ("clean")
                       : juce::String (nonFinite) + " non-finite, " + juce::String (subnormal) + " subnormal";
    }
};

enum class Signal
{
    silence,
    noise,
    sine
};

const char* nameOf (Signal s)
{
    return s == Signal::silence ? "silence" : s == Signal::noise ? "noise" : "full-scale sine";
}

/** Fills a block of a continuous test signal; position counts samples already produced. */
void fill (juce::AudioBuffer<float>& buffer, int numSamples, Signal signal, double rate, juce::int64& position,
           juce::Random& random)
{
    for (int i = 0; i < numSamples; ++i, ++position)
    {
        const auto phase = juce::MathConstants<double>::twoPi * 60.0 * (double) position / rate;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            float x = 0.0f;
            if (signal == Signal::noise)
                x = random.nextFloat() * 2.0f - 1.0f;
            else if (signal == Signal::sine)
                x = (float) std::sin (phase + c);
            buffer.setSample (c, i, x);
        }
    }
}

/** Which file dialog the plug-in opens: JUCE's own, or the desktop's (zenity), which JUCE opens
    wherever it finds one on the path. */
enum class Dialogs
{
    juceOwn,
    zenity
};

class HostCheck
{
public:
    HostCheck (juce::AudioPluginFormat& f, const juce::String& fileOrId, Report& r, Dialogs d) :
        format (f), report (r), dialogs (d)
    {
        format.findAllTypesForFile (types, fileOrId);
        report.check (! types.isEmpty(), "plug-in found in " + fileOrId);
    }

    void run()
    {
        if (types.isEmpty())
            return;

        if (! checkListing())
            return;

        for (auto rate : sampleRates)
            processingAtRate (rate);

        automationInSubBlocks();
        parameterFuzzAndStateRestore();
        releaseAndReprepare();
        busLayouts();
        for (auto rate : sampleRates)
            for (int oversample : {0, 3})
                latencyMatchesImpulse (rate, oversample);
        parametersFromSecondThread();
        preparationIsNoChangeOfState();
        editorOpenResizeClose();
        modulePopupForEveryModule();
        knobDraggedInTheWindow();
        midiLearnThroughTheWindow();
        presetBarOpeningsGoWithTheWindow ({BarOpening::saveDialog, BarOpening::loadDialog, BarOpening::replaceQuestion,
                                           BarOpening::saveFailure, BarOpening::menu, BarOpening::presetList});
        savingThroughTheDialog();
    }

    /** The preset bar's dialogs alone: what changes with the dialog the plug-in opens. */
    void runDialogs()
    {
        if (types.isEmpty())
            return;

        presetBarOpeningsGoWithTheWindow (
            {BarOpening::saveDialog, BarOpening::loadDialog, BarOpening::replaceQuestion, BarOpening::saveFailure});
        savingThroughTheDialog();
    }

private:
    bool isVst3() const { return format.getName() == "VST3"; }

    std::unique_ptr<juce::AudioPluginInstance> create (double rate, int block)
    {
        juce::String error;
        auto plugin = format.createInstanceFromDescription (*types[0], rate, block, error);
        if (plugin == nullptr)
            report.check (false, "create instance (" + error + ")");
        return plugin;
    }

    /** As a DAW re-configures: release, then set the play details and prepare. JUCE's VST3 host
        skips the set-up when the details already match an active instance. */
    static void prepare (juce::AudioPluginInstance& plugin, double rate, int block, int channels = 2)
    {
        plugin.releaseResources();
        plugin.setPlayConfigDetails (channels, channels, rate, block);
        plugin.prepareToPlay (rate, block);
        dispatchMessages();
    }

    /** Latency reports, parameter echoes and the plug-in's own re-preparation arrive through the
        message thread, as in a DAW. */
    static void dispatchMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

    /** Dispatches until calls posted now have been delivered, a few times over. JUCE's X11
        embedding posts a call holding a raw pointer to the host's window when the plug-in's window
        is reconfigured; a window deleted before that call runs is used after it was freed. */
    static void drainMessages()
    {
        for (int pass = 0; pass < 3; ++pass)
        {
            auto delivered = std::make_shared<bool> (false);
            juce::MessageManager::callAsync ([delivered] { *delivered = true; });
            for (int round = 0; round < 5000 && ! *delivered; ++round)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            dispatchMessages();
        }
    }

    /** Runs silent blocks until the reported latency has not changed for a second (at most 20 s),
        so a re-preparation the plug-in runs on its own thread is over. */
    static int settledLatency (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer,
                               juce::MidiBuffer& midi)
    {
        int latency = -1, steadyFor = 0;
        for (int round = 0; round < 1000 && steadyFor < 50; ++round)
        {
            buffer.clear();
            plugin.processBlock (buffer, midi);
            dispatchMessages();
            const int now = plugin.getLatencySamples();
            steadyFor = now == latency ? steadyFor + 1 : 0;
            latency = now;
        }
        return latency;
    }

    /** The plug-in's own automatable parameters; VST3 adds non-automatable MIDI CC stand-ins that
        MIDI learn needs, and the host bypass is counted apart. */
    static juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& plugin)
    {
        juce::Array<juce::AudioProcessorParameter*> own;
        for (auto* p : plugin.getParameters())
            if (p != plugin.getBypassParameter() && p->isAutomatable())
                own.add (p);
        return own;
    }

    static juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
    {
        for (auto* p : ownParameters (plugin))
            if (p->getName (128) == name)
                return p;
        return nullptr;
    }

    bool setNamed (juce::AudioPluginInstance& plugin, const juce::String& name, float normalised)
    {
        auto* p = parameterNamed (plugin, name);
        if (p == nullptr)
            return report.check (false, "parameter \"" + name + "\" exists");
        p->setValue (normalised);
        return true;
    }

    /** Every FX module, the Bass Stack and the Sub Engine at mix 100 %. */
    static void everyModuleOn (juce::AudioPluginInstance& plugin)
    {
        for (auto* p : ownParameters (plugin))
            if (p->getName (128).endsWith (" Mix"))
                p->setValue (1.0f);
    }

    /** One instance and what a stretch of processing needs: signal position, noise, MIDI and the scan. */
    struct Session
    {
        std::unique_ptr<juce::AudioPluginInstance> plugin;
        double rate;
        juce::Random random;
        juce::MidiBuffer midi;
        OutputScan result;
        juce::int64 position = 0;

        /** Fills the first n samples with the signal, processes them and scans the output. */
        void process (juce::AudioBuffer<float>& buffer, int n, Signal signal)
        {
            juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), 0, n);
            fill (part, n, signal, rate, position, random);
            plugin->processBlock (part, midi);
            result.scan (part);
        }
    };

    /** A prepared stereo instance, every module on when asked; null plug-in when it failed to load. */
    Session start (double rate, int block, bool modulesOn, int seed)
    {
        Session session{create (rate, block), rate, juce::Random (seed), {}, {}};
        if (session.plugin != nullptr)
        {
            if (modulesOn)
                everyModuleOn (*session.plugin);
            prepare (*session.plugin, rate, block);
        }
        return session;
    }

    bool checkListing()
    {
        auto plugin = create (48000.0, 512);
        if (plugin == nullptr)
            return false;

        report.check (plugin->getName() == "Morvane ZR Vavi Zuvurir Free Demo", "name is " + plugin->getName());

        const auto own = ownParameters (*plugin);
        report.check (own.size() == expectedParameters,
                      "automatable parameters listed: " + juce::String (own.size()) + " (138 expected)");
        report.check (plugin->getBypassParameter() != nullptr, "host bypass parameter listed");
        // LV2 parameters form a set; only VST3 keeps the host order.
        if (! own.isEmpty() && isVst3())
            report.check (own[0]->getName (64) == "Page Num", "first parameter is " + own[0]->getName (64));

        // Hosts list the programs (VST3) and presets (LV2) by name: none may be blank.
        juce::StringArray programs;
        if (isVst3())
            programs = vst3ProgramNames (*plugin);
        else
            for (int i = 0; i < plugin->getNumPrograms(); ++i)
                programs.add (plugin->getProgramName (i));
        report.check (! programs.isEmpty(), "programs listed: " + juce::String (programs.size()));
        for (int i = 0; i < programs.size(); ++i)
            report.check (programs[i].isNotEmpty(),
                          "program " + juce::String (i) + " is named \"" + programs[i] + "\"");

        int modules = 0;
        for (auto* p : own)
            modules += p->getName (128).endsWith (" Mix") ? 1 : 0;
        return report.check (modules == 23, "module mix parameters: " + juce::String (modules) + " (23 expected)");
    }

    /** Silence, noise and a full-scale sine at every block size, every module on. */
    void processingAtRate (double rate)
    {
        auto session = start (rate, 512, true, 1);
        if (session.plugin == nullptr)
            return;

        for (int block : blockSizes)
        {
            prepare (*session.plugin, rate, block);
            juce::AudioBuffer<float> buffer (2, block);

            // At least a third of a second, and at least three blocks.
            const int numBlocks = juce::jmax (3, (int) (rate / 3) / block);
            for (auto signal : {Signal::silence, Signal::noise, Signal::sine})
            {
                session.result = {};
                session.position = 0;
                for (int b = 0; b < numBlocks; ++b)
                    session.process (buffer, block, signal);
                report.check (session.result.clean(), juce::String (rate, 0) + " Hz, block " + juce::String (block) +
                                                          ", " + nameOf (signal) + ": " + session.result.describe());
            }
        }
        session.plugin->releaseResources();
    }

    /** A host that splits its block at automation points: 32-sample blocks with values between. */
    void automationInSubBlocks()
    {
        auto session = start (48000.0, 512, true, 5);
        if (session.plugin == nullptr)
            return;
        const auto own = ownParameters (*session.plugin);

        juce::AudioBuffer<float> buffer (2, 512);
        for (int block = 0; block < 100; ++block)
        {
            for (int offset = 0; offset < 512; offset += 32)
            {
                // A sweep on every continuous parameter, each at its own speed.
                for (int k = 0; k < own.size(); ++k)
                    if (own[k]->getNumSteps() > 2 && ! own[k]->getName (128).endsWith (" Mix"))
                        own[k]->setValue (
                            0.5f + 0.5f * std::sin ((float) (block * 16 + offset / 32) * 0.01f * (float) (k % 7 + 1)));

                juce::AudioBuffer<float> sub (buffer.getArrayOfWritePointers(), 2, offset, 32);
                session.process (sub, 32, Signal::sine);
            }
        }
        report.check (session.result.clean(), "automation in 32-sample sub-blocks: " + session.result.describe());
    }

    void parameterFuzzAndStateRestore()
    {
        auto session = start (48000.0, 256, false, 11);
        if (session.plugin == nullptr)
            return;
        auto& plugin = session.plugin;
        auto& random = session.random;
        auto& midi = session.midi;
        const auto own = ownParameters (*plugin);

        juce::AudioBuffer<float> buffer (2, 256);
        for (int round = 0; round < 1000; ++round)
        {
            // A few parameters per round, in random order, at random values; MIDI controllers too.
            for (int k = random.nextInt (4); k >= 0; --k)
                own[random.nextInt (own.size())]->setValue (random.nextFloat());
            midi.clear();
            midi.addEvent (juce::MidiMessage::controllerEvent (1 + random.nextInt (16), random.nextInt (128),
                                                               random.nextInt (128)),
                           random.nextInt (256));

            // Random block lengths within the prepared size, random signals.
            session.process (buffer, 1 + random.nextInt (256), (Signal) random.nextInt (3));
        }
        report.check (session.result.clean(), "1000 rounds of parameter fuzzing: " + session.result.describe());

        juce::MemoryBlock saved;
        plugin->getStateInformation (saved);

        auto fresh = create (48000.0, 256);
        if (fresh == nullptr)
            return;
        // The host keeps the values it sent while the plug-in snaps them to their steps, so the
        // original takes its own block back too: both then show the plug-in's values.
        for (auto* instance : {fresh.get(), plugin.get()})
        {
            instance->setStateInformation (saved.getData(), (int) saved.getSize());
            prepare (*instance, 48000.0, 256);
            juce::AudioBuffer<float> silence (2, 256);
            silence.clear();
            instance->processBlock (silence, midi);
            dispatchMessages();
        }

        juce::MemoryBlock restored;
        fresh->getStateInformation (restored);
        report.check (saved.getSize() > 0 && saved == restored,
                      "state restored into a fresh instance gives an identical block (" +
                          juce::String ((int) saved.getSize()) + " bytes)");

        int differing = 0, changedFromDefault = 0;
        const auto freshParameters = ownParameters (*fresh);
        for (int k = 0; k < own.size() && k < freshParameters.size(); ++k)
        {
            // A switch the restore left unchanged keeps the host's unsnapped value; its text is the same.
            const bool same = std::abs (own[k]->getValue() - freshParameters[k]->getValue()) <= 1.0e-6f ||
                              own[k]->getCurrentValueAsText() == freshParameters[k]->getCurrentValueAsText();
            differing += same ? 0 : 1;
            changedFromDefault +=
                std::abs (freshParameters[k]->getValue() - freshParameters[k]->getDefaultValue()) > 1.0e-3f ? 1 : 0;
        }
        report.check (changedFromDefault > own.size() / 2,
                      "restored values away from the defaults: " + juce::String (changedFromDefault));
        // JUCE's LV2 host learns values only from the plug-in's change messages and misses some of
        // them after a restore (seen for choices), so for LV2 the identical block above is the check.
        if (isVst3())
            report.check (differing == 0, "restored parameter values: " + juce::String (differing) + " differ");
    }

    void releaseAndReprepare()
    {
        auto session = start (44100.0, 512, true, 13);
        if (session.plugin == nullptr)
            return;

        const std::pair<double, int> settings[] = {{44100.0, 512}, {96000.0, 128}, {48000.0, 2048}, {44100.0, 512}};
        for (auto [rate, block] : settings)
        {
            prepare (*session.plugin, rate, block);
            session.rate = rate;
            juce::AudioBuffer<float> buffer (2, block);
            for (int b = 0; b < 20; ++b)
                session.process (buffer, block, Signal::noise);
            session.plugin->releaseResources();
        }
        report.check (session.result.clean(),
                      "release and re-prepare at other rates and sizes: " + session.result.describe());
    }

    void busLayouts()
    {
        auto plugin = create (48000.0, 512);
        if (plugin == nullptr)
            return;

        auto layoutOf = [] (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (in);
            layout.outputBuses.add (out);
            return layout;
        };
        const auto mono = juce::AudioChannelSet::mono();
        const auto stereo = juce::AudioChannelSet::stereo();
        report.check (plugin->checkBusesLayoutSupported (layoutOf (stereo, stereo)), "stereo in, stereo out supported");
        // An LV2 bundle's ports are fixed when it is built: stereo only.
        const bool monoOffered = isVst3();
        if (monoOffered)
            report.check (plugin->checkBusesLayoutSupported (layoutOf (mono, mono)), "mono in, mono out supported");

        for (const auto& set : {mono, stereo})
        {
            if (set == mono && ! monoOffered)
                continue;

            const bool applied = plugin->setBusesLayout (layoutOf (set, set));
            const int channels = set.size();
            if (! report.check (applied && plugin->getTotalNumInputChannels() == channels,
                                juce::String (channels) + "-channel layout applied"))
                continue;

            everyModuleOn (*plugin);
            plugin->prepareToPlay (48000.0, 512);
            juce::AudioBuffer<float> buffer (channels, 512);
            juce::MidiBuffer midi;
            juce::Random random (17);
            OutputScan result;
            juce::int64 position = 0;
            double energy = 0.0;
            for (int b = 0; b < 50; ++b)
            {
                fill (buffer, 512, Signal::sine, 48000.0, position, random);
                plugin->processBlock (buffer, midi);
                result.scan (buffer);
                for (int c = 0; c < channels; ++c)
                    energy += buffer.getRMSLevel (c, 0, 512);
            }
            report.check (result.clean() && energy > 0.0, juce::String (channels) +
                                                              "-channel processing: " + result.describe() +
                                                              (energy > 0.0 ? "" : ", silent output"));
            plugin->releaseResources();
        }
    }

    /** With no module on the output is the delayed input; its impulse must arrive at the reported
        latency, with and without oversampling, and exactly at it through the bypass. */
    void latencyMatchesImpulse (double rate, int oversample)
    {
        for (bool bypassed : {false, true})
        {
            auto plugin = create (rate, 512);
            if (plugin == nullptr)
                return;
            if (! setNamed (*plugin, "Oversample", (float) oversample / 3.0f))
                return;
            prepare (*plugin, rate, 512);
            if (bypassed && ! setNamed (*plugin, "Bypass", 1.0f))
                return;

            // An LV2 plug-in sees parameter values only in its run call, and then re-prepares on
            // its own message thread, which a slow (sanitized) build may take a second or more
            // for; the latency port is read after each run. Wait until it has held still.
            juce::MidiBuffer midi;
            juce::AudioBuffer<float> buffer (2, 512);
            const int latency = settledLatency (*plugin, buffer, midi);

            // Let the bypass crossfade settle before the impulse.
            const int settleBlocks = bypassed ? (latency + (int) rate / 50) / 512 + 2 : 0;
            for (int b = 0; b < settleBlocks; ++b)
            {
                buffer.clear();
                plugin->processBlock (buffer, midi);
            }

            const int total = ((latency + 1024) / 512 + 1) * 512;
            std::vector<float> output;
            for (int start = 0; start < total; start += 512)
            {
                buffer.clear();
                if (start == 0)
                    buffer.setSample (0, 0, 1.0f), buffer.setSample (1, 0, 1.0f);
                plugin->processBlock (buffer, midi);
                output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
            }

            int peak = 0;
            for (int i = 1; i < (int) output.size(); ++i)
                if (std::abs (output[(size_t) i]) > std::abs (output[(size_t) peak]))
                    peak = i;

            const int tolerance = bypassed || oversample == 0 ? 0 : 1;
            report.check (
                latency >= 0 && std::abs (peak - latency) <= tolerance && std::abs (output[(size_t) peak]) > 0.5f,
                juce::String (rate, 0) + " Hz, oversample order " + juce::String (oversample) +
                    (bypassed ? ", bypassed" : "") + ": latency " + juce::String (latency) + ", impulse peak at " +
                    juce::String (peak) + " (" + juce::String (output[(size_t) peak], 3) + ")");
        }
    }

    /** A control surface or automation thread writing values while the audio thread processes. */
    void parametersFromSecondThread()
    {
        auto session = start (48000.0, 128, true, 23);
        if (session.plugin == nullptr)
            return;
        const auto own = ownParameters (*session.plugin);

        std::atomic<bool> running{true};
        std::atomic<int> writes{0};
        std::thread writer (
            [&]
            {
                juce::Random random (19);
                while (running.load())
                {
                    auto* p = own[random.nextInt (own.size())];
                    // Preparation-changing choices are left alone: their re-preparation runs on the
                    // message thread, which is idle during this check.
                    const auto name = p->getName (128);
                    if (name != "Oversample" && ! name.endsWith ("Quality") && name != "Bypass")
                        p->setValue (random.nextFloat());
                    ++writes;
                    std::this_thread::yield();
                }
            });

        juce::AudioBuffer<float> buffer (2, 128);
        for (int b = 0; b < 2000; ++b)
            session.process (buffer, 128, Signal::noise);
        running = false;
        writer.join();
        report.check (session.result.clean() && writes.load() > 0,
                      "parameters set from a second thread while processing (" + juce::String (writes.load()) +
                          " writes): " + session.result.describe());
    }

    /** A preparation tells the host of the latency, and the re-preparation that a change of
        Oversample makes of the latency, the parameters' information and the program: never of a
        change of state, which would mark a project modified that the user did not touch. */
    void preparationIsNoChangeOfState()
    {
        auto plugin = create (48000.0, 512);
        if (plugin == nullptr)
            return;
        HostListener host (*plugin);

        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (2, 512);
        prepare (*plugin, 48000.0, 512);
        const int before = settledLatency (*plugin, buffer, midi);
        if (! setNamed (*plugin, "Oversample", 1.0f))
            return;
        const int after = settledLatency (*plugin, buffer, midi);
        report.check (after != before && host.stateChanges.load() == 0,
                      "a preparation and the re-preparation for Oversample 8x tell the host of no change of state "
                      "(latency " +
                          juce::String (before) + ", then " + juce::String (after) + "; " +
                          juce::String (host.changes.load()) + " notices heard, " +
                          juce::String (host.stateChanges.load()) + " of them changes of state)");
    }

    /** As a musician opens, resizes and closes the plug-in's window while the song plays: twenty
        rounds with audio running on a thread of its own. Needs an X display (tests/host/with_xvfb.sh). */
    void editorOpenResizeClose()
    {
        if (! report.check (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty(),
                            "an X display for the editor"))
            return;

        auto session = start (48000.0, 256, true, 29);
        if (session.plugin == nullptr)
            return;

        BackgroundAudio audio (session);

        const std::pair<int, int> resizes[] = {{1200, 750}, {800, 500}, {1920, 1200}};
        int opened = 0, openedAtFirstSize = 0, resizedAsAsked = 0, closed = 0;
        for (int round = 0; round < 20; ++round)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (session.plugin->createEditorIfNeeded());
            if (editor == nullptr)
                break;
            ++opened;
            editor->setVisible (true);
            editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            dispatchMessages();
            openedAtFirstSize += editor->getWidth() == 960 && editor->getHeight() == 600 ? 1 : 0;

            const auto [w, h] = resizes[round % 3];
            editor->setSize (w, h);
            dispatchMessages();
            resizedAsAsked += editor->getWidth() == w && editor->getHeight() == h ? 1 : 0;

            drainMessages();
            editor.reset();
            dispatchMessages();
            closed += session.plugin->getActiveEditor() == nullptr ? 1 : 0;
        }

        const int blocks = audio.stop();

        report.check (opened == 20 && closed == 20, "editor opened and closed 20 times while audio ran (" +
                                                        juce::String (opened) + " opened, " + juce::String (closed) +
                                                        " closed, " + juce::String (blocks) + " blocks)");
        report.check (openedAtFirstSize == opened, "editor opened at 960 x 600 in " + juce::String (openedAtFirstSize) +
                                                       " of " + juce::String (opened));
        report.check (resizedAsAsked == opened, "editor took the sizes asked for in " + juce::String (resizedAsAsked) +
                                                    " of " + juce::String (opened));
        report.check (session.result.clean() && blocks > 0,
                      "audio while the editor opened and closed: " + session.result.describe());
    }

    /** The one module row a click can check per module: a slider (clicked at a quarter of its
        width) or a checkbox, and the parameter it changes. Dropdowns open a menu window and are
        left to the editor's own tests. */
    struct PopupProbe
    {
        const char* title;
        int page;   // 0: any page (the Bass Stack and the Sub Engine)
        int button; // index of the module button: 0 Bass Stack, 1 Sub Engine, 2 + page slot
        int row;    // -1: no row a click can check
        const char* parameterName;
    };

    /** Runs audio on a thread of its own, as a host plays while the user works in the window. */
    struct BackgroundAudio
    {
        explicit BackgroundAudio (Session& s) :
            session (s),
            thread (
                [this]
                {
                    juce::AudioBuffer<float> buffer (2, 256);
                    while (playing.load())
                    {
                        session.process (buffer, 256, Signal::sine);
                        ++blocks;
                    }
                })
        {
        }

        ~BackgroundAudio() { stop(); }

        int stop()
        {
            playing = false;
            if (thread.joinable())
                thread.join();
            return blocks.load();
        }

        Session& session;
        std::atomic<bool> playing{true};
        std::atomic<int> blocks{0};
        std::thread thread;
    };

    /** Dispatches messages until done() holds, for at most twenty seconds (a sanitizer build on a
        busy machine draws slowly). */
    static bool dispatchUntil (const std::function<bool()>& done)
    {
        const auto end = juce::Time::getMillisecondCounter() + 20000;
        while (! done() && juce::Time::getMillisecondCounter() < end)
            dispatchMessages();
        return done();
    }

    /** Shows an editor window at the screen's top left at 960 x 600, resized once and back
        whatever size it opened at: JUCE's embedding of an LV2 window now and then leaves the
        window it embeds into at 1 x 1 until a resize. */
    static void showAtTopLeft (juce::AudioProcessorEditor& editor)
    {
        editor.setTopLeftPosition (0, 0);
        editor.setVisible (true);
        editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        for (const auto& [w, h] : {std::pair<int, int> (800, 500), std::pair<int, int> (960, 600)})
        {
            dispatchMessages();
            editor.setSize (w, h);
            dispatchUntil ([&, w = w, h = h] { return editor.getWidth() == w && editor.getHeight() == h; });
        }
    }

    /** As a musician opens every module's popup from its button while the song plays: through
        the X server's pointer, as real clicks on the plug-in's window. For each module the popup
        must show (its drawn title band lights up), swallow a click on the bypass button beneath,
        reach the module's own row where a click can, close from its close mark, and leave the
        bypass button working again. */
    void modulePopupForEveryModule()
    {
        ScreenPointer pointer;
        if (! report.check (pointer.isOpen(), "the X server's pointer for the module popup"))
            return;

        auto session = start (48000.0, 256, true, 31);
        if (session.plugin == nullptr)
            return;
        auto& plugin = *session.plugin;
        auto* bypass = parameterNamed (plugin, "Bypass");
        auto* page = parameterNamed (plugin, "Page Num");
        if (! report.check (bypass != nullptr && page != nullptr, "bypass and page parameters exist"))
            return;

        BackgroundAudio audio (session);

        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
        if (! report.check (editor != nullptr, "editor for the module popup"))
            return;
        showAtTopLeft (*editor);

        // Where the plug-in draws and takes clicks at the size the window has.
        const auto origin = editor->getScreenPosition();
        const auto width = editor->getWidth();
        const auto scale = EditorLayout::Scale::forSize (width, editor->getHeight());
        const auto at = [&] (juce::Rectangle<int> r) { return origin + r.getCentre(); };
        const auto bypassButton = EditorLayout::place (EditorLayout::bypassButton, scale) + origin;
        const auto popup = PopupLayout::geometryFor (width);
        // The left end of the drawn title band, clear of the title's text.
        const auto titleBand = juce::Rectangle<int> (popup.title.getX() + 4, popup.title.getY() + 5, 24, 4) + origin;
        const auto popupShown = [&] { return pointer.brightness (titleBand) > 0.6f; };
        const auto popupGone = [&] { return juce::isPositiveAndBelow (pointer.brightness (titleBand), 0.35f); };

        // The white bypass box is drawn once the window shows.
        const bool shown = dispatchUntil ([&] { return pointer.brightness (bypassButton.reduced (8)) > 0.6f; });
        if (! report.check (shown, "editor window drawn before the popup clicks (bypass box brightness " +
                                       juce::String (pointer.brightness (bypassButton.reduced (8)), 2) + " at " +
                                       bypassButton.toString() + ", window " + editor->getBounds().toString() + ")"))
            return;

        const PopupProbe probes[] = {
            {"Bass Stack", 0, 0, -1, ""},
            {"Sub Engine", 0, 1, -1, ""},
            {"Wobbler", 1, 2, 0, "Wobbler Depth"},
            {"Rumbler", 1, 3, 0, "Rumbler Depth"},
            {"Shaker", 1, 4, 0, "Shaker Depth"},
            {"Enhance", 2, 2, 0, "Enhance Drive"},
            {"Phased", 2, 3, 0, "Phased Depth"},
            {"Warmth", 2, 4, -1, ""},
            {"Balance", 3, 2, 0, "Balance Freq"},
            {"Tone", 3, 3, 1, "Tone High Gain"},
            {"Excite", 3, 4, 0, "Excite Area"},
            {"Bitcrush", 4, 2, -1, ""},
            {"Degrade", 4, 3, 0, "Degrade Smooth"},
            {"Tape", 4, 4, -1, ""},
            {"Odd Sat", 5, 2, -1, ""},
            {"Even Sat", 5, 3, -1, ""},
            {"Width", 5, 4, 0, "Width Bass Mono"},
            {"LoPass", 6, 2, 0, "LoPass Res"},
            {"LoShelf", 6, 3, 0, "LoShelf Freq"},
            {"LoBand", 6, 4, 0, "LoBand Freq"},
            {"FET Comp", 7, 2, 1, "FET Comp Attack"},
            {"Opto Comp", 7, 3, -1, ""},
            {"Limit", 7, 4, -1, ""},
        };

        juce::StringArray notOpened, notClosed, leaked, rowsMissed, buttonsDead;
        int rowsReached = 0, rowsProbed = 0;
        for (const auto& probe : probes)
        {
            if (probe.page > 0)
                page->setValueNotifyingHost ((float) (probe.page - 1) / 6.0f);
            dispatchMessages();

            const float bypassBefore = bypass->getValue();
            pointer.click (at (EditorLayout::place (EditorLayout::moduleButtons[(size_t) probe.button], scale)));
            if (! dispatchUntil (popupShown))
            {
                notOpened.add (probe.title);
                continue;
            }

            // The bypass button lies beneath the open popup.
            pointer.click (bypassButton.getCentre());

            if (probe.row >= 0)
            {
                ++rowsProbed;
                auto* parameter = parameterNamed (plugin, probe.parameterName);
                const float before = parameter != nullptr ? parameter->getValue() : 0.0f;
                const auto control = popup.controlColumn (probe.row) + origin;
                pointer.click ({control.getX() + control.getWidth() / 4, control.getCentreY()});
                if (parameter != nullptr &&
                    dispatchUntil ([&] { return std::abs (parameter->getValue() - before) > 1.0e-4f; }))
                    ++rowsReached;
                else
                    rowsMissed.add (probe.title);
            }

            pointer.click (at (popup.closeButton));
            if (! dispatchUntil (popupGone))
            {
                notClosed.add (probe.title);
                break;
            }
            // Every click before the close has been handled by now.
            if (bypass->getValue() != bypassBefore)
                leaked.add (probe.title);

            // The editor's own controls take clicks again: bypass on and back off.
            const float bypassNow = bypass->getValue();
            pointer.click (bypassButton.getCentre());
            const bool toggled = dispatchUntil ([&] { return bypass->getValue() != bypassNow; });
            pointer.click (bypassButton.getCentre());
            const bool restored = dispatchUntil ([&] { return bypass->getValue() == bypassNow; });
            if (! toggled || ! restored)
                buttonsDead.add (probe.title);
        }

        drainMessages();
        editor.reset();
        dispatchMessages();
        const int blocks = audio.stop();

        const auto listed = [] (const juce::StringArray& titles)
        { return titles.isEmpty() ? juce::String() : " (" + titles.joinIntoString (", ") + ")"; };
        report.check (notOpened.isEmpty(), "module popup opened from its button for " +
                                               juce::String (juce::numElementsInArray (probes) - notOpened.size()) +
                                               " of 23 modules" + listed (notOpened));
        report.check (notClosed.isEmpty(), "module popup closed from its close mark" + listed (notClosed));
        report.check (leaked.isEmpty(), "no click reached the bypass button beneath the popup" + listed (leaked));
        report.check (rowsMissed.isEmpty(), "popup rows changed their parameters in " + juce::String (rowsReached) +
                                                " of " + juce::String (rowsProbed) + " modules" + listed (rowsMissed));
        report.check (buttonsDead.isEmpty(), "bypass button worked again after each popup" + listed (buttonsDead));
        report.check (session.result.clean() && blocks > 0, "audio while the module popups opened and closed (" +
                                                                juce::String (blocks) +
                                                                " blocks): " + session.result.describe());
    }

    /** As a musician drags a knob in the plug-in's window while the song plays: the host must
        learn that its project changed. JUCE's LV2 wrapper reports the values only as parameter
        events, which hosts such as Qtractor do not count, so the plug-in tells the LV2 host of a
        change of state once the gesture ends, once however long the drag; the VST3 host hears
        the gesture itself. */
    void knobDraggedInTheWindow()
    {
        ScreenPointer pointer;
        if (! report.check (pointer.isOpen(), "the X server's pointer for dragging a knob"))
            return;

        auto session = start (48000.0, 256, false, 43);
        if (session.plugin == nullptr)
            return;
        auto* bassStackMix = parameterNamed (*session.plugin, "Bass Stack Mix");
        if (! report.check (bassStackMix != nullptr, "parameter \"Bass Stack Mix\" exists"))
            return;

        BackgroundAudio audio (session);
        std::unique_ptr<juce::AudioProcessorEditor> editor (session.plugin->createEditorIfNeeded());
        if (! report.check (editor != nullptr, "editor for dragging a knob"))
            return;
        showAtTopLeft (*editor);

        const auto origin = editor->getScreenPosition();
        const auto scale = EditorLayout::Scale::forSize (editor->getWidth(), editor->getHeight());
        const auto bypassBox = EditorLayout::place (EditorLayout::bypassButton, scale).reduced (8) + origin;
        if (! report.check (dispatchUntil ([&] { return pointer.brightness (bypassBox) > 0.6f; }),
                            "editor window drawn before the knob is dragged"))
            return;
        settle();

        // The Bass Stack's Mix knob, dragged up 60 pixels in 30 steps over about two seconds.
        const auto knob = EditorLayout::place (EditorLayout::getFixedKnobs()[2].knob, scale).getCentre() + origin;
        HostListener host (*session.plugin);
        const float before = bassStackMix->getValue();
        pointer.focusWindowAt (knob);
        pointer.moveTo (knob);
        settle();
        pointer.pressLeft();
        for (int step = 1; step <= 30; ++step)
        {
            pointer.moveTo (knob - juce::Point<int> (0, 2 * step));
            for (int i = 0; i < 3; ++i)
                dispatchMessages();
        }
        pointer.releaseLeft();

        const bool moved = dispatchUntil ([&] { return std::abs (bassStackMix->getValue() - before) > 0.05f; });
        const auto told = [&] { return isVst3() ? host.gestureEnds.load() : host.stateChanges.load(); };
        dispatchUntil ([&] { return told() > 0; });
        settle(); // anything told later would show now
        report.check (moved && told() == 1, "a knob dragged in the window (\"Bass Stack Mix\" from " +
                                                juce::String (before, 2) + " to " +
                                                juce::String (bassStackMix->getValue(), 2) + ") reaches the host as " +
                                                juce::String (isVst3() ? "one gesture" : "one change of state") + ": " +
                                                juce::String (host.parameterChanges.load()) + " parameter changes, " +
                                                juce::String (host.gestureEnds.load()) + " gestures ended, " +
                                                juce::String (host.stateChanges.load()) + " changes of state");

        drainMessages();
        editor.reset();
        dispatchMessages();
        audio.stop();
        report.check (session.result.clean(), "audio while the knob was dragged: " + session.result.describe());
    }

    /** Lets the plug-in's own timers and posted calls run for about a fifth of a second. */
    static void settle()
    {
        for (int i = 0; i < 10; ++i)
            dispatchMessages();
    }

    /** A click with rests between the pointer's arrival, the press and the release, as a hand
        makes it. */
    static void restingClick (ScreenPointer& pointer, juce::Point<int> screenPoint)
    {
        pointer.moveTo (screenPoint);
        settle();
        pointer.pressLeft();
        settle();
        pointer.releaseLeft();
        settle();
    }

    /** One controller message in a block of silence. */
    static void sendController (Session& session, int channel, int controller, int value)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        session.midi.clear();
        session.midi.addEvent (juce::MidiMessage::controllerEvent (channel, controller, value), 0);
        session.process (buffer, 256, Signal::silence);
        session.midi.clear();
    }

    /** Where a control of the preset bar lies in the editor at its size, from the editor's own
        layout tables. */
    static juce::Rectangle<int> presetBarControl (const juce::AudioProcessorEditor& editor,
                                                  PresetBarLayout::Control control)
    {
        const auto scale = EditorLayout::Scale::forSize (editor.getWidth(), editor.getHeight());
        const auto bar = EditorLayout::place (EditorLayout::taskbar, scale);
        return PresetBarLayout::place (control, bar.getWidth(), bar.getHeight()).translated (bar.getX(), bar.getY());
    }

    /** Dispatches messages and processes silent blocks until done() holds, for at most
        milliseconds: JUCE's LV2 host hears of the plug-in's changes only as it processes. */
    static bool processUntil (Session& session, const std::function<bool()>& done, int milliseconds = 20000)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (! done() && juce::Time::getMillisecondCounter() < end)
        {
            session.process (buffer, 256, Signal::silence);
            dispatchMessages();
        }
        return done();
    }

    enum class MenuRow
    {
        loadPreset,
        midiLearn,
        clearMidiMappings
    };

    /** A point inside a row of the menu, which opens under its button. Its rows: a 2-pixel
        border, "Reset", a separator, "Save Preset", "Load Preset", a separator, then "MIDI
        Learn" and "Clear All MIDI Mappings"; items are 25 pixels high and separators a tenth of
        that. */
    static juce::Point<int> menuRow (juce::Rectangle<int> menuButton, MenuRow row)
    {
        const int loadPresetTop = menuButton.getBottom() + 2 + 25 + 2 + 25;
        const int rowTop = row == MenuRow::loadPreset  ? loadPresetTop
                           : row == MenuRow::midiLearn ? loadPresetTop + 25 + 2
                                                       : loadPresetTop + 25 + 2 + 25;
        return {menuButton.getX() + 20, rowTop + 12};
    }

    /** Opens the menu from its button and chooses a row, as a hand does; false when the menu did
        not open or did not close. */
    static bool chooseFromMenu (ScreenPointer& pointer, juce::Rectangle<int> menuButton, MenuRow row)
    {
        const int windowsBefore = pointer.countPopupWindows();
        // A window manager would give the clicked window the focus; without it, JUCE's LV2
        // embedding leaves the plug-in's JUCE believing it is in the background, and a menu
        // closes as soon as it opens.
        pointer.focusWindowAt (menuButton.getCentre());
        restingClick (pointer, menuButton.getCentre());
        if (! dispatchUntil ([&] { return pointer.countPopupWindows() > windowsBefore; }))
            return false;
        settle(); // a menu ignores a release that comes too soon after it opened
        // Without a window manager the menu now and then lets a click pass unseen; a hand would
        // click again, and so does this check, a few times at most.
        for (int attempt = 0; attempt < 5 && pointer.countPopupWindows() > windowsBefore; ++attempt)
            restingClick (pointer, menuRow (menuButton, row));
        return dispatchUntil ([&] { return pointer.countPopupWindows() == windowsBefore; });
    }

    /** As a musician teaches a controller to a knob: the menu's "MIDI Learn", a controller turned,
        a click on the Bass Stack's In knob, "OK"; then the controller moves that knob, and no other
        controller or channel does; then "Clear All MIDI Mappings" in the menu, after which it
        moves nothing. The host, which sees no parameter change in a mapping, is told of a change
        of state once for the mapping and once for the clearing. Real clicks on the plug-in's
        window through the X server's pointer; each step waits until the screen shows that the
        window took the one before. */
    void midiLearnThroughTheWindow()
    {
        ScreenPointer pointer;
        if (! report.check (pointer.isOpen(), "the X server's pointer for MIDI learn"))
            return;

        auto session = start (48000.0, 256, false, 37);
        if (session.plugin == nullptr)
            return;
        auto* bassStackIn = parameterNamed (*session.plugin, "Bass Stack In");
        if (! report.check (bassStackIn != nullptr, "parameter \"Bass Stack In\" exists"))
            return;

        std::unique_ptr<juce::AudioProcessorEditor> editor (session.plugin->createEditorIfNeeded());
        if (! report.check (editor != nullptr, "editor for MIDI learn"))
            return;
        showAtTopLeft (*editor);

        // Where the controls sit at the window's size, from the editor's own layout tables.
        const auto origin = editor->getScreenPosition();
        const int width = editor->getWidth(), height = editor->getHeight();
        const auto scale = EditorLayout::Scale::forSize (width, height);
        const auto menuButton = presetBarControl (*editor, PresetBarLayout::Control::menu) + origin;
        const auto knob = EditorLayout::place (EditorLayout::getFixedKnobs()[0].knob, scale);
        const auto okButton = MidiLearnOverlayLayout::buttonBoundsFor (width, height);
        // The overlay's status text, inside its opaque panel: it changes with the learn state.
        const auto status = MidiLearnOverlayLayout::panelBoundsFor (width, height).reduced (8) + origin;
        const auto statusShows = [&] { return pointer.digestOf (status); };
        const auto untilStatusChangesFrom = [&] (juce::uint64 shown)
        { return dispatchUntil ([&] { return statusShows() != shown; }); };

        const auto bypassBox = EditorLayout::place (EditorLayout::bypassButton, scale).reduced (8) + origin;
        if (! report.check (dispatchUntil ([&] { return pointer.brightness (bypassBox) > 0.6f; }),
                            "editor window drawn before the MIDI-learn clicks"))
            return;
        settle();

        HostListener host (*session.plugin);
        // Told at once through the VST3, with the next processed block through the LV2; anything
        // told twice would arrive within the second after.
        const auto changesOfStateTold = [&] (int expected)
        {
            processUntil (session, [&] { return host.stateChanges.load() >= expected; });
            processUntil (
                session, [] { return false; }, 1000);
            return host.stateChanges.load();
        };

        const auto withoutOverlay = statusShows();
        report.check (chooseFromMenu (pointer, menuButton, MenuRow::midiLearn) &&
                          untilStatusChangesFrom (withoutOverlay),
                      "\"MIDI Learn\" in the menu showed the overlay");

        const auto waitingForMidi = statusShows();
        sendController (session, 5, 74, 100); // captured while learning: moves nothing
        report.check (untilStatusChangesFrom (waitingForMidi), "the overlay took the controller turned");
        const float whileLearning = bassStackIn->getValue();
        const int toldWhileLearning = host.stateChanges.load();

        const auto waitingForControl = statusShows();
        pointer.focusWindowAt (origin + knob.getCentre());
        restingClick (pointer, origin + knob.getCentre());
        report.check (untilStatusChangesFrom (waitingForControl), "a click on the knob mapped the controller");
        const int toldForTheMapping = changesOfStateTold (1);
        const auto mapped = statusShows();
        restingClick (pointer, origin + okButton.getCentre());
        report.check (untilStatusChangesFrom (mapped) &&
                          dispatchUntil ([&] { return statusShows() == withoutOverlay; }),
                      "\"OK\" closed the overlay");
        const int toldAfterOk = changesOfStateTold (1);
        report.check (toldWhileLearning == 0 && toldForTheMapping == 1 && toldAfterOk == 1,
                      "the host is told of a change of state once for the mapping (" +
                          juce::String (toldWhileLearning) + " while learning, " + juce::String (toldForTheMapping) +
                          " for the mapping, " + juce::String (toldAfterOk) + " after \"OK\"; " +
                          juce::String (host.parameterChanges.load()) + " parameter changes heard)");

        const auto movesTo = [&] (int channel, int value, float expected)
        {
            sendController (session, channel, 74, value);
            return processUntil (session, [&] { return std::abs (bassStackIn->getValue() - expected) < 1.0e-3f; });
        };
        const bool top = movesTo (5, 127, 1.0f);
        const bool bottom = movesTo (5, 0, 0.0f);
        report.check (std::abs (whileLearning - 0.5f) < 1.0e-3f && top && bottom,
                      "the learned controller moves \"Bass Stack In\": " + juce::String (whileLearning, 3) +
                          " while learning, then to 1 and 0 (now " + juce::String (bassStackIn->getValue(), 3) + ")");

        // Another controller, and the same one on another channel, stay unmapped.
        sendController (session, 5, 75, 127);
        sendController (session, 6, 74, 127);
        processUntil (
            session, [] { return false; }, 500);
        report.check (std::abs (bassStackIn->getValue()) < 1.0e-3f, "other controllers and channels leave it alone (" +
                                                                        juce::String (bassStackIn->getValue(), 3) +
                                                                        ")");

        const bool cleared = chooseFromMenu (pointer, menuButton, MenuRow::clearMidiMappings);
        const int toldForTheClearing = changesOfStateTold (2);
        sendController (session, 5, 74, 127);
        processUntil (
            session, [] { return false; }, 1000);
        const bool stillMoves = std::abs (bassStackIn->getValue()) > 1.0e-3f;
        report.check (cleared && toldForTheClearing == 2 && ! stillMoves,
                      "\"Clear All MIDI Mappings\" in the menu unmaps the controller and is told once (" +
                          juce::String (toldForTheClearing) + " changes of state in all; \"Bass Stack In\" at " +
                          juce::String (bassStackIn->getValue(), 3) + ")");

        editor.reset();
        drainMessages();
        report.check (session.result.clean(), "audio while learning: " + session.result.describe());
    }

    /** What the preset bar opens over the window. */
    enum class BarOpening
    {
        saveDialog,
        loadDialog,
        replaceQuestion,
        saveFailure,
        menu,
        presetList
    };

    juce::String dialogName() const { return dialogs == Dialogs::zenity ? "zenity's" : "JUCE's"; }

    juce::String describe (BarOpening opening) const
    {
        switch (opening)
        {
            case BarOpening::saveDialog: return "the Save dialog (" + dialogName() + ")";
            case BarOpening::loadDialog: return "the Load dialog (" + dialogName() + ")";
            case BarOpening::replaceQuestion: return "the question before replacing a preset";
            case BarOpening::saveFailure: return "the message that a preset was not saved";
            case BarOpening::menu: return "the menu";
            case BarOpening::presetList: return "the preset list";
        }
        return {};
    }

    static const char* screenshotNameOf (BarOpening opening)
    {
        switch (opening)
        {
            case BarOpening::saveDialog: return "SaveDialog";
            case BarOpening::loadDialog: return "LoadDialog";
            case BarOpening::replaceQuestion: return "ReplaceQuestion";
            case BarOpening::saveFailure: return "SaveFailure";
            case BarOpening::menu: return "Menu";
            case BarOpening::presetList: return "PresetList";
        }
        return "";
    }

    /** With MORVANE_SCREENSHOT_DIR set, the screen's top left as it is now, in that folder as
        <format><name>.png, for a person to look at what the check clicked through. */
    void saveScreen (ScreenPointer& pointer, const juce::String& name) const
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable ("MORVANE_SCREENSHOT_DIR", {});
        if (folder.isEmpty())
            return;
        settle(); // a window just mapped may not have drawn yet
        const auto image = pointer.capture ({0, 0, 1280, 900});
        const auto file = juce::File (folder).getChildFile (
            format.getName() + (dialogs == Dialogs::zenity ? "Zenity" : "") + name + ".png");
        if (image.isValid() && file.getParentDirectory().createDirectory().wasOk() && file.deleteFile())
            if (juce::FileOutputStream out (file); out.openedOk())
                juce::PNGImageFormat().writeImageToStream (image, out);
    }

    /** The plug-in's preset folder, under the temporary home the check runs with, holding a
        preset to replace ("existing") and a folder where a preset would go ("taken"), so that a
        save fails whoever runs the check: the administrator writes into a read-only folder. */
    struct PresetFolder
    {
        PresetFolder()
        {
            ready = folder.createDirectory() && existing.replaceWithText (existingText) && taken.createDirectory();
        }

        juce::File folder =
            juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("QL Morvane Presets");
        juce::File existing = folder.getChildFile ("existing.mozr");
        juce::File taken = folder.getChildFile ("taken.mozr");
        const juce::String existingText{"<?xml version=\"1.0\"?><PARAMS/>"};
        bool ready = false;
    };

    /** An instance with its window open at the screen's top left, and what the preset bar shows
        over it, seen through the X server. */
    struct BarWindow
    {
        BarWindow (HostCheck& c, ScreenPointer& p, const juce::String& what) :
            check (c), pointer (p), session (c.start (48000.0, 256, false, 41))
        {
            if (session.plugin == nullptr)
                return;
            editor.reset (session.plugin->createEditorIfNeeded());
            if (! check.report.check (editor != nullptr, "editor for " + what))
                return;
            showAtTopLeft (*editor);

            const auto scale = EditorLayout::Scale::forSize (editor->getWidth(), editor->getHeight());
            const auto bypassBox =
                EditorLayout::place (EditorLayout::bypassButton, scale).reduced (8) + editor->getScreenPosition();
            drawn = check.report.check (dispatchUntil ([&] { return pointer.brightness (bypassBox) > 0.6f; }),
                                        "editor window drawn before " + what);
            settle();
            windowsBefore = pointer.countPopupWindows();
        }

        juce::Rectangle<int> control (PresetBarLayout::Control c) const
        {
            return presetBarControl (*editor, c) + editor->getScreenPosition();
        }

        void clickOn (PresetBarLayout::Control c)
        {
            // A window manager would give the clicked window the focus; without it, JUCE's LV2
            // embedding leaves the plug-in's JUCE believing it is in the background, and a menu
            // closes as soon as it opens.
            pointer.focusWindowAt (control (c).getCentre());
            restingClick (pointer, control (c).getCentre());
        }

        /** Windows with the title: JUCE's own file dialog is 600 x 500 and zenity's larger, a
            message box smaller. */
        bool shows (const juce::String& title, bool fileDialog)
        {
            for (const auto& window : pointer.findWindows (title))
                if ((window.getWidth() >= 600 && window.getHeight() >= 500) == fileDialog)
                    return true;
            return false;
        }

        bool menuShown() { return pointer.countPopupWindows() > windowsBefore; }

        /** The Save dialog from the save icon, a name typed into its name box over the name it
            proposes (none: the proposed name as it stands) and Return; with a screenshot name,
            the screen as the dialog opened is left in the screenshots folder. */
        bool saveAs (const juce::String& name, const juce::String& screenshot = {})
        {
            clickOn (PresetBarLayout::Control::save);
            if (! dispatchUntil ([&] { return shows ("Save Preset", true); }))
                return false;
            settle(); // a dialog just mapped may not take keys yet
            if (screenshot.isNotEmpty())
                check.saveScreen (pointer, screenshot);
            if (check.dialogs == Dialogs::zenity)
            {
                // With no window manager nothing gives the dialog the keyboard focus. Its name
                // box has it within the dialog, holding the proposed name with the part before
                // the extension selected; a name is typed over all of it, as JUCE's dialog takes
                // it, since a folder with the typed name and the extension would only be opened.
                if (! xdotool ({"search", "--name", "^Save Preset$", "windowfocus", "--sync"}) ||
                    (name.isNotEmpty() && ! xdotool ({"key", "ctrl+a"})))
                    return false;
            }
            else
            {
                // The name box lies along the dialog's foot, above its buttons: 63 pixels above
                // the bottom edge, centred 10 pixels right of the middle. Clicked, it selects its
                // whole text, which typing replaces.
                const auto dialog = pointer.findWindows ("Save Preset").getFirst();
                restingClick (pointer, {dialog.getCentreX() + 10, dialog.getBottom() - 63});
            }
            pointer.typeText (name, true);
            return dispatchUntil ([&] { return ! shows ("Save Preset", true); });
        }

        static bool xdotool (const juce::StringArray& arguments)
        {
            juce::StringArray command ("xdotool");
            command.addArray (arguments);
            juce::ChildProcess process;
            return process.start (command) && process.waitForProcessToFinish (20000) && process.getExitCode() == 0;
        }

        int dialogsShown()
        {
            return pointer.findWindows ("Save Preset").size() + pointer.findWindows ("Load Preset").size();
        }

        HostCheck& check;
        ScreenPointer& pointer;
        Session session;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        bool drawn = false;
        int windowsBefore = 0;
    };

    /** As a host closes the plug-in's window, or the session, while something the preset bar
        opened is still up: the Save dialog opened by a click on the save icon, the Load dialog
        opened from the menu, the question before a preset is replaced, the message that a preset
        was not saved, the menu and the preset list, each seen on the screen first. It must go
        with the window, and deleting the instance afterwards (the plug-in's JUCE then shuts
        down) must leave the process running with nothing of the plug-in's on the screen. */
    void presetBarOpeningsGoWithTheWindow (std::initializer_list<BarOpening> openings)
    {
        ScreenPointer pointer;
        if (! report.check (pointer.isOpen(), "the X server's pointer for the preset bar's dialogs and menus"))
            return;
        const PresetFolder presets;
        if (! report.check (presets.ready,
                            "a preset to replace and a folder in its place in " + presets.folder.getFullPathName()))
            return;

        for (auto opening : openings)
        {
            const auto what = describe (opening);
            BarWindow window (*this, pointer, "opening " + what);
            if (! window.drawn)
                return;

            bool opened = false;
            switch (opening)
            {
                case BarOpening::saveDialog:
                    window.clickOn (PresetBarLayout::Control::save);
                    opened = dispatchUntil ([&] { return window.shows ("Save Preset", true); });
                    break;
                case BarOpening::loadDialog:
                    chooseFromMenu (pointer, window.control (PresetBarLayout::Control::menu), MenuRow::loadPreset);
                    opened = dispatchUntil ([&] { return window.shows ("Load Preset", true); });
                    break;
                case BarOpening::replaceQuestion:
                case BarOpening::saveFailure:
                    // The name of the preset already there, or of the folder, without the extension.
                    opened = window.saveAs (opening == BarOpening::replaceQuestion ? "existing" : "taken") &&
                             dispatchUntil ([&] { return window.shows ("Save Preset", false); });
                    break;
                case BarOpening::menu:
                    window.clickOn (PresetBarLayout::Control::menu);
                    opened = dispatchUntil ([&] { return window.menuShown(); });
                    break;
                case BarOpening::presetList:
                    window.clickOn (PresetBarLayout::Control::presetName);
                    opened = dispatchUntil ([&] { return window.menuShown(); });
                    break;
            }
            saveScreen (pointer, juce::String ("PresetBar") + screenshotNameOf (opening));
            report.check (opened, what + " shown on the screen (" + juce::String (window.dialogsShown()) +
                                      " dialogs, " + juce::String (pointer.countPopupWindows() - window.windowsBefore) +
                                      " menus)");

            drainMessages();
            window.editor.reset();
            drainMessages();
            // A dialog of its own process goes once the X server has seen that process end.
            const auto nothingLeft = [&]
            { return dispatchUntil ([&] { return window.dialogsShown() == 0 && pointer.countPopupWindows() == 0; }); };
            report.check (nothingLeft(), what + " went with the window (" + juce::String (window.dialogsShown()) +
                                             " dialogs, " + juce::String (pointer.countPopupWindows()) +
                                             " windows above the others)");

            // Here the plug-in's JUCE shuts down, and a dialog it still held would be freed with it.
            std::cout << "deleting the instance after closing the window with " << what << " open" << std::endl;
            window.session.plugin.reset();
            drainMessages();
            report.check (nothingLeft(),
                          "nothing of the plug-in's on the screen once the instance is deleted after " + what);
        }

        report.check (presets.existing.loadFileAsString() == presets.existingText,
                      "the preset the question was about is as it was: an unanswered question writes nothing");
    }

    /** Restores the instance's own state with another "presetName", as a host restores a
        project that holds one. The plug-in's block travels inside the host's own state in JUCE's
        base-64 form: the IComponent element of the VST3 host's XML, a literal of the LV2 host's
        Turtle text. False when no such block was found. */
    static bool restoreWithPresetName (juce::AudioPluginInstance& plugin, const juce::String& name)
    {
        // The plug-in's block with the name replaced, and whatever the VST3 wrapper keeps after it.
        const auto renamed = [&name] (const juce::String& text) -> juce::String
        {
            juce::MemoryBlock block;
            if (! block.fromBase64Encoding (text) || block.getSize() < 9)
                return {};
            auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
            if (xml == nullptr || ! xml->hasTagName ("PARAMETERS"))
                return {};
            const auto* bytes = static_cast<const char*> (block.getData());
            const auto used = 9 + (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);
            xml->setAttribute ("presetName", name);
            juce::MemoryBlock patched;
            juce::AudioProcessor::copyXmlToBinary (*xml, patched);
            if (used < block.getSize())
                patched.append (bytes + used, block.getSize() - used);
            return patched.toBase64Encoding();
        };

        juce::MemoryBlock hostState, restored;
        plugin.getStateInformation (hostState);
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        {
            auto* component = xml->getChildByName ("IComponent");
            const auto text = component != nullptr ? renamed (component->getAllSubText().trim()) : juce::String();
            if (text.isEmpty())
                return false;
            component->deleteAllTextElements();
            component->addTextElement (text);
            juce::AudioProcessor::copyXmlToBinary (*xml, restored);
        }
        else
        {
            auto text = hostState.toString();
            bool found = false;
            for (int open = text.indexOfChar ('"'); open >= 0 && ! found;)
            {
                const int close = text.indexOfChar (open + 1, '"');
                if (close < 0)
                    break;
                const auto literal = renamed (text.substring (open + 1, close));
                found = literal.isNotEmpty();
                if (found)
                    text = text.replaceSection (open + 1, close - open - 1, literal);
                open = text.indexOfChar (close + 1, '"');
            }
            if (! found)
                return false;
            restored.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
        }

        plugin.setStateInformation (restored.getData(), (int) restored.getSize());
        return true;
    }

    /** The names of what a folder holds. */
    static juce::StringArray namesIn (const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& entry :
             juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());
        names.sort (false);
        return names;
    }

    /** Preset files anywhere in the home folder except directly inside the preset folder. */
    static juce::StringArray presetsOutside (const juce::File& presetFolder)
    {
        juce::StringArray outside;
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        for (const auto& entry : juce::RangedDirectoryIterator (home, true, "*.mozr", juce::File::findFiles,
                                                                juce::File::FollowSymlinks::no))
            if (entry.getFile().getParentDirectory() != presetFolder)
                outside.add (entry.getFile().getRelativePathFrom (home));
        return outside;
    }

    /** As a musician saves the preset shown after opening a project whose preset name names a
        folder, not a file (".." or "."): the Save dialog proposes the defaults' file directly
        inside the preset folder, and Return saves it there. Then a name typed with a leading
        "~", which both dialogs take for a home folder and, finding none, return out of place:
        it is saved in the preset folder too. Nothing is written anywhere else in the home
        folder, nor in the file system's root or beside the home folder. */
    void savingUnderNamesThatNameNoFileThere (ScreenPointer& pointer, const PresetFolder& presets)
    {
        BarWindow window (*this, pointer, "saving under a restored name");
        if (! window.drawn)
            return;

        const auto proposed = presets.folder.getChildFile ("Default.mozr");
        for (const auto& [name, screenshot] : {std::pair<const char*, const char*> ("..", "FolderAbove"),
                                               std::pair<const char*, const char*> (".", "ThisFolder")})
        {
            proposed.deleteFile();
            const bool restored = restoreWithPresetName (*window.session.plugin, name);
            settle(); // the bar shows the restored preset
            const bool saved = restored && window.saveAs ({}, juce::String ("PresetBarSaveDialogFor") + screenshot);
            settle();
            const auto outside = presetsOutside (presets.folder);
            report.check (
                saved && window.dialogsShown() == 0 && proposed.loadFileAsString().contains ("<PARAMETERS") &&
                    outside.isEmpty(),
                "with a restored preset name \"" + juce::String (name) + "\", Return alone in " +
                    describe (BarOpening::saveDialog) + " saves " + proposed.getFileName() + " in the preset folder" +
                    (restored ? "" : " (the state could not be restored)") +
                    " and nothing elsewhere in the home folder" +
                    (outside.isEmpty() ? juce::String() : " (written: " + outside.joinIntoString (", ") + ")"));
            for (const auto& path : outside)
                juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (path).deleteFile();
        }
        proposed.deleteFile();

        // Typed as a musician might name a preset; JUCE's dialog returns it as "/~bass", zenity
        // beside the home folder.
        const auto typed = presets.folder.getChildFile ("./~bass.mozr"); // not a home folder's name
        juce::Array<juce::File> astray;
        for (const auto& folder :
             {juce::File ("/"), juce::File::getSpecialLocation (juce::File::userHomeDirectory).getParentDirectory()})
            if (const auto place = folder.getChildFile ("./~bass.mozr"); ! place.exists())
                astray.add (place);
        const bool saved = window.saveAs ("~bass");
        settle();
        auto outside = presetsOutside (presets.folder);
        for (const auto& place : astray)
            if (place.existsAsFile())
            {
                outside.add (place.getFullPathName());
                place.deleteFile();
            }
        report.check (saved && window.dialogsShown() == 0 && typed.loadFileAsString().contains ("<PARAMETERS") &&
                          outside.isEmpty(),
                      "the name \"~bass\" typed in " + describe (BarOpening::saveDialog) + " saves " +
                          typed.getFileName() + " in the preset folder and nothing elsewhere" +
                          (outside.isEmpty() ? juce::String() : " (written: " + outside.joinIntoString (", ") + ")") +
                          " (" + juce::String (window.dialogsShown()) + " windows still shown; the folder holds " +
                          namesIn (presets.folder).joinIntoString (", ") + ")");

        window.editor.reset();
        drainMessages();
    }

    /** As a musician saves a preset through the Save dialog: where the preset cannot be written
        (here a folder has its name, which stops the administrator too), a message box says so
        and goes with its button; where it can, no window follows the dialog and the file is
        there. Then, in a window of its own, saves under names that name no file there. */
    void savingThroughTheDialog()
    {
        ScreenPointer pointer;
        if (! report.check (pointer.isOpen(), "the X server's pointer for saving a preset"))
            return;
        const PresetFolder presets;
        if (! report.check (presets.ready, "a folder in a preset's place in " + presets.folder.getFullPathName()))
            return;

        BarWindow window (*this, pointer, "saving a preset");
        if (! window.drawn)
            return;

        // The dialog proposes the preset shown, here the defaults: Return alone saves it.
        const auto proposed = presets.folder.getChildFile ("Default.mozr");
        const bool savedAsProposed = window.saveAs ({});
        settle();
        report.check (
            savedAsProposed && window.dialogsShown() == 0 && proposed.loadFileAsString().contains ("<PARAMETERS"),
            "Return alone in " + describe (BarOpening::saveDialog) + " saves the preset shown as " +
                proposed.getFileName() + " (" + juce::String (window.dialogsShown()) + " windows still shown)");
        saveScreen (pointer, "PresetBarSavedAsProposed");

        const bool dialogClosed = window.saveAs ("taken");
        const bool told = dialogClosed && dispatchUntil ([&] { return window.shows ("Save Preset", false); });
        report.check (told, "saving as \"taken\" in " + dialogName() +
                                " dialog, where a folder of that name is, brings up a message box");
        if (told)
        {
            // Its one button sits in the middle, its foot at 95 % of the box's height; 28 high.
            const auto box = pointer.findWindows ("Save Preset").getFirst();
            restingClick (pointer,
                          {box.getCentreX(), box.getY() + juce::roundToInt (0.95f * (float) box.getHeight()) - 14});
            report.check (dispatchUntil ([&] { return window.dialogsShown() == 0; }),
                          "the message box went with its button");
        }
        report.check (presets.taken.isDirectory(), "the folder in the preset's place is still there");

        const auto fresh = presets.folder.getChildFile ("fresh.mozr");
        const bool saved = window.saveAs ("fresh");
        settle();
        settle();
        report.check (saved && window.dialogsShown() == 0 && fresh.loadFileAsString().contains ("<PARAMETERS"),
                      "saving as \"fresh\" in " + dialogName() + " dialog writes " + fresh.getFileName() +
                          " and brings up no other window (" + juce::String (window.dialogsShown()) + " shown)");

        window.editor.reset();
        drainMessages();

        savingUnderNamesThatNameNoFileThere (pointer, presets);
    }

    juce::AudioPluginFormat& format;
    Report& report;
    const Dialogs dialogs;
    juce::OwnedArray<juce::PluginDescription> types;
};

/** Sets the path the plug-in searches for a desktop dialog for the run: an empty folder of its own
    for JUCE's dialog, the path as it is for zenity, which must then be on it. */
struct DialogPath
{
    DialogPath (Dialogs dialogs, Report& report)
    {
        if (dialogs == Dialogs::juceOwn)
        {
            previous = juce::SystemStats::getEnvironmentVariable ("PATH", {});
            emptyFolder.createDirectory();
            setenv ("PATH", emptyFolder.getFullPathName().toRawUTF8(), 1);
            return;
        }

        juce::ChildProcess which;
        report.check (which.start ("which zenity") && which.waitForProcessToFinish (20000) && which.getExitCode() == 0,
                      "zenity on the path, for the plug-in to open as its file dialog");
    }

    ~DialogPath()
    {
        if (emptyFolder.isDirectory())
        {
            setenv ("PATH", previous.toRawUTF8(), 1);
            emptyFolder.deleteRecursively();
        }
    }

    juce::File emptyFolder{juce::File::createTempFile ("morvane-path")};
    juce::String previous;

    JUCE_DECLARE_NON_COPYABLE (DialogPath)
};

void runChecks (juce::AudioPluginFormat& format, const juce::String& fileOrId, Report& report, Dialogs dialogs)
{
    const DialogPath path (dialogs, report);
    HostCheck check (format, fileOrId, report, dialogs);
    if (dialogs == Dialogs::zenity)
        check.runDialogs();
    else
        check.run();
}

} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    juce::StringArray args (argv + 1, argc - 1);
    Report report;
    const auto dialogs = args[args.size() - 1] == "--zenity" ? Dialogs::zenity : Dialogs::juceOwn;
    if (dialogs == Dialogs::zenity)
        args.remove (args.size() - 1);

    if (args.size() == 2 && args[0] == "--vst3")
    {
        // The plug-in makes its preset folder in the documents folder under HOME: a temporary
        // home keeps the check out of the user's own.
        TemporaryHome home;
        juce::VST3PluginFormat format;
        runChecks (format, args[1], report, dialogs);
    }
    else if (args.size() == 3 && args[0] == "--lv2")
    {
        TemporaryLv2Home lv2Home{juce::File (args[1])};
        report.check (lv2Home.copied, "bundle copied into " + lv2Home.home.getFullPathName() + "/.lv2");
        juce::LV2PluginFormat format;
        runChecks (format, args[2], report, dialogs);
    }
    else
    {
        std::cerr << "usage: MorvaneHostCheck --vst3 <bundle> [--zenity] | --lv2 <bundle> <uri> [--zenity]"
                  << std::endl;
        return 2;
    }

    std::cout << report.passed << " passed, " << report.failed << " failed" << std::endl;
    return report.failed == 0 ? 0 : 1;
}
