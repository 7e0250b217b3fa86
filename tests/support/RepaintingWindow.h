#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>
#include <optional>

// What a window shows of an editor that draws only the areas asked to be
// repainted. It takes the place of the editor's cached image, so that every
// repaint request of the editor and of its children reaches it as it would
// reach the window's peer, and keeps one image of the window: it opens
// painted whole, and each paintRequested paints the editor into that image
// clipped to the areas asked for since the call before, as the window would,
// and nowhere else. A window whose size changed is painted whole.
namespace veldra::test
{
class RepaintingWindow
{
public:
    // What a repaint draws the editor over.
    enum class Beneath
    {
        lastShown, // what the window showed, as on a screen
        marker // a colour no editor draws, so that a pixel the editor's paint leaves untouched shows as a difference
    };

    // The editor must be visible for its repaints to go anywhere.
    explicit RepaintingWindow (juce::Component& editorToShow)
        : editor (editorToShow)
    {
        editor.setVisible (true);
        editor.setCachedComponentImage (new RequestCollector (*this)); // owned by the editor
        paintRequested();
        requests.clear();
    }

    ~RepaintingWindow() { editor.setCachedComponentImage (nullptr); }

    // The areas asked to be repainted since the last paintRequested, in editor pixels.
    const juce::RectangleList<int>& requested() const noexcept { return requests; }

    // Paints what was requested into the kept image and forgets the requests.
    void paintRequested (Beneath beneath = Beneath::lastShown)
    {
        if (screen.getBounds() != editor.getLocalBounds())
        {
            screen = juce::Image (editor.isOpaque() ? juce::Image::RGB : juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
            requests = editor.getLocalBounds();
        }
        if (! requests.isEmpty())
        {
            juce::Graphics g (screen);
            g.reduceClipRegion (requests);
            if (beneath == Beneath::marker)
                g.fillAll (juce::Colour (0xffff00ff));
            editor.paintEntireComponent (g, true);
        }
        requests.clear();
    }

    // The editor painted whole, as a window shows it after a full repaint.
    juce::Image wholeRender() const { return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f); }

    const juce::Image& image() const noexcept { return screen; }

private:
    struct RequestCollector : juce::CachedComponentImage
    {
        explicit RequestCollector (RepaintingWindow& owner)
            : window (owner) {}

        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { return invalidate (window.editor.getLocalBounds()); }
        bool invalidate (const juce::Rectangle<int>& area) override
        {
            window.requests.add (area.getIntersection (window.editor.getLocalBounds()));
            return false; // no peer to pass it on to
        }
        void releaseResources() override {}

        RepaintingWindow& window;
    };

    juce::Component& editor;
    juce::RectangleList<int> requests;
    juce::Image screen;
};

// Visits the pixels at which two images of one size differ, row by row,
// while visit (x, y) returns true.
template <typename Visit>
void visitDifferentPixels (const juce::Image& a, const juce::Image& b, Visit&& visit)
{
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);
    const bool sameLayout = a.getFormat() == b.getFormat();
    for (int y = 0; y < a.getHeight(); ++y)
    {
        if (sameLayout && std::memcmp (pa.getLinePointer (y), pb.getLinePointer (y), (size_t) (a.getWidth() * pa.pixelStride)) == 0)
            continue;
        for (int x = 0; x < a.getWidth(); ++x)
            if (pa.getPixelColour (x, y) != pb.getPixelColour (x, y) && ! visit (x, y))
                return;
    }
}

// The number of pixels in which two images differ (every pixel when their sizes differ).
inline int differingPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return juce::jmax (a.getWidth() * a.getHeight(), b.getWidth() * b.getHeight());
    int count = 0;
    visitDifferentPixels (a, b, [&count] (int, int)
                          {
                              ++count;
                              return true; });
    return count;
}

// The first pixel at which two images differ, if any ((0, 0) when their sizes differ).
inline std::optional<juce::Point<int>> firstDifferentPixel (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return juce::Point<int>();
    std::optional<juce::Point<int>> first;
    visitDifferentPixels (a, b, [&first] (int x, int y)
                          {
                              first = juce::Point<int> (x, y);
                              return false; });
    return first;
}
} // namespace veldra::test
