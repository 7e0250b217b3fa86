#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Numbers stored as text in state chunks and presets, read without ever
// overflowing an integer on the way, however long the digits or exponent.
namespace veldra
{
// The number at the start of the text, read as JUCE's getDoubleValue reads it:
// leading white space, an optional sign, digits with an optional fraction and
// an optional exponent; what follows is ignored, and text holding no digits
// reads as 0. NaN, infinity and a number beyond the range of a double
// (overflowing or underflowing) give no value.
std::optional<double> readFiniteNumber (const juce::String& text);
}
