// The published parameter set, row by row: identifier, display name, kind, range, default,
// choice texts, host order and version hint, against the table the host sees.

#include "TestHelpers.h"

namespace
{
// Selects the JUCE parameter class a row must have and the extra checks that go with it in the
// switch below.
enum class Kind
{
    floating,
    integer,
    choice,
    boolean
};

// One row of the expected table. The strings point to literals, so copying a row into a test
// parameter is cheap and leaves no lifetime to manage.
struct ExpectedParameter
{
    int number; // 1-based host position
    // Serves three purposes: the expected identifier, the key for the raw value lookup and the
    // test name suffix. The last one limits it to unique, alphanumeric text.
    const char* id;
    const char* name;
    Kind kind;
    // Given in plain units, not normalised. For a choice these are indices, so the maximum is the
    // number of texts minus one: "toneBassFreq" has six texts, runs from 0 to 5 and defaults to 5,
    // which is "120 Hz". A boolean runs from 0 to 1.
    double minimum, maximum, defaultValue;
    // Filled for choice rows only and left empty for the other kinds, where it is not compared.
    std::vector<const char*> choices;
};

// Rows follow the host order, and the numbers run from 1 to 138 without gaps. Adding or removing a
// parameter means renumbering the rows after it and changing the count in both tests below. Each
// module's own mix defaults to 0, while the global "mix" defaults to 100.
const std::vector<ExpectedParameter> expectedParameters{
    {1, "pageNum", "Page Num", Kind::integer, 1, 7, 1, {}},
    {2, "input", "Input", Kind::floating, -24, 24, 0, {}},
    {3, "output", "Output", Kind::floating, -24, 24, 0, {}},
    {4, "mix", "Mix", Kind::floating, 0, 100, 100, {}},
    {5, "monoFreq", "Mono Freq", Kind::floating, 20, 500, 120, {}},
    {6, "quality", "Quality", Kind::choice, 0, 1, 0, {"Fast", "High"}},
    {7, "phase", "Phase", Kind::boolean, 0, 1, 0, {}},
    {8, "oversample", "Oversample", Kind::choice, 0, 3, 0, {"Off", "2x", "4x", "8x"}},
    {9, "analog", "Analog", Kind::choice, 0, 1, 0, {"Off", "On"}},
    {10, "bypass", "Bypass", Kind::boolean, 0, 1, 0, {}},
    {11, "bassStackIn", "Bass Stack In", Kind::floating, -24, 24, 0, {}},
    {12, "bassStackOut", "Bass Stack Out", Kind::floating, -24, 24, 0, {}},
    {13, "bassStackOct", "Bass Stack Oct", Kind::choice, 0, 2, 0, {"-1", "-2", "-1 & -2"}},
    {14, "bassStackMix", "Bass Stack Mix", Kind::floating, 0, 100, 0, {}},
    {15, "bassStackQuality", "Bass Stack Quality", Kind::choice, 0, 1, 0, {"Fast", "High"}},
    {16, "bassStackSolo", "Bass Stack Solo", Kind::boolean, 0, 1, 0, {}},
    {17, "subEngineIn", "Sub Engine In", Kind::floating, -24, 24, 0, {}},
    {18, "subEngineOut", "Sub Engine Out", Kind::floating, -24, 24, 0, {}},
    {19, "subEngineSpd", "Sub Engine Spd", Kind::floating, 5, 200, 5, {}},
    {20, "subEngineMix", "Sub Engine Mix", Kind::floating, 0, 100, 0, {}},
    {21, "subEngineQuality", "Sub Engine Quality", Kind::choice, 0, 1, 0, {"Fast", "High"}},
    {22,
     "subEngineWave",
     "Sub Engine Wave",
     Kind::choice,
     0,
     4,
     0,
     {"Sine", "Wavefolded Sine", "Triangle", "Low-passed Square", "Low-passed Saw"}},
    {23, "subEngineSolo", "Sub Engine Solo", Kind::boolean, 0, 1, 0, {}},
    {24, "wobblerIn", "Wobbler In", Kind::floating, -24, 24, 0, {}},
    {25, "wobblerOut", "Wobbler Out", Kind::floating, -24, 24, 0, {}},
    {26, "wobblerRate", "Wobbler Rate", Kind::floating, 0.02, 20, 3, {}},
    {27, "wobblerMix", "Wobbler Mix", Kind::floating, 0, 100, 0, {}},
    {28, "wobblerQuality", "Wobbler Quality", Kind::choice, 0, 1, 0, {"Fast", "High"}},
    {29, "wobblerMonoSplit", "Wobbler Mono Split", Kind::boolean, 0, 1, 1, {}},
    {30, "wobblerDepth", "Wobbler Depth", Kind::floating, 0, 100, 100, {}},
    {31, "rumblerIn", "Rumbler In", Kind::floating, -24, 24, 0, {}},
    {32, "rumblerOut", "Rumbler Out", Kind::floating, -24, 24, 0, {}},
    {33, "rumblerRate", "Rumbler Rate", Kind::floating, 0.02, 20, 3, {}},
    {34, "rumblerMix", "Rumbler Mix", Kind::floating, 0, 100, 0, {}},
    {35, "rumblerQuality", "Rumbler Quality", Kind::choice, 0, 1, 0, {"Fast", "High"}},
    {36, "rumblerMonoSplit", "Rumbler Mono Split", Kind::boolean, 0, 1, 1, {}},
    {37, "rumblerDepth", "Rumbler Depth", Kind::floating, 0, 100, 100, {}},
    {38, "shakerIn", "Shaker In", Kind::floating, -24, 24, 0, {}},
    {39, "shakerOut", "Shaker Out", Kind::floating, -24, 24, 0, {}},
    {40, "shakerRate", "Shaker Rate", Kind::floating, 0.02, 20, 3, {}},
    {41, "shakerMix", "Shaker Mix", Kind::floating, 0, 100, 0, {}},
    {42, "shakerQuality", "Shaker Quality", Kind::choice, 0, 1, 0, {"Fast", "High"}},
    {43, "shakerMonoSplit", "Shaker Mono Split", Kind::boolean, 0, 1, 1, {}},
    {44, "shakerDepth", "Shaker Depth", Kind::floating, 0, 100, 100, {}},
    {45, "enhanceIn", "Enhance In", Kind::floating, -24, 24, 0, {}},
    {46, "enhanceOut", "Enhance Out", Kind::floating, -24, 24, 0, {}},
    {47, "enhanceFreq", "Enhance Freq", Kind::floating, 40, 200, 80, {}},
    {48, "enhanceMix", "Enhance Mix", Kind::floating, 0, 100, 0, {}},
    {49, "enhanceDrive", "Enhance Drive", Kind::floating, 6, 36, 24, {}},
    {50, "phasedIn", "Phased In", Kind::floating, -24, 24, 0, {}},
    {51, "phasedOut", "Phased Out", Kind::floating, -24, 24, 0, {}},
    {52, "phasedRate", "Phased Rate", Kind::floating, 0.02, 20, 0.5, {}},
    {53, "phasedMix", "Phased Mix", Kind::floating, 0, 100, 0, {}},
    {54, "phasedDepth", "Phased Depth", Kind::floating, 0, 100, 100, {}},
    {55, "phasedFeedback", "Phased Feedback", Kind::floating, 0, 90, 50, {}},
    {56, "phasedMonoSplit", "Phased Mono Split", Kind::boolean, 0, 1, 1, {}},
    {57, "warmthIn", "Warmth In", Kind::floating, -24, 24, 0, {}},
    {58, "warmthOut", "Warmth Out", Kind::floating, -24, 24, 0, {}},
    {59, "warmthDrive", "Warmth Drive", Kind::floating, 0, 100, 50, {}},
    {60, "warmthMix", "Warmth Mix", Kind::floating, 0, 100, 0, {}},
    {61, "balanceIn", "Balance In", Kind::floating, -24, 24, 0, {}},
    {62, "balanceOut", "Balance Out", Kind::floating, -24, 24, 0, {}},
    {63, "balanceTilt", "Balance Tilt", Kind::floating, -100, 100, 0, {}},
    {64, "balanceMix", "Balance Mix", Kind::floating, 0, 100, 0, {}},
    {65, "balanceFreq", "Balance Freq", Kind::floating, 50, 7000, 700, {}},
    {66, "balanceHP", "Balance HP", Kind::boolean, 0, 1, 0, {}},
    {67, "balanceLP", "Balance LP", Kind::boolean, 0, 1, 0, {}},
    {68, "toneIn", "Tone In", Kind::floating, -24, 24, 0, {}},
    {69, "toneOut", "Tone Out", Kind::floating, -24, 24, 0, {}},
    {70, "toneBassGain", "Tone Bass Gain", Kind::floating, -6, 6, 0, {}},
    {71, "toneMix", "Tone Mix", Kind::floating, 0, 100, 0, {}},
    {72,
     "toneBassFreq",
     "Tone Bass Freq",
     Kind::choice,
     0,
     5,
     5,
     {"20 Hz", "30 Hz", "40 Hz", "60 Hz", "85 Hz", "120 Hz"}},
    {73, "toneHighGain", "Tone High Gain", Kind::floating, -6, 6, 0, {}},
    {74,
     "toneHighFreq",
     "Tone High Freq",
     Kind::choice,
     0,
     5,
     0,
     {"4.5 kHz", "6.5 kHz", "8 kHz", "9.5 kHz", "12 kHz", "15 kHz"}},
    {75, "exciteIn", "Excite In", Kind::floating, -24, 24, 0, {}},
    {76, "exciteOut", "Excite Out", Kind::floating, -24, 24, 0, {}},
    {77, "exciteAmount", "Excite Amount", Kind::floating, 0, 100, 50, {}},
    {78, "exciteMix", "Excite Mix", Kind::floating, 0, 100, 0, {}},
    {79, "exciteArea", "Excite Area", Kind::floating, 0, 100, 0, {}},
    {80, "bitcrushIn", "Bitcrush In", Kind::floating, -24, 24, 0, {}},
    {81, "bitcrushOut", "Bitcrush Out", Kind::floating, -24, 24, 0, {}},
    {82, "bitcrushBits", "Bitcrush Bits", Kind::floating, 1, 16, 16, {}},
    {83, "bitcrushMix", "Bitcrush Mix", Kind::floating, 0, 100, 0, {}},
    {84, "degradeIn", "Degrade In", Kind::floating, -24, 24, 0, {}},
    {85, "degradeOut", "Degrade Out", Kind::floating, -24, 24, 0, {}},
    {86, "degradeAmount", "Degrade Amount", Kind::floating, 0, 100, 0, {}},
    {87, "degradeMix", "Degrade Mix", Kind::floating, 0, 100, 0, {}},
    {88, "degradeSmooth", "Degrade Smooth", Kind::boolean, 0, 1, 1, {}},
    {89, "tapeIn", "Tape In", Kind::floating, -24, 24, 0, {}},
    {90, "tapeOut", "Tape Out", Kind::floating, -24, 24, 0, {}},
    {91, "tapeDrive", "Tape Drive", Kind::floating, 0, 100, 50, {}},
    {92, "tapeMix", "Tape Mix", Kind::floating, 0, 100, 0, {}},
    {93, "tapeType", "Tape Type", Kind::choice, 0, 2, 0, {"Type A", "Type B", "Type C"}},
    {94, "oddSatIn", "Odd Sat In", Kind::floating, -24, 24, 0, {}},
    {95, "oddSatOut", "Odd Sat Out", Kind::floating, -24, 24, 0, {}},
    {96, "oddSatDrive", "Odd Sat Drive", Kind::floating, 0, 100, 50, {}},
    {97, "oddSatMix", "Odd Sat Mix", Kind::floating, 0, 100, 0, {}},
    {98, "evenSatIn", "Even Sat In", Kind::floating, -24, 24, 0, {}},
    {99, "evenSatOut", "Even Sat Out", Kind::floating, -24, 24, 0, {}},
    {100, "evenSatDrive", "Even Sat Drive", Kind::floating, 0, 100, 50, {}},
    {101, "evenSatMix", "Even Sat Mix", Kind::floating, 0, 100, 0, {}},
    {102, "widthIn", "Width In", Kind::floating, -24, 24, 0, {}},
    {103, "widthOut", "Width Out", Kind::floating, -24, 24, 0, {}},
    {104, "widthAmount", "Width Amount", Kind::floating, 0, 200, 100, {}},
    {105, "widthMix", "Width Mix", Kind::floating, 0, 100, 0, {}},
    {106, "widthBassMono", "Width Bass Mono", Kind::boolean, 0, 1, 1, {}},
    {107, "loPassIn", "LoPass In", Kind::floating, -24, 24, 0, {}},
    {108, "loPassOut", "LoPass Out", Kind::floating, -24, 24, 0, {}},
    {109, "loPassFreq", "LoPass Freq", Kind::floating, 40, 2000, 500, {}},
    {110, "loPassMix", "LoPass Mix", Kind::floating, 0, 100, 0, {}},
    {111, "loPassRes", "LoPass Res", Kind::floating, 0, 100, 20, {}},
    {112, "loShelfIn", "LoShelf In", Kind::floating, -24, 24, 0, {}},
    {113, "loShelfOut", "LoShelf Out", Kind::floating, -24, 24, 0, {}},
    {114, "loShelfGain", "LoShelf Gain", Kind::floating, -12, 12, 0, {}},
    {115, "loShelfMix", "LoShelf Mix", Kind::floating, 0, 100, 0, {}},
    {116, "loShelfFreq", "LoShelf Freq", Kind::floating, 30, 300, 100, {}},
    {117, "loBandIn", "LoBand In", Kind::floating, -24, 24, 0, {}},
    {118, "loBandOut", "LoBand Out", Kind::floating, -24, 24, 0, {}},
    {119, "loBandGain", "LoBand Gain", Kind::floating, -12, 12, 0, {}},
    {120, "loBandMix", "LoBand Mix", Kind::floating, 0, 100, 0, {}},
    {121, "loBandFreq", "LoBand Freq", Kind::floating, 30, 500, 80, {}},
    {122, "loBandQ", "LoBand Q", Kind::floating, 0.3, 3, 0.7, {}},
    {123, "fetCompIn", "FET Comp In", Kind::floating, -24, 24, 0, {}},
    {124, "fetCompOut", "FET Comp Out", Kind::floating, -24, 24, 0, {}},
    {125, "fetCompDrive", "FET Comp Drive", Kind::floating, 0, 100, 50, {}},
    {126, "fetCompMix", "FET Comp Mix", Kind::floating, 0, 100, 0, {}},
    {127, "fetCompRatio", "FET Comp Ratio", Kind::choice, 0, 3, 0, {"4:1", "8:1", "12:1", "20:1"}},
    {128, "fetCompAttack", "FET Comp Attack", Kind::floating, 0, 100, 50, {}},
    {129, "fetCompRelease", "FET Comp Release", Kind::floating, 0, 100, 50, {}},
    {130, "optoCompIn", "Opto Comp In", Kind::floating, -24, 24, 0, {}},
    {131, "optoCompOut", "Opto Comp Out", Kind::floating, -24, 24, 0, {}},
    {132, "optoCompPeak", "Opto Comp Peak", Kind::floating, 0, 100, 50, {}},
    {133, "optoCompMix", "Opto Comp Mix", Kind::floating, 0, 100, 0, {}},
    {134, "limitIn", "Limit In", Kind::floating, -24, 24, 0, {}},
    {135, "limitOut", "Limit Out", Kind::floating, -24, 24, 0, {}},
    {136, "limitCeiling", "Limit Ceiling", Kind::floating, -24, 0, 0, {}},
    {137, "limitMix", "Limit Mix", Kind::floating, 0, 100, 0, {}},
    {138, "limitCurve", "Limit Curve", Kind::choice, 0, 4, 0, {"Hard", "Soft 1", "Soft 2", "Soft 3", "Soft 4"}},
};

// Gives the rows one common processor, since they only read its published parameters.
class ParameterSetTest : public ::testing::TestWithParam<ExpectedParameter>
{
protected:
    // The instance is built on the first call and then kept for all rows, which avoids
    // constructing a processor 138 times. Tests using it must not change a parameter: the raw
    // value check expects defaults, so a change made in one row could fail another, depending on
    // the order they run in.
    static QLMorvaneBassBoosterAudioProcessor& processor()
    {
        static QLMorvaneBassBoosterAudioProcessor instance;
        return instance;
    }
};

// Each row becomes its own test, so a mismatch is reported under the identifier concerned. ASSERT
// guards whatever the following lines depend on, while EXPECT lets the remaining properties of the
// same row still be checked.
TEST_P (ParameterSetTest, MatchesTheHostTable)
{
    const auto& expected = GetParam();
    const auto& params = processor().getParameters();
    // Checked in every row, before the array is indexed. It also catches a surplus parameter at
    // the end, which no row would otherwise look at.
    ASSERT_EQ (params.size(), 138);

    // The table counts from 1 and the array from 0, so "pageNum" is read at index 0 and
    // "limitCurve" at index 137. The cast is needed because the processor hands out the base
    // class, which offers no range. A parameter moved to another position fails on its identifier
    // below.
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (params[expected.number - 1]);
    ASSERT_NE (parameter, nullptr);

    EXPECT_EQ (parameter->getParameterID(), juce::String (expected.id));
    // The argument is a maximum length. The names in the table are far shorter than 100
    // characters, so the full text is compared, not a truncated one.
    EXPECT_EQ (parameter->getName (100), juce::String (expected.name));
    // JUCE uses the hint to order parameters for Audio Unit hosts, so changing it on a published
    // parameter can shift what a host has stored.
    EXPECT_EQ (parameter->getVersionHint(), 1);
    // The label is the unit a host may print after the value, and it is empty for every parameter.
    // Where a unit appears in the table, it is part of a choice text, as in "20 Hz".
    EXPECT_TRUE (parameter->getLabel().isEmpty());
    EXPECT_TRUE (parameter->isAutomatable());
    EXPECT_FALSE (parameter->isMetaParameter());

    const auto& range = parameter->getNormalisableRange();
    // The range stores floats, so the table's double is narrowed first. 0.02 as a double is not
    // the same number as 0.02 as a float.
    EXPECT_FLOAT_EQ (range.start, (float) expected.minimum);
    EXPECT_FLOAT_EQ (range.end, (float) expected.maximum);
    // The default is reported on the normalised 0 to 1 scale and has to be converted back. For
    // "wobblerRate", 3 in the range 0.02 to 20 is about 0.149. The round trip goes through float
    // arithmetic, hence a tolerance and not an exact comparison.
    EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getDefaultValue()), expected.defaultValue, 1.0e-5);
    // The raw value is already in plain units, so no conversion is applied. The lookup goes by
    // identifier and not by position, which ties the parameter tree to the same row.
    EXPECT_NEAR (processor().parameters.getRawParameterValue (expected.id)->load(), expected.defaultValue, 1.0e-5);

    switch (expected.kind)
    {
        case Kind::floating:
            // The pointer is not used further; the cast only proves the concrete class, because
            // the range checks above would also pass for another class with the same limits.
            ASSERT_NE (dynamic_cast<juce::AudioParameterFloat*> (parameter), nullptr);
            // Steps of 0.01 on a straight line, for frequencies and rates too. With a skew of 1,
            // normalised 0.5 on "loPassFreq" is the midpoint of 40 and 2000, which is 1020. Any
            // other skew would make the same normalised automation value stand for a different
            // frequency.
            EXPECT_FLOAT_EQ (range.interval, 0.01f);
            EXPECT_FLOAT_EQ (range.skew, 1.0f);
            EXPECT_FALSE (range.symmetricSkew);
            break;
        case Kind::integer: ASSERT_NE (dynamic_cast<juce::AudioParameterInt*> (parameter), nullptr); break;
        case Kind::boolean: ASSERT_NE (dynamic_cast<juce::AudioParameterBool*> (parameter), nullptr); break;
        case Kind::choice:
        {
            // This pointer is kept, unlike in the other cases, because only the choice class
            // exposes its texts.
            auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter);
            ASSERT_NE (choice, nullptr);
            // Has to come before the loop, which uses the table's length to index the parameter's
            // list. It also catches texts added beyond those in the table.
            ASSERT_EQ (choice->choices.size(), (int) expected.choices.size());
            // Compares position by position, because the index is what gets stored and automated.
            // Swapping "Fast" and "High" would keep the set of texts but reverse the meaning of a
            // saved 0.
            for (size_t k = 0; k < expected.choices.size(); ++k)
                EXPECT_EQ (choice->choices[(int) k], juce::String (expected.choices[k]));
            break;
        }
    }
}

// ValuesIn makes one test per row, and the lambda names it after the identifier, for example
// AllParameters/ParameterSetTest.MatchesTheHostTable/pageNum. Without it, tests would carry a bare
// running index. A repeated identifier would give a repeated test name, which GoogleTest rejects.
INSTANTIATE_TEST_SUITE_P (AllParameters, ParameterSetTest, ::testing::ValuesIn (expectedParameters),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.id); });

// Needs no processor, as it looks only at the constants. Each identifier constant has a partner
// with the suffix Name that holds the display text; a few samples stand for the rest.
TEST (ParameterIds, ConstantsHoldTheIdentifiersAndNames)
{
    EXPECT_EQ (ParameterIds::bassStackMix, "bassStackMix");
    EXPECT_EQ (ParameterIds::bassStackMixName, "Bass Stack Mix");
    EXPECT_EQ (ParameterIds::fetCompAttackName, "FET Comp Attack");
    // The count has to agree with the number of parameters the processor publishes, which the
    // table test checks on its own. The unsigned literal matches the type of size().
    EXPECT_EQ (ParameterIds::all().size(), 138u);
    // The list holds pointers to the identifiers, so entries are dereferenced to compare text and
    // not addresses. The first and last entries correspond to rows 1 and 138 of the table.
    EXPECT_EQ (*ParameterIds::all().front(), "pageNum");
    EXPECT_EQ (*ParameterIds::all().back(), "limitCurve");
}
} // namespace
