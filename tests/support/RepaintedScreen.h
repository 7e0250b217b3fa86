#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>
#include <optional>

// An editor's window as the screen shows it after partial repaints. The
// editor sits in a top-level holder that collects the repaint requests that
// reach it, where a window would hand them to its peer; paintRequested ()
// then paints the editor clipped to the collected areas into one kept image,
// as a window's repaint does, so the image holds what a window accumulates
// from one refresh to the next.
namespace veldra::test
{
class RepaintedScreen
{
public:
    explicit RepaintedScreen (juce::Component& editorToShow)
        : editor (editorToShow)
    {
        holder.setBounds (editor.getLocalBounds());
        holder.setVisible (true);
        holder.setCachedComponentImage (new RequestCollector (holder, requests)); // owned by the holder
        holder.addAndMakeVisible (editor);
        editor.setTopLeftPosition (0, 0);
    }

    ~RepaintedScreen()
    {
        holder.removeChildComponent (&editor);
        holder.setCachedComponentImage (nullptr);
    }

    // The areas asked to be repainted since the last paintRequested (), in editor pixels.
    const juce::RectangleList<int>& requested() const noexcept { return requests; }

    // Paints what was requested into the kept image and forgets the requests.
    // A window whose size changed is painted whole.
    void paintRequested()
    {
        if (screen.getBounds() != editor.getLocalBounds())
        {
            holder.setSize (editor.getWidth(), editor.getHeight());
            screen = juce::Image (editor.isOpaque() ? juce::Image::RGB : juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
            requests = editor.getLocalBounds();
        }
        if (! requests.isEmpty())
        {
            juce::Graphics g (screen);
            g.reduceClipRegion (requests);
            editor.paintEntireComponent (g, true);
        }
        requests.clear();
    }

    const juce::Image& image() const noexcept { return screen; }

private:
    struct RequestCollector : juce::CachedComponentImage
    {
        RequestCollector (juce::Component& top, juce::RectangleList<int>& areas)
            : owner (top)
            , requested (areas) {}

        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { return invalidate (owner.getLocalBounds()); }
        bool invalidate (const juce::Rectangle<int>& area) override
        {
            requested.add (area);
            return false; // no peer to pass it on to
        }
        void releaseResources() override {}

        juce::Component& owner;
        juce::RectangleList<int>& requested;
    };

    juce::Component& editor;
    juce::Component holder;
    juce::RectangleList<int> requests;
    juce::Image screen;
};

// The first pixel at which two images differ, if any.
inline std::optional<juce::Point<int>> firstDifferentPixel (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return juce::Point<int>();
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);
    const bool sameLayout = a.getFormat() == b.getFormat();
    for (int y = 0; y < a.getHeight(); ++y)
    {
        if (sameLayout && std::memcmp (pa.getLinePointer (y), pb.getLinePointer (y), (size_t) (a.getWidth() * pa.pixelStride)) == 0)
            continue;
        for (int x = 0; x < a.getWidth(); ++x)
            if (pa.getPixelColour (x, y) != pb.getPixelColour (x, y))
                return juce::Point<int> (x, y);
    }
    return std::nullopt;
}
}
