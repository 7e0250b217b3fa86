#pragma once

#include "CorvaneParameters.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>

// The mappings between display positions and parameter values that the
// module display's pages share, painter and pointer alike, so that what is
// drawn is what is hit.
namespace corvane::display
{
// The frequency axis, logarithmic from 20 Hz to 20 kHz: a position from 0 to 1
// and the frequency there.
inline float normToFrequency (float norm) noexcept
{
    return 20.0f * std::pow (1000.0f, juce::jlimit (0.0f, 1.0f, norm));
}

inline float frequencyToNorm (float frequencyHz) noexcept
{
    const auto f = juce::jlimit (20.0f, 20000.0f, frequencyHz);
    return (std::log10 (f) - std::log10 (20.0f)) / (std::log10 (20000.0f) - std::log10 (20.0f));
}

// Where a frequency lies across an area.
inline float frequencyToX (juce::Rectangle<float> area, float frequencyHz) noexcept
{
    return area.getX() + area.getWidth() * std::log (juce::jlimit (20.0f, 20000.0f, frequencyHz) / 20.0f) / std::log (1000.0f);
}

// The height of a saturation band level in the lane: the level's declared maximum at the top, its minimum at the bottom.
inline float satLevelY (juce::Rectangle<float> lane, float levelDb) noexcept
{
    constexpr auto& level = params::satBand::level.field;
    return lane.getY() + lane.getHeight() * (level.maximum - level.clamp (levelDb)) / (level.maximum - level.minimum);
}
} // namespace corvane::display
