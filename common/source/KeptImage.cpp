/*
 * Implements an image of opaque software pixels kept for one pixel scale, and the way the canvas
 * grows. An image is made for a size and a scale and compared with holds. When copied into a
 * Graphics it is scaled by 1/scale, so that image pixels land on physical pixels, and reachedBy
 * limits the copy to the clipped area.
 */
#include "KeptImage.h"

namespace veldra
{
float KeptImage::pixelScale (juce::Graphics& g)
{
    return g.getInternalContext().getPhysicalPixelScaleFactor();
}

void KeptImage::make (int width, int height, float newScale)
{
    image = juce::Image (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
    scale = newScale;
}

void KeptImage::forget()
{
    image = {};
    // A zero scale with an invalid image makes holds false for every size.
    scale = 0.0f;
}

bool KeptImage::holds (int width, int height, float otherScale) const noexcept
{
    return image.isValid() && image.getWidth() == width && image.getHeight() == height && otherScale == scale;
}

juce::Rectangle<int> KeptImage::reachedBy (juce::Graphics& g) const
{
    // The renderer cuts the image it is given to the repainted area row by
    // row, so a copy of only these pixels costs only what it shows.
    return (g.getClipBounds().toFloat() * scale).getSmallestIntegerContainer().expanded (1).getIntersection (image.getBounds());
}

void KeptImage::copy (juce::Graphics& g, juce::Rectangle<int> pixels, Resampling resampling) const
{
    if (pixels.isEmpty())
        return;
    juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);
    if (resampling == Resampling::low)
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // The translation to the rectangle's position followed by the 1/scale scaling puts image pixel
    // (x, y) at (x, y) / scale.
    g.drawImageTransformed (image.getClippedImage (pixels), juce::AffineTransform::translation (pixels.getPosition().toFloat()).scaled (1.0f / scale));
}

void KeptCanvas::makeRoomFor (juce::Rectangle<int> pixels, float scale)
{
    const auto sameScale = scale == canvas.getScale();
    if (sameScale && pixels.getRight() <= canvas.getWidth() && pixels.getBottom() <= canvas.getHeight())
        return;
    // At the same scale the image only grows, keeping room for parts placed elsewhere. For
    // example, a 100 by 50 image and pixels ending at 120, 40 give 120 by 50. At a new scale the
    // image is sized to these pixels alone.
    const auto w = sameScale ? juce::jmax (canvas.getWidth(), pixels.getRight()) : pixels.getRight();
    const auto h = sameScale ? juce::jmax (canvas.getHeight(), pixels.getBottom()) : pixels.getBottom();
    canvas.make (w, h, scale);
    // The new image's contents are undefined, so the changed generation forces every part to be
    // drawn again.
    ++generation;
}
} // namespace veldra
