// The processor's fixed behaviour: buses, programs, identity, a fresh instance's state.

#include "TestHelpers.h"

namespace
{
// The cases name their channel sets by the functions that make them: a channel set held in the
// test registry's static table would outlive JUCE's leak detector and be reported at exit.
using MakeChannelSet = juce::AudioChannelSet (*)();

// One bus arrangement and the answer expected for it. The functions run only when a test or its
// name needs the set, so a row holds plain pointers and owns nothing.
struct LayoutCase
{
    MakeChannelSet input, output;
    bool accepted;
};

class BusLayoutTest : public ::testing::TestWithParam<LayoutCase>
{
};

// Both halves of the rule are needed: mono to stereo uses two permitted sets but is refused
// because they differ, while 5.1 to 5.1 matches and is refused for its size.
TEST_P (BusLayoutTest, AcceptsOnlyMatchingMonoOrStereo)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (GetParam().input());
    layout.outputBuses.add (GetParam().output());
    EXPECT_EQ (processor.isBusesLayoutSupported (layout), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P (
    Layouts, BusLayoutTest,
    ::testing::Values (LayoutCase{&juce::AudioChannelSet::mono, &juce::AudioChannelSet::mono, true},
                       LayoutCase{&juce::AudioChannelSet::stereo, &juce::AudioChannelSet::stereo, true},
                       LayoutCase{&juce::AudioChannelSet::mono, &juce::AudioChannelSet::stereo, false},
                       LayoutCase{&juce::AudioChannelSet::stereo, &juce::AudioChannelSet::mono, false},
                       LayoutCase{&juce::AudioChannelSet::create5point1, &juce::AudioChannelSet::create5point1, false},
                       LayoutCase{&juce::AudioChannelSet::quadraphonic, &juce::AudioChannelSet::quadraphonic, false},
                       LayoutCase{&juce::AudioChannelSet::disabled, &juce::AudioChannelSet::stereo, false}),
    [] (const auto& caseInfo)
    {
        // A disabled set has no channels and would read "0Channels", so it gets a word instead.
        // Stereo to mono becomes "2ChannelsIn1ChannelsOut". GoogleTest needs unique names, so a
        // second row with the same pair of channel counts would clash even if its speaker
        // arrangement differed.
        const auto name = [] (const juce::AudioChannelSet& set)
        { return set.isDisabled() ? juce::String ("Disabled") : juce::String (set.size()) + "Channels"; };
        return (name (caseInfo.param.input()) + "In" + name (caseInfo.param.output()) + "Out").toStdString();
    });

TEST (ProcessorShell, BusesAreInAndOutStereoByDefault)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    // The counts are asserted, not just expected, because the lines below dereference bus 0 on
    // each side.
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "In");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Out");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
}

TEST (ProcessorShell, ConstantAnswers)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "QL Morvane ZR Vavi Zuvurir");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // A "bypass" parameter exists, as the bypass fade test sets it, but it is not reported through
    // this call.
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 0.0);

    // The one program is named; there is no other.
    EXPECT_EQ (processor.getProgramName (0), "Default");
    // These are the nearest indices on either side of the valid 0, and one far beyond it. Each
    // must give an empty string, not fall back to "Default".
    for (int index : {-1, 1, 99})
        EXPECT_TRUE (processor.getProgramName (index).isEmpty());

    // Both calls must have no effect: choosing program 3 leaves 0 current, and renaming program 0
    // leaves its name alone.
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
}

TEST (ProcessorShell, FreshInstanceIsNamedDefaultAndUnprepared)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    EXPECT_EQ (processor.parameters.state.getType().toString(), "PARAMETERS");
    EXPECT_EQ (processor.parameters.state.getProperty ("presetName").toString(), "Default");
    // Absence is checked with hasProperty because a stored index of 0 would be a different state
    // from having no index.
    EXPECT_FALSE (processor.parameters.state.hasProperty ("presetIndex"));
    // Zero in both fields marks an instance on which prepareToPlay has not run.
    EXPECT_EQ (processor.preparedSampleRate, 0.0);
    EXPECT_EQ (processor.preparedBlockSize, 0);
    EXPECT_FLOAT_EQ (processor.mix.load(), 1.0f);
}

TEST (ProcessorShell, EditorOpensAtItsDesignSize)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    // The caller owns what createEditor returns. Declared after the processor, the pointer is
    // destroyed first, as JUCE requires an editor to go before its processor.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 960);
    EXPECT_EQ (editor->getHeight(), 600);
}

TEST (ProcessorShell, MissingImagesLeaveThemNull)
{
    // The test binary has no Resources folder beside it.
    QLMorvaneBassBoosterAudioProcessor processor;
    // Construction has to succeed without the files, leaving images that test as invalid.
    EXPECT_FALSE (processor.skinImage.isValid());
    EXPECT_FALSE (processor.arrowRightImage.isValid());
    for (const auto& image : processor.pageImages)
        EXPECT_FALSE (image.isValid());
}
} // namespace
