#pragma once

#include "CorvaneParameters.h"
#include "EditorPalette.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <locale>
#include <sstream>

// Colours, fonts, text boxes and number texts that every module display page
// draws with.
namespace corvane::display
{
namespace palette
{
    using namespace corvane::paletteArgb;
}

// A colour with its alpha byte replaced by round (alpha x 255).
inline juce::Colour colourAt (juce::uint32 argb, float alpha)
{
    return juce::Colour (argb).withAlpha (alpha);
}

inline juce::Font font (float height, bool bold)
{
    return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain);
}

inline juce::Rectangle<int> roundedBox (float x, float y, float w, float h)
{
    return { juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (w), juce::roundToInt (h) };
}

inline juce::Rectangle<int> truncatedBox (float x, float y, float w, float h)
{
    return { (int) x, (int) y, (int) w, (int) h };
}

// One line of fitted text.
inline void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, juce::Justification justification)
{
    g.drawFittedText (text, box, justification, 1);
}

inline void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, juce::Justification justification)
{
    drawText (g, text, roundedBox (box.getX(), box.getY(), box.getWidth(), box.getHeight()), justification);
}

// The general form: up to six significant digits, no trailing zeros, classic locale.
inline juce::String plainNumber (double value)
{
    std::ostringstream out;
    out.imbue (std::locale::classic());
    out.precision (6);
    out << value;
    return juce::String (out.str());
}

inline juce::String fixedNumber (double value, int decimals)
{
    return juce::String (value, decimals);
}

// The whole pixels that a fill of a rounded rectangle covers fully, with a
// pixel to spare at every side.
inline juce::Rectangle<int> coveredInterior (juce::Rectangle<float> r, float cornerSize)
{
    const auto inner = r.reduced (cornerSize + 1.0f);
    const auto left = (int) std::ceil (inner.getX()), top = (int) std::ceil (inner.getY());
    const auto right = (int) std::floor (inner.getRight()), bottom = (int) std::floor (inner.getBottom());
    return { left, top, std::max (0, right - left), std::max (0, bottom - top) };
}

// The whole pixels that a part drawn inside area can touch, with its
// outline's half width and a pixel to spare.
inline juce::Rectangle<int> touchedPixels (juce::Rectangle<float> area)
{
    return area.getSmallestIntegerContainer().expanded (2);
}

// Whether a part drawn inside area has a pixel in what is being drawn: a
// partial repaint lays out and rasterises none of the parts it does not reach.
inline bool reaches (juce::Graphics& g, juce::Rectangle<float> area)
{
    return g.clipRegionIntersects (touchedPixels (area));
}

// Narrows the clip to the pixels a small shape drawn inside area can touch,
// for as long as it lives. The renderer builds the scan lines of every shape
// over the whole height of the clip; narrowed, they span the shape alone.
// The narrowed clip still reaches past every edge of the shape, so its
// pixels are the same, as long as every repainted area that touches the
// shape spans its whole width (the renderer draws the last column of a shape
// cut by the clip's right edge 1/256 short).
class ShapeClip
{
public:
    ShapeClip (juce::Graphics& graphics, juce::Rectangle<float> area)
        : saved (graphics)
    {
        graphics.reduceClipRegion (touchedPixels (area));
    }

private:
    juce::Graphics::ScopedSaveState saved;
};

// Fills a rounded rectangle but for areas that opaque fills drawn after it
// cover whole, which it would only be painted over in.
inline void fillRoundedRectangleUnder (juce::Graphics& g, juce::Rectangle<float> r, float cornerSize, std::initializer_list<juce::Rectangle<int>> coveredAfter)
{
    juce::Graphics::ScopedSaveState saved (g);
    for (const auto& area : coveredAfter)
        g.excludeClipRegion (area);
    g.fillRoundedRectangle (r, cornerSize);
}

inline juce::PathStrokeType roundStroke (float thickness)
{
    return juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}

// "-inf" at -99 dB or below, else one decimal and " dB".
inline juce::String formatDb (float db)
{
    return db <= -99.0f ? juce::String ("-inf") : fixedNumber (db, 1) + " dB";
}

inline juce::String formatLevelNumber (float db)
{
    return (db <= -80.0f || std::abs (db) < 0.0001f) ? juce::String ("0.0") : fixedNumber (db, 1);
}

inline juce::String formatLookahead (float ms)
{
    return ms < 1.0f ? fixedNumber (ms, 3) + " ms" : fixedNumber (ms, 2) + " ms";
}

inline juce::String formatLimiterTime (float ms)
{
    return ms < 1000.0f ? fixedNumber (ms, 0) + " ms" : fixedNumber (ms * 0.001f, 1) + " s";
}

inline juce::String limiterStyleName (float value)
{
    return params::limiterStyle.clampedText ((int) std::lround (value));
}

// The text of a step of a table: the value rounded half away from zero, held to the table.
inline juce::String stepText (params::Texts texts, float value)
{
    return params::clampedText (texts, (int) std::lround (value));
}

// "1.20 kHz" from 1 kHz, "250 Hz" below.
inline juce::String hertzText (float hz)
{
    if (hz >= 1000.0f)
        return juce::String (hz / 1000.0f, 2) + " kHz";
    return juce::String (hz, 0) + " Hz";
}

// The number users see of a band counted from 0.
inline juce::String bandNumberText (int band)
{
    return juce::String (params::bandNumber ((size_t) band));
}

// Where a value lies in a parameter's declared range: 0 at its minimum, 1 at its maximum.
inline float rangeFraction (const params::Float& range, float value) noexcept
{
    return (value - range.minimum) / (range.maximum - range.minimum);
}

// From 10 kHz "20.0k", from 1 kHz "2.00k", below "140".
inline juce::String formatCrossoverFrequency (float hz)
{
    if (hz >= 10000.0f)
        return fixedNumber (hz / 1000.0f, 1) + "k";
    if (hz >= 1000.0f)
        return fixedNumber (hz / 1000.0f, 2) + "k";
    return plainNumber (hz);
}
} // namespace corvane::display
