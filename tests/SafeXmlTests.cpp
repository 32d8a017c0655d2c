// The screen in front of JUCE's XML parser for text from outside.

#include "state/SafeXml.h"

#include <gtest/gtest.h>

namespace
{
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
    const auto xml = parseUntrustedXml (juce::String::fromUTF8 (GetParam().text));
    EXPECT_EQ (xml != nullptr, GetParam().accepted) << GetParam().text;
}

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
        ScreenCase{"invalidUtf8", "<PARAMS a=\"\xff\xfe\"/>", false}, ScreenCase{"malformed", "<PARAMS><PARAM", false}),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST (SafeXml, FiniteNumbersOnly)
{
    EXPECT_EQ (parseFiniteNumber ("-12.5"), -12.5);
    EXPECT_EQ (parseFiniteNumber (" 3e2 "), 300.0);
    for (const auto* text : {"nan", "inf", "-inf", "1e999", "", "zz", "0x10"})
        EXPECT_FALSE (parseFiniteNumber (text).has_value()) << text;
}
} // namespace
