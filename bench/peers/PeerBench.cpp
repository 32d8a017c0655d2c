// Side-by-side cost of our modules and the peer LV2 plug-ins they stand next to on a bass bus.
//
// Both sides load through JUCE's LV2 hosting in this one process: our built LV2 bundle with one
// module at mix 100 (so the fresh instance's own work counts on our side), and each peer at its
// defaults. Each pair runs the same few seconds of a synthetic bass line in host blocks of 512 at
// 48 kHz stereo, alternating ours and the peer round after round; the medians give the ratio.
// Then the worst 64-sample block: every module on, oversampling off, each run on a fresh
// instance over the same signal, so block k does the same work in every run; the fastest of the
// runs for each block strips what other processes on the machine added, and the slowest of those
// is the figure.
//
// Usage: MorvanePeerBench [rounds] (default 9). Prints a table and exits 0; a peer that does not
// load is reported and skipped (its Debian package, calf-plugins or rubberband-lv2, is missing).

#include "bench/BenchSignal.h"
#include "tools/hostcheck/TemporaryLv2Home.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int hostBlock = 512;
constexpr int smallBlock = 64;

using Clock = std::chrono::steady_clock;
using Plugin = std::unique_ptr<juce::AudioPluginInstance>;

struct Setting
{
    const char* name;
    const char* text; // the value as the plug-in's own text
};

struct Pair
{
    const char* ours;     // the module's display name
    const char* peer;     // what the table calls the peer
    juce::String peerUri; // its LV2 URI
    std::vector<Setting> peerSettings;
    int peerCount = 1; // the Bass Stack runs two stretchers: two peer instances in series
};

const juce::String calf = "http://calf.sourceforge.net/plugins/";
const juce::String rubberBandStereo = "http://breakfastquay.com/rdf/lv2-rubberband#stereo";

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

class PeerBench
{
public:
    PeerBench (juce::String ourUri, int roundsToRun) :
        ourId (std::move (ourUri)), rounds (roundsToRun), signal (bench_signal::makeBassLine (sampleRate))
    {
    }

    void sideBySide (const std::vector<Pair>& pairs)
    {
        std::printf ("\nSide by side: 48 kHz stereo, blocks of %d, %.1f s of bass line, medians of %d alternating "
                     "rounds, %% of one core\n",
                     hostBlock, signalSeconds(), rounds);
        std::printf ("%-12s %9s   %-38s %9s   %s\n", "ours", "% core", "peer", "% core", "ours / peer");

        for (const auto& pair : pairs)
        {
            auto ours = create (ourId, hostBlock);
            std::vector<Plugin> peers;
            for (int k = 0; k < pair.peerCount; ++k)
                peers.push_back (create (pair.peerUri, hostBlock));
            if (ours == nullptr || std::any_of (peers.begin(), peers.end(), [] (auto& p) { return p == nullptr; }))
            {
                std::printf ("%-12s skipped: %s did not load\n", pair.ours, pair.peerUri.toRawUTF8());
                continue;
            }

            setByName (*ours, juce::String (pair.ours) + " Mix", "100");
            for (auto& peer : peers)
                for (const auto& setting : pair.peerSettings)
                    setByName (*peer, setting.name, setting.text);

            std::vector<double> oursTimes, peerTimes;
            runPass (*ours, hostBlock); // warm caches and let the values arrive
            for (auto& peer : peers)
                runPass (*peer, hostBlock);

            for (int r = 0; r < rounds; ++r)
            {
                // ABBA order, so a slow spell of the machine falls on both sides alike.
                if (r % 2 == 0)
                    oursTimes.push_back (runPass (*ours, hostBlock));
                peerTimes.push_back (runPasses (peers, hostBlock));
                if (r % 2 != 0)
                    oursTimes.push_back (runPass (*ours, hostBlock));
            }

            const double oursPct = 100.0 * median (oursTimes) / signalSeconds();
            const double peerPct = 100.0 * median (peerTimes) / signalSeconds();
            const juce::String peerName =
                pair.peerCount > 1 ? juce::String (pair.peerCount) + " x " + pair.peer : juce::String (pair.peer);
            std::printf ("%-12s %9.3f   %-38s %9.3f   %.2f\n", pair.ours, oursPct, peerName.toRawUTF8(), peerPct,
                         oursPct / peerPct);
        }
    }

    /** The fresh instance alone, every mix at 0. */
    void idleInstance()
    {
        auto ours = create (ourId, hostBlock);
        if (ours == nullptr)
            return;
        runPass (*ours, hostBlock);
        std::vector<double> times;
        for (int r = 0; r < rounds; ++r)
            times.push_back (runPass (*ours, hostBlock));
        std::printf ("\nIdle instance (every mix at 0): %.3f %% of one core\n",
                     100.0 * median (times) / signalSeconds());
    }

    /** The slowest block of 64 samples as % of its budget (64 / 48000 s). */
    void worstBlocks()
    {
        std::printf ("\nWorst block of %d samples, %% of its budget (%.3f ms), oversampling off; the fastest of %d "
                     "fresh runs per block\n",
                     smallBlock, 1000.0 * smallBlock / sampleRate, rounds);
        std::printf ("%-48s %8s %8s %8s\n", "", "worst", "p99.9", "mean");

        worstBlock ("ours, every module on", ourId, [] (juce::AudioPluginInstance& p) { everyModuleOn (p); });
        worstBlock ("ours, Bass Stack alone", ourId,
                    [] (juce::AudioPluginInstance& p) { setByName (p, "Bass Stack Mix", "100"); });
        worstBlock ("ours, every chain module on (no generators)", ourId,
                    [] (juce::AudioPluginInstance& p)
                    {
                        everyModuleOn (p);
                        setByName (p, "Bass Stack Mix", "0");
                        setByName (p, "Sub Engine Mix", "0");
                    });
        worstBlock ("Rubber Band stereo shifter (rubberband-lv2), -12", rubberBandStereo,
                    [] (juce::AudioPluginInstance& p) { setByName (p, "Semitones", "-12"); });
    }

private:
    double signalSeconds() const { return signal.getNumSamples() / sampleRate; }

    Plugin create (const juce::String& uri, int block)
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, uri);
        if (types.isEmpty())
            return nullptr;

        juce::String error;
        auto plugin = format.createInstanceFromDescription (*types[0], sampleRate, block, error);
        if (plugin == nullptr)
            return nullptr;

        plugin->setPlayConfigDetails (2, 2, sampleRate, block);
        plugin->prepareToPlay (sampleRate, block);
        return plugin;
    }

    static juce::AudioProcessorParameter* find (juce::AudioPluginInstance& plugin, const juce::String& name)
    {
        for (auto* p : plugin.getParameters())
            if (p->getName (128) == name)
                return p;
        return nullptr;
    }

    static void setByName (juce::AudioPluginInstance& plugin, const juce::String& name, const juce::String& text)
    {
        if (auto* p = find (plugin, name))
            p->setValue (p->getValueForText (text));
        else
            std::printf ("  (no parameter \"%s\" on %s)\n", name.toRawUTF8(), plugin.getName().toRawUTF8());
    }

    static void everyModuleOn (juce::AudioPluginInstance& plugin)
    {
        for (auto* p : plugin.getParameters())
            if (p->getName (128).endsWith (" Mix"))
                p->setValue (1.0f);
    }

    /** Seconds to run the whole signal through the plug-in in blocks of the given size. */
    double runPass (juce::AudioPluginInstance& plugin, int block)
    {
        std::vector<juce::AudioPluginInstance*> one{&plugin};
        return runChain (one, block);
    }

    double runPasses (std::vector<Plugin>& plugins, int block)
    {
        std::vector<juce::AudioPluginInstance*> chain;
        for (auto& p : plugins)
            chain.push_back (p.get());
        return runChain (chain, block);
    }

    double runChain (const std::vector<juce::AudioPluginInstance*>& chain, int block)
    {
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        bench_signal::BlockSource source (signal);
        const int blocks = signal.getNumSamples() / block;

        const auto start = Clock::now();
        for (int b = 0; b < blocks; ++b)
        {
            source.next (buffer, block);
            for (auto* plugin : chain)
                plugin->processBlock (buffer, midi);
        }
        return std::chrono::duration<double> (Clock::now() - start).count();
    }

    template <typename Configure>
    void worstBlock (const char* label, const juce::String& uri, Configure&& configure)
    {
        const int blocks = signal.getNumSamples() / smallBlock;
        const int skipped = (int) (0.5 * sampleRate) / smallBlock; // start-up, met once per session
        std::vector<double> fastest ((size_t) blocks, 1.0e9);

        for (int r = 0; r < rounds; ++r)
        {
            auto plugin = create (uri, smallBlock);
            if (plugin == nullptr)
            {
                std::printf ("%-48s skipped: did not load\n", label);
                return;
            }
            configure (*plugin);

            // The values reach an LV2 plug-in in its run call; one silent block takes them in
            // and a re-preparation cannot fall inside the measurement.
            juce::AudioBuffer<float> buffer (2, smallBlock);
            juce::MidiBuffer midi;
            buffer.clear();
            plugin->processBlock (buffer, midi);

            bench_signal::BlockSource source (signal);
            for (int b = 0; b < blocks; ++b)
            {
                source.next (buffer, smallBlock);
                const auto start = Clock::now();
                plugin->processBlock (buffer, midi);
                const double seconds = std::chrono::duration<double> (Clock::now() - start).count();
                fastest[(size_t) b] = std::min (fastest[(size_t) b], seconds);
            }
        }

        std::vector<double> kept (fastest.begin() + skipped, fastest.end());
        const double budget = smallBlock / sampleRate;
        double sum = 0.0;
        for (auto t : kept)
            sum += t;
        const double mean = sum / (double) kept.size();
        std::sort (kept.begin(), kept.end());
        std::printf ("%-48s %7.1f%% %7.1f%% %7.1f%%\n", label, 100.0 * kept.back() / budget,
                     100.0 * kept[(kept.size() * 999) / 1000] / budget, 100.0 * mean / budget);
    }

    juce::LV2PluginFormat format;
    juce::String ourId;
    int rounds;
    juce::AudioBuffer<float> signal;
};

} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    const int rounds = argc > 1 ? juce::jlimit (1, 101, std::atoi (argv[1])) : 9;

    TemporaryLv2Home lv2Home{juce::File (MORVANE_LV2_BUNDLE)};
    if (! lv2Home.copied)
    {
        std::fprintf (stderr, "could not copy %s\n", MORVANE_LV2_BUNDLE);
        return 1;
    }

    const std::vector<Pair> pairs{
        {"FET Comp", "Calf Compressor", calf + "Compressor", {}},
        {"Phased", "Calf Phaser", calf + "Phaser", {}},
        {"Limit", "Calf Limiter", calf + "Limiter", {}},
        {"Excite", "Calf Exciter", calf + "Exciter", {}},
        {"Odd Sat", "Calf Saturator", calf + "Saturator", {}},
        {"Tape", "Calf Tape Simulator", calf + "TapeSimulator", {}},
        {"Bitcrush", "Calf Crusher", calf + "Crusher", {}},
        {"Enhance", "Calf Bass Enhancer", calf + "BassEnhancer", {}},
        {"Bass Stack", "Rubber Band stereo shifter -12", rubberBandStereo, {{"Semitones", "-12"}}, 2},
    };

    PeerBench bench (MORVANE_LV2_URI, rounds);
    bench.idleInstance();
    bench.sideBySide (pairs);
    bench.worstBlocks();
    return 0;
}
