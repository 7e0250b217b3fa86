/*
 * Writes JSON string literals one character at a time into a memory stream. Registry text goes to
 * JUCE's parser only after its UTF-8 size and the jsonscanner depth check pass.
 */
#include "RegistryJson.h"

#include "JsonScanner.h"

namespace veldra::registryjson
{
juce::String quote (const juce::String& text)
{
    juce::MemoryOutputStream out;
    out << '"';

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        switch (c)
        {
            case '"':
                out << "\\\"";
                break;
            case '\\':
                out << "\\\\";
                break;
            case '\b':
                out << "\\b";
                break;
            case '\t':
                out << "\\t";
                break;
            case '\n':
                out << "\\n";
                break;
            case '\f':
                out << "\\f";
                break;
            case '\r':
                out << "\\r";
                break;
            default:
                if (c < 0x20)
                {
                    out << "\\u" << juce::String::toHexString ((int) c).paddedLeft ('0', 4);
                }
                else
                {
                    // Other characters are encoded into a zeroed buffer, and only the bytes the
                    // character needs are copied out; for example U+00E9 writes two bytes.
                    char utf8[8] = {};
                    juce::CharPointer_UTF8 dest (utf8);
                    dest.write (c);
                    out.write (utf8, juce::CharPointer_UTF8::getBytesRequiredFor (c));
                }
                break;
        }
    }

    out << '"';
    return out.toUTF8();
}

bool isWithinBounds (const juce::String& text)
{
    // The byte size is checked first, so the scanner never runs over text above 1 MiB.
    return text.getNumBytesAsUTF8() <= maxDocumentBytes && jsonscanner::isSafeToParse (text, maxNestingDepth);
}

juce::var parseBounded (const juce::String& text)
{
    if (! isWithinBounds (text))
        return {};

    juce::var result;
    // Failed parsing and out-of-bounds text both give a void var, so a caller cannot tell them
    // apart.
    if (juce::JSON::parse (text, result).failed())
        return {};
    return result;
}
}
