// The saved state's byte format, its round trip, and blocks that must be refused whole.

#include "TestHelpers.h"

#include <optional>

using namespace testing_helpers;

namespace
{
juce::MemoryBlock stateOf (QLMorvaneBassBoosterAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Builds a block by hand: magic, length, UTF-8 text and one zero byte, so a text of 56 bytes gives
// a block of 65. The length is the text's own unless lengthField gives another, which lets a test
// state a false length around valid XML.
juce::MemoryBlock wrap (const juce::String& xmlText, std::optional<juce::int32> lengthField = {})
{
    juce::MemoryOutputStream out;
    // writeInt is little-endian, so this lands as the bytes 56 43 32 21, the order that
    // BlockFormatOfAFreshInstance expects from the processor.
    out.writeInt (0x21324356);
    out.writeInt (lengthField.value_or ((juce::int32) xmlText.getNumBytesAsUTF8()));
    out.write (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
    // The zero ends the text for a reader that stops at a terminator; the length field does not
    // count it.
    out.writeByte (0);
    return out.getMemoryBlock();
}

TEST (State, BlockFormatOfAFreshInstance)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    const auto block = stateOf (processor);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    ASSERT_GT (block.getSize(), 9u);

    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    // The nine bytes around the text are four of magic, four of length and the final zero, so the
    // field must count the text alone.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    // The string is read from byte 8 up to the terminating zero, so it relies on the last byte
    // being zero, as expected just above.
    const juce::String text (juce::CharPointer_UTF8 (reinterpret_cast<const char*> (bytes + 8)));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS"));
    EXPECT_FALSE (text.containsChar ('\n'));

    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Default");
    // One child more than the 138 the live tree holds after a restore: MIDI_MAPPINGS comes last,
    // at index 138, and is written even when no mapping exists.
    EXPECT_EQ (xml->getNumChildElements(), 139);
    EXPECT_EQ (xml->getChildElement (138)->getTagName(), "MIDI_MAPPINGS");
    EXPECT_EQ (xml->getChildElement (138)->getNumChildElements(), 0);
}

TEST (State, RoundTripIntoAFreshInstanceReproducesEverything)
{
    QLMorvaneBassBoosterAudioProcessor source;
    setParameter (source, "input", -3.5f);
    setParameter (source, "oversample", 2.0f);
    setParameter (source, "bassStackMix", 40.0f);
    setParameter (source, "toneBassFreq", 2.0f);
    setParameter (source, "degradeSmooth", 0.0f);
    setParameter (source, "limitCeiling", -6.0f);
    source.parameters.state.setProperty ("presetName", "Deep Floor", nullptr);
    source.parameters.state.setProperty ("presetIndex", 12, nullptr);
    const auto saved = stateOf (source);

    QLMorvaneBassBoosterAudioProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());

    // The loop covers the parameters left untouched as well as the six that were set, so a value
    // restored to the wrong id shows up here too.
    for (const auto* id : ParameterIds::all())
        EXPECT_FLOAT_EQ (restored.parameters.getRawParameterValue (*id)->load(),
                         source.parameters.getRawParameterValue (*id)->load())
            << *id;

    EXPECT_EQ (restored.parameters.state.getProperty ("presetName").toString(), "Deep Floor");
    EXPECT_EQ ((int) restored.parameters.state.getProperty ("presetIndex"), 12);
    // The values reached the audio side too.
    EXPECT_FLOAT_EQ (restored.inputGainDb.load(), -3.5f);
    EXPECT_EQ (restored.oversamplingOrder.load(), 2);
    // Saving again must give the same bytes, which is stricter than equal values: the order of the
    // children, the properties and the way numbers are written have to survive the restore as
    // well.
    EXPECT_EQ (stateOf (restored), saved);
}

// The root's name is matched without regard to case, and PARAMS is taken as well as PARAMETERS.
// Whichever came in, the live tree keeps the type PARAMETERS.
TEST (State, PresetRootIsAcceptedInAnyCase)
{
    for (const auto* root : {"PARAMS", "params", "Parameters"})
    {
        QLMorvaneBassBoosterAudioProcessor processor;
        const auto text = juce::String ("<?xml version=\"1.0\"?><") + root +
                          " presetName=\"From Preset\">"
                          "<PARAM id=\"mix\" value=\"25\"/><PARAM id=\"wobblerRate\" value=\"7.5\"/></" +
                          root + ">";
        const auto block = wrap (text);
        processor.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("mix")->load(), 25.0f) << root;
        // The parameter is a percentage and the audio side holds a fraction, so 25 arrives as
        // 0.25.
        EXPECT_FLOAT_EQ (processor.mix.load(), 0.25f) << root;
        EXPECT_EQ (processor.parameters.state.getType().toString(), "PARAMETERS");
        EXPECT_EQ (processor.parameters.state.getProperty ("presetName").toString(), "From Preset");
    }
}

TEST (State, LengthFieldBeyondTheDataReadsToTheEnd)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    // The text has 56 bytes, yet the field claims 100000. The block is also handed over one byte
    // short, 64 instead of 65, so there is no terminating zero either: the reader has to stop at
    // the end of the data and still accept the text. A length that is too large is therefore
    // tolerated, while zero and negative ones are refused below.
    const auto block = wrap ("<PARAMETERS><PARAM id=\"output\" value=\"-9\"/></PARAMETERS>", 100000);
    processor.setStateInformation (block.getData(), (int) block.getSize() - 1);
    EXPECT_FLOAT_EQ (processor.outputGainDb.load(), -9.0f);
}

TEST (State, RefusedBlocksChangeNothing)
{
    // Accepted even in part, this text would set mix to 10 or the name to Bad, and the checks at
    // the end of the loop look at both.
    const juce::String good = "<PARAMETERS presetName=\"Bad\"><PARAM id=\"mix\" value=\"10\"/></PARAMETERS>";
    std::vector<std::pair<const char*, juce::MemoryBlock>> cases;

    // Sizes 0 to 7 cut the header itself; at 8 the header is whole but no text follows.
    // MemoryBlock copies the first n bytes, so the temporary from wrap may go at the end of the
    // statement.
    for (int n = 0; n <= 8; ++n)
        cases.emplace_back ("short", juce::MemoryBlock (wrap (good).getData(), (size_t) n));

    auto swapped = wrap (good);
    // Only the four magic bytes are turned round; the length and text stay valid, so the refusal
    // can come from the magic alone.
    std::reverse (static_cast<char*> (swapped.getData()), static_cast<char*> (swapped.getData()) + 4);
    cases.emplace_back ("magic in the other byte order", swapped);
    cases.emplace_back ("zero length", wrap (good, 0));
    // As a signed 32-bit number this is negative, -2147483632, and unlike the 100000 above it must
    // not be read as "up to the end of the data".
    cases.emplace_back ("top bit set", wrap (good, (juce::int32) 0x80000010));
    cases.emplace_back ("other root", wrap ("<SOMETHING><PARAM id=\"mix\" value=\"10\"/></SOMETHING>"));
    cases.emplace_back ("not xml", wrap ("this is not xml at all"));
    // This is well-formed XML with an accepted root, and the entity is never used, so the document
    // type declaration is the sole ground for refusing it.
    cases.emplace_back ("doctype", wrap ("<?xml version=\"1.0\"?><!DOCTYPE PARAMETERS [<!ENTITY a "
                                         "\"aaaaaaaa\">]><PARAMETERS><PARAM id=\"mix\" value=\"10\"/></PARAMETERS>"));

    for (const auto& [what, block] : cases)
    {
        QLMorvaneBassBoosterAudioProcessor processor;
        // 80 is neither the default of 100 nor the 10 in the blocks, so a reset shows as clearly
        // as a load.
        setParameter (processor, "mix", 80.0f);
        processor.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("mix")->load(), 80.0f) << what;
        EXPECT_EQ (processor.parameters.state.getProperty ("presetName").toString(), "Default") << what;
    }
}
// A value that is not finite gives way to its parameter's default, without refusing the block:
// output, standing between the bad ones, still loads as -6. That limitCeiling ends at 0 after -INF
// shows the default is used and not the low end of the range, since the round trip above stores -6
// there.
TEST (State, NonFiniteValuesInABlockBecomeDefaults)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    const auto block =
        wrap ("<PARAMETERS><PARAM id=\"input\" value=\"nan\"/><PARAM id=\"mix\" value=\"inf\"/>"
              "<PARAM id=\"output\" value=\"-6\"/><PARAM id=\"limitCeiling\" value=\"-INF\"/></PARAMETERS>");
    processor.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("input")->load(), 0.0f);
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("mix")->load(), 100.0f);
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("limitCeiling")->load(), 0.0f);
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("output")->load(), -6.0f);
    EXPECT_FLOAT_EQ (processor.inputGainDb.load(), 0.0f);
}

TEST (State, SavingLeavesTheLiveTreeAlone)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    // A plain copy of a ValueTree shares its data and would compare equal whatever saving did;
    // createCopy takes a separate one. The mappings element must go into the block without being
    // added to the live tree.
    const auto before = processor.parameters.state.createCopy();
    const auto block = stateOf (processor);
    EXPECT_TRUE (processor.parameters.state.isEquivalentTo (before));
    EXPECT_GT (block.getSize(), 9u);
}

// Restoring goes live in one step: the block's tree, complete and holding the values the
// parameters take, replaces the live one, and nothing writes into it afterwards (the message
// thread's timer writes the same children, under the parameter state's lock).
TEST (State, RestoringWritesNothingIntoTheLiveTreeAfterReplacingIt)
{
    // Notes writes only once the tree has been replaced; what happens to the old tree before that
    // is allowed. The strings name what was written, so a failure tells which property or child it
    // was.
    struct TreeWrites final : juce::ValueTree::Listener
    {
        void valueTreeRedirected (juce::ValueTree&) override { replaced = true; }
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
        {
            if (replaced)
                writes.add ("property " + property.toString());
        }
        void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child) override
        {
            if (replaced)
                writes.add ("child " + child.getProperty ("id").toString());
        }
        bool replaced = false;
        juce::StringArray writes;
    } listener;

    QLMorvaneBassBoosterAudioProcessor processor;
    // Moved off its default of 0, so that the checks below can tell a parameter reset because the
    // block omits it from one left as it was.
    setParameter (processor, "wobblerMix", 40.0f);
    // The listener has to sit on the processor's own state object, because JUCE reports a
    // redirection to the listeners of the ValueTree that is assigned to.
    processor.parameters.state.addListener (&listener);

    // A block naming two parameters, one of them a choice with a value between its steps.
    const auto block = wrap ("<PARAMETERS presetName=\"Old\"><PARAM id=\"mix\" value=\"30\"/>"
                             "<PARAM id=\"bassStackOct\" value=\"1.3\"/></PARAMETERS>");
    processor.setStateInformation (block.getData(), (int) block.getSize());
    processor.parameters.state.removeListener (&listener);

    EXPECT_TRUE (listener.replaced);
    EXPECT_TRUE (listener.writes.isEmpty()) << listener.writes.joinIntoString (", ");

    // The live tree holds every parameter's true value: the ones named, the snapped choice, and
    // the default of one the block does not name.
    const auto valueIn = [&processor] (const char* id)
    { return (float) processor.parameters.state.getChildWithProperty ("id", id).getProperty ("value", -999.0f); };
    // The lookup falls back to -999, so a child missing from the tree cannot pass for a parameter
    // at 0.
    EXPECT_FLOAT_EQ (valueIn ("mix"), 30.0f);
    // 1.3 lies between two choices and snaps to 1; the tree must already hold 1 when it goes live,
    // as a later correction would count as a write.
    EXPECT_FLOAT_EQ (valueIn ("bassStackOct"), 1.0f);
    EXPECT_FLOAT_EQ (valueIn ("wobblerMix"), 0.0f);
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("wobblerMix")->load(), 0.0f);
    // The mappings element is not among these children, although the saved block has it as a
    // 139th.
    EXPECT_EQ (processor.parameters.state.getNumChildren(), 138);
}

TEST (State, ALowerCaseRootIsStoredUnderTheStandardName)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    const auto block = wrap ("<parameters><PARAM id=\"mix\" value=\"30\"/></parameters>");
    processor.setStateInformation (block.getData(), (int) block.getSize());
    const auto saved = stateOf (processor);
    // Eight bytes of magic and length are skipped. The search is case-sensitive, so a root saved
    // back as it came in, in lower case, would fail.
    const juce::String text (juce::CharPointer_UTF8 (static_cast<const char*> (saved.getData()) + 8));
    EXPECT_TRUE (text.contains ("<PARAMETERS"));
}
} // namespace
