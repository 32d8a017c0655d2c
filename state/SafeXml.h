#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <optional>

/** Parses XML that came from outside (preset files, host state blocks). Document type and entity
    declarations are refused before parsing, so a hostile document cannot make the parser fetch
    external files or expand entities without bound; so are text that is not valid UTF-8 and
    processing instructions after the declaration. Returns
    null for anything refused or malformed. */
inline std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
        return {};

    // juce::String keeps malformed UTF-8 as it came, and the XML parser then steps over the end
    // of the text on a bad lead byte: such text is refused.
    if (! juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), (int) text.getNumBytesAsUTF8() + 1))
        return {};

    // Processing instructions have no place in these documents beyond the leading declaration,
    // and JUCE's parser can loop for ever on one inside a tag (seen with a non-ASCII attribute
    // name before it): refuse any other "<?".
    auto body = text.trimStart();
    if (body.startsWith ("<?xml"))
    {
        const auto end = body.indexOf ("?>");
        if (end < 0)
            return {};
        body = body.substring (end + 2);
    }
    if (body.contains ("<?"))
        return {};

    return juce::parseXML (text);
}

/** The largest preset file or state block text accepted, far above any real one. */
constexpr juce::int64 maxUntrustedXmlBytes = 256 * 1024;

/** A number read from outside text: nothing unless the text is a plain decimal number whose value
    is finite, so "nan", "inf", "1e999" and stray words never reach a parameter. */
inline std::optional<double> parseFiniteNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789+-.eE"))
        return {};

    const auto value = trimmed.getDoubleValue();
    if (! std::isfinite (value))
        return {};

    return value;
}
