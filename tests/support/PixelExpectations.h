#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdlib>

// Checks of a rendered pixel's colour, shared by the editors' paint tests.
namespace veldra::test
{
// The pixel is exactly this ARGB colour.
inline void expectColour (juce::Colour actual, juce::uint32 expected, const juce::String& where)
{
    EXPECT_EQ (actual.getARGB(), expected) << where << ": got " << actual.toDisplayString (true);
}

enum class ChannelsCompared
{
    colour, // red, green and blue
    colourAndAlpha // red, green, blue and alpha
};

// Each compared channel lies within the tolerance of the expected one, as
// antialiased edges and blends may differ by a unit or two.
inline void expectColourNear (juce::Colour actual, juce::Colour expected, const juce::String& where, int tolerance, ChannelsCompared channels)
{
    const auto near = [tolerance] (juce::uint8 a, juce::uint8 b)
    { return std::abs ((int) a - (int) b) <= tolerance; };
    const bool close = near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen())
                       && near (actual.getBlue(), expected.getBlue())
                       && (channels == ChannelsCompared::colour || near (actual.getAlpha(), expected.getAlpha()));
    EXPECT_TRUE (close) << where << ": got " << actual.toDisplayString (true) << ", expected " << expected.toDisplayString (true);
}
}
