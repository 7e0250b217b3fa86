/*
 * Shared helpers for the hub tests: a colour comparison that tolerates small per-channel
 * differences, and a shorthand for laying one colour over another to build expected pixels.
 */
#pragma once

#include "TestEnvironment.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace hubtest
{
// Rendering differs by a step or two per channel between antialiasing paths.
inline ::testing::AssertionResult coloursNear (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    const auto diff = [] (juce::uint8 a, juce::uint8 b)
    { return std::abs ((int) a - (int) b); };
    // Alpha is never compared. With the default tolerance of 3, a red of 200 matches anything from
    // 197 to 203.
    if (diff (actual.getRed(), expected.getRed()) <= tolerance
        && diff (actual.getGreen(), expected.getGreen()) <= tolerance
        && diff (actual.getBlue(), expected.getBlue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << actual.toDisplayString (false) << ", expected "
                                         << expected.toDisplayString (false);
}

inline juce::Colour over (juce::Colour base, juce::Colour layer)
{
    return base.overlaidWith (layer);
}
}
