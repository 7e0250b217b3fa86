#pragma once

#include <juce_core/juce_core.h>

namespace veldra
{
// Writes the bytes to a hidden temporary file beside the target, checks that
// all of them arrived, and only then moves it over the target. On any failure
// the target keeps its old contents and false is returned.
bool writeFileAtomically (const juce::File& target, const void* data, size_t numBytes);

// Copies the source's bytes over the target the same way: the target holds
// either its old contents or an exact copy, never part of one.
bool copyFileAtomically (const juce::File& source, const juce::File& target);

// The text as UTF-8, without byte-order mark and with its line ends as they are.
bool writeTextAtomically (const juce::File& target, const juce::String& text);
}
