#pragma once

#include <juce_core/juce_core.h>

// A single pass over XML bytes that decides whether JUCE's XML parser may be
// handed them. The parser descends once per element level, loops for ever on
// a processing instruction followed by text, reads past the end of text that
// is not valid UTF-8 and expands unknown entities into further elements; the
// scanner lets through only well-formed text in which none of that can occur.
namespace veldra::xmlscanner
{
// True when the bytes are valid UTF-8 without a zero byte and form one
// element with, around it, only white space and comments; an XML declaration
// may stand at the very start. Inside, attribute values are quoted with either
// quote, no element names an attribute twice, entity references are the five predefined ones or character
// references to a Unicode character, comments and CDATA sections are closed,
// and elements nest at most maxDepth deep (the root counts as 1). Processing
// instructions other than that declaration, DOCTYPE and ENTITY declarations
// and markup that JUCE's parser would read otherwise than the XML rules are
// refused.
bool isSafeToParse (const char* data, size_t numBytes, int maxDepth);

// The document's root element when the bytes pass isSafeToParse and JUCE's
// parser reads them; nullptr otherwise.
std::unique_ptr<juce::XmlElement> parseBounded (const char* data, size_t numBytes, int maxDepth);
}
