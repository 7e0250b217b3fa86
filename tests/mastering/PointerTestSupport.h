#pragma once

#include "CorvaneEditorTestSupport.h"
#include "EditorPalette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace corvane::test
{
// An editor at one GUI size, rendered as a host window shows it, and a
// pointer that presses, drags and moves over the window's pixels. A test
// finds what it presses in the rendered picture (by its colour), never in
// the layout that the pointer itself reads, so that painter and pointer
// drifting apart fails it.
class PointerTest : public EditorFixture
    , public ::testing::WithParamInterface<float>
{
protected:
    float scale() const { return GetParam(); }

    void SetUp() override
    {
        // As a host shows it: a component no one has made visible takes no press.
        editor->setVisible (true);
        editor->setUiScale (scale());
        editor->setAnalyserFps (60);
    }

    void showPage (int page)
    {
        editor->showPage (page);
        editor->advanceFrame();
    }

    // The window as a host shows it after one timer tick, one image pixel a
    // window pixel.
    juce::Image render()
    {
        editor->syncControlsFromParameters();
        editor->advanceFrame();
        return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    }

    // The window pixel of a point in design units (1080 x 840).
    juce::Point<float> window (juce::Point<float> design) const { return design * scale(); }
    juce::Rectangle<float> window (juce::Rectangle<float> design) const { return design * scale(); }

    // The pointer over a window pixel (its centre), with the left button.
    void press (juce::Point<float> windowPixel, int clicks = 1, juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
    {
        pressed = windowPixel;
        surface().mouseDown (eventAt (windowPixel, mods, clicks));
    }
    void drag (juce::Point<float> windowPixel, juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
    {
        surface().mouseDrag (eventAt (windowPixel, mods, 1));
    }
    void release (juce::Point<float> windowPixel) { surface().mouseUp (eventAt (windowPixel, juce::ModifierKeys(), 1)); }
    void release() { release (pressed); }
    void move (juce::Point<float> windowPixel) { surface().mouseMove (eventAt (windowPixel, juce::ModifierKeys(), 0)); }
    // A press and a release at one window pixel.
    void click (juce::Point<float> windowPixel, int clicks = 1)
    {
        press (windowPixel, clicks);
        release (windowPixel);
    }

    // The child component a host's press at a window pixel reaches (the
    // editor itself where no child takes it).
    juce::Component* componentAt (juce::Point<float> windowPixel)
    {
        return editor->getComponentAt (windowPixel.roundToInt());
    }

    juce::MouseEvent eventAt (juce::Point<float> windowPixel, juce::ModifierKeys mods, int clicks)
    {
        // The surface holds every control at design size; its transform is the GUI size.
        const auto p = surface().getLocalPoint (editor.get(), windowPixel);
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &surface(), &surface(), now, p, now, clicks, false);
    }

    veldra::DesignSurface& surface() { return editor->getDesignSurface(); }

    juce::Point<float> pressed;
};

// The box around every pixel of an area (window pixels) that a test
// accepts; empty when none is.
inline juce::Rectangle<int> boxOf (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& accepts)
{
    area = area.getIntersection (image.getBounds());
    int left = area.getRight(), top = area.getBottom(), right = area.getX() - 1, bottom = area.getY() - 1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (accepts (image.getPixelAt (x, y)))
            {
                left = std::min (left, x);
                right = std::max (right, x);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
    return right < left ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
}

// The box of the pixels within a tolerance of an opaque colour.
inline juce::Rectangle<int> boxOfColour (const juce::Image& image, juce::Rectangle<int> area, juce::uint32 argb, int tolerance = 2)
{
    const juce::Colour wanted (argb);
    return boxOf (image, area, [wanted, tolerance] (juce::Colour c)
                  { return std::abs (c.getRed() - wanted.getRed()) <= tolerance && std::abs (c.getGreen() - wanted.getGreen()) <= tolerance
                           && std::abs (c.getBlue() - wanted.getBlue()) <= tolerance; });
}

// The boxes of the 4-connected patches of pixels that a test accepts, the
// largest first.
inline std::vector<juce::Rectangle<int>> patchesOf (const juce::Image& image, const std::function<bool (juce::Colour)>& accepts)
{
    const auto w = image.getWidth(), h = image.getHeight();
    std::vector<char> taken ((size_t) (w * h), 0);
    std::vector<std::pair<int, juce::Rectangle<int>>> found;
    std::vector<juce::Point<int>> pending;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0)
        {
            if (taken[(size_t) (y0 * w + x0)] || ! accepts (image.getPixelAt (x0, y0)))
                continue;
            taken[(size_t) (y0 * w + x0)] = 1;
            pending.assign (1, { x0, y0 });
            int count = 0, left = x0, right = x0, top = y0, bottom = y0;
            while (! pending.empty())
            {
                const auto p = pending.back();
                pending.pop_back();
                ++count;
                left = std::min (left, p.x);
                right = std::max (right, p.x);
                top = std::min (top, p.y);
                bottom = std::max (bottom, p.y);
                for (const auto q : { p.translated (1, 0), p.translated (-1, 0), p.translated (0, 1), p.translated (0, -1) })
                    if (q.x >= 0 && q.y >= 0 && q.x < w && q.y < h && ! taken[(size_t) (q.y * w + q.x)] && accepts (image.getPixelAt (q.x, q.y)))
                    {
                        taken[(size_t) (q.y * w + q.x)] = 1;
                        pending.push_back (q);
                    }
            }
            found.emplace_back (count, juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1));
        }
    std::stable_sort (found.begin(), found.end(), [] (const auto& a, const auto& b)
                      { return a.first > b.first; });
    std::vector<juce::Rectangle<int>> boxes;
    for (const auto& f : found)
        boxes.push_back (f.second);
    return boxes;
}

// Whether a colour lies within a tolerance of a wanted one, red, green and blue.
inline std::function<bool (juce::Colour)> matching (juce::Colour wanted, int tolerance)
{
    return [wanted, tolerance] (juce::Colour c)
    { return std::abs (c.getRed() - wanted.getRed()) <= tolerance && std::abs (c.getGreen() - wanted.getGreen()) <= tolerance && std::abs (c.getBlue() - wanted.getBlue()) <= tolerance; };
}

// The points a press-where-drawn row tries in a drawn box (window pixels):
// its centre and one pixel inside each edge, a margin in from the corners.
inline std::array<juce::Point<float>, 5> pressPoints (juce::Rectangle<int> box, int margin = 1)
{
    const auto b = box.toFloat();
    const auto c = b.getCentre();
    const auto m = (float) margin + 0.5f;
    return { c, { b.getX() + m, c.y }, { b.getRight() - m, c.y }, { c.x, b.getY() + m }, { c.x, b.getBottom() - m } };
}

inline const char* const pointNames[] = { "centre", "left edge", "right edge", "top edge", "bottom edge" };

// The GUI sizes every press-where-drawn table runs at.
inline const auto guiSizes = ::testing::Values (1.0f, 1.5f);

inline std::string guiSizeName (const ::testing::TestParamInfo<float>& info)
{
    return "at" + std::to_string (juce::roundToInt (info.param * 100.0f));
}
} // namespace corvane::test
