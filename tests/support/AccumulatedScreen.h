#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What a window shows of an editor that draws only the areas asked to be
// repainted. It takes the place of the editor's cached image, so that every
// repaint request of the editor and of its children reaches it as it would
// reach the window, and keeps one image of the window: each call of
// drawRequested paints the editor into that image clipped to the areas asked
// for since the call before, as the window would, and nowhere else.
namespace veldra::test
{
class AccumulatedScreen
{
public:
    // The editor must be visible for its repaints to go anywhere.
    explicit AccumulatedScreen (juce::Component& editorToWatch)
        : editor (editorToWatch)
    {
        editor.setVisible (true);
        editor.setCachedComponentImage (new Requests (*this));
        screen = wholeRender();
        requested.clear();
    }

    ~AccumulatedScreen() { editor.setCachedComponentImage (nullptr); }

    // The areas asked for since the last drawRequested, in editor pixels.
    const juce::RectangleList<int>& requestedAreas() const noexcept { return requested; }

    // Paints the asked-for areas into the screen image and forgets them.
    // Unless told not to, an area is first filled with a colour no editor
    // draws, so that a pixel the editor's paint leaves untouched shows as a
    // difference.
    void drawRequested (bool revealUndrawnPixels = true)
    {
        if (screen.getBounds() != editor.getLocalBounds())
            screen = juce::Image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
        if (! requested.isEmpty())
        {
            juce::Graphics g (screen);
            g.reduceClipRegion (requested);
            if (revealUndrawnPixels)
                g.fillAll (juce::Colour (0xffff00ff));
            editor.paintEntireComponent (g, true);
        }
        requested.clear();
    }

    // The editor painted whole, as a window shows it after a full repaint.
    juce::Image wholeRender() const { return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f); }

    const juce::Image& image() const noexcept { return screen; }

private:
    struct Requests : juce::CachedComponentImage
    {
        explicit Requests (AccumulatedScreen& owner)
            : screen (owner) {}
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { return invalidate (screen.editor.getLocalBounds()); }
        bool invalidate (const juce::Rectangle<int>& area) override
        {
            screen.requested.add (area.getIntersection (screen.editor.getLocalBounds()));
            return false;
        }
        void releaseResources() override {}
        AccumulatedScreen& screen;
    };

    juce::Component& editor;
    juce::Image screen;
    juce::RectangleList<int> requested;
};

// The number of pixels in which two images differ (every pixel when their sizes differ).
inline int differingPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return juce::jmax (a.getWidth() * a.getHeight(), b.getWidth() * b.getHeight());
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += pa.getPixelColour (x, y) != pb.getPixelColour (x, y) ? 1 : 0;
    return count;
}
}
