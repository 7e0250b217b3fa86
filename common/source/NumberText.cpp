/*
 * Reads the number at the start of a JUCE string into a double. Only the sign, the digits, the
 * fraction and a complete exponent are copied into a narrow std::string, which std::from_chars
 * then parses. A value out of a double's range, or any non-finite result, gives no value.
 */
#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace veldra
{
std::optional<double> readFiniteNumber (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();

    std::string token;
    // A plus sign is consumed but not copied, because std::from_chars rejects a leading '+'.
    if (*p == '-' || *p == '+')
        if (p.getAndAdvance() == '-')
            token += '-';

    const auto isLetter = [] (juce::juce_wchar c, char lower)
    {
        return c == (juce::juce_wchar) lower || c == (juce::juce_wchar) (lower - 'a' + 'A');
    };
    // std::from_chars would accept "nan" and "inf" in any letter case, so they are refused here
    // after the sign.
    if ((isLetter (p[0], 'n') && isLetter (p[1], 'a') && isLetter (p[2], 'n'))
        || (isLetter (p[0], 'i') && isLetter (p[1], 'n') && isLetter (p[2], 'f')))
        return std::nullopt;

    const auto isDigit = [] (juce::juce_wchar c)
    { return c >= '0' && c <= '9'; };

    bool anyDigit = false;
    const auto appendDigits = [&]
    {
        while (isDigit (*p))
        {
            token += (char) p.getAndAdvance();
            anyDigit = true;
        }
    };

    appendDigits();
    if (*p == '.')
    {
        token += (char) p.getAndAdvance();
        appendDigits();
    }
    // Text with no digits, such as "abc" or "-.", reads as 0.
    if (! anyDigit)
        return 0.0;

    if (*p == 'e' || *p == 'E')
    {
        // The exponent is scanned on a copy of the pointer and appended only if it has digits. So
        // "2e+x" reads as 2, not as a failure.
        auto exponent = p + 1;
        std::string exponentText = "e";
        if (*exponent == '-' || *exponent == '+')
            exponentText += (char) exponent.getAndAdvance();
        if (isDigit (*exponent))
        {
            while (isDigit (*exponent))
                exponentText += (char) exponent.getAndAdvance();
            token += exponentText;
        }
    }

    double value = 0.0;
    const auto* first = token.data();
    const auto* last = first + token.size();
    const auto [end, error] = std::from_chars (first, last, value);
    // An out-of-range token such as "1e999" gives result_out_of_range, and so gives no value.
    if (error != std::errc() || end != last || ! std::isfinite (value))
        return std::nullopt;
    return value;
}
}
