#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <dlfcn.h>
#include <functional>
#include <iostream>
#include <vector>

// Checks that an editor drawn at a GUI scale is its 100 % drawing scaled, and
// that the pointer reaches its controls at every scale. The renderings are
// written into the build folder's tests/renders, named after the editor and
// the scale (CORVANE-075.png), for a reader to open.
namespace veldra::test
{
inline juce::File renderFolder()
{
    return juce::File (VELDRA_RENDER_DIR);
}

inline juce::String renderName (const juce::String& product, float scale)
{
    return product + "-" + juce::String (juce::roundToInt (scale * 100.0f)).paddedLeft ('0', 3);
}

inline void writeRender (const juce::Image& image, const juce::String& name)
{
    renderFolder().createDirectory();
    const auto file = renderFolder().getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat().writeImageToStream (image, out);
}

inline juce::Image renderWindow (juce::Component& editor)
{
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
}

// How far a rendering lies from a reference, both averaged over square blocks
// so that anti-aliased edges and glyph hinting even out: the largest and the
// mean difference of a block's average colour, 0..1 of full scale.
struct BlockDifference
{
    double worst = 0.0, mean = 0.0;
    juce::Point<int> worstBlock;
};

inline BlockDifference compareInBlocks (const juce::Image& actual, const juce::Image& reference, int block)
{
    const juce::Image::BitmapData a (actual, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData r (reference, juce::Image::BitmapData::readOnly);
    BlockDifference result;
    int blocks = 0;
    for (int by = 0; by + block <= actual.getHeight(); by += block)
        for (int bx = 0; bx + block <= actual.getWidth(); bx += block)
        {
            double sum[2][3] {};
            for (int y = by; y < by + block; ++y)
                for (int x = bx; x < bx + block; ++x)
                {
                    const auto ca = a.getPixelColour (x, y), cr = r.getPixelColour (x, y);
                    sum[0][0] += ca.getRed(), sum[0][1] += ca.getGreen(), sum[0][2] += ca.getBlue();
                    sum[1][0] += cr.getRed(), sum[1][1] += cr.getGreen(), sum[1][2] += cr.getBlue();
                }
            double difference = 0.0;
            for (int c = 0; c < 3; ++c)
                difference = std::max (difference, std::abs (sum[0][c] - sum[1][c]) / (255.0 * block * block));
            if (difference > result.worst)
            {
                result.worst = difference;
                result.worstBlock = { bx, by };
            }
            result.mean += difference;
            ++blocks;
        }
    result.mean /= std::max (blocks, 1);
    return result;
}

// Renders the editor at 100 % and at each scale (written as renderings), and
// expects each to match the 100 % rendering resampled to its window size.
// setScale sets the editor's GUI scale; the window sizes are the editor's own.
inline void expectRenderingsScaleTheDesign (juce::Component& editor, const juce::String& product, const std::vector<float>& scales, const std::function<void (float)>& setScale)
{
    setScale (1.0f);
    const auto reference = renderWindow (editor);

    for (const auto scale : scales)
    {
        setScale (scale);
        const auto image = renderWindow (editor);
        writeRender (image, renderName (product, scale));
        ASSERT_EQ (image.getWidth(), juce::roundToInt ((float) reference.getWidth() * scale)) << product << " at " << scale;
        ASSERT_EQ (image.getHeight(), juce::roundToInt ((float) reference.getHeight() * scale)) << product << " at " << scale;

        const auto resampled = reference.rescaled (image.getWidth(), image.getHeight(), juce::Graphics::highResamplingQuality);
        const auto difference = compareInBlocks (image, resampled, 12);
        EXPECT_LT (difference.worst, 0.12) << product << " at " << scale << ": block at " << difference.worstBlock.toString();
        EXPECT_LT (difference.mean, 0.01) << product << " at " << scale;
        std::cout << product << " at " << scale << ": worst block " << difference.worst << ", mean " << difference.mean << std::endl;
    }
    setScale (1.0f);
}

// Records the presses that reach a component or one of its children.
struct PressSpy : juce::MouseListener
{
    explicit PressSpy (juce::Component& c)
        : target (c) { target.addMouseListener (this, true); }
    ~PressSpy() override { target.removeMouseListener (this); }
    void mouseDown (const juce::MouseEvent& e) override
    {
        if (e.eventComponent == &target || target.isParentOf (e.eventComponent))
            ++presses;
    }
    juce::Component& target;
    int presses = 0;
};

// A bare X server without a window manager lacks atoms the framework sets on a
// new window. The X errors that follow are harmless, but Xlib's default handler
// would end the test program: ignore them.
inline void ignoreXErrors()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);
    if (auto* library = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_NOLOAD))
        if (auto setHandler = reinterpret_cast<SetHandler> (::dlsym (library, "XSetErrorHandler")))
            setHandler ([] (void*, void*)
                        { return 0; });
}

// The editor on the desktop, so that presses go through its window as a user's do.
struct DesktopWindow
{
    DesktopWindow (juce::Component& editorToShow, juce::Component& designSurface)
        : editor (editorToShow)
        , surface (designSurface)
    {
        ignoreXErrors();
        editor.addToDesktop (0);
        editor.setVisible (true);
    }
    ~DesktopWindow() { editor.removeFromDesktop(); }

    // A left press and release at a window pixel, delivered through the window.
    void click (juce::Point<float> windowPixel)
    {
        auto* peer = editor.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto time = juce::Time::currentTimeMillis();
        const auto type = juce::MouseInputSource::InputSourceType::mouse;
        peer->handleMouseEvent (type, windowPixel, {}, 0.0f, 0.0f, time);
        peer->handleMouseEvent (type, windowPixel, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, time + 1);
        peer->handleMouseEvent (type, windowPixel, {}, 0.0f, 0.0f, time + 2);
    }

    // A click at the centre of the control's design bounds (its bounds on the
    // design surface) times the scale reaches the control.
    void expectClickAtScaledCentreReaches (juce::Component& control, float scale, const juce::String& what)
    {
        ASSERT_TRUE (control.isShowing()) << what;
        const auto designCentre = surface.getLocalArea (&control, control.getLocalBounds()).toFloat().getCentre();
        PressSpy spy (control);
        click (designCentre * scale);
        EXPECT_EQ (spy.presses, 1) << what << " at " << scale;
    }

    juce::Component& editor;
    juce::Component& surface;
};

// Renders an editor that offers setUiScale and getDesignSurface at each scale
// (expectRenderingsScaleTheDesign), then shows it on the desktop and, at each
// scale, runs the test's clicks.
template <typename Editor>
void expectEveryScaleDrawsAndTakesClicks (Editor& editor, const juce::String& product, const std::vector<float>& scales, const std::function<void (DesktopWindow&, float)>& clicksAtScale)
{
    expectRenderingsScaleTheDesign (editor, product, scales, [&editor] (float s)
                                    { editor.setUiScale (s); });
    DesktopWindow window (editor, editor.getDesignSurface());
    for (const auto scale : scales)
    {
        editor.setUiScale (scale);
        clicksAtScale (window, scale);
    }
}
}
