#pragma once

#include <juce_core/juce_core.h>

namespace veldra
{
// Writes the bytes to a hidden temporary file beside the target, checks that
// all of them arrived, and only then moves it over the target. On any failure
// the target keeps its old contents and false is returned.
bool writeFileAtomically (const juce::File& target, const void* data, size_t numBytes);

// The text as UTF-8, without byte-order mark and with its line ends as they are.
bool writeTextAtomically (const juce::File& target, const juce::String& text);
}
