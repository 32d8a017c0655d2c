// Mends the scale points in the dsp.ttl that JUCE's LV2 helper has just written into the bundle.
// JUCE 7.0.5 writes a stepped parameter's lv2:minimum and lv2:maximum in the parameter's own units
// but its scale points as normalised values (0, 0.333, 0.667, 1 for "Off", "2x", "4x", "8x"), while
// the plug-in reads a host's value in its own units: a host offering those points chose the wrong
// step for every parameter with more than two. This tool makes the plug-in as JUCE's LV2 wrapper
// does and writes, for every parameter JUCE gives scale points, one point per step: the step's
// value in the parameter's own units (the first at the minimum, the last at the maximum) labelled
// with the parameter's text for it. The rest of the file stays as JUCE wrote it, and running the
// tool again changes nothing.
// Usage: MorvaneLv2ScalePoints <bundle>/dsp.ttl

#include <juce_audio_processors/juce_audio_processors.h>

#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>

#include <iostream>

namespace
{
// The parameters JUCE's generator lists with scale points: discrete, with 2 to 999 steps.
bool hasScalePoints (const juce::AudioProcessorParameter& parameter)
{
    const auto steps = parameter.getNumSteps();
    return parameter.isDiscrete() && 2 <= steps && steps < 1000;
}

juce::String quoted (const juce::String& text)
{
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"").replace ("\n", "\\n") + "\"";
}

// The list in JUCE's own layout, so only the values differ from what the helper wrote.
juce::String scalePointList (const juce::RangedAudioParameter& parameter)
{
    juce::String list;
    const auto lastStep = parameter.getNumSteps() - 1;

    for (int step = 0; step <= lastStep; ++step)
    {
        const auto normalised = (float) step / (float) lastStep;
        list << (step != 0 ? ", " : "") << "[\n"
             << "\t\trdfs:label " << quoted (parameter.getText (normalised, 1024)) << " ;\n"
             << "\t\trdf:value " << juce::String (parameter.convertFrom0to1 (normalised)) << " ;\n"
             << "\t]";
    }

    return list;
}

int fail (const juce::String& message)
{
    std::cerr << "MorvaneLv2ScalePoints: " << message << std::endl;
    return 1;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
        return fail ("usage: MorvaneLv2ScalePoints <bundle>/dsp.ttl");

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto original = file.loadFileAsString();
    if (original.isEmpty())
        return fail ("cannot read " + file.getFullPathName());

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto processor = juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_LV2);

    const juce::String listKey = "\tlv2:scalePoint ";
    auto text = original;
    int mended = 0;

    for (auto* parameter : processor->getParameters())
    {
        if (! hasScalePoints (*parameter))
            continue;

        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            return fail ("parameter " + parameter->getName (100) + " has no range to give its steps' values");

        // JUCE's heading for a parameter is "plug:" and its escaped identifier on a line of its
        // own; the description ends at " ." and the list is its last entry.
        const auto id = ranged->getParameterID();
        const auto start = text.indexOf ("\nplug:" + juce::URL::addEscapeChars (id, true) + "\n");
        const auto end = start < 0 ? -1 : text.indexOf (start, " .\n");
        const auto list = start < 0 ? -1 : text.indexOf (start, listKey);
        if (list < 0 || end < list)
            return fail ("no scale points for \"" + id + "\" in " + file.getFullPathName());

        const auto listStart = list + listKey.length();
        text = text.replaceSection (listStart, end - listStart, scalePointList (*ranged));
        ++mended;
    }

    // A list left as the helper wrote it would belong to a parameter this tool did not find.
    int lists = 0;
    for (auto at = text.indexOf (listKey); at >= 0; at = text.indexOf (at + 1, listKey))
        ++lists;
    if (lists != mended)
        return fail (juce::String (lists) + " scale point lists in " + file.getFullPathName() + ", " +
                     juce::String (mended) + " stepped parameters");

    if (text != original && ! file.replaceWithText (text, false, false, "\n"))
        return fail ("cannot write " + file.getFullPathName());

    return 0;
}
