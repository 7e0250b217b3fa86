#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace corvane::display
{
// A dot's colour as the bytes of a juce::Colour, without making one for each
// of the thousands of dots a frame draws.
struct DotColour
{
    DotColour (float red, float green, float blue, float alpha) noexcept
        : r (byteOf (red))
        , g (byteOf (green))
        , b (byteOf (blue))
        , a (byteOf (alpha))
    {
    }

    juce::uint8 r, g, b, a;

private:
    // A colour's byte of a share from 0 to 1, as juce::Colour rounds it.
    static juce::uint8 byteOf (float share) noexcept { return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (share * 255.0f)); }
};

// A layer of dots over a logical area, at the physical pixel scale it is
// shown with. Each dot goes straight into the layer's pixels as a box of the
// dot's area, blended over what is there, so that thousands of dots cost no
// path or edge table each.
class DotWriter
{
public:
    // The layer starts on a whole physical pixel at or before the area's corner;
    // a fresh layer is cleared where the last dots reached (inked), for new
    // dots; another is only placed again.
    DotWriter (juce::Image& layer, juce::Rectangle<int> inked, juce::Rectangle<int> area, float scale, bool fresh);

    // Where the layer goes, in logical coordinates.
    juce::AffineTransform placement() const noexcept;

    // The layer's pixels that the dots drawn so far reach.
    juce::Rectangle<int> inkedPixels() const noexcept;

    // Logical coordinates holding the given pixels of the layer, with a unit
    // to spare at every side, so that a clip there cuts only clear pixels.
    juce::Rectangle<int> logicalArea (juce::Rectangle<int> layerPixels) const noexcept;

    // An ellipse of the given full width and height centred on p (logical
    // coordinates), into a fresh layer.
    void dot (juce::Point<float> p, float width, float height, DotColour colour) noexcept
    {
        // A box of the same area as the ellipse: half sides of sqrt (pi) / 4 times the diameters.
        constexpr float boxHalf = 0.44311346f;
        const auto x = (p.x - origin.x) * pixelScale, y = (p.y - origin.y) * pixelScale;
        const auto hx = width * pixelScale * boxHalf, hy = height * pixelScale * boxHalf;
        const auto x0 = x - hx, x1 = x + hx, y0 = y - hy, y1 = y + hy;
        // A dot of a non-finite sample, or one far off the layer, draws nothing.
        if (! (x0 > -1.0e6f && x1 < 1.0e6f && y0 > -1.0e6f && y1 < 1.0e6f))
            return;
        const auto firstColumn = juce::jmax (0, floorToInt (x0)), lastColumn = juce::jmin (pixels->width - 1, floorToInt (x1));
        const auto firstRow = juce::jmax (0, floorToInt (y0)), lastRow = juce::jmin (pixels->height - 1, floorToInt (y1));
        if (firstColumn > lastColumn || firstRow > lastRow)
            return;
        left = std::min (left, firstColumn);
        right = std::max (right, lastColumn);
        top = std::min (top, firstRow);
        bottom = std::max (bottom, lastRow);
        const auto peakLevel = 255.0f * ((float) colour.a / 255.0f);
        const auto red = colour.r, green = colour.g, blue = colour.b;

        for (int row = firstRow; row <= lastRow; ++row)
        {
            const auto coverY = std::min ((float) row + 1.0f, y1) - std::max ((float) row, y0);
            auto* line = reinterpret_cast<juce::PixelARGB*> (pixels->getLinePointer (row));
            for (int column = firstColumn; column <= lastColumn; ++column)
            {
                const auto coverX = std::min ((float) column + 1.0f, x1) - std::max ((float) column, x0);
                const auto level = juce::roundToInt (peakLevel * juce::jlimit (0.0f, 1.0f, coverX * coverY));
                if (level > 0)
                {
                    juce::PixelARGB source ((juce::uint8) level, red, green, blue);
                    source.premultiply();
                    line[column].blend (source);
                }
            }
        }
    }

private:
    // The whole number at or below x (|x| below 2^31), without a library call.
    static int floorToInt (float x) noexcept
    {
        const auto whole = (int) x;
        return whole - (x < (float) whole ? 1 : 0);
    }

    juce::Point<float> origin;
    float pixelScale;
    std::unique_ptr<juce::Image::BitmapData> pixels;
    int left = std::numeric_limits<int>::max(), top = std::numeric_limits<int>::max(), right = -1, bottom = -1;
};
} // namespace corvane::display
