#include "KeptImage.h"
#include "RepaintingWindow.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using veldra::KeptCanvas;
using veldra::KeptImage;
using veldra::KeptPicture;
using veldra::test::differingPixels;

namespace
{
const juce::Colour marker { 0xffff00ff };

// A drawing in which neighbouring pixels differ, so that a copy that lands a
// pixel off, or resampled, shows: a gradient, rotated stripes and a ring,
// with anti-aliased edges, all within area.
void drawScene (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour tint)
{
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area.getSmallestIntegerContainer());
    g.setGradientFill (juce::ColourGradient (tint, area.getTopLeft(), juce::Colours::navy, area.getBottomRight(), false));
    g.fillRect (area);
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    for (auto x = area.getX() - area.getHeight(); x < area.getRight(); x += 3.7f)
        g.drawLine (x, area.getBottom(), x + area.getHeight() * 0.8f, area.getY(), 0.9f);
    g.setColour (juce::Colours::orange);
    g.drawEllipse (area.reduced (area.getWidth() * 0.2f, area.getHeight() * 0.2f), 1.3f);
}

// A screen of width by height logical pixels at a pixel scale, filled with
// a colour that no drawing here uses.
struct Screen
{
    Screen (int width, int height, float pixelScale)
        : scale (pixelScale)
        , image (juce::Image::RGB, juce::roundToInt ((float) width * pixelScale), juce::roundToInt ((float) height * pixelScale), false, juce::SoftwareImageType())
    {
        image.clear (image.getBounds(), marker);
    }

    // Paints with paint (graphics) through logical coordinates whose origin
    // lies at origin, clipped to clip (logical, from that origin) when given.
    template <typename Paint>
    void paint (Paint&& paint, juce::Point<int> origin = {}, std::optional<juce::Rectangle<int>> clip = {})
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.setOrigin (origin);
        if (clip)
            g.reduceClipRegion (*clip);
        paint (g);
    }

    juce::Colour at (juce::Point<float> logical) const
    {
        const auto p = (logical * scale).toInt();
        return image.getPixelAt (p.x, p.y);
    }

    float scale;
    juce::Image image;
};

// A picture that draws a plain colour, the key, and counts its drawings.
struct CountedPicture
{
    KeptPicture<int> picture;
    int drawings = 0;

    void paint (Screen& screen, int width, int height, int key, std::optional<juce::Rectangle<int>> clip = {})
    {
        screen.paint ([&] (juce::Graphics& g)
                      { picture.paint (g, width, height, key, [&] (juce::Graphics& layer)
                                       {
                                           ++drawings;
                                           layer.fillAll (colourOf (key)); }); },
                      {},
                      clip);
    }

    static juce::Colour colourOf (int key) { return juce::Colour (0xff000000u | (juce::uint32) (0x204060 + 0x1f * key)); }
};
} // namespace

// The picture is drawn again when what it shows, its size in pixels or the
// pixel scale changes, or when it was forgotten, and at no other paint, not
// even one that reaches only part of it; the screen shows the last drawing.
TEST (KeptPicture, DrawsAgainOnlyWhenItsKeyItsSizeOrThePixelScaleChanges)
{
    struct Step
    {
        const char* what;
        int width, height;
        float scale;
        int key;
        bool drawn;
        std::optional<juce::Rectangle<int>> clip = {};
        bool forgetFirst = false;
    };
    const Step steps[] = {
        { "the first paint", 40, 30, 1.0f, 0, true },
        { "the same again", 40, 30, 1.0f, 0, false },
        { "a repaint of a corner", 40, 30, 1.0f, 0, false, juce::Rectangle<int> (30, 20, 10, 10) },
        { "another key", 40, 30, 1.0f, 1, true },
        { "a repaint of a corner with that key", 40, 30, 1.0f, 1, false, juce::Rectangle<int> (0, 0, 5, 5) },
        { "a wider picture", 41, 30, 1.0f, 1, true },
        { "a taller picture", 41, 33, 1.0f, 1, true },
        { "another pixel scale", 41, 33, 1.5f, 1, true },
        { "the same at that scale", 41, 33, 1.5f, 1, false },
        { "the first key back", 41, 33, 1.5f, 0, true },
        { "after being forgotten", 41, 33, 1.5f, 0, true, {}, true },
        { "the same after that", 41, 33, 1.5f, 0, false },
    };

    CountedPicture counted;
    for (const auto& step : steps)
    {
        if (step.forgetFirst)
            counted.picture.forget();
        Screen screen (step.width, step.height, step.scale);
        const auto before = counted.drawings;
        counted.paint (screen, step.width, step.height, step.key, step.clip);
        EXPECT_EQ (counted.drawings - before, step.drawn ? 1 : 0) << step.what;

        const auto inside = step.clip ? step.clip->getCentre().toFloat() : juce::Point<float> (5.5f, 5.5f);
        EXPECT_EQ (screen.at (inside), CountedPicture::colourOf (step.key)) << step.what;
        if (step.clip)
        {
            const auto outside = step.clip->contains (5, 5) ? juce::Point<float> (35.5f, 25.5f) : juce::Point<float> (5.5f, 5.5f);
            EXPECT_EQ (screen.at (outside), marker) << step.what << ": outside the repainted corner";
        }
    }
}

// A whole copy lands on the pixels that drawing straight onto the screen
// gives, and a copy of only the pixels that a repaint reaches lands on
// exactly the pixels that a whole copy gives under the same clip, at
// fractional pixel scales too, wherever the image's origin lies on a whole
// physical pixel.
TEST (KeptImage, ACopyOfWhatARepaintReachesPaintsWhatAWholeCopyPaints)
{
    constexpr int width = 96, height = 64;
    const juce::Rectangle<int> clips[] = { { 0, 0, 7, 5 }, { 3, 2, 11, 13 }, { 17, 9, 23, 19 }, { 1, 1, 1, 1 }, { 70, 40, 26, 24 }, { -5, -5, 12, 12 }, { 80, 50, 40, 40 } };
    struct Placement
    {
        float scale;
        juce::Point<int> origin;
    };
    const Placement placements[] = { { 1.0f, {} }, { 1.25f, {} }, { 1.5f, {} }, { 1.75f, {} }, { 2.0f, {} }, { 3.0f, {} }, { 1.25f, { 4, 8 } }, { 1.5f, { 2, 6 } }, { 1.0f, { 3, 5 } } };
    const auto scene = [] (juce::Graphics& g)
    { drawScene (g, { 0.0f, 0.0f, (float) width, (float) height }, juce::Colours::teal); };

    for (const auto& placement : placements)
    {
        KeptImage kept;
        kept.make (juce::roundToInt ((float) width * placement.scale), juce::roundToInt ((float) height * placement.scale), placement.scale);
        kept.draw (scene);

        if (placement.origin.isOrigin())
        {
            Screen straight (width + 10, height + 10, placement.scale), copied (width + 10, height + 10, placement.scale);
            straight.paint (scene);
            copied.paint ([&] (juce::Graphics& g)
                          { kept.copy (g, { kept.getWidth(), kept.getHeight() }, KeptImage::Resampling::asTheScreen); });
            EXPECT_EQ (differingPixels (copied.image, straight.image), 0) << "a whole copy at " << placement.scale;
        }

        for (const auto& clip : clips)
        {
            Screen whole (width + 10, height + 10, placement.scale), reached (width + 10, height + 10, placement.scale);
            whole.paint ([&] (juce::Graphics& g)
                         { kept.copy (g, { kept.getWidth(), kept.getHeight() }, KeptImage::Resampling::asTheScreen); },
                         placement.origin,
                         clip);
            reached.paint ([&] (juce::Graphics& g)
                           { kept.copy (g, kept.reachedBy (g), KeptImage::Resampling::asTheScreen); },
                           placement.origin,
                           clip);
            const auto what = "a repaint of " + clip.toString() + " at " + juce::String (placement.scale) + " from " + placement.origin.toString();
            EXPECT_EQ (differingPixels (reached.image, whole.image), 0) << what;
            EXPECT_GT (differingPixels (reached.image, Screen (width + 10, height + 10, placement.scale).image), 0) << what << " copies nothing";
        }
    }
}

// Each part is drawn again only when what it shows or its area changes, or
// when the shared image was made anew for a part that did not fit or for
// another pixel scale: a part painted before that is drawn again at the next
// paint. A part that reaches left of or above the origin is drawn straight
// onto the screen at every paint.
TEST (KeptCanvas, DrawsAPartAgainOnlyWhenItsKeyItsAreaOrTheImageChanges)
{
    struct Step
    {
        const char* what;
        float scale;
        juce::Rectangle<int> areaA;
        int keyA;
        juce::Rectangle<int> areaB;
        int keyB;
        int drawnA, drawnB;
    };
    const Step steps[] = {
        { "the first paint", 1.0f, { 10, 10, 20, 20 }, 0, { 40, 10, 20, 20 }, 0, 1, 1 },
        { "the first part again, after the second made the image larger", 1.0f, { 10, 10, 20, 20 }, 0, { 40, 10, 20, 20 }, 0, 1, 0 },
        { "the same again", 1.0f, { 10, 10, 20, 20 }, 0, { 40, 10, 20, 20 }, 0, 0, 0 },
        { "the first part's key", 1.0f, { 10, 10, 20, 20 }, 1, { 40, 10, 20, 20 }, 0, 1, 0 },
        { "the second part moves within the image", 1.0f, { 10, 10, 20, 20 }, 1, { 40, 12, 20, 18 }, 0, 0, 1 },
        { "the second part grows past the image", 1.0f, { 10, 10, 20, 20 }, 1, { 40, 12, 30, 30 }, 0, 0, 1 },
        { "the second part shrinks", 1.0f, { 10, 10, 20, 20 }, 1, { 40, 10, 20, 20 }, 0, 1, 1 },
        { "the same once more", 1.0f, { 10, 10, 20, 20 }, 1, { 40, 10, 20, 20 }, 0, 0, 0 },
        { "another pixel scale", 2.0f, { 10, 10, 20, 20 }, 1, { 40, 10, 20, 20 }, 0, 1, 1 },
        { "the first part again at that scale", 2.0f, { 10, 10, 20, 20 }, 1, { 40, 10, 20, 20 }, 0, 1, 0 },
        { "the same at that scale", 2.0f, { 10, 10, 20, 20 }, 1, { 40, 10, 20, 20 }, 0, 0, 0 },
        { "the first part reaches left of the origin", 2.0f, { -1, 10, 20, 20 }, 1, { 40, 10, 20, 20 }, 0, 1, 0 },
        { "and stays there", 2.0f, { -1, 10, 20, 20 }, 1, { 40, 10, 20, 20 }, 0, 1, 0 },
    };

    KeptCanvas canvas;
    KeptCanvas::Part<int> partA, partB;
    int drawingsA = 0, drawingsB = 0;
    for (const auto& step : steps)
    {
        const auto beforeA = drawingsA, beforeB = drawingsB;
        Screen screen (100, 60, step.scale);
        screen.paint ([&] (juce::Graphics& g)
                      {
                          canvas.paint (g, partA, step.areaA, juce::Colours::black, step.keyA, [&] (juce::Graphics&)
                                        { ++drawingsA; });
                          canvas.paint (g, partB, step.areaB, juce::Colours::black, step.keyB, [&] (juce::Graphics&)
                                        { ++drawingsB; }); });
        EXPECT_EQ (drawingsA - beforeA, step.drawnA) << step.what;
        EXPECT_EQ (drawingsB - beforeB, step.drawnB) << step.what;
    }
}

// A part kept in the shared image, painted again from it and painted while
// another part changes, shows on the screen what drawing it straight over
// its colour shows.
TEST (KeptCanvas, APartShowsWhatDrawingItStraightOverItsColourShows)
{
    const auto beneath = juce::Colour (0xff101418);
    const juce::Rectangle<int> area { 7, 5, 37, 29 }, otherArea { 50, 5, 20, 20 };
    const auto reach = area.toFloat().reduced (1.0f);
    for (const auto scale : { 1.0f, 1.25f, 1.5f, 2.0f })
    {
        Screen straight (80, 40, scale);
        straight.paint ([&] (juce::Graphics& g)
                        {
                            g.fillAll (beneath);
                            drawScene (g, reach, juce::Colours::crimson); });

        KeptCanvas canvas;
        KeptCanvas::Part<int> part, other;
        for (int paint = 0; paint < 3; ++paint)
        {
            Screen kept (80, 40, scale);
            kept.paint ([&] (juce::Graphics& g)
                        {
                            g.fillAll (beneath);
                            canvas.paint (g, other, otherArea, beneath, paint, [] (juce::Graphics& layer)
                                          { layer.fillAll (juce::Colours::white); });
                            canvas.paint (g, part, area, beneath, 0, [&] (juce::Graphics& layer)
                                          { drawScene (layer, reach, juce::Colours::crimson); });
                            g.setColour (beneath);
                            g.fillRect (otherArea); });
            EXPECT_EQ (differingPixels (kept.image, straight.image), 0) << "paint " << paint << " at " << scale;
        }
    }
}
