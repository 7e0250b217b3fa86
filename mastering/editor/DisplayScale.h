#pragma once

#include "CorvaneParameters.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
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

// Where a value lies along a span from its start, from 0 to 1; 0 for a span
// of a pixel or less.
inline float normAlong (float start, float length, float value) noexcept
{
    if (length <= 1.0f)
        return 0.0f;
    return juce::jlimit (0.0f, 1.0f, (value - start) / length);
}

// Where a frequency lies across an area.
inline float frequencyToX (juce::Rectangle<float> area, float frequencyHz) noexcept
{
    return area.getX() + area.getWidth() * std::log (juce::jlimit (20.0f, 20000.0f, frequencyHz) / 20.0f) / std::log (1000.0f);
}

// The frequency at a position across an area: the inverse of frequencyToX.
inline float frequencyAtX (juce::Rectangle<float> area, float x) noexcept
{
    return normToFrequency ((x - area.getX()) / std::max (area.getWidth(), 1.0f));
}

// The EQ nodes over the display rectangle: frequency across it, and gain
// down its full height, the display range at the top edge and its negative
// at the bottom (the curve and the labels take 0.44 of the height per range).
struct EqNodeScale
{
    juce::Rectangle<float> display;
    float rangeDb = 12.0f;

    juce::Point<float> pointOf (float frequencyHz, float gainDb) const noexcept
    {
        if (display.getWidth() <= 0.0f || display.getHeight() <= 0.0f)
            return {};
        return { display.getX() + display.getWidth() * frequencyToNorm (frequencyHz),
                 display.getY() + display.getHeight() * (rangeDb - juce::jlimit (-rangeDb, rangeDb, gainDb)) / (2.0f * rangeDb) };
    }
    float frequencyAt (float x) const noexcept { return normToFrequency (normAlong (display.getX(), display.getWidth(), x)); }
    float gainAt (float y) const noexcept { return rangeDb - 2.0f * rangeDb * normAlong (display.getY(), display.getHeight(), y); }
};

// The height of a saturation band level in the lane: the level's declared maximum at the top, its minimum at the bottom.
inline float satLevelY (juce::Rectangle<float> lane, float levelDb) noexcept
{
    constexpr auto& level = params::satBand::level.field;
    return lane.getY() + lane.getHeight() * (level.maximum - level.clamp (levelDb)) / (level.maximum - level.minimum);
}

// The saturation level at a height of the lane: the inverse of satLevelY.
inline float satLevelAt (juce::Rectangle<float> lane, float y) noexcept
{
    constexpr auto& level = params::satBand::level.field;
    const auto t = juce::jlimit (0.0f, 1.0f, (y - lane.getY()) / std::max (lane.getHeight(), 1.0f));
    return level.maximum - (level.maximum - level.minimum) * t;
}

// The limiter's gain fader: the gain's range up the track it is drawn on,
// its minimum (0 dB) at the bottom.
struct FaderScale
{
    juce::Rectangle<float> track;

    float yOf (float gainDb) const noexcept
    {
        static_assert (params::limiterGain.minimum == 0.0f);
        return track.getBottom() + (track.getY() - track.getBottom()) * gainDb / params::limiterGain.maximum;
    }
    float gainAt (float y) const noexcept
    {
        constexpr auto& gain = params::limiterGain;
        const auto t = juce::jlimit (0.0f, 1.0f, (track.getBottom() - y) / std::max (track.getHeight(), 1.0f));
        return juce::jmap (t, gain.minimum, gain.maximum);
    }
};

// The limiter's ceiling line: the ceiling's range down the box it is drawn
// in, its maximum (0 dB) at the top.
struct CeilingScale
{
    juce::Rectangle<float> box;

    float yOf (float ceilingDb) const noexcept
    {
        constexpr auto& ceiling = params::ceiling;
        return box.getY() + box.getHeight() * ((ceiling.maximum - ceilingDb) / (ceiling.maximum - ceiling.minimum));
    }
    float ceilingAt (float y) const noexcept
    {
        constexpr auto& ceiling = params::ceiling;
        const auto t = juce::jlimit (0.0f, 1.0f, (y - box.getY()) / std::max (box.getHeight(), 1.0f));
        return juce::jmap (t, ceiling.maximum, ceiling.minimum);
    }
};

// The height of an imager band width on a scale centred at a height and
// spanning half a height to either side for the width's full range: in a
// band's lane of the strip, and on a band's card.
inline float laneWidthY (float centreY, float laneHeight, float widthPercent) noexcept
{
    return centreY - widthPercent / params::imageBand::width.field.maximum * 0.4f * laneHeight;
}

inline float cardWidthY (float middleY, float halfSpan, float widthPercent) noexcept
{
    return middleY - widthPercent / params::imageBand::width.field.maximum * halfSpan;
}
} // namespace corvane::display
