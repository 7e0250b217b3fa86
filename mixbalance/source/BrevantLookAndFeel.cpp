/*
 * Draws BREVANT's controls on top of LookAndFeel_V4. Buttons are told apart by component name: the
 * series button is drawn as text only and the settings button as a gear. Every other button is a
 * rounded body whose colours buttonColours picks from name, on state and hover, faded when
 * disabled. Combo boxes get a filled box, a chevron and bold left-aligned text; linear sliders
 * fill from the centre toward the thumb. Rotary knobs draw a track arc, a value arc, a gradient
 * body and a pointer, and drawBrevantText is the text call the editor's own painting uses.
 */
#include "BrevantLookAndFeel.h"

#include "EditorFrame.h"

#include <cmath>

namespace
{
namespace frameNames = veldra::frameButtonNames;
using Colours = BrevantLookAndFeel::Colours;

juce::Colour colour (juce::uint32 argb)
{
    return juce::Colour (argb);
}

juce::Font boldFont (float height)
{
    return juce::Font (height, juce::Font::bold);
}

void drawGear (juce::Graphics& g, float w, float h, bool highlighted)
{
    // The centre is offset by 1 to match the 1-unit inset that drawButtonBackground uses for the
    // other buttons.
    const juce::Point<float> centre (1.0f + w / 2.0f, 1.0f + h / 2.0f);
    // For a 24 × 24 button, w and h are 22, so the radius is 7.48 and the filled hub's radius
    // about 3.1.
    const float radius = 0.34f * std::min (w, h);

    if (highlighted)
    {
        g.setColour (colour (BrevantPalette::accent).withAlpha ((juce::uint8) 41));
        // The hover glow reaches 2 units beyond the button's origin and past its far edges.
        g.fillEllipse (-2.0f, -2.0f, w + 6.0f, h + 6.0f);
    }

    g.setColour (colour (highlighted ? BrevantPalette::softAccent : BrevantPalette::mutedText));
    // Eight teeth 45 degrees apart, each a short radial stroke from 1.5 inside the ring to 2.5
    // outside it.
    for (int k = 0; k < 8; ++k)
    {
        const float angle = (float) k * juce::MathConstants<float>::twoPi / 8.0f;
        const juce::Point<float> direction (std::cos (angle), std::sin (angle));
        g.drawLine ({ centre + direction * (radius - 1.5f), centre + direction * (radius + 2.5f) }, 1.6f);
    }

    g.drawEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre), 1.7f);

    const float hub = 0.42f * radius;
    g.fillEllipse (juce::Rectangle<float> (hub * 2.0f, hub * 2.0f).withCentre (centre));
}

struct ButtonColours
{
    juce::Colour body, outline;
};

ButtonColours buttonColours (const juce::String& name, bool on, bool highlighted)
{
    const auto hoverOr = [highlighted] (juce::uint32 argb)
    { return colour (highlighted ? BrevantPalette::softAccent : argb); };

    // Primary buttons: the body follows the on state and the outline turns cream on hover.
    if (name == brevantButtonNames::primary)
        return { colour (on ? Colours::primaryOnBody : Colours::primaryOffBody), hoverOr (BrevantPalette::accent) };

    // Ghost, back and reset buttons keep the deep body in every state; only the outline changes on
    // hover.
    if (name == brevantButtonNames::ghost || name == frameNames::back || name == brevantButtonNames::reset)
        return { colour (BrevantPalette::deepFill), hoverOr (Colours::idleOutline) };

    // Every other button, the GUI-size and meter-rate buttons among them: a
    // toggled one looks like a pressed one, and hovering changes nothing.
    if (on)
        return { colour (Colours::activeButtonBody), colour (BrevantPalette::accent) };
    return { colour (BrevantPalette::fill), colour (Colours::idleOutline) };
}
}

void drawBrevantText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Colour textColour, float height, bool bold, juce::Justification justification, int maxLines)
{
    g.setColour (textColour);
    g.setFont (juce::Font (height, bold ? juce::Font::bold : juce::Font::plain));
    g.drawFittedText (text, area, justification, maxLines);
}

void BrevantLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down)
{
    const auto& name = button.getName();
    if (name == frameNames::series)
        return;

    // Both sides are clamped at 0, so a button under 2 pixels draws an empty shape instead of a
    // negative one.
    const float w = (float) std::max (button.getWidth() - 2, 0);
    const float h = (float) std::max (button.getHeight() - 2, 0);

    if (name == frameNames::settings)
    {
        drawGear (g, w, h, highlighted);
        return;
    }

    // A held-down button counts as on, so pressing looks like toggling.
    const bool on = button.getToggleState() || down;
    auto [body, outline] = buttonColours (name, on, highlighted);

    if (! button.isEnabled())
    {
        // Disabled: the body drops to alpha 107 and the outline to 89, whatever colours were
        // picked.
        body = body.withAlpha ((juce::uint8) 107);
        outline = outline.withAlpha ((juce::uint8) 89);
    }

    const juce::Rectangle<float> area (1.0f, 1.0f, w, h);
    g.setColour (body);
    g.fillRoundedRectangle (area, 10.0f);
    g.setColour (outline);
    // An on button gets a thicker outline, 1.8 against 1.0.
    g.drawRoundedRectangle (area, 10.0f, on ? 1.8f : 1.0f);
}

void BrevantLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    const auto& name = button.getName();
    const juce::Rectangle<int> area (0, 0, button.getWidth(), button.getHeight());

    if (name == frameNames::series)
    {
        // The series button's face is its text, grown half a point on hover.
        g.setColour (colour (highlighted ? BrevantPalette::softAccent : BrevantPalette::accent));
        g.setFont (boldFont (highlighted ? 20.5f : 20.0f));
        g.drawFittedText ("VELDRA", area, juce::Justification::centredLeft, 1);
        return;
    }

    // The settings button has no text; the gear drawn in drawButtonBackground is its face.
    if (name == frameNames::settings)
        return;

    auto textColour = colour (Colours::buttonText);
    // A disabled button's text is dimmed before the toggle is checked, so disabled wins over
    // toggled.
    if (! button.isEnabled())
        textColour = textColour.withAlpha ((juce::uint8) 89);
    else if (button.getToggleState())
        textColour = juce::Colours::white;

    g.setColour (textColour);
    g.setFont (boldFont (12.0f));
    g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 1);
}

void BrevantLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox&)
{
    const float w = (float) std::max (width - 2, 0);
    const float h = (float) std::max (height - 2, 0);
    const juce::Rectangle<float> area (1.0f, 1.0f, w, h);

    g.setColour (colour (BrevantPalette::fill));
    g.fillRoundedRectangle (area, 10.0f);
    g.setColour (colour (BrevantPalette::accent));
    g.drawRoundedRectangle (area, 10.0f, 1.1f);

    // The chevron sits in a right-hand zone at most 32 wide. For a 200 × 36 box, w is 198, e is
    // 32, x0 is 177 and the arrow 12 wide. h is 34, so the bottom is 24: the chevron runs (177,12)
    // → (183,24) → (189,12).
    const float e = std::min (w, 32.0f);
    const float x0 = w + 11.0f - e;
    const float arrowWidth = std::max (e - 20.0f, 0.0f);
    const float bottom = std::max (h - 22.0f, 0.0f) + 12.0f;

    juce::Path chevron;
    chevron.startNewSubPath (x0, 12.0f);
    chevron.lineTo (x0 + arrowWidth / 2.0f, bottom);
    chevron.lineTo (x0 + arrowWidth, 12.0f);

    g.setColour (colour (BrevantPalette::softAccent));
    g.strokePath (chevron, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Font BrevantLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return boldFont (12.0f);
}

void BrevantLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The text starts 18 units in and stops 32 units short of the right edge, leaving the
    // chevron's zone clear.
    label.setBounds (18, 1, box.getWidth() - 50, box.getHeight() - 2);

    const auto font = getComboBoxFont (box);
    // Font and justification are set only when they differ from what the label already has.
    if (label.getFont() != font)
        label.setFont (font);
    if (label.getJustificationType() != juce::Justification::centredLeft)
        label.setJustificationType (juce::Justification::centredLeft);
}

void BrevantLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float, float, juce::Slider::SliderStyle, juce::Slider&)
{
    const float left = (float) x;
    // Example: with x 0 and width 130, cx is 65. A thumb at 97.5 draws an amber bar 32.5 wide from
    // 65; a thumb at 40 draws a cream bar from 40 to 65.
    const float cy = (float) y + (float) height / 2.0f;
    const float cx = left + (float) width / 2.0f;
    const float p = sliderPos;

    g.setColour (colour (Colours::sliderTrack));
    g.fillRoundedRectangle (left, cy - 3.5f, (float) width, 7.0f, 4.0f);

    // The range is centred on 0 dB: boosts grow amber to the right, cuts cream to the left.
    if (p >= cx)
    {
        g.setColour (colour (BrevantPalette::accent));
        g.fillRoundedRectangle (cx, cy - 3.5f, p - cx, 7.0f, 4.0f);
    }
    else
    {
        g.setColour (colour (BrevantPalette::softAccent).withAlpha ((juce::uint8) 184));
        g.fillRoundedRectangle (p, cy - 3.5f, cx - p, 7.0f, 4.0f);
    }

    // The 12-unit thumb is centred on the slider position.
    const juce::Rectangle<float> thumb (p - 6.0f, cy - 6.0f, 12.0f, 12.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 230));
    g.fillEllipse (thumb);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 51));
    g.drawEllipse (thumb, 1.0f);
}

void BrevantLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position, float startAngle, float endAngle, juce::Slider&)
{
    // An 8-unit margin on each side; the arcs' radius is half the smaller remaining side.
    const float w = (float) std::max (width - 16, 0);
    const float h = (float) std::max (height - 16, 0);
    const juce::Point<float> centre ((float) x + 8.0f + w / 2.0f, (float) y + 8.0f + h / 2.0f);
    const float radius = std::min (w, h) / 2.0f;
    // The angle is interpolated from the proportional position: 0.5 lands midway between start and
    // end.
    const float angle = startAngle + position * (endAngle - startAngle);
    const juce::PathStrokeType stroke (6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path track;
    track.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, startAngle, endAngle, true);
    g.setColour (colour (Colours::knobTrack));
    g.strokePath (track, stroke);

    // The value arc always starts at the start angle, also on a knob centred on 0 dB.
    juce::Path value;
    value.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, startAngle, angle, true);
    g.setColour (colour (BrevantPalette::accent));
    g.strokePath (value, stroke);

    // For a 120 × 120 knob, w and h are 104, the radius 52 and the centre at x + 60. The body is
    // 70 × 70 from x + 25, so its centre is also x + 60 and it sits concentric inside the arcs.
    const juce::Rectangle<float> body ((float) x + 25.0f, (float) y + 25.0f, std::max (w - 34.0f, 0.0f), std::max (h - 34.0f, 0.0f));
    if (! body.isEmpty()) // a gradient between two equal points is undefined
    {
        g.setGradientFill (juce::ColourGradient (colour (Colours::knobBodyTop), body.getCentreX(), body.getY(), colour (Colours::knobBodyBottom), body.getCentreX(), body.getBottom(), false));
        g.fillEllipse (body);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 26));
        g.drawEllipse (body, 1.0f);
    }

    // sin and -cos make angle 0 point straight up; the pointer runs from 22 to 8 units inside the
    // arc's radius.
    const juce::Point<float> direction (std::sin (angle), -std::cos (angle));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 230));
    g.drawLine ({ centre + direction * (radius - 22.0f), centre + direction * (radius - 8.0f) }, 3.0f);
}
