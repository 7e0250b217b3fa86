/*
 * Draws the limiter page of the mastering display and works out which of its controls the pointer
 * reaches. The page has a gain fader on the left, a ceiling panel in the middle with three
 * read-outs and a ceiling line, and an output panel on the right with segmented output and
 * gain-reduction meters, a loudness number and a detail line. Layout splits the display bounds
 * into those panels, and OutputLayout splits the output panel into meter columns and segment
 * rectangles. read turns the parameter handles and a meter snapshot into one Readings value, which
 * both the paint routines and advance use, so the areas advance marks as changed match what is
 * drawn. paintFrame draws only what depends on the page's area, paintContent draws the values, and
 * advance compares two frames' readings and adds only the differing pixels to the changed list.
 */
#include "LimiterPage.h"

#include "CorvaneParameters.h"
#include "DisplayDrawing.h"

#include <algorithm>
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
    drawText (g, label, juce::Rectangle<float> (box.getX(), box.getY() + 11.0f, box.getWidth(), 18.0f), juce::Justification::centred);
    g.setColour (colour);
    g.setFont (font (18.0f, true));
    // The value takes the rest of the box below 31 pixels. readoutBox's 64-pixel height leaves it
    // 33, and std::max stops a box shorter than 31 from giving a negative height.
    drawText (g, value, juce::Rectangle<float> (box.getX(), box.getY() + 31.0f, box.getWidth(), std::max (0.0f, box.getHeight() - 31.0f)), juce::Justification::centred);
}

// The boxes of a meter's name and value in the caption row over it.
juce::Rectangle<int> meterCaptionLabelBox (juce::Rectangle<float> captionRow, juce::Rectangle<float> meter)
{
    // The box reaches 8 pixels past each side of the meter, so a caption wider than OutputLayout's
    // 36-pixel column still fits. It is 13 pixels tall at the top of the caption row.
    return { juce::roundToInt (meter.getX() - 8.0f), juce::roundToInt (captionRow.getY()), juce::roundToInt (meter.getWidth() + 16.0f), 13 };
}

juce::Rectangle<int> meterCaptionValueBox (juce::Rectangle<float> captionRow, juce::Rectangle<float> meter)
{
    // The value starts 14 pixels down, just under the 13-pixel label, and takes the rest of the
    // row. For OutputLayout's 30-pixel caption row that is 16 pixels.
    return { juce::roundToInt (meter.getX() - 8.0f), juce::roundToInt (captionRow.getY() + 14.0f), juce::roundToInt (meter.getWidth() + 16.0f), juce::roundToInt (std::max (0.0f, captionRow.getHeight() - 14.0f)) };
}

// A meter's name and value in the caption row over it, each where the repaint reaches it.
void drawMeterCaption (juce::Graphics& g, juce::Rectangle<float> captionRow, juce::Rectangle<float> meter, const juce::String& label, const juce::String& value, juce::Colour colour)
{
    const auto labelBox = meterCaptionLabelBox (captionRow, meter);
    const auto valueBox = meterCaptionValueBox (captionRow, meter);
    // The label and value are tested apart, so a repaint that covers only the value box (as
    // advance marks it) leaves the label alone.
    if (reaches (g, labelBox.toFloat()))
    {
        g.setColour (juce::Colour (palette::dimText).withAlpha ((juce::uint8) 189));
        g.setFont (font (8.6f, true));
        drawText (g, label, labelBox, juce::Justification::centred);
    }
    if (reaches (g, valueBox.toFloat()))
    {
        g.setColour (colour);
        g.setFont (font (9.8f, true));
        drawText (g, value, valueBox, juce::Justification::centred);
    }
}

// Background and outline used by both the ceiling panel and the output panel.
void fillPanel (juce::Graphics& g, juce::Rectangle<float> panel)
{
    g.setColour (juce::Colour (palette::limiterPanel));
    g.fillRoundedRectangle (panel, 8.0f);
    g.setColour (juce::Colour (palette::outline).withAlpha ((juce::uint8) 0xC2));
    g.drawRoundedRectangle (panel, 8.0f, 1.0f);
}
} // namespace

LimiterPage::LimiterPage (PageContext context, int page)
    : ModulePage (context, page, pageStyle)
{
}

// Each entry gives a handle, its caption, a unit suffix, a decimal count and, for the first four,
// a formatter. The formatters ignore the KnobSpec and format the value alone, and attack and
// release share one.
KnobRow LimiterPage::knobRow() const
{
    const auto& h = handles;
    constexpr auto styleName = [] (float v, const KnobSpec&)
    { return limiterStyleName (v); };
    constexpr auto lookahead = [] (float v, const KnobSpec&)
    { return formatLookahead (v); };
    constexpr auto time = [] (float v, const KnobSpec&)
    { return formatLimiterTime (v); };
    return { { { &h.of<params::limiterStyle>(), "STYLE", "", 0, styleName },
               { &h.of<params::limiterLookahead>(), "LOOKAHEAD", " ms", 3, lookahead },
               { &h.of<params::limiterAttack>(), "ATTACK", "", 0, time },
               { &h.of<params::limiterRelease>(), "RELEASE", "", 0, time },
               { &h.of<params::limiterLinkTransients>(), "TRANSIENTS", "%", 0 },
               { &h.of<params::limiterLinkRelease>(), "REL LINK", "%", 0 },
               { &h.of<params::ceiling>(), "CEILING", " dB", 1 },
               { &h.of<params::output>(), "OUTPUT", " dB", 1 } } };
}

void LimiterPage::syncFromParameters (bool)
{
    // The style handle is the only one passed to keepOnStep on a sync.
    keepOnStep (handles.of<params::limiterStyle>());
}

juce::String LimiterPage::footerReadout() const
{
    // Gain reduction here comes straight from the processor, not from the state's meter snapshot
    // that read uses, so the footer does not depend on the enabled flag.
    return "    LIM GR " + formatDb (processor.getLimiterGainReductionDb());
}

// Example with a 1000-pixel-wide display: inner runs from x 22 to 978. The gain column takes 26 to
// 182. The ceiling panel takes 202 to 690, since 176 pixels are cut from its left and 284 from its
// right before the 4-pixel inset. The output panel takes the last 272 pixels, 706 to 978, which
// leaves gaps of 20 and 16 pixels between the panels.
LimiterPage::Layout::Layout (juce::Rectangle<int> displayBounds)
{
    auto inner = displayBounds.toFloat().reduced (22.0f, 16.0f);
    inner.removeFromTop (38.0f);
    inner.removeFromBottom (14.0f);
    auto left = inner, middle = inner, right = inner;
    gain = left.removeFromLeft (164.0f).reduced (4.0f, 0.0f);
    middle.removeFromLeft (176.0f);
    middle.removeFromRight (284.0f);
    ceiling = middle.reduced (4.0f, 0.0f);
    output = right.removeFromRight (272.0f);
    // The fader track and the ceiling line's box sit inset inside their panels. Their yOf mappings
    // place values along them vertically.
    fader.track = gain.reduced (18.0f);
    ceilingLine.box = ceiling.reduced (12.0f, 10.0f);
}

// The thumb centred on the gain's place on the track.
juce::Rectangle<float> LimiterPage::Layout::thumb (float gainDb) const noexcept
{
    // The thumb is 26 pixels tall and centred on the gain's row, with 16 pixels inset on each
    // side. A 156-pixel gain column gives a 124-pixel thumb.
    return { gain.getX() + 16.0f, fader.yOf (gainDb) - 13.0f, gain.getWidth() - 32.0f, 26.0f };
}

// The tag at the right end of the ceiling line.
juce::Rectangle<float> LimiterPage::Layout::tag (float ceilingDb) const noexcept
{
    const auto& m = ceilingLine.box;
    // The tag is 72 by 22 pixels, ends 12 pixels short of the line box's right edge, and is
    // centred on the ceiling's row.
    return { m.getRight() - 84.0f, ceilingLine.yOf (ceilingDb) - 11.0f, 72.0f, 22.0f };
}

// The gain, ceiling and reduction read-outs in a row across the middle of the line's box.
juce::Rectangle<float> LimiterPage::Layout::readoutBox (int index) const noexcept
{
    auto a = ceilingLine.box;
    a.removeFromTop (22.0f);
    a.removeFromBottom (30.0f);
    a = a.reduced (46.0f, 0.0f);
    // There are three boxes with two 14-pixel gaps. A 464-pixel line box less 46 on each side
    // leaves 372, so each box is (372 - 28) / 3, about 114.7 pixels, at offsets 0, 128.7 and
    // 257.3.
    const auto boxWidth = (a.getWidth() - 28.0f) / 3.0f;
    return { a.getX() + (float) index * (boxWidth + 14.0f), a.getCentreY() - 32.0f, boxWidth, 64.0f };
}

// The fader takes the pointer anywhere in its column and a little around it.
bool LimiterPage::Layout::reachesFader (juce::Point<float> p) const noexcept
{
    // The column is widened by 16 pixels on each side and 8 above and below.
    return gain.expanded (16.0f, 8.0f).contains (p);
}

// The ceiling line takes the pointer within 18 pixels above and below it, in its panel.
bool LimiterPage::Layout::reachesCeiling (juce::Point<float> p, float ceilingDb) const noexcept
{
    // Both tests must pass: the point lies in the ceiling panel widened by 4 and 6 pixels, and it
    // is no more than 18 pixels from the line's row.
    return ceiling.expanded (4.0f, 6.0f).contains (p) && std::abs (p.y - ceilingLine.yOf (ceilingDb)) <= 18.0f;
}

// On the line (the pixels it is drawn on and the one to either side) or its tag.
bool LimiterPage::Layout::isOnCeiling (juce::Point<float> p, float ceilingDb) const noexcept
{
    const auto& m = ceilingLine.box;
    // The row is rounded the same way as the 1-pixel line paintCeilingPanel fills, so the rows
    // taken are that row, the one above and the one below.
    const auto lineRow = (float) juce::roundToInt (ceilingLine.yOf (ceilingDb));
    const auto onLine = p.x >= m.getX() && p.x < m.getRight() && p.y >= lineRow - 1.0f && p.y < lineRow + 2.0f;
    return onLine || tag (ceilingDb).contains (p);
}

// What the limiter page shows of its parameters and meters.
struct LimiterPage::Readings
{
    // gr holds the reduction as a positive number of dB, and the level fields hold dB or LUFS.
    float gain, ceiling, gr, outPeak, outRms, lufs;
    juce::String gainText, grText;
};

LimiterPage::Readings LimiterPage::read (const ModuleDisplayState::MeterReadings& meters, bool enabled) const
{
    Readings readings;
    readings.gain = handles.of<params::limiterGain>().inRange();
    readings.ceiling = handles.of<params::ceiling>().inRange();
    // While the module is disabled the reduction reads 0 and every level reads -100. Those light
    // no output or reduction segments, since -100 is below the lowest segment's -60, and levelY
    // clamps -100 to the bottom of the meter.
    readings.gr = enabled ? std::abs (meters.limiterGainReductionDb) : 0.0f;
    readings.outPeak = enabled ? meters.outputPeakDb : -100.0f;
    readings.outRms = enabled ? meters.outputRmsDb : -100.0f;
    readings.lufs = enabled ? meters.loudnessLufs : -100.0f;
    // Only gains above zero get a "+", so zero and negative gains show just the number.
    readings.gainText = (readings.gain > 0.0f ? "+" : "") + fixedNumber (readings.gain, 1);
    // A reduction of 0.05 dB or less reads "0.0", so the meter noise floor shows no sign. A
    // reduction of 0.3 reads "-" followed by fixedNumber (0.3, 1).
    readings.grText = readings.gr <= 0.05f ? juce::String ("0.0") : "-" + fixedNumber (readings.gr, 1);
    return readings;
}

// Where the output panel's meters, captions and read-outs lie.
struct LimiterPage::OutputLayout
{
    static constexpr int segments = 64;

    explicit OutputLayout (juce::Rectangle<float> panel)
        : o (panel)
    {
        // The panel is cut from the bottom (a 14-pixel detail line, a 31-pixel loudness row, a
        // 5-pixel gap) and the top (a 30-pixel caption row, a 4-pixel gap). The scale column takes
        // 46 pixels at the right, after a 4-pixel gap.
        auto i = o.reduced (16.0f, 12.0f);
        detail = i.removeFromBottom (14.0f);
        loudnessRow = i.removeFromBottom (31.0f);
        i.removeFromBottom (5.0f);
        captionRow = i.removeFromTop (30.0f);
        i.removeFromTop (4.0f);
        column = i.removeFromRight (46.0f);
        i.removeFromRight (4.0f);
        // The output meter L and the reduction meter G are each 36 pixels wide, 16 apart, and the
        // pair is centred on the remaining area: L starts 44 left of the centre and G ends 44
        // right of it.
        L = { i.getCentreX() - 44.0f, i.getY(), 36.0f, i.getHeight() };
        G = { L.getRight() + 16.0f, i.getY(), 36.0f, i.getHeight() };
        // Sixty-four segments with 63 gaps of 1.25 pixels (78.75 in all) fill L's height. For
        // example, L at 206.75 pixels gives 2-pixel segments. The 0.8 floor keeps segments visible
        // on a short meter, though they then run past the top.
        segment = std::max (0.8f, (L.getHeight() - 78.75f) / 64.0f);
    }

    // Output level, -60 to +6 dB from the bottom.
    float levelY (float db) const noexcept { return L.getY() + L.getHeight() * (6.0f - juce::jlimit (-60.0f, 6.0f, db)) / 66.0f; }
    // Segment 0 stands for -60 dB and segment 63 for +6 dB, in steps of 66/63, about 1.05 dB.
    static float segmentLevel (int s) noexcept { return (float) s / 63.0f * 66.0f - 60.0f; }
    // Segment 0 sits at the bottom of L and each next one sits one segment plus a 1.25-pixel gap
    // higher.
    juce::Rectangle<float> outputSegment (int s) const noexcept { return { L.getX(), L.getBottom() - (float) (s + 1) * segment - 1.25f * (float) s, L.getWidth(), segment }; }
    // Reduction segments run the other way, with segment 0 at the top of G.
    juce::Rectangle<float> reductionSegment (int s) const noexcept { return { G.getX(), G.getY() + (float) s * (segment + 1.25f), G.getWidth(), segment }; }
    // The row is rounded to a pixel, so advance sees the RMS line move only when it changes rows.
    juce::Rectangle<float> rmsLine (float rmsDb) const noexcept { return { L.getX(), (float) juce::roundToInt (levelY (rmsDb)), L.getWidth(), 1.0f }; }
    juce::Rectangle<float> captionValue (juce::Rectangle<float> meter) const noexcept { return meterCaptionValueBox (captionRow, meter).toFloat(); }
    // The number takes the left 62 percent of the row, and paintOutputPanel puts the unit in the
    // right 36 percent.
    juce::Rectangle<float> loudnessNumber() const noexcept { return loudnessRow.withTrimmedRight (loudnessRow.getWidth() * 0.38f); }

    // The segments lit from the bottom by the output peak, and from the top by the reduction.
    static int litOutputSegments (float peakDb) noexcept
    {
        // The segments are counted up from the bottom while the peak reaches each one's level. A
        // peak of -61 lights none, -60 lights 1, and 0 dB lights 58, because segment 57 stands for
        // about -0.29 dB and segment 58 for about +0.76 dB. A peak of +6 or more lights all 64.
        int lit = 0;
        while (lit < segments && peakDb >= segmentLevel (lit))
            ++lit;
        return lit;
    }
    // An 18 dB reduction or more lights all 64. Rounding up means any reduction above zero lights
    // at least one: 0.1 dB gives 0.36, so 1 segment, and 9 dB gives 32.
    static int litReductionSegments (float reductionDb) noexcept { return (int) std::ceil (juce::jlimit (0.0f, 1.0f, reductionDb / 18.0f) * 64.0f); }

    // The over lamp over the top of the reduction meter; empty while the output stays under the ceiling.
    juce::Rectangle<float> overLamp (const Readings& readings) const noexcept
    {
        const auto over = readings.outPeak - readings.ceiling;
        // Written as a negated comparison, so a NaN difference also counts as no over.
        if (! (over > 0.05f))
            return {};
        // The lamp is 4 pixels tall plus 10 per dB over the ceiling, limited to 4 to 22 pixels. An
        // over of 1 dB gives 14, and 1.8 dB or more gives the full 22.
        const auto h = juce::jlimit (4.0f, 22.0f, over * 10.0f + 4.0f);
        return { G.getX(), G.getY(), G.getWidth(), std::min (G.getHeight(), h) };
    }

    juce::String detailText (const Readings& readings) const
    {
        // Unlike grText, this puts "-" in front of the reduction with no 0.05 dB cut-off.
        return "OUT " + formatDb (readings.outPeak) + "   GR -" + fixedNumber (readings.gr, 1) + " dB   RMS " + formatDb (readings.outRms);
    }

    // o is the whole panel, L the output meter column, G the reduction meter column, and column
    // holds the output scale's ticks and numbers.
    juce::Rectangle<float> o, detail, loudnessRow, captionRow, column, L, G;
    float segment = 0.8f;
};

namespace
{
// Adds the part's pixels to the changed areas when what it shows differs between two frames.
template <typename Shown>
void addIfChanged (juce::RectangleList<int>& changed, juce::Rectangle<float> part, const Shown& now, const Shown& then)
{
    // Only operator== is needed on Shown, since a difference is tested as its negation.
    if (! (now == then))
        changed.add (touchedPixels (part));
}

// The segments from first up to but not including last, in either order, as one area.
template <typename Segment>
juce::Rectangle<float> segmentSpan (int first, int last, Segment&& segment)
{
    if (first > last)
        std::swap (first, last);
    // Equal counts give an empty area. Otherwise the first and last segments in the span are
    // joined, and because all of them stack in one column the union covers those in between. For
    // example, 10 lit now and 14 then covers segments 10 to 13.
    return first == last ? juce::Rectangle<float>() : segment (first).getUnion (segment (last - 1));
}
} // namespace

// Each part of the page moves only with what it shows: the output meter
// with its lit segments and RMS line, the reduction meter with its lit
// segments and over lamp, and every read-out with its text.
void LimiterPage::advance (bool enabled, const ModuleDisplayState::MeterReadings& before, juce::RectangleList<int>& changed)
{
    // Both frames are read with the current enabled flag, and both take gain and ceiling from the
    // handles. So only meter movement separates now from then here, including for the over lamp,
    // which depends on the ceiling.
    const auto now = read (state.meters, enabled);
    const auto then = read (before, enabled);
    const Layout page (displayBounds());
    const OutputLayout layout (page.output);

    const auto litNow = OutputLayout::litOutputSegments (now.outPeak), litThen = OutputLayout::litOutputSegments (then.outPeak);
    if (litNow != litThen)
        changed.add (touchedPixels (segmentSpan (litNow, litThen, [&layout] (int s)
                                                 { return layout.outputSegment (s); })));
    const auto rmsNow = layout.rmsLine (now.outRms), rmsThen = layout.rmsLine (then.outRms);
    if (rmsNow != rmsThen)
    {
        // The old row is added as well as the new one, so the line is erased where it was.
        changed.add (touchedPixels (rmsNow));
        changed.add (touchedPixels (rmsThen));
    }

    const auto reducedNow = OutputLayout::litReductionSegments (now.gr), reducedThen = OutputLayout::litReductionSegments (then.gr);
    if (reducedNow != reducedThen)
        changed.add (touchedPixels (segmentSpan (reducedNow, reducedThen, [&layout] (int s)
                                                 { return layout.reductionSegment (s); })));
    const auto lampNow = layout.overLamp (now), lampThen = layout.overLamp (then);
    if (lampNow != lampThen)
        changed.add (touchedPixels (lampNow.getUnion (lampThen)));

    addIfChanged (changed, layout.captionValue (layout.L), formatDb (now.outPeak), formatDb (then.outPeak));
    addIfChanged (changed, layout.captionValue (layout.G), now.grText, then.grText);
    addIfChanged (changed, layout.loudnessNumber(), formatLevelNumber (now.lufs), formatLevelNumber (then.lufs));
    // The detail line changes with the peak, the reduction or the RMS level.
    addIfChanged (changed, layout.detail, layout.detailText (now), layout.detailText (then));

    // The reduction read-out's area runs on to the ceiling panel's edge, past the ceiling tag.
    addIfChanged (changed, page.readoutBox (2).withRight (page.ceiling.getRight()), now.grText, then.grText);
}

// What changes only with the page's area: the panels, the meters' wells and
// the scales of the ceiling panel and the output meters.
void LimiterPage::paintFrame (juce::Graphics& g)
{
    // The gain column is filled here, with the outline colour from colourAt, rather than through
    // fillPanel.
    const Layout page (displayBounds());
    const auto gb = page.gain;
    g.setColour (juce::Colour (palette::limiterPanel));
    g.fillRoundedRectangle (gb, 8.0f);
    g.setColour (colourAt (palette::outline, 0.76f));
    g.drawRoundedRectangle (gb, 8.0f, 1.0f);

    fillPanel (g, page.ceiling);
    {
        const auto m = page.ceilingLine.box;
        juce::Graphics::ScopedSaveState saved (g);
        // The scale is clipped to the ceiling panel, so its labels and lines stay inside it.
        g.reduceClipRegion (page.ceiling.toNearestInt());

        g.setFont (font (9.0f, true));
        for (const auto v : { 0, -3, -6, -9, -12, -18 })
        {
            // This scale puts 0 at the top of the line box and -18 at the bottom, so -6 lies a
            // third of the way down. The 0 dB line is drawn brighter than the others.
            const auto y = m.getY() + m.getHeight() * (float) -v / 18.0f;
            g.setColour (juce::Colour (palette::white).withAlpha ((juce::uint8) (v == 0 ? 34 : 15)));
            g.fillRect (juce::Rectangle<float> (m.getX() + 30.0f, (float) juce::roundToInt (y), m.getWidth() - 30.0f, 1.0f));
            g.setColour (colourAt (palette::dimText, 0.48f));
            // Labels go in the 25 pixels at the box's left, and the lines start 30 pixels in,
            // clear of them.
            drawText (g, juce::String (-v), juce::Rectangle<float> (m.getX(), y - 7.0f, 25.0f, 14.0f), juce::Justification::centredRight);
        }

        // Twenty-one vertical lines split the box into 22 equal columns. Every fourth one (j = 4,
        // 8, 12, 16, 20) is brighter.
        for (int j = 1; j <= 21; ++j)
        {
            g.setColour (juce::Colour (palette::accent).withAlpha ((juce::uint8) (j % 4 == 0 ? 18 : 10)));
            const auto x = (float) juce::roundToInt (m.getX() + m.getWidth() * (float) j / 22.0f);
            g.fillRect (juce::Rectangle<float> (x, m.getY(), 1.0f, m.getHeight()));
        }
    }

    const OutputLayout layout (page.output);
    fillPanel (g, layout.o);
    g.setColour (juce::Colour (palette::meterWell));
    g.fillRoundedRectangle (layout.L, 4.0f);
    g.setColour (juce::Colour (palette::reductionWell));
    g.fillRoundedRectangle (layout.G, 4.0f);

    g.setFont (font (9.0f, true));
    // The ticks run from just right of G to the scale column, with their numbers in it, placed by
    // levelY. For example, -23 sits 29/66 of the way down the output meter.
    for (const auto v : { 0, -6, -14, -23, -32, -60 })
    {
        const auto y = layout.levelY ((float) v);
        g.setColour (colourAt (palette::dimText, v == 0 ? 0.72f : 0.54f));
        g.drawLine (layout.G.getRight() + 6.0f, y, layout.column.getX() + 12.0f, y, 1.0f);
        drawText (g, juce::String (v), juce::Rectangle<float> (layout.column.getX() + 15.0f, y - 6.0f, layout.column.getWidth() - 15.0f, 12.0f), juce::Justification::centredLeft);
    }
}

void LimiterPage::paintContent (juce::Graphics& g, bool enabled)
{
    const auto plot = area().plot;
    const Layout page (displayBounds());
    const auto readings = read (state.meters, enabled);

    // Header.
    auto header = plot.reduced (12.0f, 10.0f).removeFromTop (28.0f);
    // Each part is painted only when the repaint's region reaches it.
    if (reaches (g, header))
    {
        const auto nameBox = header.removeFromLeft (150.0f);
        g.setColour (juce::Colour (palette::text));
        g.setFont (font (17.0f, true));
        drawText (g, "STAVEN", nameBox, juce::Justification::centredLeft);
        g.setColour (colourAt (palette::dimText, 0.82f));
        g.setFont (font (10.0f, true));
        drawText (g, "TRUE-PEAK STYLE LIMITING  |  LOOKAHEAD  |  PROGRAMME RELEASE  |  CHANNEL LINKING", header, juce::Justification::centredLeft);
    }

    if (reaches (g, page.gain))
        paintGainFader (g, page, readings);
    if (reaches (g, page.ceiling))
        paintCeilingPanel (g, page, readings);
    if (reaches (g, page.output))
        paintOutputPanel (g, page, readings);

    // Style line.
    const auto row = plot.withTrimmedTop (plot.getHeight() - 22.0f).reduced (10.0f, 2.0f);
    if (reaches (g, row))
    {
        g.setColour (colourAt (palette::dimText, 0.78f));
        g.setFont (font (10.2f, true));
        drawText (g, styleLineText(), row, juce::Justification::centredRight);
    }
}

// The fader spans the gain's range up its track, from 0 dB at the bottom.
void LimiterPage::paintGainFader (juce::Graphics& g, const Layout& page, const Readings& readings)
{
    const auto gb = page.gain;
    const auto f = page.fader.track;
    const auto cx = f.getCentreX();

    // The track is a 26-pixel rounded bar centred in the fader's area, with a line down its
    // middle.
    const juce::Rectangle<float> track (cx - 13.0f, f.getY(), 26.0f, f.getHeight());
    g.setColour (juce::Colour (palette::faderTrack));
    g.fillRoundedRectangle (track, 7.0f);
    g.setColour (colourAt (palette::outline, 0.5f));
    g.drawRoundedRectangle (track, 7.0f, 0.9f);
    g.setColour (colourAt (palette::outline, 0.85f));
    g.drawLine (cx, f.getY(), cx, f.getBottom(), 1.2f);

    g.setFont (font (9.0f, true));
    // Scale marks every 6 dB from 0 to 30, with 0 drawn brighter.
    for (const auto v : { 0, 6, 12, 18, 24, 30 })
    {
        const auto y = page.fader.yOf ((float) v);
        g.setColour (colourAt (palette::dimText, v == 0 ? 0.72f : 0.42f));
        g.drawLine (cx - 10.0f, y, cx + 10.0f, y, 1.0f);
        drawText (g, juce::String (v), juce::Rectangle<float> (f.getX(), y - 7.0f, 22.0f, 14.0f), juce::Justification::centredLeft);
    }

    const auto ty = page.fader.yOf (readings.gain);
    g.setColour (colourAt (palette::accent, 0.88f));
    // The fill runs from the thumb's row down to the bottom of the track and covers the middle 24
    // percent of the track's width.
    g.fillRoundedRectangle (juce::Rectangle<float> (f.getX() + 0.38f * f.getWidth(), ty, 0.24f * f.getWidth(), f.getBottom() - ty), 4.0f);

    const auto thumb = page.thumb (readings.gain);
    g.setColour (juce::Colour (palette::faderThumb));
    g.fillRoundedRectangle (thumb, 6.0f);
    // Dragging and hovering both highlight the outline, but only dragging makes it thicker.
    const auto dragged = pointer().draggedHandle == gainHandle;
    const auto thumbHot = dragged || pointer().hoveredHandle == gainHandle;
    g.setColour (juce::Colour (thumbHot ? palette::text : palette::frame));
    g.drawRoundedRectangle (thumb, 6.0f, dragged ? 1.8f : 1.0f);
    g.setColour (juce::Colour (palette::text));
    g.setFont (font (12.0f, true));
    drawText (g, readings.gainText, thumb, juce::Justification::centred);

    g.setColour (colourAt (palette::dimText, 0.78f));
    g.setFont (font (10.0f, true));
    drawText (g, "GAIN", gb.withTrimmedTop (gb.getHeight() - 22.0f), juce::Justification::centred);
}

void LimiterPage::paintCeilingPanel (juce::Graphics& g, const Layout& page, const Readings& readings)
{
    const auto m = page.ceilingLine.box;

    juce::Graphics::ScopedSaveState saved (g);
    // Clipped to the panel so the line and tag cannot spill into neighbouring panels. The saved
    // state puts the clip back on every exit, including the early return below.
    g.reduceClipRegion (page.ceiling.toNearestInt());

    // The three arrays run in readoutBox's index order: gain, ceiling, reduction. advance marks
    // box 2 for the reduction text.
    const juce::String texts[] = { readings.gainText + " dB", fixedNumber (readings.ceiling, 1) + " dB", readings.grText + " dB" };
    const char* const labels[] = { "GAIN", "CEILING", "GR" };
    const juce::uint32 colours[] = { palette::text, palette::ceilingText, palette::reductionText };
    for (int box = 0; box < 3; ++box)
        if (reaches (g, page.readoutBox (box)))
            drawReadoutBox (g, page.readoutBox (box), labels[box], texts[box], juce::Colour (colours[box]));

    const auto y = page.ceilingLine.yOf (readings.ceiling);
    g.setColour (juce::Colour (palette::ceilingLine));
    g.fillRect (juce::Rectangle<float> (m.getX(), (float) juce::roundToInt (y), m.getWidth(), 1.0f));

    const auto tag = page.tag (readings.ceiling);
    // Only the tag is skipped here; the line has already been drawn above.
    if (! reaches (g, tag))
        return;
    g.setColour (colourAt (palette::ceilingTag, 0.94f));
    g.fillRoundedRectangle (tag, 5.0f);
    const auto tagHot = pointer().hoveredHandle == ceilingHandle || pointer().draggedHandle == ceilingHandle;
    g.setColour (juce::Colour (tagHot ? palette::text : palette::ceilingLine));
    g.drawRoundedRectangle (tag, 5.0f, tagHot ? 1.5f : 1.0f);
    g.setColour (juce::Colour (palette::text));
    g.setFont (font (10.5f, true));
    drawText (g, fixedNumber (readings.ceiling, 1) + " dB", tag, juce::Justification::centred);
}

// Each segment, line and read-out is drawn only where the repaint reaches
// it, each shape with the clip narrowed to it.
void LimiterPage::paintOutputPanel (juce::Graphics& g, const Layout& page, const Readings& readings)
{
    const OutputLayout layout (page.output);
    const auto& L = layout.L;

    // The test is widened by 5 pixels on each side because the ceiling mark below reaches that far
    // past the meter.
    if (reaches (g, L.expanded (5.0f, 0.0f)))
    {
        const auto lit = OutputLayout::litOutputSegments (readings.outPeak);
        for (int s = 0; s < OutputLayout::segments; ++s)
        {
            const auto segment = layout.outputSegment (s);
            if (! reaches (g, segment))
                continue;
            const auto level = OutputLayout::segmentLevel (s);
            // Lit segments above -8 dB use the hot colour. Segment 50 stands for about -7.6 dB and
            // 49 for about -8.7, so segments 50 to 63 are hot.
            g.setColour (s < lit ? (level > -8.0f ? juce::Colour (palette::segmentHot) : juce::Colour (palette::accent).withAlpha ((juce::uint8) 0xED)) : juce::Colour (palette::segmentOff));
            const ShapeClip clip (g, segment);
            g.fillRoundedRectangle (segment, 1.2f);
        }
        g.setColour (juce::Colour (palette::dimText).withAlpha ((juce::uint8) 0xC7));
        // The RMS line and the ceiling mark are drawn over the segments on the output meter's own
        // scale.
        g.fillRect (layout.rmsLine (readings.outRms));
        g.setColour (juce::Colour (palette::ceilingLine).withAlpha ((juce::uint8) 0xDB));
        g.fillRect (juce::Rectangle<float> (L.getX() - 5.0f, (float) juce::roundToInt (layout.levelY (readings.ceiling)), L.getWidth() + 10.0f, 1.0f));
    }

    if (reaches (g, layout.G))
        paintReductionMeter (g, layout, readings);

    if (reaches (g, layout.captionRow))
    {
        drawMeterCaption (g, layout.captionRow, L, "OUT", formatDb (readings.outPeak), juce::Colour (palette::text));
        drawMeterCaption (g, layout.captionRow, layout.G, "GR", readings.grText, juce::Colour (palette::reductionText));
    }

    if (reaches (g, layout.loudnessNumber()))
    {
        g.setColour (juce::Colour (palette::text));
        g.setFont (font (18.0f, true));
        drawText (g, formatLevelNumber (readings.lufs), layout.loudnessNumber(), juce::Justification::centredRight);
    }
    const auto loudnessUnit = layout.loudnessRow.withTrimmedLeft (layout.loudnessRow.getWidth() * 0.64f);
    if (reaches (g, loudnessUnit))
    {
        g.setColour (colourAt (palette::dimText, 0.88f));
        g.setFont (font (9.2f, true));
        drawText (g, "LUFS", loudnessUnit, juce::Justification::centredLeft);
    }

    if (reaches (g, layout.detail))
    {
        g.setColour (colourAt (palette::dimText, 0.7f));
        g.setFont (font (8.4f, true));
        drawText (g, layout.detailText (readings), layout.detail, juce::Justification::centred);
    }
}

// Gain reduction, 0 to 18 dB from the top, with the over indicator.
void LimiterPage::paintReductionMeter (juce::Graphics& g, const OutputLayout& layout, const Readings& readings)
{
    const auto litSegments = OutputLayout::litReductionSegments (readings.gr);
    for (int s = 0; s < OutputLayout::segments; ++s)
    {
        const auto segment = layout.reductionSegment (s);
        if (! reaches (g, segment))
            continue;
        if (s < litSegments)
            g.setColour (juce::Colour (palette::ceilingLine).withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt (((1.0f - (float) s / 63.0f) * 0.25f + 0.72f) * 255.0f))));
        else
            g.setColour (juce::Colour (palette::reductionOff));
        const ShapeClip clip (g, segment);
        g.fillRoundedRectangle (segment, 1.2f);
    }
    const auto lamp = layout.overLamp (readings);
    // An empty lamp means the output peak is no more than 0.05 dB over the ceiling.
    if (! lamp.isEmpty())
    {
        g.setColour (juce::Colour (palette::overLamp));
        const ShapeClip clip (g, lamp);
        g.fillRoundedRectangle (lamp, 4.0f);
    }
}

juce::String LimiterPage::styleLineText() const
{
    const auto& h = handles;
    // The style name comes from the style handle's plain value and the other values from get().
    // The two link amounts are joined as transients/release, with one percent sign.
    return "STYLE  " + limiterStyleName (h.of<params::limiterStyle>().plain()) + "     LOOK  " + formatLookahead (h.of<params::limiterLookahead>().get())
           + "     ATT  " + formatLimiterTime (h.of<params::limiterAttack>().get()) + "     REL  " + formatLimiterTime (h.of<params::limiterRelease>().get())
           + "     LINK  " + plainNumber (h.of<params::limiterLinkTransients>().get()) + "/" + plainNumber (h.of<params::limiterLinkRelease>().get()) + "%";
}
