/*
 * Draws the editor's buttons and its horizontal slider by overriding three LookAndFeel_V4 hooks.
 * Each button is recognised by comparing its component name against the veldra::frameButtonNames
 * constants. drawButtonBackground picks a gear, a bypass pill or a plain rounded box for it, and
 * drawButtonText picks the caption. The series button has only text and the settings button only
 * its gear. Every colour comes from Palette, so the look can be changed there.
 */
#include "RilvoLookAndFeel.h"

#include "EditorFrame.h"

namespace
{
using Palette = RilvoLookAndFeel::Palette;
namespace names = veldra::frameButtonNames;

// Turns a Palette ARGB constant into a juce::Colour, so the helpers below can take Palette members
// directly.
juce::Colour colour (juce::uint32 argb)
{
    return juce::Colour (argb);
}
// The accent colour at the given alpha byte, used for the soft glows behind hovered or filled
// parts.
juce::Colour accentWithAlpha (juce::uint8 alpha)
{
    return colour (Palette::accent).withAlpha (alpha);
}

// Draws one line centred in area; with a one-line limit, drawFittedText squashes or shortens text
// that does not fit rather than wrapping it.
void drawBoldText (juce::Graphics& g, const juce::String& text, juce::Colour c, float height, juce::Rectangle<int> area)
{
    g.setColour (c);
    g.setFont (juce::Font (height, juce::Font::bold));
    g.drawFittedText (text, area, juce::Justification::centred, 1);
}

// The ring radius is 0.34 of the area's smaller side and the hub is 0.42 of that. For an 18 x 18
// area (a 20 px button inset by 1 px each side), the radius is about 6.12 and the hub about 2.57.
void drawGear (juce::Graphics& g, juce::Rectangle<float> area, bool hovered)
{
    const auto centre = area.getCentre();
    const float radius = 0.34f * std::min (area.getWidth(), area.getHeight());
    const float hub = 0.42f * radius;

    if (hovered)
    {
        g.setColour (accentWithAlpha (0x29));
        g.fillEllipse (-2.0f, -2.0f, std::max (0.0f, area.getWidth() + 6.0f), std::max (0.0f, area.getHeight() + 6.0f));
    }

    g.setColour (colour (hovered ? Palette::hoverHighlight : Palette::gear));
    // Eight teeth 45 degrees apart (twoPi * 0.125 each step), each a stroke from 1.5 px inside the
    // ring to 2.5 px outside it.
    for (int i = 0; i < 8; ++i)
    {
        const float angle = (float) i * juce::MathConstants<float>::twoPi * 0.125f;
        const juce::Point<float> direction (std::cos (angle), std::sin (angle));
        g.drawLine ({ centre + direction * (radius - 1.5f), centre + direction * (radius + 2.5f) }, 1.6f);
    }
    g.drawEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre), 1.7f);
    g.fillEllipse (juce::Rectangle<float> (hub * 2.0f, hub * 2.0f).withCentre (centre));
}

// The border is accent when toggled on, and hover overrides it; the stroke thickens while the
// button is down or on.
void drawBypass (juce::Graphics& g, juce::Button& button, juce::Rectangle<float> area, bool hovered, bool active)
{
    const bool on = button.getToggleState();
    auto border = colour (on ? Palette::accent : Palette::bypassOffBorder);
    if (hovered)
        border = colour (Palette::hoverBorder);

    g.setColour (colour (Palette::buttonFill));
    g.fillRoundedRectangle (area, 12.0f);
    g.setColour (border);
    g.drawRoundedRectangle (area, 12.0f, active ? 1.7f : 1.0f);

    // The dot and its glow share one centre. The dot spans x 11..19 and y .. y + 8, and the glow
    // spans 7..23 and y - 4 .. y + 12, so both centre on (15, the area's centre y).
    const float y = area.getCentreY() - 4.0f;
    if (on)
    {
        g.setColour (colour (Palette::bypassOnDot).withAlpha ((juce::uint8) 0x47));
        g.fillEllipse (7.0f, y - 4.0f, 16.0f, 16.0f);
    }
    g.setColour (colour (on ? Palette::bypassOnDot : Palette::bypassOffDot));
    g.fillEllipse (11.0f, y, 8.0f, 8.0f);
}

// Later checks win: hover replaces the border, the back button always gets backFill, and a toggled
// scale button forces the active fill and accent border even while hovered.
void drawPlainButton (juce::Graphics& g, juce::Button& button, juce::Rectangle<float> area, bool hovered, bool active)
{
    auto fill = colour (active ? Palette::activeFill : Palette::buttonFill);
    auto border = colour (active ? Palette::accent : Palette::idleBorder);

    if (hovered)
        border = colour (Palette::hoverBorder);
    if (button.getName() == names::back)
        fill = colour (Palette::backFill);
    if (button.getName() == names::scale && button.getToggleState())
    {
        fill = colour (Palette::activeFill);
        border = colour (Palette::accent);
    }

    g.setColour (fill);
    g.fillRoundedRectangle (area, 10.0f);
    g.setColour (border);
    g.drawRoundedRectangle (area, 10.0f, active ? 1.8f : 1.0f);
}
}

void RilvoLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool hovered, bool down)
{
    const bool active = down || button.getToggleState();
    // Inset by 1 px on each side so the stroke is not clipped; the clamp keeps the size at zero or
    // above for buttons narrower than 2 px.
    const juce::Rectangle<float> area (1.0f, 1.0f, (float) std::max (0, button.getWidth() - 2), (float) std::max (0, button.getHeight() - 2));
    const auto& name = button.getName();

    // The series button shows only its text, drawn in drawButtonText.
    if (name == names::series)
        return;
    if (name == names::settings)
        drawGear (g, area, hovered);
    else if (name == names::bypass)
        drawBypass (g, button, area, hovered, active);
    else
        drawPlainButton (g, button, area, hovered, active);
}

void RilvoLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool hovered, bool)
{
    const auto& name = button.getName();
    const int width = button.getWidth();
    const int height = button.getHeight();

    if (name == names::series)
    {
        // When hovered, a slightly larger, faint accent copy 1 px lower is drawn first, as a glow
        // under the highlighted caption.
        if (hovered)
        {
            drawBoldText (g, "VELDRA", accentWithAlpha (0x3D), 20.0f, { 0, 1, width, height });
            drawBoldText (g, "VELDRA", colour (Palette::hoverHighlight), 19.0f, { 0, 0, width, height });
        }
        else
        {
            drawBoldText (g, "VELDRA", colour (Palette::accent), 17.0f, { 0, 0, width, height });
        }
        return;
    }

    if (name == names::settings)
        return;

    if (name == names::bypass)
    {
        // The text starts after the dot. For a 78 px button, inner is 46 and dotSpace is 6, so the
        // text fills x 22..62, 3 px clear of the dot's right edge at 19.
        const int inner = std::max (0, width - 32);
        const int dotSpace = std::min (6, inner);
        drawBoldText (g, "BYPASS", colour (Palette::buttonText), 10.5f, { 16 + dotSpace, 0, inner - dotSpace, height });
        return;
    }

    // Every other button has a 12-point caption that turns white while toggled on.
    drawBoldText (g, button.getButtonText(), button.getToggleState() ? juce::Colours::white : colour (Palette::buttonText), 12.0f, { 0, 0, width, height });
}

// Draws a horizontal slider only. The 9 px track is centred vertically, and the thumb is clamped
// to the track, so a sliderPos outside it still draws at an end.
void RilvoLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float, float, juce::Slider::SliderStyle, juce::Slider&)
{
    const float left = (float) x;
    const float top = (float) y + (float) height / 2.0f - 4.5f;
    const float length = (float) width;
    const float thumbX = juce::jlimit (left, left + length, sliderPos);
    const juce::Rectangle<float> track (left, top, length, 9.0f);

    g.setColour (colour (Palette::track));
    g.fillRoundedRectangle (track, 4.5f);

    const float filled = std::max (0.0f, thumbX - left);
    if (filled > 0.0f)
    {
        g.setColour (accentWithAlpha (0x2E));
        // The glow reaches 2 px past each end of the fill and 3 px above and below it; its width
        // is clamped so it is never negative.
        g.fillRoundedRectangle ({ left - 2.0f, top - 3.0f, std::max (0.0f, filled + 4.0f), 15.0f }, 7.0f);
        g.setColour (colour (Palette::accent));
        g.fillRoundedRectangle ({ left, top, filled, 9.0f }, 4.5f);
    }

    // The outline is stroked after the fill so it stays visible over the accent.
    g.setColour (colour (Palette::trackOutline));
    g.drawRoundedRectangle (track, 4.5f, 1.0f);

    const juce::Point<float> centre (thumbX, (float) y + (float) height / 2.0f);
    g.setColour (accentWithAlpha (0x38));
    g.fillEllipse (juce::Rectangle<float> (24.0f, 24.0f).withCentre (centre));
    g.setColour (colour (Palette::thumb));
    g.fillEllipse (juce::Rectangle<float> (14.0f, 14.0f).withCentre (centre));
    g.setColour (colour (Palette::accent));
    g.drawEllipse (juce::Rectangle<float> (14.0f, 14.0f).withCentre (centre), 1.4f);
}
