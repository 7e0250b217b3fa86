/*
 * The compressor page supplies its knob row and text formatters, keeps its stepped parameters on
 * their steps, and lays out the knobs and two switches in three boxes. It also paints the
 * gain-reduction strip and those boxes. boxesOf is the shared geometry: placeControls uses it on
 * the module area to place controls, and paintContent uses it on the page bounds to draw the
 * boxes. advance marks the strip for repaint only when the reduction it would show has changed.
 */
#include "CompressorPage.h"

#include "DisplayDrawing.h"

#include <cmath>

namespace params = corvane::params;

using namespace corvane::display;

CompressorPage::CompressorPage (PageContext context, int page)
    : ModulePage (context, page, pageStyle)
{
}

KnobRow CompressorPage::knobRow() const
{
    const auto& h = handles;
    // Threshold is shown negated. A value of 6 reads "-6.0 dB", and anything at or below 0.05
    // reads "0.0 dB".
    constexpr auto threshold = [] (float v, const KnobSpec&)
    { return v <= 0.05f ? juce::String ("0.0 dB") : "-" + juce::String (v, 1) + " dB"; };
    // Stepped parameters show the text of their step, not a number.
    constexpr auto attack = [] (float v, const KnobSpec&)
    { return stepText (params::compAttack.stepTexts, v); };
    constexpr auto ratio = [] (float v, const KnobSpec&)
    { return stepText (params::compRatio.stepTexts, v); };
    constexpr auto release = [] (float v, const KnobSpec&)
    { return stepText (params::compRelease.stepTexts, v); };
    // The side-chain filter is off below 5 Hz.
    constexpr auto sidechain = [] (float v, const KnobSpec& spec)
    { return v < 5.0f ? juce::String ("OFF") : juce::String (v, spec.decimals) + spec.unitSuffix; };
    // The order sets the knob indices used by placeControls. They run from 0, threshold, to 7, SC
    // HP: range 1, makeup 2, attack 3, ratio 4, release 5 and mix 6.
    return { { { &h.of<params::compThreshold>(), "THRESHOLD", " dB", 1, threshold },
               { &h.of<params::compRange>(), "RANGE", " dB", 1 },
               { &h.of<params::compMakeup>(), "MAKEUP", " dB", 1 },
               { &h.of<params::compAttack>(), "ATTACK", "", 0, attack },
               { &h.of<params::compRatio>(), "RATIO", "", 0, ratio },
               { &h.of<params::compRelease>(), "RELEASE", "", 0, release },
               { &h.of<params::compMix>(), "MIX", "%", 0 },
               { &h.of<params::compSidechainHP>(), "SC HP", " Hz", 0, sidechain } } };
}

// The enabled flag plays no part. Only the three stepped parameters are snapped.
void CompressorPage::syncFromParameters (bool)
{
    keepOnStep (handles.of<params::compAttack>());
    keepOnStep (handles.of<params::compRelease>());
    keepOnStep (handles.of<params::compRatio>());
}

juce::String CompressorPage::footerReadout() const
{
    return "    GR " + formatDb (processor.getCompGainReductionDb());
}

std::array<juce::Rectangle<float>, 3> CompressorPage::boxesOf (juce::Rectangle<float> pageBounds)
{
    // The inset is 28 pixels at the sides and 20 at top and bottom, then 130 pixels are dropped
    // from the top and 20 from the bottom. The rest is split into three columns with two 22 pixel
    // gaps. For a page 1000 wide, the inner width is 944, each box is 300 wide, and the boxes
    // start 0, 322 and 644 pixels in.
    auto boxes = pageBounds.reduced (28.0f, 20.0f);
    boxes.removeFromTop (130.0f);
    boxes.removeFromBottom (20.0f);
    const auto w = (boxes.getWidth() - 44.0f) / 3.0f;
    std::array<juce::Rectangle<float>, 3> result;
    for (size_t i = 0; i < result.size(); ++i)
        result[i] = { boxes.getX() + (float) i * (w + 22.0f), boxes.getY(), w, boxes.getHeight() };
    return result;
}

// The knobs and the two switches at shares of their boxes, each box rounded to whole pixels.
void CompressorPage::placeControls (PageControls& controls, juce::Rectangle<int> moduleArea) const
{
    const auto boxes = boxesOf (moduleArea.toFloat());
    // Each of x, y, width and height is rounded on its own, so an edge can shift by a pixel.
    const auto whole = [] (float v)
    { return (int) std::lround (v); };
    std::array<juce::Rectangle<int>, 3> columns;
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i] = { whole (boxes[i].getX()), whole (boxes[i].getY()), whole (boxes[i].getWidth()), whole (boxes[i].getHeight()) };

    struct Placement
    {
        int knob, column;
        double fx, fy;
        int size;
    };
    // Each entry is a knob, a column, a share across, a share down and a size. INPUT holds
    // threshold and attack. GLUE holds range on top, with ratio, SC HP and mix below. OUTPUT holds
    // makeup and release.
    static constexpr Placement placements[] { { 0, 0, 0.5, 0.34, 70 }, { 3, 0, 0.29, 0.73, 54 }, { 1, 1, 0.5, 0.34, 70 }, { 4, 1, 0.24, 0.73, 50 }, { 7, 1, 0.5, 0.73, 50 }, { 6, 1, 0.76, 0.73, 50 }, { 2, 2, 0.5, 0.34, 70 }, { 5, 2, 0.29, 0.73, 54 } };
    for (const auto& p : placements)
        controls.placeKnob (p.knob, columns[(size_t) p.column], p.fx, p.fy, p.size);

    // A switch of 118 x 31 pixels centred at a share of its box.
    const auto switchAt = [] (juce::Rectangle<int> column, double fx, double fy)
    {
        const auto centre = PageControls::pointAt (column, fx, fy);
        // With an odd height of 31, the switch sits 15 pixels above the centre and 16 below.
        return juce::Rectangle<int> (centre.x - 59, centre.y - 15, 118, 31);
    };
    // COMP IN sits in the INPUT box and the peak clip switch in OUTPUT, at the same share of each.
    controls.place (PageControls::Own::compIn, switchAt (columns[0], 0.72, 0.73));
    controls.place (PageControls::Own::peakClip, switchAt (columns[2], 0.72, 0.73));
}

float CompressorPage::reductionShown (const ModuleDisplayState::MeterReadings& meters, bool enabled) noexcept
{
    // The magnitude is clamped, so a reading of -25 dB shows as 20 dB, and a module that is off
    // shows 0.
    return enabled ? juce::jlimit (0.0f, 20.0f, std::abs (meters.compGainReductionDb)) : 0.0f;
}

juce::Rectangle<float> CompressorPage::stripBounds() const
{
    // The strip is the top 82 pixels of the body less 6 at top and bottom, leaving 70 pixels high.
    auto strip = area().body;
    return strip.removeFromTop (82.0f).reduced (0.0f, 6.0f);
}

// The strip moves with the reduction it shows.
void CompressorPage::advance (bool enabled, const ModuleDisplayState::MeterReadings& before, juce::RectangleList<int>& changed)
{
    // Both sides use the same enabled flag. If the old and new readings clamp to the same value,
    // for example both beyond 20 dB, nothing is marked.
    if (reductionShown (state.meters, enabled) != reductionShown (before, enabled))
        changed.add (touchedPixels (stripBounds()));
}

void CompressorPage::paintContent (juce::Graphics& g, bool enabled)
{
    const auto strip = stripBounds();

    g.setColour (juce::Colour (palette::compressorStrip));
    g.fillRoundedRectangle (strip, 7.0f);
    g.setColour (colourAt (palette::outline, 0.9f));
    g.drawRoundedRectangle (strip, 7.0f, 1.0f);

    const auto left = strip.getX() + 28.0f;
    const auto right = strip.getRight() - 28.0f;
    const auto base = strip.getCentreY() + 12.0f;

    g.setColour (colourAt (palette::outline, 0.8f));
    g.drawLine (left, base, right, base, 1.25f);

    g.setFont (font (10.0f, true));
    g.setColour (colourAt (palette::dimText, 0.88f));
    // Ticks are placed linearly over 0 to 20 dB, so the 8 dB tick sits 40% of the way from left to
    // right.
    for (const auto v : { 0, 4, 8, 12, 16, 20 })
    {
        const auto x = left + (right - left) * (float) v / 20.0f;
        g.drawLine (x, base - 15.0f, x, base + 10.0f, 1.25f);
        drawText (g, juce::String (v), juce::Rectangle<int> ((int) x - 14, (int) base - 36, 28, 14), juce::Justification::centred);
    }

    const auto reduction = reductionShown (state.meters, enabled);
    const auto x = left + (right - left) * reduction / 20.0f;
    // The fill is drawn only once the marker is more than a pixel past zero, which avoids a sliver
    // at no reduction.
    if (x > left + 1.0f)
    {
        g.setColour (colourAt (palette::accent, 0.3f));
        g.fillRoundedRectangle (juce::Rectangle<float> (left, base - 3.0f, x - left, 6.0f), 3.0f);
    }

    g.setColour (juce::Colour (palette::text));
    g.drawLine (x, base - 18.0f, x, base + 18.0f, 2.4f);
    g.fillEllipse (x - 4.0f, base + 14.0f, 8.0f, 8.0f);

    g.setColour (colourAt (palette::dimText, 0.94f));
    g.setFont (font (12.0f, true));
    drawText (g, "GAIN REDUCTION - dB", strip, juce::Justification::centred);

    const char* const captions[] = { "INPUT", "GLUE", "OUTPUT" };
    // The boxes come from boxesOf, the same function placeControls uses, so the painted boxes
    // follow the control layout.
    const auto boxes = boxesOf (area().bounds);
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        const auto& box = boxes[i];
        g.setColour (juce::Colour (palette::laneFill).withAlpha ((juce::uint8) 0x94));
        g.fillRoundedRectangle (box, 12.0f);
        g.setColour (colourAt (palette::outline, 0.68f));
        g.drawRoundedRectangle (box, 12.0f, 0.9f);
        g.setColour (colourAt (palette::dimText, 0.86f));
        g.setFont (font (10.0f, true));
        drawText (g, captions[i], box.reduced (16.0f, 12.0f).removeFromTop (18.0f), juce::Justification::centredLeft);
    }
}
