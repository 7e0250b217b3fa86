#pragma once

#include <juce_graphics/juce_graphics.h>

namespace veldra
{
// Opaque pixels kept between paints: one image with one pixel per physical
// pixel at the pixel scale it was made for, so that it reaches the screen as a
// plain copy. Image pixel (x, y) lies at (x, y) / scale in the logical
// coordinates of the Graphics it is copied into.
class KeptImage
{
public:
    // How a copy is resampled where the screen does not put the image's
    // pixels on whole pixels of its own.
    enum class Resampling
    {
        asTheScreen, // at the quality the screen's Graphics is set to
        low // each screen pixel from its nearest image pixel
    };

    // The physical pixels per logical unit of g.
    static float pixelScale (juce::Graphics& g);

    // Makes the image width by height pixels for the scale; what it holds is
    // undefined until drawn.
    void make (int width, int height, float scale);
    // Drops the pixels.
    void forget();

    bool holds (int width, int height, float scale) const noexcept;
    int getWidth() const noexcept { return image.getWidth(); }
    int getHeight() const noexcept { return image.getHeight(); }
    float getScale() const noexcept { return scale; }

    // Draws with draw (graphics), in logical coordinates, over the whole image;
    // the drawing must cover every pixel.
    template <typename Draw>
    void draw (Draw&& draw)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        draw (g);
    }

    // Draws with draw (graphics), in logical coordinates, within pixels alone,
    // over the colour beneath.
    template <typename Draw>
    void draw (juce::Rectangle<int> pixels, juce::Colour beneath, Draw&& draw)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (pixels);
        g.setColour (beneath);
        g.fillRect (pixels);
        g.addTransform (juce::AffineTransform::scale (scale));
        draw (g);
    }

    // The image's pixels that a paint into g reaches, with a pixel to spare.
    juce::Rectangle<int> reachedBy (juce::Graphics& g) const;

    // Copies the pixels of the image into g where they lie; nothing when they are empty.
    void copy (juce::Graphics& g, juce::Rectangle<int> pixels, Resampling resampling) const;

private:
    juce::Image image;
    float scale = 0.0f;
};

// An opaque picture over (0, 0, width, height) of the Graphics it is painted
// into, kept as a KeptImage and drawn afresh only when what it shows (its
// key), its size in pixels or the pixel scale changes. A paint copies only
// the pixels that it reaches, at the screen's resampling quality.
template <typename Key>
class KeptPicture
{
public:
    // Copies the picture into g, first drawing it with draw (graphics) when
    // needed; draw must cover every pixel.
    template <typename Draw>
    void paint (juce::Graphics& g, int width, int height, const Key& key, Draw&& draw)
    {
        update (g, width, height, key, draw);
        copyTo (g);
    }

    // The two steps of a paint, for a caller that clips g in between.
    template <typename Draw>
    void update (juce::Graphics& g, int width, int height, const Key& key, Draw&& draw)
    {
        const auto scale = KeptImage::pixelScale (g);
        const auto w = juce::jmax (1, juce::roundToInt ((float) width * scale));
        const auto h = juce::jmax (1, juce::roundToInt ((float) height * scale));
        const auto sized = pixels.holds (w, h, scale);
        if (sized && key == shownKey)
            return;
        if (! sized)
            pixels.make (w, h, scale);
        pixels.draw (draw);
        shownKey = key;
    }

    void copyTo (juce::Graphics& g) const { pixels.copy (g, pixels.reachedBy (g), KeptImage::Resampling::asTheScreen); }

    // Drops the pixels, so that the next paint draws the picture afresh.
    void forget() { pixels.forget(); }

private:
    KeptImage pixels;
    Key shownKey {};
};

// Parts of a display kept in one KeptImage, each drawn afresh only when what
// it shows (its key), its area or the pixel scale changes, and copied whole to
// the screen, each pixel from its nearest image pixel. The image is the
// display's size, and each part is drawn at its own place over the plain
// colour that the screen has under it, so that its pixels are those that
// drawing it straight onto the screen gives.
class KeptCanvas
{
public:
    // What the image holds of one part.
    template <typename Key>
    struct Part
    {
        Key key {};
        juce::Rectangle<int> area;
        int generation = 0; // of the image it was drawn into; 0 before the first drawing
    };

    // Copies a part over area (logical coordinates, holding all that the
    // drawing reaches, with a pixel to spare) into g, first drawing it with
    // draw (graphics) if the key, the area or the image changed.
    template <typename Key, typename Draw>
    void paint (juce::Graphics& g, Part<Key>& part, juce::Rectangle<int> area, juce::Colour beneath, const Key& key, Draw&& draw)
    {
        const auto scale = KeptImage::pixelScale (g);
        const auto pixels = (area.toFloat() * scale).getSmallestIntegerContainer().expanded (1);
        if (pixels.getX() < 0 || pixels.getY() < 0)
        {
            juce::Graphics::ScopedSaveState saved (g);
            draw (g);
            return;
        }

        makeRoomFor (pixels, scale);
        if (part.generation != generation || part.area != area || ! (part.key == key))
        {
            canvas.draw (pixels, beneath, draw);
            part = { key, area, generation };
        }

        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (area);
        canvas.copy (g, pixels, KeptImage::Resampling::low);
    }

private:
    // Makes the image anew, so that every part is drawn again, when the scale
    // changed or the pixels lie outside it.
    void makeRoomFor (juce::Rectangle<int> pixels, float scale);

    KeptImage canvas;
    int generation = 1;
};
} // namespace veldra
