#pragma once

#include <juce_core/juce_core.h>

// A single pass over JSON text by the lexical rules of JUCE's JSON parser:
// strings in double or single quotes, ended only by their own quote, with a
// backslash escaping the character after it. It reads the text's bytes up to
// its terminator and no further, however the string was built, and tells
// whether that parser can be handed the text without running out of stack,
// overflowing an integer while it reads a number or stepping past the end.
namespace veldra::jsonscanner
{
// True when arrays and objects outside strings nest at most maxDepth deep
// (the outermost counts as 1) and every number is one the parser reads
// without overflow: at most 18 significant digits before any fraction, at
// most 9 in an exponent, and a minus sign followed by a digit; and every lead
// byte of a multi-byte character is followed by the continuation bytes it
// promises (the text loadFileAsString gives always is).
bool isSafeToParse (const juce::String& text, int maxDepth);
}
