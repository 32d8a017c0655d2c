#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>
#include <optional>

/** The deepest element nesting accepted in text from outside; no state block or preset of ours
    nests deeper than three (PARAMETERS > MIDI_MAPPINGS > MAP). */
constexpr int maxUntrustedXmlDepth = 16;

namespace safe_xml_detail
{
inline bool isNameChar (char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == ':' || c == '.';
}

inline bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

inline bool startsWith (const char* p, const char* prefix) noexcept
{
    for (; *prefix != 0; ++p, ++prefix)
        if (*p != *prefix)
            return false;
    return true;
}

inline bool startsWithIgnoringCase (const char* p, const char* prefix) noexcept
{
    for (; *prefix != 0; ++p, ++prefix)
        if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) *p) != *prefix)
            return false;
    return true;
}

/** Just past the first occurrence of marker at or after p, or null. */
inline const char* skipPast (const char* p, const char* marker) noexcept
{
    for (; *p != 0; ++p)
        if (startsWith (p, marker))
        {
            while (*marker++ != 0)
                ++p;
            return p;
        }
    return nullptr;
}

/** At a '<': just past the comment, character data or processing instruction that starts there,
    each end searched for from where JUCE's parser searches; p itself when none starts there; null
    when one is left open. */
inline const char* skipUnparsedSection (const char* p) noexcept
{
    if (startsWith (p, "<!--"))
        return skipPast (p + 4, "-->");
    if (startsWith (p, "<![CDATA["))
        return skipPast (p + 9, "]]>");
    if (startsWith (p, "<?"))
        return skipPast (p + 2, "?>");
    return p;
}

/** Just past the reference at p (an '&'): one of the five named entities or a decimal or
    hexadecimal character reference, each ending at its ';', which is where JUCE's parser also
    stops; null for anything else. */
inline const char* skipReference (const char* p) noexcept
{
    ++p;
    for (const auto* name : {"amp;", "quot;", "apos;", "lt;", "gt;"})
        if (startsWithIgnoringCase (p, name))
            return p + std::strlen (name);

    if (*p != '#')
        return nullptr;

    const bool hex = p[1] == 'x' || p[1] == 'X';
    p += hex ? 2 : 1;
    int digits = 0;
    while (hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *p) >= 0
               : (*p >= '0' && *p <= '9'))
    {
        ++p;
        ++digits;
    }
    return digits > 0 && digits <= (hex ? 8 : 12) && *p == ';' ? p + 1 : nullptr;
}
} // namespace safe_xml_detail

/** True when the text is plain markup whose elements nest at most maxDepth deep.

    JUCE's parser descends once per nested element, so a document of a few thousand nested
    elements overflows the stack of a host's worker thread. This one pass over the text neither
    allocates nor recurses, and follows the markup exactly as the parser will: start tags are a
    name and quoted attributes closed by "/>" or ">", and only the five named entities and
    character references are allowed. Anything else (unquoted values, a '<' inside a tag or a
    value, an unknown or unterminated reference, comments or sections left open, declarations)
    is refused as well, because the parser could read past it differently and reach elements the
    count did not see. */
inline bool hasShallowPlainMarkup (const char* p, int maxDepth) noexcept
{
    using namespace safe_xml_detail;
    int depth = 0;

    while (*p != 0)
    {
        if (*p == '&')
        {
            if ((p = skipReference (p)) == nullptr)
                return false;
            continue;
        }

        if (*p != '<')
        {
            ++p;
            continue;
        }

        const auto* afterSection = skipUnparsedSection (p);
        if (afterSection == nullptr)
            return false;
        if (afterSection != p)
        {
            p = afterSection;
            continue;
        }

        if (p[1] == '!')
            return false;

        if (p[1] == '/')
        {
            if (--depth < 0 || (p = skipPast (p, ">")) == nullptr)
                return false;
            continue;
        }

        // A start tag.
        if (! isNameChar (*++p))
            return false;
        while (isNameChar (*p))
            ++p;

        for (;;)
        {
            while (isSpace (*p))
                ++p;

            if (*p == '/')
            {
                if (p[1] != '>')
                    return false;
                p += 2;
                break;
            }

            if (*p == '>')
            {
                ++p;
                if (++depth > maxDepth)
                    return false;
                break;
            }

            if (! isNameChar (*p))
                return false;
            while (isNameChar (*p))
                ++p;
            while (isSpace (*p))
                ++p;
            if (*p++ != '=')
                return false;
            while (isSpace (*p))
                ++p;

            const char quote = *p++;
            if (quote != '"' && quote != '\'')
                return false;

            while (*p != quote)
            {
                if (*p == 0 || *p == '<')
                    return false;
                if (*p != '&')
                    ++p;
                else if ((p = skipReference (p)) == nullptr)
                    return false;
            }
            ++p;
        }
    }

    return true;
}

/** Parses XML that came from outside (preset files, host state blocks). Document type and entity
    declarations are refused before parsing, so a hostile document cannot make the parser fetch
    external files or expand entities without bound; so are text that is not valid UTF-8,
    processing instructions after the declaration, and markup nested deeper than
    maxUntrustedXmlDepth or not plain enough to count (hasShallowPlainMarkup). Returns null for
    anything refused or malformed. */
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

    if (! hasShallowPlainMarkup (text.toRawUTF8(), maxUntrustedXmlDepth))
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
