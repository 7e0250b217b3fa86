/*
 * Draws single controls straight through SorrelLookAndFeel into images and checks sampled pixels,
 * with no editor or processor involved. The fixture's helpers paint a button or switch over opaque
 * black so that translucent glows blend to a known colour. The tests check glows by compositing
 * the expected translucent colour over the background with over. Outlines are checked with
 * outlineAt, which picks the nearest of a few candidate colours instead of asserting one exact
 * pixel, because an edge stroke blends with the fill.
 */
#include "SorrelEditorFixture.h"

using namespace sorrel::test;

namespace
{
// Draws one control with the look and feel on an opaque black image, so that
// translucent glows have a known background.
struct SorrelLookAndFeelDrawing : ::testing::Test
{
    // The look and feel reads the button's own toggle state, while hovered and down are passed in
    // directly, so no mouse is needed.
    juce::Image drawButton (juce::TextButton& button, bool hovered, bool down)
    {
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        look.drawButtonBackground (g, button, {}, hovered, down);
        return image;
    }

    juce::Image drawToggle (juce::ToggleButton& toggle)
    {
        juce::Image image (juce::Image::ARGB, toggle.getWidth(), toggle.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        look.drawToggleButton (g, toggle, false, false);
        return image;
    }

    // Unlike the other helpers, this one adds no black fill, so the box draws onto a transparent
    // image.
    juce::Image drawBox (juce::ComboBox& box)
    {
        juce::Image image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        juce::Graphics g (image);
        look.drawComboBox (g, box.getWidth(), box.getHeight(), false, 0, 0, 0, 0, box);
        return image;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    SorrelLookAndFeel look;
};

juce::Colour over (juce::uint32 top, juce::uint32 bottom)
{
    // Composites top, with its alpha, over bottom; for example 0x4725D366 over 0xFF120D11 mixes
    // about 28% of the green into the fill.
    return juce::Colour (bottom).overlaidWith (juce::Colour (top));
}

void expectNear (juce::Colour actual, juce::Colour expected, const juce::String& where)
{
    veldra::test::expectColourNear (actual, expected, where, 2, veldra::test::ChannelsCompared::colour);
}

// Which candidate an outline pixel shows. A stroke centred on the pixel's left
// or top edge covers half its thickness of that pixel, over the given fill.
juce::uint32 outlineAt (juce::Colour actual, juce::uint32 fill, float thickness, std::initializer_list<juce::uint32> candidates)
{
    // Starting from 0 and the largest distance means an empty candidate list returns 0 and a tie
    // keeps the earlier candidate.
    juce::uint32 best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (auto c : candidates)
    {
        // The expected pixel is the fill moved toward the candidate by half the thickness: a
        // thickness of 1.0 gives an even mix and 1.8 gives 90% of the candidate.
        const auto e = juce::Colour (fill).interpolatedWith (juce::Colour (c), thickness / 2.0f);
        // Sum of absolute RGB differences, with alpha ignored.
        const int d = std::abs (actual.getRed() - e.getRed()) + std::abs (actual.getGreen() - e.getGreen()) + std::abs (actual.getBlue() - e.getBlue());
        if (d < bestDistance)
        {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}
} // namespace

TEST_F (SorrelLookAndFeelDrawing, PlainButtonsFillAndOutlineByNameAndState)
{
    constexpr juce::uint32 accent = 0xFFF23040, soft = 0xFFFF9AA3, idle = 0xFF4A252B;
    struct ButtonCase
    {
        const char* name;
        bool toggled, hovered, down;
        juce::uint32 fill, outline;
    };
    // The outline is accent when down or toggled, soft when only hovered, and idle otherwise;
    // pressed MAGIC and a toggled scale button share the 0xFF45151C fill, while reset and back
    // differ from MAGIC in fill.
    const ButtonCase cases[] = {
        { "MAGIC", false, false, false, 0xFF120D11, idle },
        { "MAGIC", false, false, true, 0xFF45151C, accent },
        { "MAGIC", false, true, false, 0xFF120D11, soft },
        { "reset", false, false, true, 0xFF100D10, accent },
        { "savePreset", false, false, false, 0xFF100D10, idle },
        { "back", false, true, false, 0xFF100D10, soft },
        { "scale", true, true, false, 0xFF45151C, accent },
        { "scale", false, true, false, 0xFF120D11, soft },
    };
    for (const auto& c : cases)
    {
        juce::TextButton button;
        button.setName (c.name);
        button.setSize (78, 32);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        const auto image = drawButton (button, c.hovered, c.down);
        const juce::String where = juce::String (c.name) + (c.toggled ? " toggled" : "") + (c.hovered ? " hovered" : "") + (c.down ? " down" : "");
        // (39, 4) is near the top middle, inside the fill; (1, 16) is on the left edge at
        // mid-height, where the stroke covers part of the pixel.
        expectColour (image.getPixelAt (39, 4), c.fill, where + " fill");
        const float thickness = (c.toggled || c.down) ? 1.8f : 1.0f;
        EXPECT_EQ (outlineAt (image.getPixelAt (1, 16), c.fill, thickness, { accent, soft, idle }), c.outline) << where << " outline";
    }
}

TEST_F (SorrelLookAndFeelDrawing, BypassPillShowsItsStateInTheDot)
{
    juce::TextButton bypass;
    bypass.setName ("bypass");
    bypass.setSize (76, 32);

    auto image = drawButton (bypass, false, false);
    expectColour (image.getPixelAt (15, 16), 0xFF6A4A50, "dot off");
    expectColour (image.getPixelAt (8, 16), 0xFF120D11, "no glow when off");
    // Off, the outline is the muted 0xFF5A3037 at thickness 1; on, it is 1.7 thick and accent, or
    // soft when hovered.
    EXPECT_EQ (outlineAt (image.getPixelAt (40, 1), 0xFF120D11, 1.0f, { 0xFF5A3037, 0xFFF23040, 0xFFFF9AA3 }), 0xFF5A3037u);

    bypass.setToggleState (true, juce::dontSendNotification);
    image = drawButton (bypass, false, false);
    expectColour (image.getPixelAt (15, 16), 0xFF25D366, "dot on");
    expectNear (image.getPixelAt (8, 16), over (0x4725D366, 0xFF120D11), "glow when on");
    EXPECT_EQ (outlineAt (image.getPixelAt (40, 1), 0xFF120D11, 1.7f, { 0xFF5A3037, 0xFFF23040, 0xFFFF9AA3 }), 0xFFF23040u);

    image = drawButton (bypass, true, false);
    EXPECT_EQ (outlineAt (image.getPixelAt (40, 1), 0xFF120D11, 1.7f, { 0xFF5A3037, 0xFFF23040, 0xFFFF9AA3 }), 0xFFFF9AA3u) << "hovered";
}

TEST_F (SorrelLookAndFeelDrawing, GearGlowsOnlyWhenHovered)
{
    juce::TextButton gear;
    gear.setName ("settings");
    gear.setSize (22, 22);

    auto image = drawButton (gear, false, false);
    expectColour (image.getPixelAt (11, 11), 0xFF8F4F58, "idle hub");
    // (5, 2) lies near the corner, away from the hub, and shows plain black when idle and the
    // accent glow when hovered.
    expectColour (image.getPixelAt (5, 2), 0xFF000000, "no glow");

    image = drawButton (gear, true, false);
    expectColour (image.getPixelAt (11, 11), 0xFFFF9AA3, "hovered hub");
    expectNear (image.getPixelAt (5, 2), over (0x29F23040, 0xFF000000), "glow");

    juce::TextButton series;
    series.setName ("veldra");
    series.setSize (132, 30);
    image = drawButton (series, true, true);
    // Even hovered and down, the series button paints nothing at its corners or centre.
    for (auto [x, y] : { std::pair { 2, 2 }, std::pair { 66, 15 }, std::pair { 1, 28 } })
        expectColour (image.getPixelAt (x, y), 0xFF000000, "the series button has no box");
}

TEST_F (SorrelLookAndFeelDrawing, FxSwitchMovesItsDot)
{
    juce::ToggleButton toggle ("FX BAND");
    toggle.setSize (142, 34);

    auto image = drawToggle (toggle);
    expectColour (image.getPixelAt (40, 17), 0xFF221C20, "switch off");
    // The dot is white at half alpha when off and nearly opaque when on, sampled at x 16 off and x
    // 32 on.
    expectNear (image.getPixelAt (16, 17), over (0x80FFFFFF, 0xFF221C20), "dot at the left end");

    toggle.setToggleState (true, juce::dontSendNotification);
    image = drawToggle (toggle);
    expectColour (image.getPixelAt (12, 17), 0xFFF23040, "switch on");
    expectNear (image.getPixelAt (32, 17), over (0xF2FFFFFF, 0xFFF23040), "dot at the right end");
}

TEST_F (SorrelLookAndFeelDrawing, SelectorBoxArrowFlattensInSmallBoxes)
{
    juce::ComboBox box;
    box.setSize (172, 24);
    auto image = drawBox (box);
    expectColour (image.getPixelAt (8, 12), 0xFF120D11, "box fill");
    // At height 24 the arrow is sampled as a flat run along row 11; at 32 it is a V whose tip is
    // at row 19, with the fill still showing inside at row 12.
    for (int x : { 150, 155, 160 })
        expectColour (image.getPixelAt (x, 11), 0xFFFF9AA3, "flat arrow at 75 %");

    box.setSize (230, 32);
    image = drawBox (box);
    expectColour (image.getPixelAt (213, 19), 0xFFFF9AA3, "arrow tip eight pixels down");
    expectColour (image.getPixelAt (213, 12), 0xFF120D11, "inside the arrow's V");

    juce::Label label;
    // For a 230 by 32 box, the text label sits 18 px in and is 180 wide, leaving one pixel clear
    // above and below.
    look.positionComboBoxText (box, label);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (18, 1, 180, 30));
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centredLeft);
    EXPECT_FLOAT_EQ (look.getComboBoxFont (box).getHeight(), 12.0f);
    EXPECT_TRUE (look.getComboBoxFont (box).isBold());
}
