// The embedded table, the preset index and the 250 factory presets as the library carries them.
// Never compiled out: a library built without its presets fails here.

#include "TestHelpers.h"

#include "state/EmbeddedResources.h"
#include "state/SafeXml.h"

#include <map>
#include <set>

namespace
{
// The identifiers a preset file may store, 44 in all. Testing membership is enough to prove an
// exact match, because each preset is also required to have 44 distinct keys: 44 different members
// of a set of 44 are the whole set.
const std::set<juce::String> storedIds{"analog",
                                       "bassStackIn",
                                       "bassStackMix",
                                       "bassStackOct",
                                       "bassStackOut",
                                       "bassStackQuality",
                                       "bassStackSolo",
                                       "bypass",
                                       "input",
                                       "mix",
                                       "monoFreq",
                                       "output",
                                       "oversample",
                                       "pageNum",
                                       "phase",
                                       "quality",
                                       "rumblerDepth",
                                       "rumblerIn",
                                       "rumblerMix",
                                       "rumblerMonoSplit",
                                       "rumblerOut",
                                       "rumblerQuality",
                                       "rumblerRate",
                                       "shakerDepth",
                                       "shakerIn",
                                       "shakerMix",
                                       "shakerMonoSplit",
                                       "shakerOut",
                                       "shakerQuality",
                                       "shakerRate",
                                       "subEngineIn",
                                       "subEngineMix",
                                       "subEngineOut",
                                       "subEngineQuality",
                                       "subEngineSolo",
                                       "subEngineSpd",
                                       "subEngineWave",
                                       "wobblerDepth",
                                       "wobblerIn",
                                       "wobblerMix",
                                       "wobblerMonoSplit",
                                       "wobblerOut",
                                       "wobblerQuality",
                                       "wobblerRate"};

// What the index says about one preset, together with what its file holds. The map drops file
// order and merges repeated identifiers, so the separate list keeps the identifier of each child
// element as it was read; comparing both counts with 44 exposes a duplicate.
struct FactoryPreset
{
    juce::String name, filename;
    int size = 0;
    std::map<juce::String, double> values;
    juce::StringArray idsInFileOrder;
};

// Parses the text again on each call. Text that isn't valid JSON gives a void value rather than an
// error, so callers have to check for an array before they rely on it.
juce::var presetIndex() { return juce::JSON::parse (EmbeddedResources::findByFileName ("presets.json").asText()); }

// Walks the index in order and joins each entry to its file. An entry whose file can't be parsed,
// or has another root tag, is still added with an empty map, so positions stay aligned with the
// index and the fault shows up later as a wrong value count.
std::vector<FactoryPreset> factoryPresets()
{
    std::vector<FactoryPreset> result;
    const auto index = presetIndex();
    // The pointer is null when the index isn't an array; the result is then empty, and the check
    // for 250 presets reports it.
    if (auto* entries = index.getArray())
    {
        for (const auto& entry : *entries)
        {
            FactoryPreset preset;
            preset.name = entry["name"].toString();
            preset.filename = entry["filename"].toString();
            const auto data = EmbeddedResources::findByFileName (preset.filename);
            preset.size = data.size;
            if (auto xml = parseUntrustedXml (data.asText()); xml != nullptr && xml->hasTagName ("PARAMS"))
            {
                for (auto* param : xml->getChildIterator())
                {
                    const auto id = param->getStringAttribute ("id");
                    // Added before the tag is checked, so a child that isn't a PARAM lengthens
                    // this list but not the map, and the two counts no longer agree.
                    preset.idsInFileOrder.add (id);
                    if (param->hasTagName ("PARAM"))
                        preset.values[id] = param->getStringAttribute ("value").getDoubleValue();
                }
            }
            result.push_back (std::move (preset));
        }
    }
    return result;
}

// Parses the presets on first use and keeps them for the rest of the run, so the tests share one
// read-only list and references into it stay valid.
const std::vector<FactoryPreset>& allPresets()
{
    static const auto presets = factoryPresets();
    return presets;
}

// Compares whole words, case included, so a search for "Wob" doesn't match a name that has only
// "Wobble". The leading number counts as a word too, but no caller looks for one.
bool nameHas (const FactoryPreset& preset, const char* word)
{
    return juce::StringArray::fromTokens (preset.name, " ", "").contains (word);
}
} // namespace

TEST (EmbeddedResources, TableOrderAndResourceNames)
{
    // One index plus 250 presets. The index sits at entry 0, so preset number n is entry n of the
    // table but element n - 1 of the parsed list.
    ASSERT_EQ (EmbeddedResources::getNumEntries(), 251);
    EXPECT_EQ (EmbeddedResources::getResourceName (0), "presets_json");
    EXPECT_EQ (EmbeddedResources::getOriginalFileName (0), "presets.json");

    const auto& presets = allPresets();
    ASSERT_EQ (presets.size(), 250u);
    for (int n = 1; n <= 250; ++n)
    {
        const auto& file = presets[(size_t) n - 1].filename;
        EXPECT_EQ (EmbeddedResources::getOriginalFileName (n), file);
        // A leading digit gets an underscore, every other character but letters and digits becomes one.
        EXPECT_EQ (EmbeddedResources::getResourceName (n), "_" + file.replace (".", "_")) << n;
    }
    // The last valid entry is 250; asking one past it must give an empty string.
    EXPECT_EQ (EmbeddedResources::getResourceName (251), juce::String());
}

TEST (EmbeddedResources, LookupByResourceNameAndByFileName)
{
    // The size starts at -1 before the lookups so that a result of 0 proves the failed lookup
    // wrote it, rather than leaving the caller's old value in place.
    int size = -1;
    EXPECT_NE (BinaryData::getNamedResource ("presets_json", size), nullptr);
    EXPECT_EQ (size, 28973);

    size = -1;
    EXPECT_EQ (BinaryData::getNamedResource ("presets.json", size), nullptr); // a file name, not a resource name
    EXPECT_EQ (size, 0);
    size = -1;
    EXPECT_EQ (BinaryData::getNamedResource ("", size), nullptr);
    EXPECT_EQ (size, 0);
    size = -1;
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);

    // The two lookups take different spellings of one entry. Comparing the pointers, not just the
    // contents, shows that both reach the same stored bytes.
    int byName = 0, byFile = 0;
    const auto* viaName = BinaryData::getNamedResource ("_001_Intense_Sway_Shake_xml", byName);
    const auto* viaFile = BinaryData::getNamedResourceForFile ("001_Intense_Sway_Shake.xml", byFile);
    ASSERT_NE (viaFile, nullptr);
    EXPECT_EQ (viaFile, viaName);
    EXPECT_EQ (byFile, byName);
    EXPECT_TRUE (juce::String::fromUTF8 (viaFile, byFile).contains ("<PARAM id=\"bassStackMix\" value=\"86.1\"/>"));

    // In turn: a file name in the wrong case, an empty name, a resource name where a file name is
    // expected, and a name that isn't in the table. Each must give null and a size of 0, so
    // matching is exact and the two kinds of name aren't interchangeable.
    for (const char* missing : {"001_intense_sway_shake.xml", "", "presets_json", "nothing.xml"})
    {
        size = -1;
        EXPECT_EQ (BinaryData::getNamedResourceForFile (missing, size), nullptr) << missing;
        EXPECT_EQ (size, 0) << missing;
    }
    size = -1;
    EXPECT_EQ (BinaryData::getNamedResourceForFile (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (EmbeddedResources, PresetIndexBytesAndEntries)
{
    const auto data = EmbeddedResources::findByFileName ("presets.json");
    // The count is in bytes and fatal on mismatch, so a changed index stops here before the text
    // checks below.
    ASSERT_EQ (data.size, 28973);
    const juce::String text = data.asText();

    // CRLF line ends only, two-space indentation, no final line break.
    for (int i = 0; i < text.length(); ++i)
    {
        if (text[i] == '\n')
        {
            ASSERT_TRUE (i > 0 && text[i - 1] == '\r') << "lone LF at " << i;
        }
    }
    EXPECT_TRUE (text.startsWith ("[\r\n  {\r\n    \"index\": 0,\r\n    \"name\": \"001 Intense Sway Shake\",\r\n"));
    EXPECT_TRUE (text.endsWith ("}\r\n]"));

    const auto index = presetIndex();
    ASSERT_TRUE (index.isArray());
    ASSERT_EQ (index.size(), 250);

    std::map<int, int> wordCounts;
    std::set<juce::String> names;
    for (int k = 0; k < 250; ++k)
    {
        // Entries count from 0 while names count from 1: entry 0 is "001 Intense Sway Shake",
        // stored in 001_Intense_Sway_Shake.xml.
        const auto& entry = index[k];
        const auto name = entry["name"].toString();
        EXPECT_EQ ((int) entry["index"], k);
        EXPECT_TRUE (name.startsWith (juce::String (k + 1).paddedLeft ('0', 3) + " ")) << name;
        EXPECT_EQ (entry["filename"].toString(), name.replaceCharacter (' ', '_') + ".xml");
        // One is taken off for the number, so "001 Intense Sway Shake" splits into four tokens and
        // counts as three words. The expected counts 4, 25, 160 and 61 add up to the 250 entries.
        ++wordCounts[juce::StringArray::fromTokens (name, " ", "").size() - 1];
        names.insert (name);
    }
    EXPECT_EQ (names.size(), 250u);
    EXPECT_EQ (wordCounts, (std::map<int, int>{{1, 4}, {2, 25}, {3, 160}, {4, 61}}));
    // Spot checks on short names. Entries 39 and 44 share the word "Massive" and differ only by
    // number, so the number is what keeps the names unique.
    EXPECT_EQ (index[37]["name"].toString(), "038 Dual");
    EXPECT_EQ (index[39]["name"].toString(), "040 Massive");
    EXPECT_EQ (index[44]["name"].toString(), "045 Massive");
    EXPECT_EQ (index[249]["name"].toString(), "250 Deep Sway Shake");
}

TEST (EmbeddedResources, EveryFactoryPresetStoresItsFortyFourValuesInRange)
{
    // Needed only for its parameter ranges; no preset is loaded into it and no audio is run.
    QLMorvaneBassBoosterAudioProcessor processor;
    // Settings that hold the same value in each factory preset. They are looked up before the
    // suffix rules below, so an identifier listed here is compared with its own value.
    const std::map<juce::String, double> constants{{"bypass", 0},           {"input", 0},
                                                   {"output", 0},           {"mix", 100},
                                                   {"oversample", 0},       {"quality", 0},
                                                   {"pageNum", 1},          {"bassStackSolo", 0},
                                                   {"subEngineSolo", 0},    {"wobblerMonoSplit", 1},
                                                   {"rumblerMonoSplit", 1}, {"shakerMonoSplit", 1}};
    // The ranges the factory set keeps its varying values in.
    const std::map<juce::String, juce::Range<double>> varying{{"analog", {0, 1}},
                                                              {"phase", {0, 1}},
                                                              {"bassStackOct", {0, 2}},
                                                              {"bassStackMix", {0.2, 99.5}},
                                                              {"monoFreq", {80.9, 248.7}},
                                                              {"subEngineMix", {0, 99.7}},
                                                              {"subEngineSpd", {5.2, 198.7}},
                                                              {"subEngineWave", {0, 4}}};

    for (const auto& preset : allPresets())
    {
        SCOPED_TRACE (preset.name.toStdString());
        EXPECT_GE (preset.size, 1797);
        EXPECT_LE (preset.size, 1804);
        // Both counts are fatal: a preset that failed to parse has none, and the checks after this
        // would pass over an empty map without testing anything.
        ASSERT_EQ (preset.values.size(), 44u);
        ASSERT_EQ (preset.idsInFileOrder.size(), 44);

        // The sort respects case, so capitals come before small letters. A copy is sorted and
        // compared with the file's order, which also fails if the files were written in another
        // order.
        auto sorted = preset.idsInFileOrder;
        sorted.sort (false);
        EXPECT_EQ (sorted, preset.idsInFileOrder) << "sorted by identifier";

        for (const auto& [id, value] : preset.values)
        {
            ASSERT_EQ (storedIds.count (id), 1u) << id;
            // An identifier the processor doesn't know gives null, so the assertion has to come
            // before the range is read.
            auto* parameter = processor.parameters.getParameter (id);
            ASSERT_NE (parameter, nullptr) << id;
            const auto& range = parameter->getNormalisableRange();
            EXPECT_GE (value, range.start) << id;
            EXPECT_LE (value, range.end) << id;

            // The suffix match respects case, which keeps the global "quality" out of this group.
            // It covers three settings for each of five modules, 15 identifiers in total.
            const bool moduleConstant = id.endsWith ("In") || id.endsWith ("Out") || id.endsWith ("Quality");
            // The first matching branch decides, and together they cover the 44 identifiers: 12
            // constants, 15 module constants, 8 with their own range, 3 rates, and 6 depths and
            // mixes. The order matters for bassStackMix, whose lower limit of 0.2 would fail the
            // last branch's 0.3.
            if (constants.count (id) > 0)
                EXPECT_EQ (value, constants.at (id)) << id;
            else if (moduleConstant)
                EXPECT_EQ (value, 0.0) << id;
            else if (varying.count (id) > 0)
                EXPECT_TRUE (varying.at (id).getStart() <= value && value <= varying.at (id).getEnd())
                    << id << " " << value;
            else if (id.endsWith ("Rate"))
                EXPECT_TRUE (value >= 0.05 && value <= 19.97) << id << " " << value;
            else
                EXPECT_TRUE (value >= 0.3 && value <= 100.0) << id << " " << value; // Depth and Mix
        }
    }
}

TEST (EmbeddedResources, FirstFactoryPresetHoldsItsTunedValues)
{
    // The 17 values that differ between presets. The other 27 are the same in each one and are
    // covered by the range test above.
    const std::map<juce::String, double> expected{
        {"analog", 0},          {"bassStackMix", 86.1}, {"bassStackOct", 1},    {"monoFreq", 134.4},
        {"phase", 0},           {"rumblerDepth", 3.7},  {"rumblerMix", 9.2},    {"rumblerRate", 3.47},
        {"shakerDepth", 14.5},  {"shakerMix", 30.2},    {"shakerRate", 12.42},  {"subEngineMix", 53.1},
        {"subEngineSpd", 12.5}, {"subEngineWave", 0},   {"wobblerDepth", 52.6}, {"wobblerMix", 61.0},
        {"wobblerRate", 0.82}};
    const auto& first = allPresets().at (0);
    EXPECT_EQ (first.name, "001 Intense Sway Shake");
    // Looking up with at throws when an identifier is absent, which fails the test instead of
    // comparing against a default of zero.
    for (const auto& [id, value] : expected)
        EXPECT_DOUBLE_EQ (first.values.at (id), value) << id;
}

TEST (EmbeddedResources, FactoryValuesFollowTheirNames)
{
    // Several words can stand for one wave, as Sine, Pure and Clean all do for 0. A name without
    // any of these words is also expected to have wave 0.
    const std::map<juce::String, double> waveOfWord{{"Sine", 0},     {"Pure", 0},   {"Clean", 0}, {"Folded", 1},
                                                    {"Triangle", 2}, {"Square", 3}, {"Saw", 4}};
    const std::map<juce::String, juce::String> moduleOfWord{
        {"Sway", "wobbler"},   {"Sweep", "wobbler"},  {"Drift", "wobbler"},   {"Wob", "wobbler"},
        {"Wobble", "wobbler"}, {"Pulse", "wobbler"},  {"Thunder", "rumbler"}, {"Quake", "rumbler"},
        {"Rumble", "rumbler"}, {"Roll", "rumbler"},   {"Growl", "rumbler"},   {"Grind", "rumbler"},
        {"Shake", "shaker"},   {"Rattle", "shaker"},  {"Shimmer", "shaker"},  {"Bounce", "shaker"},
        {"Flutter", "shaker"}, {"Tremble", "shaker"}, {"Vibrato", "shaker"}};

    for (const auto& preset : allPresets())
    {
        SCOPED_TRACE (preset.name.toStdString());
        const auto words = juce::StringArray::fromTokens (preset.name, " ", "");

        double wave = 0;
        // The search goes through the name from left to right and stops at the first wave word, so
        // with both "Folded" and "Saw" in a name, the earlier one sets the expected wave.
        for (const auto& w : words)
            if (waveOfWord.count (w) > 0)
            {
                wave = waveOfWord.at (w);
                break;
            }
        EXPECT_EQ (preset.values.at ("subEngineWave"), wave);

        const bool warm = nameHas (preset, "Warm") || nameHas (preset, "Analog") || nameHas (preset, "Vintage");
        // Holds in both directions: a name with one of the three words must switch this on, and a
        // name with none must leave it off. The phase check below works the same way.
        EXPECT_EQ (preset.values.at ("analog"), warm ? 1.0 : 0.0);
        EXPECT_EQ (preset.values.at ("phase"), nameHas (preset, "Vorex") ? 1.0 : 0.0);
        // Holds in one direction only: these words demand the value 2, but a name without them may
        // still have it.
        if (nameHas (preset, "Stack") || nameHas (preset, "Dual") || nameHas (preset, "Layered"))
        {
            EXPECT_EQ (preset.values.at ("bassStackOct"), 2.0);
        }

        // A modulation module the name calls for is mixed in louder than any it does not.
        std::set<juce::String> named;
        for (const auto& w : words)
            if (moduleOfWord.count (w) > 0)
                named.insert (moduleOfWord.at (w));
        // "001 Intense Sway Shake" names wobbler and shaker, so their mixes of 61.0 and 30.2 must
        // each exceed the rumbler's 9.2. Named modules aren't compared with each other, and a name
        // that calls for none of the three, or for all of them, has nothing to compare.
        for (const auto& on : named)
            for (const juce::String off : {"wobbler", "rumbler", "shaker"})
            {
                if (named.count (off) == 0)
                {
                    EXPECT_GT (preset.values.at (on + "Mix"), preset.values.at (off + "Mix")) << on << " vs " << off;
                }
            }

        const bool soft = nameHas (preset, "Gentle") || nameHas (preset, "Soft") || nameHas (preset, "Light") ||
                          nameHas (preset, "Subtle");
        // Only a lower limit for soft names; others may reach 80 as well, since the factory range
        // for this value runs from 5.2 to 198.7.
        if (soft)
        {
            EXPECT_GE (preset.values.at ("subEngineSpd"), 80.0) << "soft presets glide slowly";
        }
    }
}
