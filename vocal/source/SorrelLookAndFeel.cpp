/*
 * Draws the custom look of the editor: buttons, the toggle switch, the preset combo box and the
 * rotary knobs. Button drawing branches on the component name. The names from
 * veldra::frameButtonNames and the literals "reset" and "savePreset" pick the style: text only, a
 * gear, a bypass pill with a status dot, or a rounded box. Sizes come from the component's own
 * width and height, with each derived length clamped at zero so small bounds never give negative
 * rectangles. Colours come from SorrelPalette and the file-local ARGB constants.
 */
#include "SorrelLookAndFeel.h"

#include "EditorFrame.h"

#include <cmath>

namespace
{
namespace names = veldra::frameButtonNames;

constexpr juce::uint32 activeFill = 0xFF45151C;
constexpr juce::uint32 idleOutline = 0xFF4A252B;
constexpr juce::uint32 darkFill = 0xFF100D10;
constexpr juce::uint32 idleText = 0xFFF0CDD1;
constexpr juce::uint32 bypassText = 0xFFFFD6DA;
constexpr juce::uint32 bypassOffOutline = 0xFF5A3037;
constexpr juce::uint32 bypassOnDot = 0xFF25D366;
constexpr juce::uint32 bypassOffDot = 0xFF6A4A50;
constexpr juce::uint32 bypassGlow = 0x4725D366;
constexpr juce::uint32 gearGlow = 0x29F23040;
constexpr juce::uint32 switchOffFill = 0xFF221C20;
constexpr juce::uint32 switchOutline = 0x29FFFFFF;
constexpr juce::uint32 switchOnDot = 0xF2FFFFFF;
constexpr juce::uint32 switchOffDot = 0x80FFFFFF;
constexpr juce::uint32 switchText = 0xC7FFFFFF;
constexpr juce::uint32 knobTrack = 0xFF241E22;
constexpr juce::uint32 knobDisc = 0xFF0D0B0D;
constexpr juce::uint32 knobDiscOutline = 0x14FFFFFF;
constexpr juce::uint32 knobPointer = 0xE0FFFFFF;

juce::Font boldFont (float height)
{
    return juce::Font (height, juce::Font::bold);
}

// The series text and every button text fit on one line in their box.
void drawFittedLine (juce::Graphics& g, const juce::String& text, juce::Colour colour, float height, juce::Rectangle<int> area, juce::Justification justification)
{
    g.setColour (colour);
    g.setFont (boldFont (height));
    g.drawFittedText (text, area, justification, 1);
}

// The radius is 0.34 of the smaller side less 2. For a 24 by 24 button that is 7.48, so each of
// the eight teeth, 45 degrees apart, runs from radius 5.98 to 9.98, and the solid hub has radius
// 3.14.
void drawGear (juce::Graphics& g, int width, int height, bool hovered)
{
    const float cx = (float) width / 2.0f;
    const float cy = (float) height / 2.0f;
    const float radius = 0.34f * (float) std::max (0, std::min (width - 2, height - 2));

    if (hovered)
    {
        g.setColour (juce::Colour (gearGlow));
        // The glow ellipse reaches 2 px past every edge of the button.
        g.fillEllipse (-2.0f, -2.0f, (float) std::max (0, width + 4), (float) std::max (0, height + 4));
    }

    g.setColour (hovered ? SorrelPalette::softAccent() : SorrelPalette::mutedText());
    for (int i = 0; i < 8; ++i)
    {
        const float angle = (float) i * juce::MathConstants<float>::twoPi / 8.0f;
        const float dx = std::cos (angle), dy = std::sin (angle);
        g.drawLine (cx + dx * (radius - 1.5f), cy + dy * (radius - 1.5f), cx + dx * (radius + 2.5f), cy + dy * (radius + 2.5f), 1.6f);
    }
    g.drawEllipse (cx - radius, cy - radius, radius * 2.0f, radius * 2.0f, 1.7f);
    const float hub = 0.42f * radius;
    g.fillEllipse (cx - hub, cy - hub, hub * 2.0f, hub * 2.0f);
}

// The outline is accent when bypass is on, otherwise a fixed colour, and hover replaces either
// with softAccent.
void drawBypassPill (juce::Graphics& g, juce::Button& button, juce::Rectangle<float> area, bool hovered, bool active)
{
    const bool on = button.getToggleState();
    auto outline = juce::Colour (on ? SorrelPalette::accent().getARGB() : bypassOffOutline);
    if (hovered)
        outline = SorrelPalette::softAccent();

    g.setColour (SorrelPalette::fill());
    g.fillRoundedRectangle (area, 12.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (area, 12.0f, active ? 1.7f : 1.0f);

    // Places the 8 px dot so its centre sits at half the button height. With a height of 26 this
    // gives 12 + 1 - 4 = 9, so the dot spans 9 to 17 and is centred on 13.
    const float y = (float) (button.getHeight() - 2) / 2.0f + 1.0f - 4.0f;
    if (on)
    {
        g.setColour (juce::Colour (bypassGlow));
        // The 16 px glow starts 4 px left and above the dot, so both are centred on the same
        // point, x 15.
        g.fillEllipse (7.0f, y - 4.0f, 16.0f, 16.0f);
    }
    g.setColour (juce::Colour (on ? bypassOnDot : bypassOffDot));
    g.fillEllipse (11.0f, y, 8.0f, 8.0f);
}

void drawPlainButton (juce::Graphics& g, juce::Button& button, juce::Rectangle<float> area, bool hovered, bool active)
{
    const auto& name = button.getName();
    auto fillColour = active ? juce::Colour (activeFill) : SorrelPalette::fill();
    auto outline = active ? SorrelPalette::accent() : juce::Colour (idleOutline);

    if (hovered)
        outline = SorrelPalette::softAccent();
    // These three buttons keep the dark fill even while pressed or toggled, since this overrides
    // the active fill chosen above.
    if (name == names::back || name == "reset" || name == "savePreset")
        fillColour = juce::Colour (darkFill);
    // Runs after the hover check, so a selected scale button keeps its accent outline under the
    // mouse.
    if (name == names::scale && button.getToggleState())
    {
        fillColour = juce::Colour (activeFill);
        outline = SorrelPalette::accent();
    }

    g.setColour (fillColour);
    g.fillRoundedRectangle (area, 10.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (area, 10.0f, active ? 1.8f : 1.0f);
}
} // namespace

void SorrelLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool hovered, bool down)
{
    const auto& name = button.getName();
    // A button counts as active when toggled on or held down, and active raises the outline width.
    const bool active = button.getToggleState() || down;
    // Inset by 1 px on every side so the stroked outline stays within the component.
    const juce::Rectangle<float> area (1.0f, 1.0f, (float) std::max (0, button.getWidth() - 2), (float) std::max (0, button.getHeight() - 2));

    // The series button has no background; only its text is drawn.
    if (name == names::series)
        return;
    if (name == names::settings)
        drawGear (g, button.getWidth(), button.getHeight(), hovered);
    else if (name == names::bypass)
        drawBypassPill (g, button, area, hovered, active);
    else
        drawPlainButton (g, button, area, hovered, active);
}

void SorrelLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool hovered, bool)
{
    const auto& name = button.getName();
    const int width = button.getWidth();
    const int height = button.getHeight();

    if (name == names::series)
    {
        // Draws a fixed word left-aligned, not the button's own text, and grows it from 20 to 20.5
        // on hover.
        drawFittedLine (g, "VELDRA", hovered ? SorrelPalette::softAccent() : SorrelPalette::accent(), hovered ? 20.5f : 20.0f, { 0, 0, width, height }, juce::Justification::centredLeft);
        return;
    }

    if (name == names::settings)
        return;

    if (name == names::bypass)
    {
        // Keeps 16 px clear on both sides and 6 more on the left for the dot. At width 100 the
        // text box starts at x 22 and is 62 wide.
        const int span = std::max (0, width - 32);
        const int dotSpace = std::min (6, span);
        drawFittedLine (g, "BYPASS", juce::Colour (bypassText), 10.5f, { 16 + dotSpace, 0, span - dotSpace, height }, juce::Justification::centred);
        return;
    }

    // Toggled buttons get white text, other buttons the idle colour.
    drawFittedLine (g, button.getButtonText(), juce::Colour (button.getToggleState() ? 0xFFFFFFFF : idleText), 12.0f, { 0, 0, width, height }, juce::Justification::centred);
}

void SorrelLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const int width = button.getWidth();
    const int height = button.getHeight();
    const bool on = button.getToggleState();

    // The switch uses at most 48 px, and the button text goes to its right.
    const int switchSpan = std::min (width, 48);
    const float switchWidth = (float) std::max (0, switchSpan - 10);
    const float switchHeight = (float) std::max (0, height - 16);
    const juce::Rectangle<float> track (5.0f, 8.0f, switchWidth, switchHeight);

    g.setColour (on ? SorrelPalette::accent() : juce::Colour (switchOffFill));
    g.fillRoundedRectangle (track, 8.0f);
    g.setColour (juce::Colour (switchOutline));
    g.drawRoundedRectangle (track, 8.0f, 1.0f);

    // Centres the 12 px dot on the track. With height 36 the track is 20 high from y 8, so dotY is
    // 10 + 8 - 6 = 12 and the dot is centred on 18.
    const float dotY = switchHeight / 2.0f + 8.0f - 6.0f;
    // With a 38 px track, on puts the dot at x 26, ending 5 px before the track's right end at 43;
    // off puts it at x 10, 5 px after its left end.
    const float dotX = on ? switchWidth + 5.0f - 17.0f : 10.0f;
    g.setColour (juce::Colour (on ? switchOnDot : switchOffDot));
    g.fillEllipse (dotX, dotY, 12.0f, 12.0f);

    g.setColour (juce::Colour (switchText));
    g.setFont (boldFont (13.0f));
    g.drawText (button.getButtonText(), switchSpan + 10, 0, std::max (0, width - switchSpan - 10), height, juce::Justification::centredLeft, true);
}

void SorrelLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox&)
{
    const int boxWidth = std::max (0, width - 2);
    const int boxHeight = std::max (0, height - 2);
    const juce::Rectangle<float> area (1.0f, 1.0f, (float) boxWidth, (float) boxHeight);

    g.setColour (SorrelPalette::fill());
    g.fillRoundedRectangle (area, 10.0f);
    g.setColour (SorrelPalette::accent());
    g.drawRoundedRectangle (area, 10.0f, 1.1f);

    // The arrow fits in the rightmost 32 px. For 200 by 34 the chevron runs from (177,12) down to
    // (183,22) and back up to (189,12).
    const int arrowSpan = std::min (boxWidth, 32);
    const float x0 = (float) (boxWidth + 1 - arrowSpan + 10);
    const float base = (float) std::max (0, arrowSpan - 20);
    const float depth = (float) std::max (0, boxHeight - 22);

    juce::Path arrow;
    arrow.startNewSubPath (x0, 12.0f);
    arrow.lineTo (x0 + base / 2.0f, 12.0f + depth);
    arrow.lineTo (x0 + base, 12.0f);
    g.setColour (SorrelPalette::softAccent());
    g.strokePath (arrow, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Font SorrelLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return boldFont (12.0f);
}

void SorrelLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Leaves 18 px on the left and 32 on the right, the width of the arrow area.
    label.setBounds (18, 1, box.getWidth() - 50, box.getHeight() - 2);

    const auto font = boldFont (12.0f);
    // Font and justification are set only when they differ, so repeated layout passes leave an
    // unchanged label alone.
    if (label.getFont() != font)
        label.setFont (font);
    if (label.getJustificationType() != juce::Justification::centredLeft)
        label.setJustificationType (juce::Justification::centredLeft);
}

void SorrelLookAndFeel::drawComboBoxTextWhenNothingSelected (juce::Graphics& g, juce::ComboBox& box, juce::Label& label)
{
    // The placeholder uses the combo box text colour at half alpha.
    g.setColour (findColour (juce::ComboBox::textColourId).withMultipliedAlpha (0.5f));
    const auto font = label.getLookAndFeel().getLabelFont (label);
    g.setFont (font);
    // The label's own bounds within the box, where a chosen item's name is drawn.
    const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getBounds());
    // Allows as many lines as whole font heights fit in the area, but never fewer than one.
    g.drawFittedText (box.getTextWhenNothingSelected(), textArea, label.getJustificationType(), std::max (1, (int) ((float) textArea.getHeight() / font.getHeight())), label.getMinimumHorizontalScale());
}

void SorrelLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle, float rotaryEndAngle, juce::Slider&)
{
    // The arc is inset 8 px and its radius is half the smaller side. A 100 px slider gives radius
    // 42 about the centre (50,50).
    const float ax = (float) x + 8.0f;
    const float ay = (float) y + 8.0f;
    const float aw = (float) std::max (0, width - 16);
    const float ah = (float) std::max (0, height - 16);
    const float cx = ax + aw / 2.0f;
    const float cy = ay + ah / 2.0f;
    const float radius = std::min (aw, ah) / 2.0f;
    // Maps the 0 to 1 slider position linearly between the start and end rotary angles.
    const float angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const juce::PathStrokeType stroke (5.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path track;
    track.addCentredArc (cx, cy, radius, radius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (juce::Colour (knobTrack));
    g.strokePath (track, stroke);

    juce::Path value;
    // The accent arc covers only the stretch from the start angle to the current angle, over the
    // full-range dark track.
    value.addCentredArc (cx, cy, radius, radius, 0.0f, rotaryStartAngle, angle, true);
    g.setColour (SorrelPalette::accent());
    g.strokePath (value, stroke);

    // The disc is inset 24 px, so at 100 px it is 52 wide.
    const juce::Rectangle<float> disc ((float) x + 24.0f, (float) y + 24.0f, (float) std::max (0, width - 48), (float) std::max (0, height - 48));
    g.setColour (juce::Colour (knobDisc));
    g.fillEllipse (disc);
    g.setColour (juce::Colour (knobDiscOutline));
    g.drawEllipse (disc, 1.0f);

    const float sine = std::sin (angle), cosine = std::cos (angle);
    g.setColour (juce::Colour (knobPointer));
    // JUCE rotary angles are measured clockwise from twelve o'clock, so x uses sine and y
    // subtracts cosine. At radius 42 the pointer runs from 21 to 34 px out from the centre.
    g.drawLine (cx + sine * (radius - 21.0f), cy - cosine * (radius - 21.0f), cx + sine * (radius - 8.0f), cy - cosine * (radius - 8.0f), 3.0f);
}
