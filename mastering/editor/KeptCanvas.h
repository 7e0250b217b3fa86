#pragma once

#include <juce_graphics/juce_graphics.h>

// Parts of a display kept as opaque pixels between paints, each drawn afresh
// only when what it shows, its area or the pixel scale changes, and copied to
// the screen as whole pixels. The parts share one canvas of the display's
// size, one image pixel per physical pixel, and each is drawn there at its own
// place over the plain colour that the screen has under it, so that its pixels
// are those that drawing it straight onto the screen gives.
class KeptCanvas
{
public:
    // What the canvas holds of one part.
    template <typename Key>
    struct Part
    {
        Key key {};
        juce::Rectangle<int> area;
        int generation = 0; // of the canvas it was drawn on; 0 before the first drawing
    };

    // Copies a part over area (logical coordinates, holding all that the
    // drawing reaches, with a pixel to spare) into g, first drawing it with
    // draw (canvasGraphics) if the key, the area or the canvas changed.
    template <typename Key, typename Draw>
    void paint (juce::Graphics& g, Part<Key>& part, juce::Rectangle<int> area, juce::Colour beneath, const Key& key, Draw&& draw)
    {
        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto pixels = (area.toFloat() * scale).getSmallestIntegerContainer().expanded (1);
        if (pixels.getX() < 0 || pixels.getY() < 0)
        {
            juce::Graphics::ScopedSaveState saved (g);
            draw (g);
            return;
        }

        if (scale != canvasScale || pixels.getRight() > canvas.getWidth() || pixels.getBottom() > canvas.getHeight())
        {
            const auto w = scale == canvasScale ? juce::jmax (canvas.getWidth(), pixels.getRight()) : pixels.getRight();
            const auto h = scale == canvasScale ? juce::jmax (canvas.getHeight(), pixels.getBottom()) : pixels.getBottom();
            canvas = juce::Image (juce::Image::RGB, w, h, false, juce::SoftwareImageType());
            canvasScale = scale;
            ++generation;
        }

        if (part.generation != generation || part.area != area || ! (part.key == key))
        {
            juce::Graphics layer (canvas);
            layer.reduceClipRegion (pixels);
            layer.setColour (beneath);
            layer.fillRect (pixels);
            layer.addTransform (juce::AffineTransform::scale (scale));
            draw (layer);
            part = { key, area, generation };
        }

        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (area);
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImageTransformed (canvas.getClippedImage (pixels), juce::AffineTransform::translation (pixels.getPosition().toFloat()).scaled (1.0f / scale));
    }

private:
    juce::Image canvas;
    float canvasScale = 0.0f;
    int generation = 1;
};
