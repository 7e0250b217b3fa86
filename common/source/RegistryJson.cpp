#include "RegistryJson.h"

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
    if (text.getNumBytesAsUTF8() > maxDocumentBytes)
        return false;

    // JUCE's parser also takes single-quoted strings as values, so a string
    // ends only at the quote character that opened it.
    int depth = 0;
    int openingBrackets = 0;
    juce::juce_wchar openQuote = 0;
    bool escaped = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if ((c == '[' || c == '{') && ++openingBrackets > maxOpeningBrackets)
            return false;
        if (openQuote != 0)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == openQuote)
                openQuote = 0;
            continue;
        }

        if (c == '"' || c == '\'')
            openQuote = c;
        else if (c == '[' || c == '{')
        {
            if (++depth > maxNestingDepth)
                return false;
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}

juce::var parseBounded (const juce::String& text)
{
    if (! isWithinBounds (text))
        return {};

    juce::var result;
    if (juce::JSON::parse (text, result).failed())
        return {};
    return result;
}
}
