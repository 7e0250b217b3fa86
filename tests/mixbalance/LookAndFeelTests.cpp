/*
 * Renders the Brevant look-and-feel's drawing routines into offscreen images and checks single
 * pixels against expected colours. The fixture owns a GUI initialiser and one look-and-feel
 * object, draws through a transform zoomed four times, and maps design coordinates to pixels so
 * thin and thick strokes can be told apart. Tests cover text buttons by component name and state,
 * the "veldra" series button, the "settings" gear, the combo box body, chevron and label
 * placement, the centre-filled linear slider and the rotary knob. Two helpers compare whole
 * images, one pixel at a time or against a cleared image.
 */
#include "BrevantEditorTestSupport.h"

using namespace brevant::test;

namespace
{
// Draws at four times the size, so strokes of 1.0 and 1.8 units land on different pixels.
constexpr float zoom = 4.0f;

// The GUI initialiser is declared before the look-and-feel, so JUCE is set up before the
// look-and-feel is built and torn down after it.
class BrevantLookAndFeelTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    BrevantLookAndFeel lookAndFeel;

    template <typename Draw>
    juce::Image render (int width, int height, Draw&& draw)
    {
        // The image is sized in zoomed pixels and cleared to transparent black, so anything the
        // draw call leaves untouched reads as transparent.
        juce::Image image (juce::Image::ARGB, (int) ((float) width * zoom), (int) ((float) height * zoom), true);
        juce::Graphics g (image);
        // The transform lets draw calls use design units while every unit covers four pixels.
        g.addTransform (juce::AffineTransform::scale (zoom));
        draw (g);
        return image;
    }

    // The pixel that covers the design point (x, y).
    static juce::Colour at (const juce::Image& image, float x, float y)
    {
        // Truncation picks the pixel holding the point: x 1.1 maps to pixel 4 and x 1.6 to pixel
        // 6, which spans 1.5 to 1.75 in design units.
        return image.getPixelAt ((int) (x * zoom), (int) (y * zoom));
    }

    // Draws only the button background, with the hover and pressed flags passed in rather than
    // read from the button.
    juce::Image background (juce::TextButton& button, bool highlighted, bool down)
    {
        return render (button.getWidth(), button.getHeight(), [&] (juce::Graphics& g)
                       { lookAndFeel.drawButtonBackground (g, button, {}, highlighted, down); });
    }

    juce::Image text (juce::TextButton& button, bool highlighted)
    {
        return render (button.getWidth(), button.getHeight(), [&] (juce::Graphics& g)
                       { lookAndFeel.drawButtonText (g, button, highlighted, false); });
    }
};

// Compares every pixel within the first image's size and stops at the first mismatch.
bool sameImage (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

bool isBlank (const juce::Image& image)
{
    // A blank image equals a freshly cleared one of the same size, so a draw call that paints
    // nothing passes.
    return sameImage (image, juce::Image (juce::Image::ARGB, image.getWidth(), image.getHeight(), true));
}
}

TEST_F (BrevantLookAndFeelTest, ButtonBodyAndOutlineFollowTheNameAndState)
{
    // Each case fixes the button name, its toggle and enabled state, the hover and pressed flags,
    // and the expected body and outline colours, plus whether the outline is the 1.8-unit stroke.
    struct Case
    {
        const char* name;
        bool toggled, enabled, highlighted, down;
        juce::uint32 body, outline;
        bool thick;
    };
    const juce::uint32 amber = 0xFFFFC233, cream = 0xFFFFE08A, idle = 0xFF4A4030;
    const Case cases[] = {
        { "ghost", false, true, false, true, 0xFF080808, idle, true }, // pressed: only the outline changes
        { "ghost", false, true, true, false, 0xFF080808, cream, false }, // hovered
        { "back", true, true, false, false, 0xFF080808, idle, true },
        { "reset", false, true, false, false, 0xFF080808, idle, false },
        { "scale", true, true, false, false, 0xFF4A3710, amber, true }, // selected looks pressed
        { "scale", false, true, false, true, 0xFF4A3710, amber, true },
        { "scale", false, true, true, false, 0xFF0D0D0B, idle, false }, // hovering changes nothing
        { "other", false, true, false, false, 0xFF0D0D0B, idle, false },
        { "primary", true, true, false, false, 0xFF6B4A0B, amber, true },
        { "primary", false, true, true, false, 0xFF2A1D06, cream, false },
        { "primary", false, false, false, false, 0x6B2A1D06, 0x59FFC233, false }, // disabled: alpha 107 and 89
    };

    for (const auto& c : cases)
    {
        juce::TextButton button;
        button.setName (c.name);
        button.setSize (100, 30);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        button.setEnabled (c.enabled);
        const auto image = background (button, c.highlighted, c.down);
        const auto where = std::string (c.name) + (c.toggled ? " toggled" : "") + (c.down ? " down" : "")
                           + (c.highlighted ? " hovered" : "") + (c.enabled ? "" : " disabled");

        const auto body = argb (c.body);
        expectColourNear (at (image, 50.0f, 15.0f), body, where + ": body");
        // At x 1.1 the outline stroke lies over the body, so the expected colour is the outline
        // layered on the body colour.
        expectColourNear (at (image, 1.1f, 15.0f), layered ({ body, argb (c.outline) }), where + ": outline");
        // A 1.8 stroke around x 1 reaches 1.9; a 1.0 stroke ends at 1.5.
        expectColourNear (at (image, 1.6f, 15.0f), c.thick ? layered ({ body, argb (c.outline) }) : body, where + ": outline width");
    }
}

TEST_F (BrevantLookAndFeelTest, SeriesButtonHasNoBodyAndAlwaysReadsVeldra)
{
    // Both buttons are named "veldra"; only the button text differs.
    juce::TextButton series ("veldra"), named ("veldra");
    series.setButtonText ("VELDRA");
    named.setButtonText ("Something else");
    for (auto* b : { &series, &named })
        b->setSize (132, 30);

    // The series button paints no background even when hovered and pressed.
    EXPECT_TRUE (isBlank (background (named, true, true)));
    // The text drawn ignores the button's own text, so both buttons render identically in each
    // hover state.
    EXPECT_TRUE (sameImage (text (series, false), text (named, false)));
    EXPECT_TRUE (sameImage (text (series, true), text (named, true)));
    EXPECT_FALSE (sameImage (text (named, false), text (named, true))); // hover: cream and larger
    EXPECT_FALSE (isBlank (text (named, false)));
}

TEST_F (BrevantLookAndFeelTest, SettingsButtonIsAGearThatGlowsWhenHovered)
{
    juce::TextButton gear ("settings");
    gear.setSize (22, 22);
    // The gear ignores its button text; the check at the end finds no text drawn.
    gear.setButtonText ("ignored");

    const auto idle = background (gear, false, false);
    const auto hovered = background (gear, true, false);
    // Centre (11, 11), ring radius 6.8: the top of the ring, the hub and a point between two spokes.
    expectColourNear (at (idle, 11.0f, 4.3f), argb (0xFF9B9077), "idle ring");
    expectColourNear (at (idle, 11.2f, 11.2f), argb (0xFF9B9077), "idle hub");
    // This point lies outside the ring and stays transparent until hovering adds the glow.
    expectColourNear (at (idle, 20.2f, 14.8f), juce::Colours::transparentBlack, "no glow");
    expectColourNear (at (hovered, 11.0f, 4.3f), argb (0xFFFFE08A), "hovered ring");
    expectColourNear (at (hovered, 20.2f, 14.8f), argb (0xFFFFC233).withAlpha ((juce::uint8) 41), "glow");
    EXPECT_TRUE (isBlank (text (gear, true)));
}

TEST_F (BrevantLookAndFeelTest, ComboBoxBodyChevronAndTextPlacement)
{
    juce::ComboBox box;
    box.setSize (200, 30);
    // Not toggled, with all button coordinates 0, so only the body, outline and chevron are drawn.
    const auto image = render (200, 30, [&] (juce::Graphics& g)
                               { lookAndFeel.drawComboBox (g, 200, 30, false, 0, 0, 0, 0, box); });

    expectColourNear (at (image, 100.0f, 15.0f), argb (0xFF0D0D0B), "body");
    expectColourNear (at (image, 1.0f, 15.0f), argb (0xFFFFC233), "outline");
    // The chevron runs from (177, 12) down to (183, 18) and up to (189, 12).
    expectColourNear (at (image, 183.0f, 17.2f), argb (0xFFFFE08A), "chevron tip");
    expectColourNear (at (image, 180.0f, 15.0f), argb (0xFFFFE08A), "chevron left arm");
    // Just above the chevron's point, between its two arms, the body colour shows through.
    expectColourNear (at (image, 183.0f, 13.0f), argb (0xFF0D0D0B), "inside the chevron");

    // Boxes too narrow for an arrow or a body still draw without trouble.
    for (int width : { 22, 2, 0 })
        render (std::max (width, 1), 30, [&] (juce::Graphics& g)
                { lookAndFeel.drawComboBox (g, width, 30, false, 0, 0, 0, 0, box); });

    juce::Label label;
    lookAndFeel.positionComboBoxText (box, label);
    // The label spans 150 of 200 pixels, starting 18 in, and leaves 1 pixel at top and bottom.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (18, 1, 150, 28));
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centredLeft);
    EXPECT_TRUE (label.getFont().isBold());
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 12.0f);
}

TEST_F (BrevantLookAndFeelTest, LinearSliderFillsFromTheCentreTowardsItsValue)
{
    juce::Slider slider;
    // The slider position is passed in pixels over a 130-wide track, so 65 is the centre.
    const auto draw = [&] (float position)
    {
        return render (130, 20, [&] (juce::Graphics& g)
                       { lookAndFeel.drawLinearSlider (g, 0, 0, 130, 20, position, 0, 130, juce::Slider::LinearHorizontal, slider); });
    };
    const auto track = argb (0xFF282316);
    const auto amber = argb (0xFFFFC233);
    const auto cut = layered ({ track, argb (0xFFFFE08A).withAlpha ((juce::uint8) 184) });
    const auto thumb = juce::Colours::white.withAlpha ((juce::uint8) 230);

    // At the centre neither side is filled and only the thumb marks the position.
    const auto centred = draw (65.0f);
    expectColourNear (at (centred, 50.0f, 10.0f), track, "left of the centre");
    expectColourNear (at (centred, 80.0f, 10.0f), track, "right of the centre");
    expectColourNear (at (centred, 65.0f, 10.0f), layered ({ track, thumb }), "thumb at the centre");

    // At 110 the bar fills amber from the centre, 65, out to the value and leaves the left half
    // empty.
    const auto boost = draw (110.0f);
    expectColourNear (at (boost, 85.0f, 10.0f), amber, "boost");
    expectColourNear (at (boost, 50.0f, 10.0f), track, "nothing left of the centre");
    expectColourNear (at (boost, 108.0f, 10.0f), layered ({ amber, thumb }), "thumb over the end of the bar");

    // At 20 the bar fills from 20 up to the centre with the translucent cut colour, and it does
    // not reach up to y 5.
    const auto cutImage = draw (20.0f);
    expectColourNear (at (cutImage, 40.0f, 10.0f), cut, "cut");
    expectColourNear (at (cutImage, 90.0f, 10.0f), track, "nothing right of the centre");
    expectColourNear (at (cutImage, 65.0f, 5.0f), juce::Colours::transparentBlack, "above the track");
}

TEST_F (BrevantLookAndFeelTest, RotaryKnobArcStartsAtTheStartAngleAndThePointerFollows)
{
    juce::Slider knob;
    // Angles are in radians, measured clockwise from 12 o'clock: about 220° and 500°, so 12
    // o'clock, at 360°, lies inside the sweep.
    const float start = 3.8397f, end = 8.7266f;
    const auto draw = [&] (float position)
    {
        return render (92, 92, [&] (juce::Graphics& g)
                       { lookAndFeel.drawRotarySlider (g, 0, 0, 92, 92, position, start, end, knob); });
    };
    // Centre (46, 46), arc radius 38: the top of the arc is at 12 o'clock, inside the 220°..500° sweep.
    const auto top = [] (const juce::Image& image)
    { return at (image, 46.0f, 8.0f); };
    // The start angle is 40° past 6 o'clock towards the left, so the point is 38 sin 40° left of
    // the centre and 38 cos 40° below it.
    const auto lowerLeft = [] (const juce::Image& image)
    { return at (image, 46.0f - 38.0f * 0.6428f, 46.0f + 38.0f * 0.7660f); };

    const auto empty = draw (0.0f);
    expectColourNear (top (empty), argb (0xFF2A2619), "track at 0");
    expectColourNear (at (empty, 46.0f, 22.0f), juce::Colours::transparentBlack, "pointer away from 12 o'clock");
    expectColourNear (at (empty, 46.0f, 28.5f), argb (0xFF15130C), "top of the body", 4);
    expectColourNear (at (empty, 46.0f, 63.5f), argb (0xFF050505), "bottom of the body", 4);

    // Half of the 280° sweep is 220° + 140° = 360°, so the arc runs from the start to 12 o'clock
    // and the pointer points straight up.
    const auto half = draw (0.5f);
    expectColourNear (lowerLeft (half), argb (0xFFFFC233), "value arc from the start angle");
    expectColourNear (at (half, 46.0f, 22.0f), juce::Colours::white.withAlpha ((juce::uint8) 230), "pointer straight up at the middle");

    const auto full = draw (1.0f);
    expectColourNear (top (full), argb (0xFFFFC233), "value arc over the whole track");
    // 500° is 140° clockwise from 12 o'clock, the mirror of the start point on the right.
    expectColourNear (at (full, 46.0f + 38.0f * 0.6428f, 46.0f + 38.0f * 0.7660f), argb (0xFFFFC233), "end of the sweep");
}
