// Value texts and the reading of typed numbers.

#include "editor/controls/ValueText.h"

#include <gtest/gtest.h>

namespace
{
// One row of the table below. The name becomes the suffix of the generated test's name, so it has
// to be unique in the table and made of letters, digits or underscores, as GoogleTest demands.
struct FormatCase
{
    const char* name;
    float value;
    const char* expected;
};

// GoogleTest finds this overload through the argument's type and calls it when it prints a
// parameter. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo (const FormatCase& c, std::ostream* os) { *os << c.name; }

class TwoDecimals : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P (TwoDecimals, FormatsWithoutANegativeZero)
{
    EXPECT_EQ (formatTwoDecimals (GetParam().value), GetParam().expected);
}

// The cases sit on both sides of the rounding edge. As a float, 0.005 is a hair less than half a
// hundredth, so it rounds to zero on either side, while -0.0051 is past the edge and gives -0.01.
// Values that round to zero from below must also lose their minus sign.
INSTANTIATE_TEST_SUITE_P (
    Values, TwoDecimals,
    ::testing::Values (FormatCase{"Zero", 0.0f, "0.00"}, FormatCase{"NegativeZero", -0.0f, "0.00"},
                       FormatCase{"SmallPositive", 0.004f, "0.00"}, FormatCase{"SmallNegative", -0.004f, "0.00"},
                       FormatCase{"HalfAHundredthBelowZero", -0.005f, "0.00"},
                       FormatCase{"HalfAHundredthAboveZero", 0.005f, "0.00"},
                       FormatCase{"JustPastHalfAHundredthBelowZero", -0.0051f, "-0.01"},
                       FormatCase{"RoundsUpToOneHundredth", 0.006f, "0.01"},
                       FormatCase{"RoundsDownToMinusOneHundredth", -0.006f, "-0.01"},
                       FormatCase{"ThreeAndAHalf", 3.5f, "3.50"}, FormatCase{"MinusTwentyFour", -24.0f, "-24.00"},
                       FormatCase{"ThreeDecimalsRounded", 137.456f, "137.46"}),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST (OctaveChoiceText, NamesTheThreeLayerChoices)
{
    EXPECT_EQ (octaveChoiceText (0.0f), "-1");
    EXPECT_EQ (octaveChoiceText (1.0f), "-2");
    EXPECT_EQ (octaveChoiceText (2.0f), "-1 & -2");
    // A fraction is cut off, not rounded: 2.9 still means choice 2.
    EXPECT_EQ (octaveChoiceText (2.9f), "-1 & -2");
    // Past the last of the three choices the text falls back to the plain number.
    EXPECT_EQ (octaveChoiceText (5.0f), "5");
}

// What three readers make of one text. Each has a flag and a value; where the flag is false the
// value is only a filler and is not compared.
struct ReadCase
{
    const char* name;
    const char* text;
    bool leadingReads;
    double leading;
    bool bareReads;
    double bare;
    bool filteredReads;
    double filtered;
};

void PrintTo (const ReadCase& c, std::ostream* os) { *os << c.name; }

class TypedNumbers : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P (TypedNumbers, ReadOnlyFiniteNumbersThatHoldADigit)
{
    const auto& c = GetParam();
    // The same check for each reader. Its expectations are not fatal, so one reader's failure
    // still lets the others run, and the label tells which of them failed.
    const auto expect = [] (std::optional<double> read, bool reads, double value, const char* how)
    {
        EXPECT_EQ (read.has_value(), reads) << how;
        // An empty optional must not be dereferenced, and a number nobody expected has nothing to
        // be compared with. Either mismatch has already been reported by the flag's check above.
        if (read.has_value() && reads)
        {
            EXPECT_DOUBLE_EQ (*read, value) << how;
        }
    };
    expect (TypedNumber::readLeading (c.text), c.leadingReads, c.leading, "leading");
    expect (TypedNumber::readBare (c.text), c.bareReads, c.bare, "bare");
    expect (TypedNumber::readFiltered (c.text), c.filteredReads, c.filtered, "filtered");
}

// The rows that set the readers apart: for "1e9" the leading reader takes the exponent, the bare
// one refuses the text, and the filtered one drops the letter and reads 19. "1e999" overflows for
// the leading reader, which then gives nothing, yet filters to 1999. "5-3" stops at the second
// number's sign, and "abc-" filters to a sign without a digit, which is no number.
INSTANTIATE_TEST_SUITE_P (Texts, TypedNumbers,
                          ::testing::Values (ReadCase{"Integer", "3", true, 3.0, true, 3.0, true, 3.0},
                                             ReadCase{"Decimal", " 137.456 ", true, 137.456, true, 137.456, true,
                                                      137.456},
                                             ReadCase{"LeadingPlus", "+5", true, 5.0, true, 5.0, true, 5.0},
                                             ReadCase{"Negative", "-0.5", true, -0.5, true, -0.5, true, -0.5},
                                             ReadCase{"BareFraction", ".5", true, 0.5, true, 0.5, true, 0.5},
                                             ReadCase{"Nan", "nan", false, 0, false, 0, false, 0},
                                             ReadCase{"Inf", "inf", false, 0, false, 0, false, 0},
                                             ReadCase{"MinusInf", "-inf", false, 0, false, 0, false, 0},
                                             ReadCase{"Word", "abc", false, 0, false, 0, false, 0},
                                             ReadCase{"LoneMinus", "-", false, 0, false, 0, false, 0},
                                             ReadCase{"LonePoint", ".", false, 0, false, 0, false, 0},
                                             ReadCase{"Empty", "", false, 0, false, 0, false, 0},
                                             ReadCase{"WordThenMinus", "abc-", false, 0, false, 0, false, 0},
                                             ReadCase{"Exponent", "1e9", true, 1.0e9, false, 0, true, 19.0},
                                             ReadCase{"OverflowingExponent", "1e999", false, 0, false, 0, true, 1999.0},
                                             ReadCase{"NumberThenWords", "5 abc", true, 5.0, false, 0, true, 5.0},
                                             ReadCase{"NumberThenUnit", "12 Hz", true, 12.0, false, 0, true, 12.0},
                                             ReadCase{"Kilo", "1k", true, 1.0, false, 0, true, 1.0},
                                             ReadCase{"WordThenNumber", "x5", false, 0, false, 0, true, 5.0},
                                             ReadCase{"DoubleSign", "--5", false, 0, false, 0, false, 0},
                                             ReadCase{"TwoNumbers", "5-3", true, 5.0, false, 0, true, 5.0},
                                             ReadCase{"DanglingExponent", "2e", true, 2.0, false, 0, true, 2.0}),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });
} // namespace
