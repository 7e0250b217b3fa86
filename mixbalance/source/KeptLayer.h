#pragma once

#include <juce_graphics/juce_graphics.h>

// An opaque picture that covers a whole component, kept as pixels between
// paints and drawn afresh only when what it shows (its key), the component's
// size or the pixel scale changes. It holds one image pixel per physical pixel,
// so that it reaches the screen as a plain copy: a paint clipped to a small
// area copies only that area.
template <typename Key>
class KeptLayer
{
public:
    // Copies the layer over (0, 0, width, height) of g, first drawing it with
    // draw (layerGraphics) when needed; draw must cover every pixel.
    template <typename Draw>
    void paint (juce::Graphics& g, int width, int height, const Key& key, Draw&& draw)
    {
        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto w = juce::jmax (1, juce::roundToInt ((float) width * scale));
        const auto h = juce::jmax (1, juce::roundToInt ((float) height * scale));
        if (! image.isValid() || image.getWidth() != w || image.getHeight() != h || scale != imageScale || ! (key == imageKey))
        {
            image = juce::Image (juce::Image::RGB, w, h, false, juce::SoftwareImageType());
            juce::Graphics layer (image);
            layer.addTransform (juce::AffineTransform::scale (scale));
            draw (layer);
            imageKey = key;
            imageScale = scale;
        }
        g.setOpacity (1.0f);
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale));
    }

    // Drops the pixels, so that the next paint draws the layer afresh.
    void forget() { image = {}; }

private:
    juce::Image image;
    Key imageKey {};
    float imageScale = 0.0f;
};
