#include "ValueText.h"

#include <cmath>

juce::String formatTwoDecimals (float value)
{
    // Decided on the text itself: the float nearest -0.005 lies just above it and shows as zero,
    // and a value that shows as zero never carries a minus sign.
    const juce::String text ((double) value, 2);
    return text == "-0.00" ? juce::String ("0.00") : text;
}

juce::String octaveChoiceText (float value)
{
    switch ((int) value)
    {
        case 0: return "-1";
        case 1: return "-2";
        case 2: return "-1 & -2";
        default: return juce::String ((int) value);
    }
}

namespace TypedNumber
{
namespace
{
const char* const numberCharacters = "0123456789.-+";

/** Length of the number that text starts with, 0 when it does not start with one. */
int numberLength (const juce::String& text)
{
    auto isDigit = [&text] (int i) { return i < text.length() && juce::CharacterFunctions::isDigit (text[i]); };

    int i = 0;
    if (i < text.length() && (text[i] == '+' || text[i] == '-'))
        ++i;

    int digits = 0;
    while (isDigit (i))
        ++i, ++digits;

    if (i < text.length() && text[i] == '.')
    {
        ++i;
        while (isDigit (i))
            ++i, ++digits;
    }

    if (digits == 0)
        return 0;

    // An exponent counts only when digits follow it; "2e" is the number 2 and a letter.
    if (i < text.length() && (text[i] == 'e' || text[i] == 'E'))
    {
        int j = i + 1;
        if (j < text.length() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (isDigit (j))
        {
            while (isDigit (j))
                ++j;
            i = j;
        }
    }
    return i;
}

std::optional<double> finiteValueOf (const juce::String& number)
{
    const auto value = number.getDoubleValue();
    if (! std::isfinite (value))
        return {};
    return value;
}
} // namespace

std::optional<double> readLeading (const juce::String& text)
{
    const auto trimmed = text.trimStart();
    const int length = numberLength (trimmed);
    if (length == 0)
        return {};
    return finiteValueOf (trimmed.substring (0, length));
}

std::optional<double> readBare (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (! trimmed.containsOnly (numberCharacters) || trimmed.isEmpty() || numberLength (trimmed) != trimmed.length())
        return {};
    return finiteValueOf (trimmed);
}

std::optional<double> readFiltered (const juce::String& text)
{
    return readLeading (text.retainCharacters (numberCharacters));
}
} // namespace TypedNumber
