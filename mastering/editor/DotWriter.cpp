/*
 * Sets up a dot layer whose origin is snapped down to a whole physical pixel, sizes or clears its
 * image only when fresh, and converts between layer pixels and logical coordinates for placing and
 * repainting it.
 */
#include "DotWriter.h"

#include <cmath>

namespace corvane::display
{
DotWriter::DotWriter (juce::Image& layer, juce::Rectangle<int> inked, juce::Rectangle<int> area, float scale, bool fresh)
    : origin (std::floor ((float) area.getX() * scale) / scale, std::floor ((float) area.getY() * scale) / scale)
    , pixelScale (scale)
{
    // Without fresh no pixel data is opened, so only placement and the area maths may be used
    // then.
    if (! fresh)
        return;
    // At scale 1.5 an area from x 3 to 10 gets origin 2.667 and (10 - 2.667) × 1.5 = 11 columns.
    const auto w = juce::jmax (1, (int) std::ceil (((float) area.getRight() - origin.x) * scale));
    const auto h = juce::jmax (1, (int) std::ceil (((float) area.getBottom() - origin.y) * scale));
    // An image of another size is made anew and transparent; a matching one only has the last
    // inked pixels cleared.
    if (! layer.isValid() || layer.getWidth() != w || layer.getHeight() != h)
        layer = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    else
        layer.clear (inked);
    pixels = std::make_unique<juce::Image::BitmapData> (layer, juce::Image::BitmapData::readWrite);
}

juce::AffineTransform DotWriter::placement() const noexcept
{
    return juce::AffineTransform::scale (1.0f / pixelScale).translated (origin);
}

juce::Rectangle<int> DotWriter::inkedPixels() const noexcept
{
    return left <= right ? juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1) : juce::Rectangle<int>();
}

juce::Rectangle<int> DotWriter::logicalArea (juce::Rectangle<int> layerPixels) const noexcept
{
    return (layerPixels.toFloat() / pixelScale + origin).getSmallestIntegerContainer().expanded (1);
}
} // namespace corvane::display
