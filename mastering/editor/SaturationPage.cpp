/*
 * Draws the saturation module's display and gives its geometry: a row of six style chips with a
 * slope box, a frequency lane split into band parts with level handles and crossover markers, add
 * and remove buttons, and a row of ten read-outs for the selected band. Layout is built again from
 * the display bounds, the clamped band count and both crossover frequencies each time it is asked
 * for, so painting and hit tests work from the same rectangles. The shared `selected` band index
 * is clamped in switchedTo, syncFromParameters and paintContent, because the band count can shrink
 * between calls. knobRow binds the page's knobs to the selected band's fields plus the one output
 * parameter. advance compares the spectrum with the one last seen and marks only the lane rows
 * either line covers as changed.
 */
#include "SaturationPage.h"

#include "CorvaneParameters.h"
#include "DisplayDrawing.h"
#include "DisplayScale.h"

#include <algorithm>

#include <cmath>

namespace params = corvane::params;

using namespace corvane::display;

namespace
{
// The palette must hold exactly one colour per possible band, so satBandColour can index it with
// any band below the parameter's count.
static_assert (std::size (palette::satBands) == (size_t) params::satBands.count);

juce::Colour satBandColour (int band)
{
    // The band must lie in [0, count); every caller passes a loop index below the clamped count or
    // the clamped selection.
    return juce::Colour (palette::satBands[(size_t) band]);
}

// A rounded box with an outline and one centred line of bold text.
void drawTextBox (juce::Graphics& g, juce::Rectangle<float> box, juce::uint32 fill, float corner, juce::uint32 textColour, float fontHeight, const juce::String& text)
{
    g.setColour (juce::Colour (fill));
    g.fillRoundedRectangle (box, corner);
    // The outline is stroked over the fill with the same corner radius, so the edge sits on the
    // fill's border.
    g.setColour (juce::Colour (palette::outline));
    g.drawRoundedRectangle (box, corner, 0.9f);
    g.setColour (juce::Colour (textColour));
    g.setFont (font (fontHeight, true));
    drawText (g, text, box, juce::Justification::centred);
}

// The stroke of the lane's spectrum line.
constexpr float spectrumThickness = 1.1f;
} // namespace

SaturationPage::SaturationPage (PageContext context, int page)
    : ModulePage (context, page, pageStyle)
{
}

// Worked example: a 600 x 300 display at the origin gives inner (16, 12, 568, 276). The chips take
// y 12 to 44 and a 6 px gap follows. The readouts take the last 50 px (y 238 to 288), and the lane
// takes y 50 to 230, leaving 8 px above the readouts.
SaturationPage::Layout::Layout (juce::Rectangle<float> display, int bandCount, float cross1Hz, float cross2Hz)
    : count (bandCount)
{
    auto inner = display.reduced (16.0f, 12.0f);
    chips = inner.removeFromTop (32.0f);
    inner.removeFromTop (6.0f);
    readouts = inner.withTrimmedTop (inner.getHeight() - 50.0f);
    lane = inner.withTrimmedBottom (58.0f);
    // Both crossover x positions are kept whatever the band count; bandPart and bandAt read x2
    // only at the maximum count.
    x1 = frequencyToX (lane, cross1Hz);
    x2 = frequencyToX (lane, cross2Hz);
}

SaturationPage::Layout SaturationPage::layout() const
{
    // The processor's band count is clamped to the parameter's range so the layout never works
    // with an impossible count; false and true select the first and second crossover.
    return { displayBounds().toFloat(), params::satBandCount.clamp (processor.getSatBandCount()), processor.getSatCrossoverFreq (false), processor.getSatCrossoverFreq (true) };
}

// Six chips of 74 pixels at a pitch of 80, centred on the row.
juce::Rectangle<float> SaturationPage::Layout::chip (int styleIndex) const noexcept
{
    // The left edges run from centreX - 237 to centreX + 163, so the last chip ends at centreX +
    // 237 and the row of 474 px is symmetric about the centre.
    return { chips.getCentreX() - 237.0f + (float) styleIndex * 80.0f, chips.getY(), 74.0f, chips.getHeight() };
}

juce::Rectangle<float> SaturationPage::Layout::slopeBox() const noexcept
{
    // The slope box is the right-most 124 px of the chip row, inset 2 px top and bottom.
    return chips.withTrimmedLeft (chips.getWidth() - 124.0f).reduced (0.0f, 2.0f);
}

// Band 0 runs from the lane's left to the first crossover, band 1 on to the
// second (or the lane's right with two bands), band 2 on to the right; one
// band takes the whole lane.
juce::Rectangle<float> SaturationPage::Layout::bandPart (int band) const noexcept
{
    juce::Range<float> span { lane.getX(), lane.getRight() };
    if (count > 1)
    {
        if (band == 0)
            span = { lane.getX(), x1 };
        else if (band == 1)
            span = { x1, count == params::satBandCount.maximum ? x2 : lane.getRight() };
        else
            span = { x2, lane.getRight() };
    }
    // The width is floored at zero so crossovers out of order or outside the lane give an empty
    // part rather than a negative width.
    return { span.getStart(), lane.getY(), std::max (0.0f, span.getLength()), lane.getHeight() };
}

// A band's handle at its level, in the middle of its part of the lane.
juce::Rectangle<float> SaturationPage::Layout::levelHandle (int band, float levelDb) const noexcept
{
    // The 46 x 16 handle is centred across its band part and centred vertically on the level's y.
    return { bandPart (band).getCentreX() - 23.0f, satLevelY (lane, levelDb) - 8.0f, 46.0f, 16.0f };
}

// At the lane's top right: "+" while a band can be added, "-" left of it
// (or in its place) while one can be removed.
juce::Rectangle<float> SaturationPage::Layout::addBox() const noexcept
{
    // An empty rectangle here makes paintBandCountButtons skip the "+" button.
    if (count >= params::satBandCount.maximum)
        return {};
    return { lane.getRight() - 26.0f, lane.getY() + 6.0f, 20.0f, 20.0f };
}

juce::Rectangle<float> SaturationPage::Layout::removeBox() const noexcept
{
    if (count <= params::satBandCount.minimum)
        return {};
    // Below the maximum, the "+" box sits at right - 26, so "-" moves to right - 50, leaving 4 px
    // between the two 20 px boxes; at the maximum "-" takes the "+" place.
    const auto x = lane.getRight() - (count < params::satBandCount.maximum ? 50.0f : 26.0f);
    return { x, lane.getY() + 6.0f, 20.0f, 20.0f };
}

int SaturationPage::Layout::crossoversShown() const noexcept
{
    // A single band gives no crossovers, so every loop over crossovers does nothing.
    return count - 1;
}

// A crossover is drawn as a line down the lane with an arrow 14 pixels wide at its top.
int SaturationPage::Layout::crossoverDrawnAt (juce::Point<float> p) const noexcept
{
    for (int c = 0; c < crossoversShown(); ++c)
    {
        const auto x = crossoverX (c);
        const juce::Rectangle<float> arrow (x - 7.0f, lane.getY(), 14.0f, 11.0f);
        // The point must lie inside the lane and within 1 px of the line or inside the arrow's
        // bounding box; the triangle's empty corners count as hits too.
        if (lane.contains (p) && (std::abs (p.x - x) <= 1.0f || arrow.contains (p)))
            return c;
    }
    return -1;
}

// A crossover takes the pointer within 12 pixels across.
int SaturationPage::Layout::crossoverAt (juce::Point<float> p) const noexcept
{
    // No lane or y check is made, and the lowest index wins when two crossovers are near. For
    // example, with crossovers at x 200 and 210, a pointer at 205 returns 0.
    for (int c = 0; c < crossoversShown(); ++c)
        if (std::abs (p.x - crossoverX (c)) < 12.0f)
            return c;
    return -1;
}

int SaturationPage::Layout::bandAt (float x) const noexcept
{
    // Left of x1, or with one band, the answer is band 0. For example, with three bands, x1 = 200
    // and x2 = 400, x = 300 gives 1 and x = 400 gives 2.
    if (count <= 1 || x < x1)
        return 0;
    if (count == params::satBandCount.maximum && x >= x2)
        return 2;
    // This point is reached only with at least two bands, so the result is 1.
    return std::min (1, count - 1);
}

KnobRow SaturationPage::knobRow() const
{
    namespace f = params::satBand;
    const auto& h = handles;
    const auto count = params::satBandCount.clamp (processor.getSatBandCount());
    // The band is clamped here as well, so a stale selection still indexes the per-band handle
    // arrays inside their range.
    const auto band = (size_t) juce::jlimit (0, count - 1, selected);
    // Both formatters capture nothing, so they convert to the plain function pointer form that
    // ShownValue::text stores and compares.
    constexpr auto hertz = [] (float v, const KnobSpec&)
    { return hertzText (v); };
    // Zero and positive values get a leading "+", so a flat tone control shows as "+" rather than
    // without a sign.
    constexpr auto signedDb = [] (float v, const KnobSpec& spec)
    { return (v >= 0.0f ? "+" : "") + juce::String (v, spec.decimals) + " dB"; };
    // Each entry gives a handle, caption, unit suffix, decimals and an optional formatter. The
    // first nine point into per-band arrays at the selected band, and OUTPUT is one parameter
    // shared by all bands.
    return { { { &h.of<f::mix>()[band], "MIX", "%", 0 },
               { &h.of<f::feedback>()[band], "FEEDBACK", "%", 0 },
               { &h.of<f::feedbackFreq>()[band], "FREQ", " Hz", 0, hertz },
               { &h.of<f::dynamics>()[band], "DYNAMICS", "", 3 },
               { &h.of<f::drive>()[band], "DRIVE", "%", 1 },
               { &h.of<f::bass>()[band], "BASS", " dB", 2, signedDb },
               { &h.of<f::mid>()[band], "MID", " dB", 2, signedDb },
               { &h.of<f::treble>()[band], "TREBLE", " dB", 2, signedDb },
               { &h.of<f::presence>()[band], "PRESENCE", " dB", 2, signedDb },
               { &h.of<params::satOutput>(), "OUTPUT", " dB", 1, signedDb } } };
}

void SaturationPage::switchedTo (bool shown)
{
    // jmax keeps the upper limit at zero or more, so jlimit gets a valid range even if the
    // processor reports no bands.
    if (shown)
        selected = juce::jlimit (0, juce::jmax (1, processor.getSatBandCount()) - 1, selected);
}

void SaturationPage::syncFromParameters (bool)
{
    // After a parameter change the selection is clamped to the band count parameter, so removing a
    // band cannot leave a band selected that no longer exists.
    selected = juce::jlimit (0, handles.of<params::satBandCount>().get() - 1, selected);
    keepOnStep (handles.of<params::satSlope>());
}

juce::String SaturationPage::footerReadout() const
{
    return "    BAND " + bandNumberText (selected) + "    SLOPE " + CorvaneAudioProcessor::getSatSlopeName (handles.of<params::satSlope>().get());
}

// The mode box at the top right of the module area, beside the help line.
void SaturationPage::placeControls (PageControls& controls, juce::Rectangle<int> moduleArea) const
{
    ModulePage::placeControls (controls, moduleArea);
    // The base class places the shared controls first. The mode box is then 216 x 28, its right
    // edge 30 px inside the module area and its top 12 px below it.
    controls.place (PageControls::Own::satMode, { moduleArea.getRight() - 246, moduleArea.getY() + 12, 216, 28 });
}

// The lane shows the spectrum while the module is on; its fill differs
// between two frames only in the rows the two lines span.
void SaturationPage::advance (bool enabled, const ModuleDisplayState::MeterReadings&, juce::RectangleList<int>& changed)
{
    const auto lane = layout().lane;
    // While the module is off no bins are read, so an empty spectrum replaces the shown one and
    // the old line's rows get repainted away.
    const auto bins = enabled ? processor.getNumSpectrumBins() : 0;
    spectrumNow.resize ((size_t) bins);
    for (int i = 0; i < bins; ++i)
        spectrumNow[(size_t) i] = processor.getSpectrumBinDb (i);
    if (spectrumNow != shownSpectrum)
    {
        // The limits start inverted (top at the bottom, bottom at the top), so the first point of
        // either spectrum sets both.
        auto top = lane.getBottom(), bottom = lane.getY();
        for (const auto* spectrum : { &shownSpectrum, &spectrumNow })
        {
            const auto n = (int) spectrum->size();
            for (int i = 0; i < n; ++i)
            {
                const auto y = spectrumPoint (lane, i, n, (*spectrum)[(size_t) i]).y;
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
        }
        // The spectrum stroke is 1.1 px wide, so ceil(0.55) gives a 1 px margin above and below
        // the points.
        const auto reach = std::ceil (spectrumThickness / 2.0f);
        const auto finite = std::isfinite (top) && std::isfinite (bottom);
        // A non-finite point, such as one from a NaN bin, makes the whole lane count as changed
        // instead of an undefined strip.
        changed.add (touchedPixels (finite ? lane.withY (top - reach).withBottom (bottom + reach).getIntersection (lane) : lane));
    }
    // Swapping leaves the new readings in shownSpectrum; spectrumNow keeps the old buffer, which
    // the next call resizes and overwrites.
    std::swap (shownSpectrum, spectrumNow);
}

void SaturationPage::paintFrame (juce::Graphics& g)
{
    paintPlot (g, area().plot);
}

// The painter keeps the selected band within the band count.
void SaturationPage::paintContent (juce::Graphics& g, bool enabled)
{
    const auto l = layout();
    const auto count = l.count;
    const auto cross1 = processor.getSatCrossoverFreq (false);
    const auto cross2 = processor.getSatCrossoverFreq (true);

    selected = juce::jlimit (0, count - 1, selected);
    // The clamped selection is copied once so the chips, band fills and readouts all use the same
    // band in this frame.
    const auto sel = selected;
    const auto lane = l.lane;

    if (reaches (g, l.chips))
        paintStyleChips (g, l, sel);

    // The lane with its bands.
    g.setColour (juce::Colour (palette::laneFill));
    g.fillRoundedRectangle (lane, 8.0f);
    g.setColour (colourAt (palette::outline, 0.55f));
    g.drawRoundedRectangle (lane, 8.0f, 1.0f);

    {
        juce::Graphics::ScopedSaveState saved (g);
        // The band fills and scale lines are clipped to the lane's whole-pixel rectangle; the
        // saved state puts the clip back when the block ends.
        g.reduceClipRegion (lane.toNearestInt());

        for (int i = 0; i < count; ++i)
        {
            const auto drive = rangeFraction (params::satBand::drive.field, processor.getSatBandDrive (i));
            // The alpha rises with drive. For example, a drive fraction of 0.5 gives 0.22 on the
            // selected band and 0.10 on the others; the full ranges are 0.16 to 0.28 and 0.07 to
            // 0.13.
            g.setColour (satBandColour (i).withAlpha (i == sel ? drive * 0.12f + 0.16f : drive * 0.06f + 0.07f));
            g.fillRect (l.bandPart (i));
        }
        paintLaneScales (g, lane, enabled);
    }

    const float crossovers[] = { cross1, cross2 };
    for (int c = 0; c < l.crossoversShown(); ++c)
        paintCrossoverMarker (g, l, crossovers[c], c);

    for (int i = 0; i < count; ++i)
        paintLevelHandle (g, l, i);

    paintBandCountButtons (g, l);
    if (reaches (g, l.readouts))
        paintReadouts (g, l.readouts, sel);
}

// Style chips of the selected band and the slope box.
void SaturationPage::paintStyleChips (juce::Graphics& g, const Layout& l, int sel)
{
    static const char* const names[] = { "TUBE", "TAPE", "WARM", "CLIP", "FOLD", "GENTLE" };
    // The chip names must match the style field's count, because chip i stands for style i.
    static_assert (std::size (names) == (size_t) params::satBand::style.field.count());
    const auto chipColour = satBandColour (sel);
    const auto activeStyle = processor.getSatBandStyle (sel);
    g.setFont (font (10.5f, true));
    for (int i = 0; i < params::satBand::style.field.count(); ++i)
    {
        const auto chip = l.chip (i);
        const auto active = i == activeStyle;
        g.setColour (active ? chipColour.withAlpha (0.25f) : juce::Colour (palette::chipFill));
        g.fillRoundedRectangle (chip, 6.0f);
        g.setColour (active ? chipColour : juce::Colour (palette::outline));
        g.drawRoundedRectangle (chip, 6.0f, active ? 1.5f : 0.8f);
        g.setColour (juce::Colour (active ? palette::text : palette::dimText));
        drawText (g, names[i], chip, juce::Justification::centred);
    }

    drawTextBox (g, l.slopeBox(), palette::chipFill, 6.0f, palette::dimText, 9.0f, "SLOPE  " + CorvaneAudioProcessor::getSatSlopeName (handles.of<params::satSlope>().get()));
}

juce::Point<float> SaturationPage::spectrumPoint (juce::Rectangle<float> lane, int i, int n, float binDb)
{
    // A single bin maps to normalised position 0, which avoids a division by zero.
    const auto f = normToFrequency (n > 1 ? (float) i / (float) (n - 1) : 0.0f);
    // The level is tilted by 2.2 dB per octave around 1 kHz, with the ratio held to 0.05 to 20.
    // For example, 4 kHz adds 4.4 dB, 50 Hz takes off about 9.5 dB, and the result is held to -80
    // to 0.
    const auto v = juce::jlimit (-80.0f, 0.0f, binDb + 2.2f * std::log2 (juce::jlimit (0.05f, 20.0f, f / 1000.0f)));
    // -80 dB sits on the lane's bottom and 0 dB sits 12% of the height below the top. For example,
    // with a lane at y 50 and height 180, 0 dB lands at 71.6 and -40 dB at 150.8.
    return { frequencyToX (lane, f), lane.getBottom() + (v + 80.0f) / 80.0f * (lane.getY() + 0.12f * lane.getHeight() - lane.getBottom()) };
}

// The level lines, the output spectrum and the frequency grid inside the lane.
void SaturationPage::paintLaneScales (juce::Graphics& g, juce::Rectangle<float> lane, bool enabled)
{
    g.setFont (font (8.5f, true));
    for (const auto v : { 12, 6, 0, -6, -12 })
    {
        const auto y = satLevelY (lane, (float) v);
        g.setColour (colourAt (palette::white, v == 0 ? 0.22f : 0.07f));
        // The y is rounded so each 1 px level line covers one whole pixel row; the 0 dB line is
        // brighter than the others.
        g.fillRect (juce::Rectangle<float> (lane.getX(), (float) juce::roundToInt (y), lane.getWidth(), 1.0f));
        g.setColour (colourAt (palette::dimText, v == 0 ? 0.55f : 0.34f));
        drawText (g, (v > 0 ? "+" : "") + juce::String (v), truncatedBox (lane.getRight() - 34.0f, y - 7.0f, 30.0f, 14.0f), juce::Justification::centredRight);
    }

    const auto n = processor.getNumSpectrumBins();
    if (enabled && n > 0)
    {
        juce::Path open;
        for (int i = 0; i < n; ++i)
        {
            const auto p = spectrumPoint (lane, i, n, processor.getSpectrumBinDb (i));
            if (i == 0)
                open.startNewSubPath (p);
            else
                open.lineTo (p);
        }
        // The stroked line stays open, and the copy is closed down to the lane's bottom corners so
        // the area under the spectrum can be filled.
        auto closed = open;
        closed.lineTo (lane.getRight(), lane.getBottom());
        closed.lineTo (lane.getX(), lane.getBottom());
        closed.closeSubPath();
        g.setColour (juce::Colour (palette::accent).withAlpha ((juce::uint8) 0x10));
        g.fillPath (closed);
        g.setColour (juce::Colour (palette::accent).withAlpha ((juce::uint8) 0x2E));
        g.strokePath (open, roundStroke (spectrumThickness));
    }

    const float gridFrequencies[] = { 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f };
    const char* const gridLabels[] = { "50", "100", "200", "500", "1k", "2k", "5k", "10k" };
    g.setFont (font (9.0f, false));
    // The count of 8 matches both the frequency array and the label array.
    for (int i = 0; i < 8; ++i)
    {
        const auto x = frequencyToX (lane, gridFrequencies[i]);
        g.setColour (juce::Colour (palette::accent).withAlpha ((juce::uint8) 0x1A));
        g.fillRect (juce::Rectangle<float> ((float) juce::roundToInt (x), lane.getY(), 1.0f, lane.getHeight()));
        g.setColour (colourAt (palette::dimText, 0.42f));
        drawText (g, gridLabels[i], juce::Rectangle<int> ((int) x - 16, (int) lane.getBottom() - 16, 32, 13), juce::Justification::centred);
    }
}

void SaturationPage::paintCrossoverMarker (juce::Graphics& g, const Layout& l, float freq, int index)
{
    const auto& lane = l.lane;
    const auto x = l.crossoverX (index);
    const auto hot = index == crossoverDragged;
    g.setColour (colourAt (palette::white, hot ? 0.95f : 0.74f));
    // The line's x is rounded for a crisp 1 px column, while the arrow uses the exact x.
    g.fillRect (juce::Rectangle<float> ((float) juce::roundToInt (x), lane.getY(), 1.0f, lane.getHeight()));
    juce::Path arrow;
    arrow.addTriangle (x - 7.0f, lane.getY(), x + 7.0f, lane.getY(), x, lane.getY() + 11.0f);
    g.fillPath (arrow);
    g.setColour (juce::Colour (palette::text).withAlpha ((juce::uint8) (hot ? 255 : 219)));
    g.setFont (font (10.0f, true));
    // A value just under 1000, such as 999.6, stays in Hz and rounds to "1000 Hz"; 2450 is shown
    // through fixedNumber with one decimal in kHz.
    const auto text = freq >= 1000.0f ? fixedNumber (freq / 1000.0f, 1) + " kHz" : juce::String (juce::roundToInt (freq)) + " Hz";
    drawText (g, text, juce::Rectangle<int> ((int) x - 38, (int) lane.getY() + 13, 76, 14), juce::Justification::centred);
}

// The level line, handle and caption of one band in its part of the lane.
void SaturationPage::paintLevelHandle (juce::Graphics& g, const Layout& l, int i)
{
    const auto& lane = l.lane;
    const auto rect = l.bandPart (i);
    const auto level = processor.getSatBandLevel (i);
    const auto y = satLevelY (lane, level);
    const auto active = i == selected;
    const auto colour = satBandColour (i);

    g.setColour (colour.withAlpha (active ? 0.85f : 0.52f));
    // The level line stops 8 px short of each side of the band part.
    g.drawLine (rect.getX() + 8.0f, y, rect.getRight() - 8.0f, y, active ? 2.3f : 1.4f);

    const auto handle = l.levelHandle (i, level);
    g.setColour (juce::Colour (palette::handleFill));
    g.fillRoundedRectangle (handle, 5.0f);
    g.setColour (active ? colourAt (palette::text, 0.95f) : colourAt (palette::dimText, 0.75f));
    g.drawRoundedRectangle (handle, 5.0f, active ? 1.4f : 0.9f);
    // The grip line is 20 px long: the handle's 46 px less 13 px on each side.
    g.drawLine (handle.getX() + 13.0f, handle.getCentreY(), handle.getRight() - 13.0f, handle.getCentreY(), 2.0f);

    g.setColour (active ? colour.withAlpha (0.92f) : colourAt (palette::dimText, 0.5f));
    g.setFont (font (9.5f, true));
    drawText (g, "BAND " + bandNumberText (i), juce::Rectangle<float> (rect.getCentreX() - 38.0f, lane.getY() + 6.0f, 76.0f, 13.0f), juce::Justification::centred);

    // Only the selected band, or the band whose level is being dragged, shows its dB value under
    // the handle.
    if (active || i == levelBandDragged)
    {
        g.setColour (colourAt (palette::text, 0.9f));
        g.setFont (font (10.0f, true));
        drawText (g, (level >= 0.0f ? "+" : "") + fixedNumber (level, 1) + " dB", juce::Rectangle<float> (handle.getCentreX() - 38.0f, handle.getBottom() + 5.0f, 76.0f, 14.0f), juce::Justification::centred);
    }
}

// Buttons that add or remove a band.
void SaturationPage::paintBandCountButtons (juce::Graphics& g, const Layout& l)
{
    // An empty box means that button is hidden at the current band count.
    if (! l.addBox().isEmpty())
        drawTextBox (g, l.addBox(), palette::buttonFace, 4.0f, palette::text, 14.0f, "+");
    if (! l.removeBox().isEmpty())
        drawTextBox (g, l.removeBox(), palette::buttonFace, 4.0f, palette::text, 14.0f, "-");
}

// Read-outs of the selected band: ten labelled bars with their values.
void SaturationPage::paintReadouts (juce::Graphics& g, juce::Rectangle<float> readoutRow, int sel)
{
    namespace sat = params::satBand;
    const auto band = (size_t) sel;
    // Each read reads the selected band's entry in a field's per-band handle array; paintContent
    // has already clamped sel before passing it.
    const auto value = [band] (const auto& field)
    { return field[band].get(); };
    const auto toneText = [] (float v)
    { return (v >= 0.0f ? "+" : "") + fixedNumber (v, 2) + " dB"; };
    // The value is clamped to the field's range before it becomes a fraction, so the tone bars
    // stay within their track.
    const auto tone = [] (const auto& field, float v)
    { return rangeFraction (field.field, field.field.clamp (v)); };

    const auto mix = value (handles.of<sat::mix>()), feedback = value (handles.of<sat::feedback>()), freq = value (handles.of<sat::feedbackFreq>()), dynamics = value (handles.of<sat::dynamics>());
    const auto drive = value (handles.of<sat::drive>()), bass = value (handles.of<sat::bass>()), mid = value (handles.of<sat::mid>()), treble = value (handles.of<sat::treble>()), presence = value (handles.of<sat::presence>());
    const auto output = handles.of<params::satOutput>().get();

    const Readout columns[] = {
        { "MIX", plainNumber (mix) + "%", rangeFraction (sat::mix.field, mix), false },
        { "FEEDBACK", plainNumber (feedback) + "%", rangeFraction (sat::feedback.field, feedback), false },
        { "FREQ", freq >= 1000.0f ? fixedNumber (freq / 1000.0f, 2) + " kHz" : plainNumber (freq) + " Hz", std::log (juce::jlimit (20.0f, 20000.0f, freq) / 20.0f) / std::log (1000.0f), false },
        { "DYNAMICS", fixedNumber (dynamics, 3), rangeFraction (sat::dynamics.field, dynamics), true },
        { "DRIVE", fixedNumber (drive, 1) + "%", rangeFraction (sat::drive.field, drive), false },
        { "BASS", toneText (bass), tone (sat::bass, bass), true },
        { "MID", toneText (mid), tone (sat::mid, mid), true },
        { "TREBLE", toneText (treble), tone (sat::treble, treble), true },
        { "PRESENCE", toneText (presence), tone (sat::presence, presence), true },
        { "OUTPUT", (output >= 0.0f ? "+" : "") + fixedNumber (output, 1) + " dB", rangeFraction (params::satOutput, output), true },
    };

    constexpr auto columnCount = (int) std::size (columns);
    // The columns share the row equally, and columns under 86 px use smaller fonts. For example, a
    // 568 px row gives 56.8 px each, so every column is narrow.
    const auto w = readoutRow.getWidth() / (float) columnCount;
    for (int c = 0; c < columnCount; ++c)
        paintReadout (g, juce::Rectangle<float> (readoutRow.getX() + (float) c * w, readoutRow.getY(), w, readoutRow.getHeight()), columns[c], satBandColour (sel), w < 86.0f);
}

void SaturationPage::paintReadout (juce::Graphics& g, juce::Rectangle<float> column, const Readout& readout, juce::Colour barColour, bool narrow)
{
    // From the top: a 13 px label, a 9 px strip whose bar is inset 6 px across and 1 px down, then
    // a 3 px gap; the rest holds the value text.
    const auto labelBox = column.removeFromTop (13.0f);
    const auto bar = column.removeFromTop (9.0f).reduced (6.0f, 1.0f);
    column.removeFromTop (3.0f);

    g.setColour (colourAt (palette::dimText, 0.72f));
    g.setFont (font (narrow ? 8.2f : 9.0f, true));
    drawText (g, readout.label, labelBox, juce::Justification::centred);

    g.setColour (juce::Colour (palette::barTrack));
    g.fillRoundedRectangle (bar, 3.0f);
    g.setColour (colourAt (palette::outline, 0.5f));
    g.drawRoundedRectangle (bar, 3.0f, 0.7f);

    const auto t = juce::jlimit (0.0f, 1.0f, readout.fraction);
    g.setColour (barColour.withAlpha (0.8f));
    if (! readout.bipolar)
    {
        g.fillRoundedRectangle (bar.withWidth (t * bar.getWidth()), 3.0f);
    }
    else
    {
        // A bipolar bar grows from the centre. For example, on a 40 px bar t = 0.75 fills 10 px to
        // the right of the centre, and t = 0.2 fills 12 px ending at the centre.
        const auto width = std::abs (t - 0.5f) * bar.getWidth();
        const auto start = t >= 0.5f ? bar.getCentreX() : bar.getCentreX() - width;
        g.fillRoundedRectangle (bar.withX (start).withWidth (width), 3.0f);
        g.setColour (colourAt (palette::dimText, 0.4f));
        // The 1 px tick marks the centre, so a value of zero still shows a reference mark.
        g.fillRect (juce::Rectangle<float> ((float) juce::roundToInt (bar.getCentreX()), bar.getY(), 1.0f, bar.getHeight()));
    }

    g.setColour (colourAt (palette::text, 0.88f));
    g.setFont (font (narrow ? 8.6f : 10.0f, true));
    drawText (g, readout.text, column, juce::Justification::centred);
}
