// Loads a built plug-in through JUCE's hosting classes and checks it as a DAW would use it.
// Usage: MorvaneHostCheck --vst3 <bundle>   |   MorvaneHostCheck --lv2 <uri>
// Prints one line per check and "N passed, N failed"; exits non-zero on any failure.

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <iostream>

namespace
{
struct Report
{
    int passed = 0;
    int failed = 0;

    void check (bool ok, const juce::String& what)
    {
        (ok ? passed : failed)++;
        std::cout << (ok ? "PASS " : "FAIL ") << what << std::endl;
    }
};

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                return false;
    return true;
}

std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormat& format, const juce::String& fileOrId,
                                                 double rate, int block, juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, fileOrId);
    if (types.isEmpty())
    {
        error = "no plug-in found in " + fileOrId;
        return {};
    }

    return format.createInstanceFromDescription (*types[0], rate, block, error);
}

void runChecks (juce::AudioPluginFormat& format, const juce::String& fileOrId, Report& report)
{
    juce::String error;
    auto plugin = load (format, fileOrId, 48000.0, 512, error);
    report.check (plugin != nullptr, "load " + fileOrId + (error.isNotEmpty() ? " (" + error + ")" : ""));
    if (plugin == nullptr)
        return;

    report.check (plugin->getName() == "Morvane ZR Vavi Zuvurir Free Demo", "name is " + plugin->getName());

    const auto& params = plugin->getParameters();
    // VST3 also lists its MIDI-controller stand-ins, which are not automatable.
    int own = 0;
    for (auto* p : params)
        if (p != plugin->getBypassParameter() && p->isAutomatable())
            ++own;
    report.check (own == 138, "automatable parameters listed: " + juce::String (own) + " plus host bypass");

    if (params.size() > 0)
        report.check (params[0]->getName (64) == "Page Num", "first parameter is " + params[0]->getName (64));

    plugin->setPlayConfigDetails (2, 2, 48000.0, 512);
    plugin->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    juce::Random random (1);
    bool finite = true;
    for (int block = 0; block < 200; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
        plugin->processBlock (buffer, midi);
        finite = finite && allFinite (buffer);
    }
    report.check (finite, "noise processed with finite output");

    plugin->releaseResources();
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    juce::StringArray args (argv + 1, argc - 1);
    Report report;

    if (args.size() == 2 && args[0] == "--vst3")
    {
        juce::VST3PluginFormat format;
        runChecks (format, args[1], report);
    }
    else if (args.size() == 2 && args[0] == "--lv2")
    {
        juce::LV2PluginFormat format;
        runChecks (format, args[1], report);
    }
    else
    {
        std::cerr << "usage: MorvaneHostCheck --vst3 <bundle> | --lv2 <uri>" << std::endl;
        return 2;
    }

    std::cout << report.passed << " passed, " << report.failed << " failed" << std::endl;
    return report.failed == 0 ? 0 : 1;
}
