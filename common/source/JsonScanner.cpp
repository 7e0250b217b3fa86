#include "JsonScanner.h"

namespace veldra::jsonscanner
{
namespace
{
    // The parser accumulates a number's integer part in a 64-bit signed integer
    // and an exponent's digits in a 32-bit one.
    constexpr int mostIntegerDigits = 18;
    constexpr int mostExponentDigits = 9;

    bool isDigit (juce::juce_wchar c) noexcept
    {
        return c >= '0' && c <= '9';
    }

    bool isSpace (juce::juce_wchar c) noexcept
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }

    // True when the character at p has every continuation byte its lead byte
    // promises (one for each set bit in the run below its top bit, three at
    // most). The bytes are tested one by one up to the first that is not a
    // continuation byte, so the terminator ends the test. Only then do the
    // parser's two ways of stepping agree: by the lead byte alone, which
    // would step over a missing byte and the terminator, and by decoding,
    // which stops at them.
    bool isComplete (juce::CharPointer_UTF8 p) noexcept
    {
        const auto* bytes = reinterpret_cast<const unsigned char*> (p.getAddress());
        if ((bytes[0] & 0x80) != 0)
            for (unsigned bit = 0x40, i = 1; (bytes[0] & bit) != 0 && bit > 0x8; bit >>= 1, ++i)
                if ((bytes[i] & 0xc0) != 0x80)
                    return false;
        return true;
    }
}

bool isSafeToParse (const juce::String& text, int maxDepth)
{
    int depth = 0;
    juce::juce_wchar openQuote = 0;
    juce::juce_wchar previous = 0, beforePrevious = 0; // outside strings
    int significantDigits = 0;
    int digitLimit = 0; // of the digit run being read; 0 when not in one

    // Each character is decoded as the parser decodes it (a stray
    // continuation byte reads as an ASCII character there) once it is known
    // to be complete: text with an incomplete character is refused, as the
    // parser would step past its end.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        if (! isComplete (p))
            return false;
        const auto c = p.getAndAdvance();

        if (openQuote != 0)
        {
            if (c == '\\')
            {
                if (p.isEmpty())
                    break;
                if (! isComplete (p))
                    return false;
                p.getAndAdvance();
            }
            else if (c == openQuote)
            {
                openQuote = 0;
            }
            continue;
        }

        if (isDigit (c))
        {
            if (digitLimit == 0)
            {
                const bool afterE = previous == 'e' || previous == 'E'
                                    || ((previous == '+' || previous == '-') && (beforePrevious == 'e' || beforePrevious == 'E'));
                digitLimit = previous == '.' ? -1 : (afterE ? mostExponentDigits : mostIntegerDigits);
                significantDigits = 0;
            }
            if (digitLimit > 0 && (c != '0' || significantDigits > 0) && ++significantDigits > digitLimit)
                return false;
        }
        else
        {
            digitLimit = 0;
        }

        if (c == '"' || c == '\'')
        {
            openQuote = c;
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > maxDepth)
                return false;
        }
        else if (c == ']' || c == '}')
        {
            // A close with nothing open ends the parse or is an error there;
            // never let it hide an opening that follows.
            depth = std::max (0, depth - 1);
        }
        else if (c == '-')
        {
            // The parser skips white space after a minus sign and then takes
            // whatever character follows as the first digit.
            auto next = p;
            while (isComplete (next) && isSpace (*next))
                ++next;
            if (! isDigit (*next))
                return false;
        }

        beforePrevious = previous;
        previous = c;
    }
    return true;
}
}
