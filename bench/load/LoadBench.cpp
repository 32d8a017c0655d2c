// What an instance of the built VST3 costs the host process it is loaded into, in memory and in
// load time, beside the same bundle with the PNG files taken out of its Resources folder (what the
// audio side alone costs).
//
// Each figure comes from a child process of its own, so that every peak is one process's own: the
// child loads the bundle through JUCE's VST3 hosting as a small host would (listing it, then
// creating the instance), prepares it at 48 kHz in blocks of 512, plays one second of a sine and
// reports the largest resident set of its life (VmHWM) and the time from its start to the end of
// its first processed block. With a window, the editor is opened at 960 x 600 and painted right
// after the first block and stays open for the rest of the second. Two instances with a window
// each show what a second window adds when the images are shared.
//
// Usage: MorvaneLoadBench [bundle [runs]] (the built bundle and 5 runs by default); the windows
// need an X display: bash tests/host/with_xvfb.sh MorvaneLoadBench. Prints a table and exits 0,
// or 1 when a child failed to load the bundle.

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int childTimeoutMs = 120000;

juce::int64 monotonicNanoseconds()
{
    timespec now{};
    clock_gettime (CLOCK_MONOTONIC, &now);
    return (juce::int64) now.tv_sec * 1000000000 + now.tv_nsec;
}

/** The process's largest resident set so far, in kB (VmHWM of /proc/self/status). */
juce::int64 peakResidentKb()
{
    const auto status = juce::File ("/proc/self/status").loadFileAsString();
    for (const auto& line : juce::StringArray::fromLines (status))
        if (line.startsWith ("VmHWM:"))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
    return -1;
}

void dispatchFor (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

/** The child: loads the bundle, plays a second with the windows asked for and prints its figures
    on one line. The parent's clock reading comes in as the child's start, since CLOCK_MONOTONIC
    is the same in every process. */
int measure (const juce::String& bundle, int instances, bool windows, juce::int64 startNs)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle);
    if (types.isEmpty())
    {
        std::fprintf (stderr, "no plug-in in %s\n", bundle.toRawUTF8());
        return 1;
    }

    std::vector<std::unique_ptr<juce::AudioPluginInstance>> plugins;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::int64 position = 0;
    const auto playBlock = [&]
    {
        for (int i = 0; i < blockSize; ++i, ++position)
        {
            const auto x =
                0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 55.0 * (double) position / sampleRate);
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }
        for (auto& plugin : plugins)
            plugin->processBlock (buffer, midi);
    };

    for (int n = 0; n < instances; ++n)
    {
        juce::String error;
        auto plugin = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
        if (plugin == nullptr)
        {
            std::fprintf (stderr, "cannot create the instance: %s\n", error.toRawUTF8());
            return 1;
        }
        plugin->setPlayConfigDetails (2, 2, sampleRate, blockSize);
        plugin->prepareToPlay (sampleRate, blockSize);
        plugins.push_back (std::move (plugin));
    }

    playBlock();
    const auto firstBlockNs = monotonicNanoseconds() - startNs;

    std::vector<std::unique_ptr<juce::AudioProcessorEditor>> editors;
    if (windows)
        for (auto& plugin : plugins)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
            if (editor == nullptr)
            {
                std::fprintf (stderr, "no editor\n");
                return 1;
            }
            editor->setTopLeftPosition (0, 0);
            editor->setVisible (true);
            editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            editor->setSize (960, 600);
            dispatchFor (20);
            if (auto* peer = editor->getPeer())
                peer->performAnyPendingRepaintsNow();
            editors.push_back (std::move (editor));
        }

    // The rest of the second, with the message thread running between blocks as in a host.
    const int blocks = juce::roundToInt (sampleRate / blockSize);
    for (int b = 1; b < blocks; ++b)
    {
        playBlock();
        dispatchFor (windows ? 5 : 1);
    }

    std::printf ("peak_kb=%lld first_block_ns=%lld\n", (long long) peakResidentKb(), (long long) firstBlockNs);
    std::fflush (stdout);

    editors.clear();
    dispatchFor (20);
    plugins.clear();
    return 0;
}

struct Figures
{
    double peakMb = 0.0, firstBlockSeconds = 0.0;
    bool ok = false;
};

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

/** Runs the child a few times and keeps the medians. */
Figures measureInChildren (const juce::String& self, const juce::String& bundle, int instances, bool windows, int runs)
{
    std::vector<double> peaks, times;
    for (int run = 0; run < runs; ++run)
    {
        juce::ChildProcess child;
        const juce::StringArray arguments{self,
                                          "--measure",
                                          bundle,
                                          juce::String (instances),
                                          windows ? "window" : "none",
                                          juce::String (monotonicNanoseconds())};
        if (! child.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return {};

        const auto output = child.readAllProcessOutput();
        if (! child.waitForProcessToFinish (childTimeoutMs) || child.getExitCode() != 0)
        {
            std::fprintf (stderr, "child failed: %s\n", output.toRawUTF8());
            return {};
        }

        const auto line = output.fromFirstOccurrenceOf ("peak_kb=", true, false);
        peaks.push_back (line.fromFirstOccurrenceOf ("peak_kb=", false, false).getLargeIntValue() / 1024.0);
        times.push_back ((double) line.fromFirstOccurrenceOf ("first_block_ns=", false, false).getLargeIntValue() /
                         1.0e9);
    }
    return {median (peaks), median (times), true};
}

/** A copy of the bundle with the PNG files taken out of its Resources folder, removed with it. */
struct ImagelessCopy
{
    explicit ImagelessCopy (const juce::File& bundle)
    {
        folder.createDirectory();
        copy = folder.getChildFile (bundle.getFileName());
        copied = bundle.copyDirectoryTo (copy);
        for (const auto& png : copy.findChildFiles (juce::File::findFiles, true, "*.png"))
            png.deleteFile();
    }

    ~ImagelessCopy() { folder.deleteRecursively(); }

    juce::File folder =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("MorvaneLoadBench", {});
    juce::File copy;
    bool copied = false;
};

int runTable (const juce::File& bundle, int runs)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    if (! bundle.isDirectory())
    {
        std::fprintf (stderr, "no bundle at %s\n", bundle.getFullPathName().toRawUTF8());
        return 1;
    }
    ImagelessCopy imageless (bundle);
    if (! imageless.copied)
    {
        std::fprintf (stderr, "cannot copy the bundle into %s\n", imageless.folder.getFullPathName().toRawUTF8());
        return 1;
    }

    const bool display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
    std::printf ("One host process per figure, medians of %d runs: %s\n", runs, bundle.getFullPathName().toRawUTF8());
    std::printf ("%-44s %12s %16s %8s   %s\n", "", "with images", "without images", "ratio", "goal");

    bool ok = true;
    const auto row = [&] (const char* what, int instances, bool windows, const char* goal,
                          std::function<bool (const Figures&, const Figures&)> holds)
    {
        const auto with = measureInChildren (self, bundle.getFullPathName(), instances, windows, runs);
        const auto without = measureInChildren (self, imageless.copy.getFullPathName(), instances, windows, runs);
        ok = ok && with.ok && without.ok;
        if (! with.ok || ! without.ok)
        {
            std::printf ("%-44s %12s\n", what, "failed");
            return std::make_pair (with, without);
        }
        std::printf ("%-44s %9.1f MB %13.1f MB %8.2f   %s%s\n", what, with.peakMb, without.peakMb,
                     with.peakMb / without.peakMb, goal, holds (with, without) ? "" : " (missed)");
        return std::make_pair (with, without);
    };

    const auto alone = row ("instance, no window", 1, false, "<= 1.25 x without",
                            [] (const auto& w, const auto& wo) { return w.peakMb <= 1.25 * wo.peakMb; });
    if (alone.first.ok && alone.second.ok)
        std::printf ("%-44s %10.3f s %14.3f s %+8.3f s %s%s\n", "instantiation (process start to first block)",
                     alone.first.firstBlockSeconds, alone.second.firstBlockSeconds,
                     alone.first.firstBlockSeconds - alone.second.firstBlockSeconds, "<= +0.1 s",
                     alone.first.firstBlockSeconds - alone.second.firstBlockSeconds <= 0.1 ? "" : " (missed)");

    if (display)
    {
        row ("window open at 960 x 600", 1, true, "< 100 MB",
             [] (const auto& w, const auto&) { return w.peakMb < 100.0; });
        row ("two instances, a window each", 2, true, "", [] (const auto&, const auto&) { return true; });
    }
    else
    {
        std::printf ("%-44s %12s\n", "window open at 960 x 600", "no display: run under tests/host/with_xvfb.sh");
    }
    return ok ? 0 : 1;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args (argv + 1, argc - 1);
    if (args.size() == 5 && args[0] == "--measure")
        return measure (args[1], args[2].getIntValue(), args[3] == "window", args[4].getLargeIntValue());

    const juce::File bundle (args.size() > 0 ? juce::File::getCurrentWorkingDirectory().getChildFile (args[0])
                                             : juce::File (MORVANE_VST3_BUNDLE));
    const int runs = args.size() > 1 ? juce::jmax (1, args[1].getIntValue()) : 5;
    juce::ScopedJuceInitialiser_GUI gui;
    return runTable (bundle, runs);
}
