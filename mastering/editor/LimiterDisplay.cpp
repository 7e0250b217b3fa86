/*
 * Draws the limiter page: a header, a gain fader, a ceiling panel with three read-out boxes and a
 * ceiling line, an output panel with level and reduction meters and a loudness read-out, and a
 * style line along the bottom. readLimiter turns the parameters and meters into one
 * LimiterReadings, clamped and with the meters zeroed while the module is off, and both the paint
 * methods and advanceLimiterFrame read through it, so what is drawn and what is tested for change
 * agree. The highlights come from state.hoveredBand and state.draggedBand, where 0 stands for the
 * gain thumb and 1 for the ceiling tag.
 */
#include "ModuleDisplay.h"

#include "CorvaneParameters.h"
#include "DisplayDrawing.h"

#include <cmath>

namespace params = corvane::params;

using namespace corvane::display;

namespace
{
// A labelled value in the ceiling panel.
void drawReadoutBox (juce::Graphics& g, juce::Rectangle<float> box, const juce::String& label, const juce::String& value, juce::Colour colour)
{
    g.setColour (juce::Colour (palette::meterWell).withAlpha ((juce::uint8) 0xB8));
    g.fillRoundedRectangle (box, 8.0f);
    g.setColour (juce::Colour (palette::outline).withAlpha ((juce::uint8) 122));
    g.drawRoundedRectangle (box, 8.0f, 0.9f);
    g.setColour (juce::Colour (palette::dimText).withAlpha ((juce::uint8) 184));
    g.setFont (font (9.0f, true));
    // The label sits 11 px below the box's top and is 18 px tall; the value fills everything from
    // 31 px down, and the max keeps a box shorter than 31 px from getting a negative height.
    drawText (g, label, juce::Rectangle<float> (box.getX(), box.getY() + 11.0f, box.getWidth(), 18.0f), juce::Justification::centred);
    g.setColour (colour);
    g.setFont (font (18.0f, true));
    drawText (g, value, juce::Rectangle<float> (box.getX(), box.getY() + 31.0f, box.getWidth(), std::max (0.0f, box.getHeight() - 31.0f)), juce::Justification::centred);
}

// A meter's name and value in the caption row over it.
void drawMeterCaption (juce::Graphics& g, juce::Rectangle<float> captionRow, juce::Rectangle<float> meter, const juce::String& label, const juce::String& value, juce::Colour colour)
{
    g.setColour (juce::Colour (palette::dimText).withAlpha ((juce::uint8) 189));
    g.setFont (font (8.6f, true));
    // Both lines span the meter's width plus 8 px on each side; the label is 13 px tall and the
    // value starts 14 px into the caption row.
    drawText (g, label, juce::Rectangle<int> (juce::roundToInt (meter.getX() - 8.0f), juce::roundToInt (captionRow.getY()), juce::roundToInt (meter.getWidth() + 16.0f), 13), juce::Justification::centred);
    g.setColour (colour);
    g.setFont (font (9.8f, true));
    drawText (g, value, juce::Rectangle<int> (juce::roundToInt (meter.getX() - 8.0f), juce::roundToInt (captionRow.getY() + 14.0f), juce::roundToInt (meter.getWidth() + 16.0f), juce::roundToInt (std::max (0.0f, captionRow.getHeight() - 14.0f))), juce::Justification::centred);
}

void fillPanel (juce::Graphics& g, juce::Rectangle<float> panel)
{
    // The ceiling and output panels share this fill and outline.
    g.setColour (juce::Colour (palette::limiterPanel));
    g.fillRoundedRectangle (panel, 8.0f);
    g.setColour (juce::Colour (palette::outline).withAlpha ((juce::uint8) 0xC2));
    g.drawRoundedRectangle (panel, 8.0f, 1.0f);
}
} // namespace

// What the limiter page shows of its parameters and meters.
struct ModuleDisplay::LimiterReadings
{
    // gain is in 0 to 30 dB, ceiling in -12 to 0 dB, gr is the reduction as a positive dB amount,
    // and the three levels are dB or LUFS.
    float gain, ceiling, gr, outPeak, outRms, lufs;
    juce::String gainText, grText;
};

ModuleDisplay::LimiterReadings ModuleDisplay::readLimiter (const ModuleDisplayState::MeterReadings& meters, bool enabled) const
{
    LimiterReadings readings;
    // The clamps keep the fader bar and the ceiling line within the scales they are drawn on.
    readings.gain = juce::jlimit (0.0f, 30.0f, param (params::limiterGain.id));
    readings.ceiling = juce::jlimit (-12.0f, 0.0f, param (params::ceiling.id));
    // While the module is off the meters read as silence: no reduction, and -100, which is below
    // the level meter's -60 floor, so no segment lights and levelY pins the RMS line to the
    // bottom.
    readings.gr = enabled ? std::abs (meters.limiterGainReductionDb) : 0.0f;
    readings.outPeak = enabled ? meters.outputPeakDb : -100.0f;
    readings.outRms = enabled ? meters.outputRmsDb : -100.0f;
    readings.lufs = enabled ? meters.loudnessLufs : -100.0f;
    // Only a positive gain gets a "+"; a gain of 0 is shown without a sign.
    readings.gainText = (readings.gain > 0.0f ? "+" : "") + fixedNumber (readings.gain, 1);
    // A reduction of 0.05 dB or less reads "0.0" without a minus; anything larger gets a leading
    // "-".
    readings.grText = readings.gr <= 0.05f ? juce::String ("0.0") : "-" + fixedNumber (readings.gr, 1);
    return readings;
}

// The output panel moves with the output meters, the loudness and the
// reduction; the ceiling panel with its reduction read-out's text.
void ModuleDisplay::advanceLimiterFrame (const ModuleDisplayState::MeterReadings& before, bool enabled, juce::RectangleList<int>& changed)
{
    // Both readings take the parameters as they are now, so only differences in the meters count
    // here, and the floats are compared exactly.
    const auto now = readLimiter (state.meters, enabled);
    const auto then = readLimiter (before, enabled);
    if (now.gr != then.gr || now.outPeak != then.outPeak || now.outRms != then.outRms || now.lufs != then.lufs)
        changed.add (touchedPixels (limiterOutputBounds()));
    if (now.grText != then.grText)
        changed.add (touchedPixels (limiterCeilingBounds()));
}

void ModuleDisplay::paintLimiterPage (juce::Graphics& g, juce::Rectangle<float> plot, bool enabled)
{
    const auto readings = readLimiter (state.meters, enabled);

    // Header.
    {
        // The header row is 28 px tall inside a 12 by 10 px inset, with the module name in its
        // first 150 px and the feature list after it.
        auto row = plot.reduced (12.0f, 10.0f).removeFromTop (28.0f);
        const auto nameBox = row.removeFromLeft (150.0f);
        g.setColour (juce::Colour (palette::text));
        g.setFont (font (17.0f, true));
        drawText (g, "STAVEN", nameBox, juce::Justification::centredLeft);
        g.setColour (colourAt (palette::dimText, 0.82f));
        g.setFont (font (10.0f, true));
        drawText (g, "TRUE-PEAK STYLE LIMITING  |  LOOKAHEAD  |  PROGRAMME RELEASE  |  CHANNEL LINKING", row, juce::Justification::centredLeft);
    }

    paintLimiterGainFader (g, readings);
    paintLimiterCeilingPanel (g, readings);
    paintLimiterOutputPanel (g, readings);

    // Style line.
    const auto row = plot.withTrimmedTop (plot.getHeight() - 22.0f).reduced (10.0f, 2.0f);
    g.setColour (colourAt (palette::dimText, 0.78f));
    g.setFont (font (10.2f, true));
    drawText (g, limiterStyleLineText(), row, juce::Justification::centredRight);
}

void ModuleDisplay::paintLimiterGainFader (juce::Graphics& g, const LimiterReadings& readings)
{
    const auto gb = limiterGainBounds();
    // The scale runs over f, 18 px inside the fader's box: 0 dB at the bottom and 30 dB at the
    // top.
    const auto f = gb.reduced (18.0f);
    const auto cx = f.getCentreX();

    g.setColour (juce::Colour (palette::limiterPanel));
    g.fillRoundedRectangle (gb, 8.0f);
    g.setColour (colourAt (palette::outline, 0.76f));
    g.drawRoundedRectangle (gb, 8.0f, 1.0f);

    const juce::Rectangle<float> track (cx - 13.0f, f.getY(), 26.0f, f.getHeight());
    g.setColour (juce::Colour (palette::faderTrack));
    g.fillRoundedRectangle (track, 7.0f);
    g.setColour (colourAt (palette::outline, 0.5f));
    g.drawRoundedRectangle (track, 7.0f, 0.9f);
    g.setColour (colourAt (palette::outline, 0.85f));
    g.drawLine (cx, f.getY(), cx, f.getBottom(), 1.2f);

    g.setFont (font (9.0f, true));
    for (const auto v : { 0, 6, 12, 18, 24, 30 })
    {
        // For example, v = 12 lies 12/30 = 0.4 of f's height above its bottom.
        const auto y = f.getBottom() + (f.getY() - f.getBottom()) * (float) v / 30.0f;
        g.setColour (colourAt (palette::dimText, v == 0 ? 0.72f : 0.42f));
        g.drawLine (cx - 10.0f, y, cx + 10.0f, y, 1.0f);
        drawText (g, juce::String (v), juce::Rectangle<float> (f.getX(), y - 7.0f, 22.0f, 14.0f), juce::Justification::centredLeft);
    }

    // The gain is placed on the same 0 to 30 scale; the accent bar rises from the bottom to it
    // through the middle 24% of f's width.
    const auto ty = f.getBottom() + (f.getY() - f.getBottom()) * readings.gain / 30.0f;
    g.setColour (colourAt (palette::accent, 0.88f));
    g.fillRoundedRectangle (juce::Rectangle<float> (f.getX() + 0.38f * f.getWidth(), ty, 0.24f * f.getWidth(), f.getBottom() - ty), 4.0f);

    // The thumb is 26 px tall, centred on the gain's height, and 16 px in from each side of the
    // box.
    const juce::Rectangle<float> thumb (gb.getX() + 16.0f, ty - 13.0f, gb.getWidth() - 32.0f, 26.0f);
    g.setColour (juce::Colour (palette::faderThumb));
    g.fillRoundedRectangle (thumb, 6.0f);
    // The thumb's outline brightens when it is hovered or dragged, and it is thicker only while
    // dragged.
    const auto thumbHot = state.draggedBand == 0 || state.hoveredBand == 0;
    g.setColour (juce::Colour (thumbHot ? palette::text : palette::frame));
    g.drawRoundedRectangle (thumb, 6.0f, state.draggedBand == 0 ? 1.8f : 1.0f);
    g.setColour (juce::Colour (palette::text));
    g.setFont (font (12.0f, true));
    drawText (g, readings.gainText, thumb, juce::Justification::centred);

    g.setColour (colourAt (palette::dimText, 0.78f));
    g.setFont (font (10.0f, true));
    drawText (g, "GAIN", gb.withTrimmedTop (gb.getHeight() - 22.0f), juce::Justification::centred);
}

void ModuleDisplay::paintLimiterCeilingPanel (juce::Graphics& g, const LimiterReadings& readings)
{
    const auto c = limiterCeilingBounds();
    const auto m = c.reduced (12.0f, 10.0f);
    fillPanel (g, c);

    juce::Graphics::ScopedSaveState saved (g);
    // The clip keeps the tick labels and the ceiling tag inside the panel when the ceiling sits
    // near either edge.
    g.reduceClipRegion (c.toNearestInt());

    g.setFont (font (9.0f, true));
    for (const auto v : { 0, -3, -6, -9, -12, -18 })
    {
        // The ticks span 0 dB at the top of m to -18 dB at its bottom; -6, for example, falls a
        // third of the way down.
        const auto y = m.getY() + m.getHeight() * (float) -v / 18.0f;
        g.setColour (juce::Colour (palette::white).withAlpha ((juce::uint8) (v == 0 ? 34 : 15)));
        g.fillRect (juce::Rectangle<float> (m.getX() + 30.0f, (float) juce::roundToInt (y), m.getWidth() - 30.0f, 1.0f));
        g.setColour (colourAt (palette::dimText, 0.48f));
        drawText (g, juce::String (-v), juce::Rectangle<float> (m.getX(), y - 7.0f, 25.0f, 14.0f), juce::Justification::centredRight);
    }

    for (int j = 1; j <= 21; ++j)
    {
        g.setColour (juce::Colour (palette::accent).withAlpha ((juce::uint8) (j % 4 == 0 ? 18 : 10)));
        // The 21 lines split m's width into 22 equal parts, and every fourth one is brighter.
        const auto x = (float) juce::roundToInt (m.getX() + m.getWidth() * (float) j / 22.0f);
        g.fillRect (juce::Rectangle<float> (x, m.getY(), 1.0f, m.getHeight()));
    }

    // The read-out boxes sit in m less 22 px at the top, 30 px at the bottom and 46 px on each
    // side.
    auto a = m;
    a.removeFromTop (22.0f);
    a.removeFromBottom (30.0f);
    a = a.reduced (46.0f, 0.0f);
    // Three boxes with two 14 px gaps share the width, each 64 px tall and centred vertically in
    // a.
    const auto bw = (a.getWidth() - 28.0f) / 3.0f;
    const auto by = a.getCentreY() - 32.0f;
    drawReadoutBox (g, { a.getX(), by, bw, 64.0f }, "GAIN", readings.gainText + " dB", juce::Colour (palette::text));
    drawReadoutBox (g, { a.getX() + bw + 14.0f, by, bw, 64.0f }, "CEILING", fixedNumber (readings.ceiling, 1) + " dB", juce::Colour (palette::ceilingText));
    drawReadoutBox (g, { a.getX() + 2.0f * (bw + 14.0f), by, bw, 64.0f }, "GR", readings.grText + " dB", juce::Colour (palette::reductionText));

    // The ceiling line maps 0 dB to the top of m and -12 dB to its bottom; -6 falls at the middle.
    const auto y = m.getY() + m.getHeight() * (-readings.ceiling / 12.0f);
    g.setColour (juce::Colour (palette::ceilingLine));
    g.fillRect (juce::Rectangle<float> (m.getX(), (float) juce::roundToInt (y), m.getWidth(), 1.0f));

    // The tag is 72 by 22 px, centred on the line and 12 px in from m's right edge.
    const juce::Rectangle<float> tag (m.getRight() - 84.0f, y - 11.0f, 72.0f, 22.0f);
    g.setColour (colourAt (palette::ceilingTag, 0.94f));
    g.fillRoundedRectangle (tag, 5.0f);
    // The tag's outline brightens and thickens while index 1 is hovered or dragged.
    const auto tagHot = state.hoveredBand == 1 || state.draggedBand == 1;
    g.setColour (juce::Colour (tagHot ? palette::text : palette::ceilingLine));
    g.drawRoundedRectangle (tag, 5.0f, tagHot ? 1.5f : 1.0f);
    g.setColour (juce::Colour (palette::text));
    g.setFont (font (10.5f, true));
    drawText (g, fixedNumber (readings.ceiling, 1) + " dB", tag, juce::Justification::centred);
}

void ModuleDisplay::paintLimiterOutputPanel (juce::Graphics& g, const LimiterReadings& readings)
{
    const auto o = limiterOutputBounds();
    fillPanel (g, o);

    // The panel is cut from the bottom first (a 14 px detail line, a 31 px loudness row, a 5 px
    // gap), then from the top (a 30 px caption row, a 4 px gap), then from the right (a 46 px
    // scale column, a 4 px gap).
    auto i = o.reduced (16.0f, 12.0f);
    const auto detail = i.removeFromBottom (14.0f);
    const auto loudnessRow = i.removeFromBottom (31.0f);
    i.removeFromBottom (5.0f);
    const auto captionRow = i.removeFromTop (30.0f);
    i.removeFromTop (4.0f);
    const auto column = i.removeFromRight (46.0f);
    i.removeFromRight (4.0f);

    // The level meter L and the reduction meter G are 36 px wide with 16 px between them, so
    // together they are centred on i.
    const juce::Rectangle<float> L (i.getCentreX() - 44.0f, i.getY(), 36.0f, i.getHeight());
    const juce::Rectangle<float> G (L.getRight() + 16.0f, i.getY(), 36.0f, i.getHeight());
    // levelY maps +6 dB to L's top and -60 dB to its bottom over a 66 dB span; -27 dB, for
    // example, falls halfway down.
    const auto levelY = [&L] (float db)
    { return L.getY() + L.getHeight() * (6.0f - juce::jlimit (-60.0f, 6.0f, db)) / 66.0f; };
    // The 64 segments have 63 gaps of 1.25 px, 78.75 px in all, so each segment gets an equal
    // share of what is left, but never less than 0.8 px.
    const auto segment = std::max (0.8f, (L.getHeight() - 78.75f) / 64.0f);

    // Output level, -60 to +6 dB from the bottom.
    g.setColour (juce::Colour (palette::meterWell));
    g.fillRoundedRectangle (L, 4.0f);
    for (int s = 0; s < 64; ++s)
    {
        // Segment s stands for s/63 of the 66 dB span above -60: s = 0 is -60 dB and s = 63 is +6
        // dB. A segment lights once the peak reaches it, in the hot colour above -8 dB.
        const auto level = (float) s / 63.0f * 66.0f - 60.0f;
        const auto lit = readings.outPeak >= level;
        g.setColour (lit ? (level > -8.0f ? juce::Colour (palette::segmentHot) : juce::Colour (palette::accent).withAlpha ((juce::uint8) 0xED)) : juce::Colour (palette::segmentOff));
        // Segments stack upwards from L's bottom.
        g.fillRoundedRectangle ({ L.getX(), L.getBottom() - (float) (s + 1) * segment - 1.25f * (float) s, L.getWidth(), segment }, 1.2f);
    }
    g.setColour (juce::Colour (palette::dimText).withAlpha ((juce::uint8) 0xC7));
    g.fillRect (juce::Rectangle<float> (L.getX(), (float) juce::roundToInt (levelY (readings.outRms)), L.getWidth(), 1.0f));
    g.setColour (juce::Colour (palette::ceilingLine).withAlpha ((juce::uint8) 0xDB));
    // The ceiling mark extends 5 px beyond each side of the meter so it still shows over lit
    // segments.
    g.fillRect (juce::Rectangle<float> (L.getX() - 5.0f, (float) juce::roundToInt (levelY (readings.ceiling)), L.getWidth() + 10.0f, 1.0f));

    paintLimiterReductionMeter (g, G, segment, readings);

    drawMeterCaption (g, captionRow, L, "OUT", formatDb (readings.outPeak), juce::Colour (palette::text));
    drawMeterCaption (g, captionRow, G, "GR", readings.grText, juce::Colour (palette::reductionText));

    g.setFont (font (9.0f, true));
    for (const auto v : { 0, -6, -14, -23, -32, -60 })
    {
        // The scale ticks use levelY, so they line up with the level meter's RMS and ceiling
        // lines.
        const auto y = levelY ((float) v);
        g.setColour (colourAt (palette::dimText, v == 0 ? 0.72f : 0.54f));
        g.drawLine (G.getRight() + 6.0f, y, column.getX() + 12.0f, y, 1.0f);
        drawText (g, juce::String (v), juce::Rectangle<float> (column.getX() + 15.0f, y - 6.0f, column.getWidth() - 15.0f, 12.0f), juce::Justification::centredLeft);
    }

    g.setColour (juce::Colour (palette::text));
    g.setFont (font (18.0f, true));
    // The loudness number is right-aligned in the left 62% of its row, and "LUFS" is left-aligned
    // in the right 36%.
    drawText (g, formatLevelNumber (readings.lufs), loudnessRow.withTrimmedRight (loudnessRow.getWidth() * 0.38f), juce::Justification::centredRight);
    g.setColour (colourAt (palette::dimText, 0.88f));
    g.setFont (font (9.2f, true));
    drawText (g, "LUFS", loudnessRow.withTrimmedLeft (loudnessRow.getWidth() * 0.64f), juce::Justification::centredLeft);

    g.setColour (colourAt (palette::dimText, 0.7f));
    g.setFont (font (8.4f, true));
    drawText (g, "OUT " + formatDb (readings.outPeak) + "   GR -" + fixedNumber (readings.gr, 1) + " dB   RMS " + formatDb (readings.outRms), detail, juce::Justification::centred);
}

// Gain reduction, 0 to 18 dB from the top, with the over indicator.
void ModuleDisplay::paintLimiterReductionMeter (juce::Graphics& g, juce::Rectangle<float> G, float segment, const LimiterReadings& readings)
{
    g.setColour (juce::Colour (palette::reductionWell));
    g.fillRoundedRectangle (G, 4.0f);
    // The meter spans 0 to 18 dB over 64 segments, rounded up; 4.5 dB, for example, lights 0.25 ×
    // 64 = 16 segments, and 18 dB or more lights all of them.
    const auto litSegments = (int) std::ceil (juce::jlimit (0.0f, 1.0f, readings.gr / 18.0f) * 64.0f);
    for (int s = 0; s < 64; ++s)
    {
        if (s < litSegments)
            g.setColour (juce::Colour (palette::ceilingLine).withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt (((1.0f - (float) s / 63.0f) * 0.25f + 0.72f) * 255.0f))));
        else
            g.setColour (juce::Colour (palette::reductionOff));
        // Reduction segments stack downwards from G's top, the opposite way to the level meter.
        g.fillRoundedRectangle ({ G.getX(), G.getY() + (float) s * (segment + 1.25f), G.getWidth(), segment }, 1.2f);
    }
    // The over lamp shows when the output peak passes the ceiling by more than 0.05 dB; it is 4 px
    // tall plus 10 px per dB of overshoot, kept within 4 to 22 px, so 1 dB over gives 14 px.
    const auto over = readings.outPeak - readings.ceiling;
    if (over > 0.05f)
    {
        const auto h = juce::jlimit (4.0f, 22.0f, over * 10.0f + 4.0f);
        g.setColour (juce::Colour (palette::overLamp));
        g.fillRoundedRectangle ({ G.getX(), G.getY(), G.getWidth(), std::min (G.getHeight(), h) }, 4.0f);
    }
}

juce::String ModuleDisplay::limiterStyleLineText() const
{
    // The link field shows the transient and release linking percentages side by side, as
    // "transients/release%".
    return "STYLE  " + limiterStyleName (param (params::limiterStyle.id)) + "     LOOK  " + formatLookahead (param (params::limiterLookahead.id))
           + "     ATT  " + formatLimiterTime (param (params::limiterAttack.id)) + "     REL  " + formatLimiterTime (param (params::limiterRelease.id))
           + "     LINK  " + plainNumber (param (params::limiterLinkTransients.id)) + "/" + plainNumber (param (params::limiterLinkRelease.id)) + "%";
}
