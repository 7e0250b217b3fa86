#pragma once

#include <juce_core/juce_core.h>

// The registry's one-line JSON: written byte for byte by our own writer, read
// through JUCE's parser only after the text's size and nesting are bounded.
namespace veldra::registryjson
{
// A JSON string literal, quotes included: a quote and a backslash get a
// backslash, \b \t \n \f \r their short escapes, other controls below 0x20
// \u00xx in lower case, everything else (the slash and non-ASCII) as UTF-8.
juce::String quote (const juce::String& text);

// Text larger than this is not parsed, and the writer never writes it.
constexpr size_t maxDocumentBytes = 1 << 20;
// Arrays and objects nested deeper than this are not parsed.
constexpr int maxNestingDepth = 64;

// True when the text is within the bounds above and holds no number that
// JUCE's parser would overflow on (see JsonScanner.h).
bool isWithinBounds (const juce::String& text);

// Parses bounded text; text out of bounds or not JSON gives a void var.
juce::var parseBounded (const juce::String& text);
}
