/*
 * Draws the buttons, popup menus, combo boxes and sliders in the corvane palette, as overrides of
 * JUCE's V4 look and feel. Buttons are told apart by caption: an empty caption draws a gear icon,
 * seriesCaption is drawn as bare left-aligned text with no background, and any other caption gets
 * a filled, outlined box. Menu items are sized with the same popupMenuTextInset their text is
 * drawn with, so names fit without squeezing. Rotary knobs fill their arc from the start angle, or
 * from the middle of the sweep when the range spans zero.
 */
#include "CorvaneLookAndFeel.h"

#include <cmath>

namespace
{
const juce::Colour menuBody { corvane::paletteArgb::menuBody };
const juce::Colour menuHighlight { corvane::paletteArgb::menuHighlight };
const juce::Colour buttonOn { corvane::paletteArgb::buttonOn };
const juce::Colour buttonHover { corvane::paletteArgb::buttonHover };
const juce::Colour buttonIdle { corvane::paletteArgb::buttonIdle };
const juce::Colour buttonDown { corvane::paletteArgb::buttonDown };
const juce::Colour linearTrack { corvane::paletteArgb::linearTrack };
const juce::Colour thumbOutline { corvane::paletteArgb::thumbOutline };
const juce::Colour knobFace { corvane::paletteArgb::knobFace };
const juce::Colour knobRim { corvane::paletteArgb::knobRim };
const juce::Colour knobTrack { corvane::paletteArgb::knobTrack };

const juce::String seriesCaption { "VELDRA" };

juce::Rectangle<float> insetByOne (int width, int height)
{
    // Inset by one pixel so one-pixel strokes stay inside the component; sizes below 2 clamp to
    // zero.
    return { 1.0f, 1.0f, (float) juce::jmax (width - 2, 0), (float) juce::jmax (height - 2, 0) };
}

void drawGear (juce::Graphics& g, int width, int height, bool highlighted)
{
    // For a 40 by 40 button: 24 px inside an 8 px margin, centre at 20, 20, ring radius 5.28, and
    // eight spokes every 45 degrees from 9.28 to 13.28 px out.
    const auto w = (float) juce::jmax (width - 16, 0);
    const auto h = (float) juce::jmax (height - 16, 0);
    const auto cx = 8.0f + w / 2.0f;
    const auto cy = 8.0f + h / 2.0f;
    const auto r = 0.22f * juce::jmin (w, h);

    g.setColour (corvane::palette::text.withAlpha ((juce::uint8) (highlighted ? 255 : 235)));
    for (int k = 0; k < 8; ++k)
    {
        const auto angle = (float) k * juce::MathConstants<float>::pi / 4.0f;
        const auto dx = std::cos (angle);
        const auto dy = std::sin (angle);
        g.drawLine (cx + (r + 4.0f) * dx, cy + (r + 4.0f) * dy, cx + (r + 8.0f) * dx, cy + (r + 8.0f) * dy, 1.7f);
    }
    g.drawEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r, 1.8f);
    g.fillEllipse (cx - 2.4f, cy - 2.4f, 4.8f, 4.8f);
}

void strokeArc (juce::Graphics& g, float cx, float cy, float radius, float from, float to)
{
    juce::Path arc;
    arc.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
    // A 5.4 px stroke with rounded caps, shared by the knob's track and its value arc.
    g.strokePath (arc, juce::PathStrokeType (5.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
}

void CorvaneLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down)
{
    // seriesCaption draws no background, only the text from drawButtonText.
    if (button.getButtonText() == seriesCaption)
        return;

    const auto bounds = insetByOne (button.getWidth(), button.getHeight());
    const bool on = button.getToggleState();

    auto fill = on ? buttonOn : (highlighted ? buttonHover : buttonIdle);
    // Pressed beats toggled and hovered.
    if (down)
        fill = buttonDown;
    g.setColour (fill);
    g.fillRoundedRectangle (bounds, 8.0f);

    // Toggled or hovered buttons get the accent outline, toggled ones 1.4 px thick.
    g.setColour (on || highlighted ? corvane::palette::accent : corvane::palette::frame);
    g.drawRoundedRectangle (bounds, 8.0f, on ? 1.4f : 1.0f);
}

void CorvaneLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    const auto caption = button.getButtonText();
    const auto w = button.getWidth();
    const auto h = button.getHeight();

    if (caption.isEmpty())
    {
        drawGear (g, w, h, highlighted);
        return;
    }

    g.setColour (corvane::palette::text);
    if (caption == seriesCaption)
    {
        g.setFont (juce::Font (highlighted ? 18.5f : 16.5f, juce::Font::bold));
        g.drawFittedText (caption, 0, 0, w, h, juce::Justification::centredLeft, 1);
        return;
    }

    // Captions longer than 8 characters drop to 12 pt, inside a 5 px margin.
    g.setFont (juce::Font (caption.length() > 8 ? 12.0f : 13.0f, juce::Font::bold));
    g.drawFittedText (caption, 5, 5, juce::jmax (w - 10, 0), juce::jmax (h - 10, 0), juce::Justification::centred, 1);
}

void CorvaneLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto bounds = insetByOne (width, height);
    g.setColour (menuBody);
    g.fillRoundedRectangle (bounds, 8.0f);
    g.setColour (corvane::palette::frame);
    g.drawRoundedRectangle (bounds, 8.0f, 1.0f);
}

void CorvaneLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text, const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    if (isSeparator)
    {
        const auto left = area.getX() + 10;
        const auto right = area.getX() + area.getWidth() - 10;
        // A 1 px line inset 10 px from each end, left out when the item is too narrow for it.
        if (right > left)
        {
            g.setColour (corvane::palette::outline);
            g.fillRect (left, area.getY() + area.getHeight() / 2, right - left, 1);
        }
        return;
    }

    // Inactive items never show the highlight.
    if (isHighlighted && isActive)
    {
        g.setColour (menuHighlight);
        g.fillRoundedRectangle ((float) (area.getX() + 6), (float) (area.getY() + 1), (float) juce::jmax (area.getWidth() - 12, 0), (float) juce::jmax (area.getHeight() - 2, 0), 6.0f);
    }

    const auto inactive = corvane::palette::dimText.withAlpha ((juce::uint8) 140);
    g.setColour (isActive ? corvane::palette::text : inactive);
    g.setFont (getPopupMenuFont());
    g.drawFittedText (text, area.getX() + popupMenuTextInset, area.getY(), juce::jmax (area.getWidth() - 2 * popupMenuTextInset, 0), area.getHeight(), juce::Justification::centredLeft, 1);

    if (isTicked)
    {
        g.setColour (corvane::palette::accent);
        // A 6 px dot at 12 px in, vertically centred, marks a ticked item.
        g.fillEllipse ((float) (area.getX() + 12), (float) area.getY() + (float) area.getHeight() / 2.0f - 3.0f, 6.0f, 6.0f);
    }

    if (hasSubMenu)
    {
        const auto cy = (float) area.getY() + (float) area.getHeight() / 2.0f;
        const auto xr = (float) (area.getX() + area.getWidth() - 17);
        juce::Path arrow;
        // A right-pointing triangle 10 px tall whose centre line sits 17 px in from the right
        // edge.
        arrow.addTriangle (xr - 3.0f, cy - 5.0f, xr - 3.0f, cy + 5.0f, xr + 3.0f, cy);
        g.setColour (isActive ? corvane::palette::accent : inactive);
        g.fillPath (arrow);
    }
}

juce::Font CorvaneLookAndFeel::getPopupMenuFont()
{
    return juce::Font (14.0f, juce::Font::plain);
}

// An item is as wide as its text at the menu font plus the insets the item
// drawing leaves on both sides, so that no name is squeezed to fit.
void CorvaneLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
    // Separators keep the base size; other items widen, never shrink, to the text width rounded up
    // plus the inset on both sides.
    if (! isSeparator)
        idealWidth = juce::jmax (idealWidth, (int) std::ceil (getPopupMenuFont().getStringWidthFloat (text)) + 2 * popupMenuTextInset);
}

void CorvaneLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox&)
{
    const auto bounds = insetByOne (width, height);
    g.setColour (corvane::palette::background);
    g.fillRoundedRectangle (bounds, 8.0f);
    g.setColour (corvane::palette::frame);
    g.drawRoundedRectangle (bounds, 8.0f, 1.0f);

    const auto w = (float) width;
    const auto h = (float) height;
    juce::Path arrow;
    // A triangle pointing down, 11 px wide near the right edge, from 42% to 63% of the height.
    arrow.addTriangle (w - 20.0f, 0.42f * h, w - 9.0f, 0.42f * h, w - 14.5f, 0.63f * h);
    g.setColour (corvane::palette::accent);
    g.fillPath (arrow);
}

juce::Font CorvaneLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return juce::Font (14.0f, juce::Font::bold);
}

void CorvaneLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The text runs from 12 px in to 22 px short of the right edge, which keeps it off the arrow
    // drawn from width - 20 to width - 9.
    label.setBounds (12, 1, box.getWidth() - 34, box.getHeight() - 2);
    if (label.getJustificationType() != juce::Justification::centredLeft)
        label.setJustificationType (juce::Justification::centredLeft);
    label.setColour (juce::Label::textColourId, corvane::palette::text);
}

void CorvaneLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float, float, juce::Slider::SliderStyle, juce::Slider&)
{
    const auto left = (float) x + 4.0f;
    const auto trackWidth = (float) juce::jmax (width - 8, 0);
    // The 8 px track is centred in the height left after 7 px margins top and bottom.
    const auto cy = (float) y + 7.0f + (float) juce::jmax (height - 14, 0) / 2.0f;

    const juce::Rectangle<float> track { left, cy - 4.0f, trackWidth, 8.0f };
    g.setColour (linearTrack);
    g.fillRoundedRectangle (track, 4.0f);
    g.setColour (corvane::palette::outline);
    g.drawRoundedRectangle (track, 4.0f, 1.0f);

    // sliderPos is clamped to the track, so the fill and the 11 by 20 thumb centred on its end
    // stay inside it.
    const auto end = juce::jlimit (left, left + trackWidth, sliderPos);
    g.setColour (corvane::palette::accent.withAlpha ((juce::uint8) 199));
    g.fillRoundedRectangle (left, cy - 4.0f, end - left, 8.0f, 4.0f);

    const juce::Rectangle<float> thumb { end - 5.5f, cy - 10.0f, 11.0f, 20.0f };
    g.setColour (corvane::palette::text);
    g.fillRoundedRectangle (thumb, 5.0f);
    g.setColour (thumbOutline);
    g.drawRoundedRectangle (thumb, 5.0f, 1.0f);
}

void CorvaneLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position, float startAngle, float endAngle, juce::Slider& slider)
{
    const auto w = (float) juce::jmax (width - 10, 0);
    const auto h = (float) juce::jmax (height - 10, 0);
    // The face fills the largest circle inside a 5 px margin; the arc runs 7 px inside its rim.
    const auto radius = juce::jmin (w, h) / 2.0f;
    const auto cx = (float) x + 5.0f + w / 2.0f;
    const auto cy = (float) y + 5.0f + h / 2.0f;
    const auto arcRadius = radius - 7.0f;
    // position 0 maps to startAngle and 1 to endAngle.
    const auto angle = startAngle + position * (endAngle - startAngle);

    g.setColour (knobFace);
    g.fillEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);
    g.setColour (knobRim);
    g.drawEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius, 1.4f);

    g.setColour (knobTrack);
    strokeArc (g, cx, cy, arcRadius, startAngle, endAngle);

    g.setColour (corvane::palette::accent);
    // A range that spans zero is bipolar: the arc is drawn from the sweep's middle to the value,
    // and not at all within 0.004 of the middle.
    const bool bipolar = slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0;
    if (bipolar)
    {
        if (std::abs (position - 0.5f) > 0.004f)
        {
            const auto middle = (startAngle + endAngle) / 2.0f;
            if (position > 0.5f)
                strokeArc (g, cx, cy, arcRadius, middle, angle);
            else
                strokeArc (g, cx, cy, arcRadius, angle, middle);
        }
    }
    else if (position > 0.004f)
    {
        // Unipolar ranges draw from the start, except for a value within 0.004 of it.
        strokeArc (g, cx, cy, arcRadius, startAngle, angle);
    }

    const auto inner = 0.18f * radius;
    const auto outer = 0.68f * radius;
    g.setColour (corvane::palette::text);
    // Angles run clockwise from twelve o'clock, hence sine for x and minus cosine for y; the
    // pointer runs from 18% to 68% of the radius.
    g.drawLine (cx + inner * std::sin (angle), cy - inner * std::cos (angle), cx + outer * std::sin (angle), cy - outer * std::cos (angle), 3.7f);
}
