#pragma once

// Names for the cases of parameterised suites. A case's name says what it is ("Sine110HzAt44k",
// "Oversampling8x") and is made from the case's own values, so it is the same in every build
// (plain, sanitizers) and ctest can pick a case by name. Test names may hold letters, digits and
// underscores only.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace test_names
{
/** A number with at most two decimals: 6 -> "6", -6 -> "Minus6", 3.5 -> "3p5", 0.25 -> "0p25". */
inline std::string number (double value)
{
    const auto hundredths = std::llround (std::abs (value) * 100.0);
    std::string text = (value < 0.0 && hundredths != 0 ? "Minus" : "") + std::to_string (hundredths / 100);
    if (const auto fraction = hundredths % 100; fraction != 0)
        text += "p" + (fraction % 10 == 0 ? std::to_string (fraction / 10)
                                          : (fraction < 10 ? "0" : "") + std::to_string (fraction));
    return text;
}

/** A sample rate in whole kilohertz: "44k" for 44.1 kHz, "192k". */
inline std::string rate (double sampleRate) { return std::to_string ((int) (sampleRate / 1000.0)) + "k"; }

/** The "oversample" choice, 0 to 3: "NoOversampling", "Oversampling2x", "4x", "8x". */
inline std::string oversampling (int choice)
{
    return choice <= 0 ? std::string ("NoOversampling") : "Oversampling" + std::to_string (1 << choice) + "x";
}

/** Typed suites keep gtest's index as their names: CMake's test discovery shows each case with
    its type's name instead ("FrameConformance.MixZeroPassesTheInputBitForBit<WobblerModule>"),
    which it does only for an index. */
struct TypeIndex
{
    template <typename Type>
    static std::string GetName (int index)
    {
        return std::to_string (index);
    }
};
} // namespace test_names
