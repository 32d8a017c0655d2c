#pragma once

// Value texts of the editor's labels, and the reading of typed text back into a number. Typed
// text is outside input: a number is taken only when it holds a digit and is finite, so "nan",
// "inf", a lone "-" or a word never reaches a parameter.

#include <juce_core/juce_core.h>

#include <optional>

/** Two decimals, with "0.00" for every value that would round to zero, so no "-0.00" shows. */
juce::String formatTwoDecimals (float value);

/** The "bassStackOct" choice as the musician reads it: 0 "-1", 1 "-2", 2 "-1 & -2". */
juce::String octaveChoiceText (float value);

namespace TypedNumber
{
/** The number at the start of text (blanks skipped): an optional sign, digits with an optional
    decimal point and an optional exponent. Nothing when no digit starts it or it is not finite.
    Whatever follows the number is ignored ("3 dB" reads 3). */
std::optional<double> readLeading (const juce::String& text);

/** A bare number only: the trimmed text holds nothing but the characters "0123456789.-+" and
    all of it is one number. */
std::optional<double> readBare (const juce::String& text);

/** The characters "0123456789.-+" kept wherever they stand, then the number they start with
    ("1k" reads 1, "12 Hz" reads 12). */
std::optional<double> readFiltered (const juce::String& text);
} // namespace TypedNumber
