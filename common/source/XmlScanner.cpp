/*
 * Checks XML bytes before they reach JUCE's parser, and parseBounded parses only what passes. The
 * check has two passes. The first demands strict UTF-8 with no zero byte. The second is a one-pass
 * Scanner that accepts an optional declaration and comments, then one root element within a
 * nesting limit, with unique attribute names per element and only known references. Scanner keeps
 * one cursor, p, running to end; document drives name, attributes, reference and the skip helpers,
 * and each moves p forward or returns false.
 */
#include "XmlScanner.h"

#include <cstring>
#include <string_view>
#include <unordered_set>

namespace veldra::xmlscanner
{
namespace
{
    // Strict UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
    // A zero byte is refused too: JUCE's parser would take it for the end.
    bool isValidUtf8WithoutZero (const unsigned char* s, size_t n) noexcept
    {
        for (size_t i = 0; i < n;)
        {
            const auto lead = s[i];
            // A zero byte anywhere fails the whole text.
            if (lead == 0)
                return false;
            if (lead < 0x80)
            {
                ++i;
                continue;
            }

            size_t extra = 0;
            uint32_t codePoint = 0, smallest = 0;
            // 0xc0 and 0xc1 are refused as leads because they could only start overlong two-byte
            // forms; continuation bytes and 0xf5 and above fall into the final else.
            if (lead >= 0xc2 && lead <= 0xdf)
            {
                extra = 1;
                codePoint = lead & 0x1fu;
                smallest = 0x80;
            }
            else if ((lead & 0xf0) == 0xe0)
            {
                extra = 2;
                codePoint = lead & 0x0fu;
                smallest = 0x800;
            }
            else if (lead >= 0xf0 && lead <= 0xf4)
            {
                extra = 3;
                codePoint = lead & 0x07u;
                smallest = 0x10000;
            }
            else
            {
                return false;
            }

            // n - i - 1 bytes follow the lead; fewer than the form needs means the text is cut
            // short.
            if (n - i - 1 < extra)
                return false;
            for (size_t k = 1; k <= extra; ++k)
            {
                const auto next = s[i + k];
                if ((next & 0xc0) != 0x80)
                    return false;
                codePoint = (codePoint << 6) | (next & 0x3fu);
            }
            // For example E0 80 80 decodes to 0, below 0x800, so it is overlong; ED A0 80 is the
            // surrogate 0xD800; F4 90 80 80 is 0x110000, past the maximum.
            if (codePoint < smallest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
                return false;
            i += extra + 1;
        }
        return true;
    }

    bool isNameChar (char c) noexcept
    {
        // The characters JUCE's parser takes into a tag or attribute name, less
        // the non-ASCII letters it takes by the locale's rules: those are refused.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || c == '_' || c == '-' || c == ':' || c == '.';
    }

    bool isSpace (char c) noexcept
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }

    int hexValue (char c) noexcept
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    class Scanner
    {
    public:
        Scanner (const char* data, size_t numBytes)
            : p (data)
            , end (data + numBytes) {}

        bool document (int maxDepth)
        {
            // A declaration is recognised only at the very first byte and is skipped through its
            // "?>".
            if (startsWith ("<?xml") && ! skipPast (2, "?>"))
                return false;
            // The root must be '<' followed by a name character, so a document type or processing
            // instruction before it fails here.
            if (! skipSpaceAndComments() || ! startsWith ("<") || ! startTagFollows())
                return false;

            // depth counts open elements, and the loop ends when the root closes. For
            // "<a><b/></a>": a gives 1, b gives 2 then 1 as it is empty, and </a> gives 0.
            int depth = 0;
            do
            {
                if (p == end)
                    return false;

                if (*p == '&')
                {
                    if (! reference())
                        return false;
                }
                else if (*p != '<')
                {
                    // Text bytes are passed over one at a time; only '&' and '<' are examined.
                    ++p;
                }
                else if (startsWith ("</"))
                {
                    p += 2;
                    // A closing tag needs a name, optional space and then '>'.
                    if (! name())
                        return false;
                    skipSpace();
                    if (! startsWith (">"))
                        return false;
                    ++p;
                    --depth;
                }
                else if (startsWith ("<!--"))
                {
                    if (! skipPast (4, "-->"))
                        return false;
                }
                else if (startsWith ("<![CDATA["))
                {
                    if (! skipPast (9, "]]>"))
                        return false;
                }
                else
                {
                    // A start tag; "<?", "<!" and "< " have no name and are refused.
                    ++p;
                    // depth rises before the test, so with maxDepth 64 the 64th nested element
                    // passes and the 65th fails.
                    if (! name() || ++depth > maxDepth)
                        return false;
                    bool empty = false;
                    if (! attributes (empty))
                        return false;
                    if (empty)
                        --depth;
                }
            } while (depth > 0);

            // After the root, only space and comments may remain; any other trailing byte fails.
            return skipSpaceAndComments() && p == end;
        }

    private:
        const char* p;
        const char* const end;
        // A second attribute of one name would hide the first from our checks
        // and replace it when the state is written back.
        std::unordered_set<std::string_view> namesSeen;

        bool startsWith (const char* literal) const noexcept
        {
            const auto length = std::strlen (literal);
            // The length check comes before memcmp, so no byte past end is read.
            return (size_t) (end - p) >= length && std::memcmp (p, literal, length) == 0;
        }

        bool startsWithIgnoringCase (const char* lowerCaseLiteral) const noexcept
        {
            const auto length = std::strlen (lowerCaseLiteral);
            if ((size_t) (end - p) < length)
                return false;
            for (size_t i = 0; i < length; ++i)
            {
                auto c = p[i];
                // Only ASCII capitals are folded, to match a lower-case literal.
                if (c >= 'A' && c <= 'Z')
                    c = (char) (c - 'A' + 'a');
                if (c != lowerCaseLiteral[i])
                    return false;
            }
            return true;
        }

        bool startTagFollows() const noexcept
        {
            // p is at '<', and the next byte must begin a name.
            return end - p >= 2 && isNameChar (p[1]);
        }

        // From an opening mark of the given length, moves past the first
        // closing mark after it.
        bool skipPast (size_t openingLength, const char* closingMark) noexcept
        {
            const auto length = std::strlen (closingMark);
            // The search starts after the opening mark, so in "<!-->" the dashes of the opener
            // cannot close it. With no closing mark, false is returned.
            for (p += openingLength; (size_t) (end - p) >= length; ++p)
            {
                if (std::memcmp (p, closingMark, length) == 0)
                {
                    p += length;
                    return true;
                }
            }
            return false;
        }

        void skipSpace() noexcept
        {
            while (p != end && isSpace (*p))
                ++p;
        }

        bool skipSpaceAndComments() noexcept
        {
            for (;;)
            {
                skipSpace();
                // Loops so that several comments in a row, with space between them, are all
                // skipped.
                if (! startsWith ("<!--"))
                    return true;
                if (! skipPast (4, "-->"))
                    return false;
            }
        }

        bool name() noexcept
        {
            const auto* start = p;
            while (p != end && isNameChar (*p))
                ++p;
            // An empty name fails, and the caller reads that as malformed.
            return p != start;
        }

        // At '&': one of the five predefined entities, or a character reference
        // to a Unicode character other than zero.
        bool reference() noexcept
        {
            ++p;
            for (const auto* entity : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            {
                // Entity names match ignoring case, so "&AMP;" passes as well as "&amp;".
                if (startsWithIgnoringCase (entity))
                {
                    p += std::strlen (entity);
                    return true;
                }
            }

            if (! startsWith ("#"))
                return false;
            ++p;

            const bool hex = startsWith ("x") || startsWith ("X");
            if (hex)
                ++p;
            // The parser reads at most 8 hexadecimal or 12 decimal digits.
            const int mostDigits = hex ? 8 : 12;
            uint64_t value = 0;
            int digits = 0;
            for (; p != end; ++p)
            {
                const int digit = hex ? hexValue (*p) : ((*p >= '0' && *p <= '9') ? *p - '0' : -1);
                if (digit < 0)
                    break;
                // Extra digits fail even when the value is small: "&#x0000000041;" has 10 hex
                // digits.
                if (++digits > mostDigits)
                    return false;
                // At most 12 decimal or 8 hex digits keep value well inside 64 bits.
                value = value * (hex ? 16u : 10u) + (uint64_t) digit;
            }

            if (digits == 0 || ! startsWith (";"))
                return false;
            ++p;
            // For example "&#x41;" (65) passes, while "&#0;", "&#xD800;" and "&#1114112;"
            // (0x110000) all fail.
            return value != 0 && value <= 0x10ffff && ! (value >= 0xd800 && value <= 0xdfff);
        }

        // After a tag name: attributes, each name at most once, then ">" or "/>".
        bool attributes (bool& empty)
        {
            // Cleared for each element; the views point into the scanned bytes, which outlive the
            // scan.
            namesSeen.clear();
            for (;;)
            {
                skipSpace();
                if (startsWith ("/>"))
                {
                    p += 2;
                    empty = true;
                    return true;
                }
                if (startsWith (">"))
                {
                    ++p;
                    return true;
                }
                const auto* nameStart = p;
                // A repeated name, as in id="a" id="b", fails at emplace and so fails the whole
                // document.
                if (! name() || ! namesSeen.emplace (nameStart, (size_t) (p - nameStart)).second)
                    return false;
                skipSpace();
                if (! startsWith ("="))
                    return false;
                ++p;
                skipSpace();
                // An unquoted value fails.
                if (p == end || (*p != '"' && *p != '\''))
                    return false;

                // The value ends only at the same quote character, so the other one may appear
                // inside it.
                const char quote = *p++;
                for (;;)
                {
                    if (p == end)
                        return false;
                    if (*p == quote)
                    {
                        ++p;
                        break;
                    }
                    if (*p == '&')
                    {
                        // References inside a value are checked exactly as in text.
                        if (! reference())
                            return false;
                    }
                    else
                    {
                        ++p;
                    }
                }
            }
        }
    };
}

bool isSafeToParse (const char* data, size_t numBytes, int maxDepth)
{
    // The UTF-8 check covers every byte before scanning begins, so the Scanner works on ASCII
    // tests alone.
    if (data == nullptr || ! isValidUtf8WithoutZero (reinterpret_cast<const unsigned char*> (data), numBytes))
        return false;
    return Scanner (data, numBytes).document (maxDepth);
}

std::unique_ptr<juce::XmlElement> parseBounded (const char* data, size_t numBytes, int maxDepth)
{
    // Empty input fails, and so does input longer than int can count, since String::fromUTF8 takes
    // an int length.
    if (numBytes == 0 || numBytes > (size_t) std::numeric_limits<int>::max() || ! isSafeToParse (data, numBytes, maxDepth))
        return {};
    return juce::parseXML (juce::String::fromUTF8 (data, (int) numBytes));
}
}
