// The screen in front of JUCE's XML parser for text from outside.

#include "state/SafeXml.h"

#include <gtest/gtest.h>

namespace
{
// A document and whether it should parse. The name becomes part of the test's name, so it is
// limited to letters and digits.
struct ScreenCase
{
    const char* name;
    const char* text;
    bool accepted;
};

class SafeXmlTest : public ::testing::TestWithParam<ScreenCase>
{
};

TEST_P (SafeXmlTest, AcceptsPlainDocumentsOnly)
{
    // The bytes are decoded before the screen sees them, so the invalidUtf8 row tests what that
    // conversion leaves behind.
    const auto xml = parseUntrustedXml (juce::String::fromUTF8 (GetParam().text));
    EXPECT_EQ (xml != nullptr, GetParam().accepted) << GetParam().text;
}

// Accepted rows matter as much as refused ones, since they stop the screen from becoming too
// strict. In the row with a comment and character data, <b> and <c> are only text; counted as
// tags, they would make a balanced document look unclosed.
INSTANTIATE_TEST_SUITE_P (
    Documents, SafeXmlTest,
    ::testing::Values (
        ScreenCase{"plain", "<PARAMS><PARAM id=\"mix\" value=\"1\"/></PARAMS>", true},
        ScreenCase{"withDeclaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMS/>", true},
        ScreenCase{"doctype", "<?xml version=\"1.0\"?><!DOCTYPE PARAMS SYSTEM \"file:///dev/zero\"><PARAMS/>", false},
        ScreenCase{"entity", "<PARAMS><!ENTITY a \"b\"></PARAMS>", false},
        ScreenCase{"instructionInsideTag", "<A><B i\xc3\xbf<?x?>8=\"m\"/></A>", false},
        ScreenCase{"instructionAfterRoot", "<PARAMS/><?x y?>", false},
        ScreenCase{"unclosedDeclaration", "<?xml version=\"1.0\" <PARAMS/>", false},
        ScreenCase{"invalidUtf8", "<PARAMS a=\"\xff\xfe\"/>", false}, ScreenCase{"malformed", "<PARAMS><PARAM", false},
        ScreenCase{"referencesCommentsAndCharacterData",
                   "<PARAMS a=\"&amp;&#10;&#x41;&QUOT;\">x &lt; y<!-- <b> --><![CDATA[<c>]]></PARAMS>", true},
        ScreenCase{"unquotedValue", "<PARAMS a=b><PARAM/></PARAMS>", false},
        ScreenCase{"lessThanInValue", "<PARAMS a=\"<b>\"/>", false},
        ScreenCase{"unknownEntity", "<PARAMS>&foo;</PARAMS>", false},
        ScreenCase{"referenceRunningPastItsQuote", "<PARAMS a=\"&#x\"b\" ><c><c/></c></PARAMS>", false},
        ScreenCase{"commentLeftOpen", "<PARAMS><!-- x </PARAMS>", false},
        ScreenCase{"slashWithoutGreaterThan", "<PARAMS/ >", false},
        ScreenCase{"moreClosedThanOpened", "<PARAMS></PARAMS></PARAMS>", false}),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

// Nesting is counted per level, not per element: 16 levels are read, 17 are not, and any number
// of siblings is fine.
TEST (SafeXml, NestingDeeperThanSixteenLevelsIsRefused)
{
    // Builds a single chain of elements: depth 2 gives two opening tags followed by two closing
    // ones.
    const auto nested = [] (int depth)
    {
        juce::String text;
        for (int level = 0; level < depth; ++level)
            text << "<a b=\"1\">";
        for (int level = 0; level < depth; ++level)
            text << "</a>";
        return text;
    };

    // Pins the limit, so that 16 and 17 below stay the last depth read and the first refused.
    EXPECT_EQ (maxUntrustedXmlDepth, 16);
    EXPECT_NE (parseUntrustedXml (nested (16)), nullptr);
    EXPECT_EQ (parseUntrustedXml (nested (17)), nullptr);
    // A parser that recurses per level would use stack in proportion to this depth.
    EXPECT_EQ (parseUntrustedXml (nested (5000)), nullptr);

    // Covers both ways to end an element, 10000 in all beneath the root. If they failed to give
    // their level back, the sixteenth would already reach level 17 and be refused.
    juce::String siblings ("<PARAMS>");
    for (int i = 0; i < 5000; ++i)
        siblings << "<PARAM id=\"x\" value=\"1\"/><b></b>";
    siblings << "</PARAMS>";
    EXPECT_NE (parseUntrustedXml (siblings), nullptr);
}

TEST (SafeXml, FiniteNumbersOnly)
{
    EXPECT_EQ (parseFiniteNumber ("-12.5"), -12.5);
    // Surrounding spaces and an exponent are allowed.
    EXPECT_EQ (parseFiniteNumber (" 3e2 "), 300.0);
    // 1e999 is well formed but overflows a double to infinity. The empty string and "zz" must give
    // no value instead of 0, and hexadecimal is refused although strtod would read 0x10 as 16.
    for (const auto* text : {"nan", "inf", "-inf", "1e999", "", "zz", "0x10"})
        EXPECT_FALSE (parseFiniteNumber (text).has_value()) << text;
}
} // namespace
