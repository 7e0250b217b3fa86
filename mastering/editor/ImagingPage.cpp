/*
 * Draws an imager page made of three parts: a band strip with crossover lines over a frequency
 * axis, a panel of per-band width cards with a stereoize slider, and a vectorscope. rowsOf splits
 * the display into these three areas. StripLayout and WidthPanelLayout turn an area into the
 * rectangles that painting and pointer hit-testing share. read gathers parameter values and meter
 * readings into one Readings value, which paintContent hands to every part and advance hands to
 * the vectorscope. syncFromParameters keeps the selected band and the three crossovers valid
 * before drawing. The width panel is drawn through keptCanvas and keyed on the values it shows.
 */
#include "ImagingPage.h"

#include "CorvaneParameters.h"
#include "DisplayDrawing.h"
#include "DisplayScale.h"

#include <algorithm>
#include <cmath>

namespace params = corvane::params;

using namespace corvane::display;

namespace
{
// One more band than crossovers, and a colour for each.
static_assert (params::imageCrossovers.size() + 1 == (size_t) params::imageBands.count);
// bandColour indexes this palette without a check, so every caller must pass a band from 0 to
// imageBands.count - 1.
static_assert (std::size (palette::imagerBands) == (size_t) params::imageBands.count);

juce::Colour bandColour (int band)
{
    return juce::Colour (palette::imagerBands[(size_t) band]);
}
} // namespace

// The vectorscope is given the page's scopeLevel and keptCanvas, so it shares them with the page.
// syncFromParameters resets scopeLevel, and paintWidthPanel also draws through keptCanvas.
ImagingPage::ImagingPage (PageContext context, int page)
    : ModulePage (context, page, pageStyle)
    , crossovers (handlesOf<params::imageCrossovers> (context.processor.handles))
    , vectorscope (context.processor, scopeLevel, keptCanvas)
{
}

// Example: 600x400 display bounds reduce to 572x376, and 2 more off the top leaves 374 tall. The
// strip takes floor(0.42*374) = 157 and the gap takes 8, leaving 209. The width panel takes
// floor((572-8)*0.52) = 293 across, the gap 8, and the scope the remaining 271x209.
ImagingPage::Rows ImagingPage::rowsOf (juce::Rectangle<int> displayBounds)
{
    Rows rows;
    auto inner = displayBounds.toFloat().reduced (14.0f, 12.0f);
    inner.removeFromTop (2.0f);
    auto rest = inner;
    const auto stripHeight = std::floor (0.42f * rest.getHeight());
    rows.strip = rest.removeFromTop (stripHeight);
    rest.removeFromTop (8.0f);
    rows.widthPanel = rest.removeFromLeft (std::floor ((inner.getWidth() - 8.0f) * 0.52f));
    rest.removeFromLeft (8.0f);
    rows.scope = rest;
    return rows;
}

// Each bounds accessor recomputes rowsOf from the current displayBounds, so painting and
// hit-testing follow a resize without any cached rectangles.
juce::Rectangle<float> ImagingPage::bandStripBounds() const
{
    return rowsOf (displayBounds()).strip;
}

juce::Rectangle<float> ImagingPage::widthPanelBounds() const
{
    return rowsOf (displayBounds()).widthPanel;
}

juce::Rectangle<float> ImagingPage::vectorscopeBounds() const
{
    return rowsOf (displayBounds()).scope;
}

// The title takes the top 24 pixels and the stereoize row the bottom 38, with 6 pixels between the
// row and the band columns. The knob sits 16 pixels into the row, 45% of the way down.
ImagingPage::WidthPanelLayout::WidthPanelLayout (juce::Rectangle<float> panel)
{
    auto inner = panel.reduced (14.0f, 10.0f);
    title = inner.removeFromTop (24.0f);
    row = inner.removeFromBottom (38.0f);
    inner.removeFromBottom (6.0f);
    columns = inner;
    knobCentre = { row.getX() + 16.0f, row.getY() + 0.45f * row.getHeight() };
}

// The columns split evenly and each loses 8 pixels per side. With a 400-wide area and four bands,
// band 2 starts 200 in and ends up 84 wide.
juce::Rectangle<float> ImagingPage::WidthPanelLayout::column (int band) const
{
    constexpr auto bands = (float) params::imageBands.count;
    return juce::Rectangle<float> (columns.getX() + (float) band * columns.getWidth() / bands, columns.getY(), columns.getWidth() / bands, columns.getHeight())
        .reduced (8.0f, 0.0f);
}

// Grows the zero-height track from sliderStart to sliderEnd to a rectangle 12 pixels wider and 20
// tall, so the pointer can land on the thin line.
juce::Rectangle<float> ImagingPage::WidthPanelLayout::sliderReach() const noexcept
{
    return juce::Rectangle<float>::leftTopRightBottom (sliderStart(), knobCentre.y, sliderEnd(), knobCentre.y).expanded (6.0f, 10.0f);
}

// edges holds the strip's left side, the three crossover x positions and its right side, so band k
// spans edges[k] to edges[k+1]. The crossovers are not sorted here; syncFromParameters keeps them
// in rising order.
ImagingPage::StripLayout::StripLayout (juce::Rectangle<float> stripBounds, const std::array<float, params::imageCrossovers.size()>& crossoversHz)
    : strip (stripBounds)
    , edges { strip.getX(), frequencyToX (strip, crossoversHz[0]), frequencyToX (strip, crossoversHz[1]), frequencyToX (strip, crossoversHz[2]), strip.getRight() }
{
}

// A band's badge stands 8 pixels right of its left edge, its solo box 4 right of the badge.
juce::Rectangle<float> ImagingPage::StripLayout::badge (int band) const noexcept
{
    // The badge sits 26 pixels below the strip top, under the frequency labels and crossover tags,
    // which end 17 pixels down.
    return { edges[(size_t) band] + 8.0f, strip.getY() + 26.0f, 27.0f, 15.0f };
}

juce::Rectangle<float> ImagingPage::StripLayout::soloBox (int band) const noexcept
{
    const auto b = badge (band);
    return { b.getRight() + 4.0f, b.getY(), 17.0f, 15.0f };
}

// edges[crossover + 1] skips the strip's left side. The 60-wide tag is centred on its line.
juce::Rectangle<float> ImagingPage::StripLayout::crossoverTag (int crossover) const noexcept
{
    return { edges[(size_t) crossover + 1] - 30.0f, strip.getY() + 3.0f, 60.0f, 14.0f };
}

// Precise targets are tested before loose ones: solo boxes, then badges, then a crossover line
// within 1 pixel or its tag, then solo reach areas, then a crossover within 12 pixels, and finally
// the band under x. For example, a point inside a badge but 5 pixels from a crossover line selects
// the band, not the crossover.
ImagingPage::StripLayout::Target ImagingPage::StripLayout::targetAt (juce::Point<float> p) const noexcept
{
    constexpr auto bands = params::imageBands.count;
    constexpr auto lines = (int) params::imageCrossovers.size();
    // A box is drawn out to the outer edge of its outline's soft pixels.
    const auto drawn = [] (juce::Rectangle<float> box)
    { return box.expanded (1.0f); };
    for (int k = 0; k < bands; ++k)
        if (drawn (soloBox (k)).contains (p))
            return { Target::solo, k };
    for (int k = 0; k < bands; ++k)
        if (drawn (badge (k)).contains (p))
            return { Target::band, k };
    for (int l = 0; l < lines; ++l)
    {
        const auto x = edges[(size_t) l + 1];
        const auto onLine = std::abs (p.x - x) <= 1.0f;
        // Stretching the tag up to the strip top also covers the arrow head that paintCrossover
        // draws in the top 9 pixels.
        const auto onHead = crossoverTag (l).withTop (strip.getY()).contains (p);
        if (onLine || onHead)
            return { Target::crossover, l };
    }
    for (int k = 0; k < bands; ++k)
        if (soloReach (k).contains (p))
            return { Target::solo, k };
    if (const auto crossover = crossoverAt (p); crossover >= 0)
        return { Target::crossover, crossover };
    return { Target::band, bandAt (p) };
}

// Returns the lowest-numbered crossover within 12 pixels, so where two lines are closer than 24
// pixels the lower one wins the shared zone. Returns -1 when none is near.
int ImagingPage::StripLayout::crossoverAt (juce::Point<float> p) const noexcept
{
    for (int l = 0; l < (int) params::imageCrossovers.size(); ++l)
        if (std::abs (p.x - edges[(size_t) l + 1]) <= 12.0f)
            return l;
    return -1;
}

int ImagingPage::StripLayout::bandAt (juce::Point<float> p) const noexcept
{
    // Points left of the strip give band 0 and points right of it give band 3. If two edges
    // coincide, the band between them can never be returned.
    return p.x < edges[1] ? 0 : (p.x < edges[2] ? 1 : (p.x < edges[3] ? 2 : 3));
}

// Reads the live crossover values, as read does for painting, so hit-testing matches what was last
// drawn as long as the parameters have not changed since.
ImagingPage::StripLayout ImagingPage::stripLayout() const
{
    std::array<float, params::imageCrossovers.size()> hz;
    for (size_t l = 0; l < hz.size(); ++l)
        hz[l] = crossovers[l]->get();
    return { bandStripBounds(), hz };
}

KnobRow ImagingPage::knobRow() const
{
    // A width knob per band, then the crossovers, the stereoize amount and the trim.
    const auto& h = handles;
    // Adds a sign only to positive widths: 0.5 shows "+0.5", 0 shows "0.0" and -0.3 shows "-0.3".
    constexpr auto width = [] (float v, const KnobSpec&)
    { return (v > 0.0f ? "+" : "") + juce::String (v, 1); };
    constexpr auto hertz = [] (float v, const KnobSpec&)
    { return hertzText (v); };
    const auto& widths = h.of<params::imageBand::width>();
    const KnobSpec after[] = { { &h.of<params::imageCross1>(), "X1", " Hz", 0, hertz }, { &h.of<params::imageCross2>(), "X2", " Hz", 0, hertz }, { &h.of<params::imageCross3>(), "X3", " Hz", 0, hertz }, { &h.of<params::imageStereoize>(), "STEREOIZE", "%", 0 }, { &h.of<params::imageTrim>(), "TRIM", " dB", 1 } };
    // With four bands and five further knobs, the row needs nine slots; any slots left over keep
    // their default KnobSpec.
    static_assert ((size_t) params::imageBands.count + std::size (after) <= (size_t) knobsPerPage);
    KnobRow row;
    for (size_t band = 0; band < widths.size(); ++band)
        row[band] = { &widths[band], "B" + bandNumberText ((int) band) + " WIDTH", "", 1, width };
    // The crossover, stereoize and trim knobs start right after the band widths.
    std::copy (std::begin (after), std::end (after), row.begin() + (std::ptrdiff_t) widths.size());
    return row;
}

// Any other page ends the imager solo.
void ImagingPage::switchedTo (bool shown)
{
    // Only hiding the page writes anything. Showing it again does not bring the solo back.
    if (! shown)
        write (handles.of<params::imageSoloOn>(), 0.0f);
}

// A switched-off page shows no scope, whose level starts afresh; the
// crossovers stay in their ranges and at their least distances from each other.
void ImagingPage::syncFromParameters (bool enabled)
{
    if (! enabled)
        scopeLevel = 1.0f;
    // Clamping selected keeps the band indexes used by the width cards and lanes in range.
    selected = juce::jlimit (0, params::imageBands.count - 1, selected);
    const auto& [cross1, cross2, cross3] = crossovers;
    const auto c1 = cross1->inRange();
    // Each crossover's floor is the larger of its own minimum and the previous limited value plus
    // its gap. For example, if c1 is 200 and the first gap is 50, a cross2 of 220 becomes 250. c3
    // is then built from that 250, so the chain must run in this order.
    const auto c2 = juce::jlimit (juce::jmax (c1 + crossoverGapsHz[0], cross2->declaration.minimum), cross2->declaration.maximum, cross2->get());
    const auto c3 = juce::jlimit (juce::jmax (c2 + crossoverGapsHz[1], cross3->declaration.minimum), cross3->declaration.maximum, cross3->get());
    // Each crossover is handed to correct with a 0.001 tolerance, after all three limits have been
    // computed from the values read above.
    correct (*cross1, c1, 0.001f);
    correct (*cross2, c2, 0.001f);
    correct (*cross3, c3, 0.001f);
}

juce::String ImagingPage::footerReadout() const
{
    // Reads width and correlation from the processor itself, not from the meter readings. The
    // width shows with no decimals (112.4 becomes "112%") and the correlation with two.
    return "    BAND " + bandNumberText (selected) + "    WIDTH " + juce::String (processor.getStereoWidthPercent(), 0) + "%"
           + "    CORR " + juce::String (processor.getCorrelation(), 2);
}

ImagingPage::Readings ImagingPage::read (const ModuleDisplayState::MeterReadings& meters, bool enabled) const
{
    const auto soloBand = handles.of<params::imageSoloBand>().get();
    // A disabled page shows zero width and correlation. An enabled one clamps width to 0..200 and
    // correlation to -1..1. The order of the fields is: solo state, crossovers, widths, stereoize.
    Readings readings { { handles.of<params::imageSoloOn>().get(), soloBand, bandColour (soloBand), enabled ? juce::jlimit (0.0f, 200.0f, meters.widthPercent) : 0.0f, enabled ? juce::jlimit (-1.0f, 1.0f, meters.correlation) : 0.0f }, {}, {}, handles.of<params::imageStereoize>().get() };
    for (size_t l = 0; l < readings.crossovers.size(); ++l)
        readings.crossovers[l] = crossovers[l]->get();
    const auto& widths = handles.of<params::imageBand::width>();
    for (size_t k = 0; k < readings.widths.size(); ++k)
        readings.widths[k] = widths[k].inRange();
    return readings;
}

// The vectorscope reads its samples and keeps what it last showed; the
// imaging page's other parts change only with their parameters and the pointer.
void ImagingPage::advance (bool enabled, const ModuleDisplayState::MeterReadings&, juce::RectangleList<int>& changed)
{
    // Builds the readings from state.meters and lets the vectorscope add the area it repainted to
    // changed.
    vectorscope.advance (vectorscopeBounds(), read (state.meters, enabled), enabled, changed);
}

// The plot with the three panels' places left to their opaque fills, and
// the vectorscope's panel.
void ImagingPage::paintFrame (juce::Graphics& g)
{
    const auto rows = rowsOf (displayBounds());
    // The 4-pixel corner radius matches the rounding of the fills that paintBandStrip and
    // drawWidthPanel put over these places.
    paintPlot (g, area().plot, { coveredInterior (rows.strip, 4.0f), coveredInterior (rows.widthPanel, 4.0f), coveredInterior (rows.scope, 4.0f) });
    Vectorscope::paintPanel (g, rows.scope);
}

void ImagingPage::paintContent (juce::Graphics& g, bool enabled)
{
    // The readings are taken once, so all three parts draw from the same values, and reaches skips
    // any part outside the clip.
    const auto readings = read (state.meters, enabled);

    if (reaches (g, bandStripBounds()))
        paintBandStrip (g, readings);
    if (reaches (g, widthPanelBounds()))
        paintWidthPanel (g, readings);
    const auto scopePanel = vectorscopeBounds();
    if (reaches (g, scopePanel))
        vectorscope.paint (g, scopePanel, readings, isFramed());
}

juce::Rectangle<int> ImagingPage::opaquelyCoveredArea() const
{
    // Only a framed page reports the vectorscope's area as opaque; otherwise nothing is reported
    // as covered.
    if (! isFramed())
        return {};
    return Vectorscope::opaquelyCoveredArea (vectorscopeBounds());
}

bool ImagingPage::isBandHot (int band) const noexcept
{
    return band == selected || band == hovered;
}

//==============================================================================
void ImagingPage::paintBandStrip (juce::Graphics& g, const Readings& readings)
{
    // Lanes and grid lines start 20 pixels below the strip top, leaving that band for the
    // frequency labels and crossover tags.
    const StripLayout layout (bandStripBounds(), readings.crossovers);
    const auto& strip = layout.strip;
    const auto& edges = layout.edges;
    const auto top = strip.getY() + 20.0f;
    const auto bottom = strip.getBottom() - 2.0f;

    g.setColour (juce::Colour (palette::stripFill));
    g.fillRoundedRectangle (strip, 4.0f);
    g.setColour (colourAt (palette::outline, 0.72f));
    g.drawRoundedRectangle (strip, 4.0f, 1.0f);

    for (const auto f : { 20.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 5000.0f, 20000.0f })
    {
        const auto major = f == 20.0f || f == 1000.0f || f == 20000.0f;
        const auto x = frequencyToX (strip, f);
        // A label is hidden when it falls within 34 pixels of a crossover, just more than half the
        // 60-wide crossover tag, so the two never overlap. The grid line is still drawn.
        if (std::abs (x - edges[1]) >= 34.0f && std::abs (x - edges[2]) >= 34.0f && std::abs (x - edges[3]) >= 34.0f)
        {
            g.setColour (major ? colourAt (palette::text, 0.8f) : colourAt (palette::dimText, 0.4f));
            g.setFont (font (9.0f, major));
            drawText (g, formatCrossoverFrequency (f), juce::Rectangle<int> ((int) x - 26, (int) strip.getY() + 2, 52, 15), juce::Justification::centred);
        }
        g.setColour (major ? colourAt (palette::frame, 0.38f) : colourAt (palette::outline, 0.18f));
        // Rounding x to a whole pixel keeps the 1-pixel grid line sharp.
        g.fillRect (juce::Rectangle<float> ((float) juce::roundToInt (x), top, 1.0f, bottom - top));
    }

    // Badges are drawn first, then lanes, then crossover lines and tags on top of both.
    for (int k = 0; k < params::imageBands.count; ++k)
        paintBandBadges (g, layout, k, readings.soloOn && k == readings.soloBand);
    for (int k = 0; k < params::imageBands.count; ++k)
        paintBandLane (g, k, edges[(size_t) k], edges[(size_t) k + 1], top, bottom, readings.widths[(size_t) k]);
    for (int l = 0; l < (int) readings.crossovers.size(); ++l)
        paintCrossover (g, layout, l, readings.crossovers[(size_t) l], l == crossoverDragged);
}

void ImagingPage::paintBandBadges (juce::Graphics& g, const StripLayout& layout, int k, bool soloed)
{
    const auto colour = bandColour (k);
    const auto hot = isBandHot (k);
    const auto badge = layout.badge (k);
    g.setColour (colour.withAlpha (hot ? 0.26f : 0.12f));
    g.fillRoundedRectangle (badge, 7.0f);
    g.setColour (colour.withAlpha (hot ? 0.95f : 0.55f));
    g.drawRoundedRectangle (badge, 7.0f, 1.0f);
    g.setFont (font (8.6f, true));
    drawText (g, "B" + bandNumberText (k), badge, juce::Justification::centred);

    const auto solo = layout.soloBox (k);
    // An unsoloed box is filled with a translucent card colour and a dim outline. A soloed one is
    // filled with the band colour and a dark letter.
    g.setColour (soloed ? colour.withAlpha (0.9f) : juce::Colour (palette::cardFill).withAlpha ((juce::uint8) 0xCC));
    g.fillRoundedRectangle (solo, 7.0f);
    g.setColour (soloed ? colour : colourAt (palette::dimText, 0.48f));
    g.drawRoundedRectangle (solo, 7.0f, 1.0f);
    g.setColour (soloed ? juce::Colour (palette::knockout) : colourAt (palette::dimText, 0.68f));
    drawText (g, "S", solo, juce::Justification::centred);
}

void ImagingPage::paintBandLane (juce::Graphics& g, int k, float left, float right, float top, float bottom, float w)
{
    // Skips empty or inverted lanes, which occur when crossovers coincide.
    if (! (left < right))
        return;
    const auto colour = bandColour (k);
    const auto hot = isBandHot (k);
    const auto h = bottom - top;
    const auto c = top + 0.52f * h;
    // The zero-width line sits 52% of the way down the lane, and v is where width w is drawn
    // relative to it.
    const auto v = laneWidthY (c, h, w);

    g.setColour (colour.withAlpha (k == selected ? 0.15f : (k == hovered ? 0.11f : 0.06f)));
    g.fillRect (juce::Rectangle<float> (left, top, right - left, h));
    g.setColour (colourAt (palette::outline, hot ? 0.44f : 0.26f));
    g.drawLine (left, c, right, c, hot ? 1.4f : 1.0f);
    // The band between the centre and the width line is filled only when |w| is above 0.15, so
    // widths near zero show just the line.
    if (std::abs (w) > 0.15f)
    {
        g.setColour (colour.withAlpha (hot ? 0.18f : 0.1f));
        g.fillRect (juce::Rectangle<float> (left + 1.0f, std::min (c, v), std::max (0.0f, right - left - 2.0f), std::abs (v - c)));
    }
    g.setColour (colour.withAlpha (hot ? 0.95f : 0.64f));
    g.drawLine (left + 1.0f, v, right - 1.0f, v, hot ? 2.4f : 1.55f);

    // Only a selected, hovered or dragged band gets a handle and a value tag.
    if (! hot && k != widthBandDragged)
        return;

    const auto m = std::min (30.0f, (right - left) * 0.18f);
    // The glow is inset by the smaller of 30 pixels and 18% of the lane, and drawn only if at
    // least 12 pixels remain. An 18-wide lane gives 3.24 per side and 11.52 left, so it gets no
    // glow.
    if (right - m > left + m + 12.0f)
    {
        g.setColour (colour.withAlpha (0.16f));
        g.drawLine (left + m, v, right - m, v, 5.5f);
    }
    const auto midX = (left + right) / 2.0f;
    const juce::Rectangle<float> handle (midX - 18.0f, v - 5.0f, 36.0f, 10.0f);
    const auto shade = juce::Colour (palette::knockout).withAlpha ((juce::uint8) 0xEB);
    g.setColour (shade);
    g.fillRoundedRectangle (handle.expanded (1.0f), 5.0f);
    g.setColour (colour.withAlpha (0.92f));
    g.fillRoundedRectangle (handle, 5.0f);
    g.setColour (colourAt (palette::text, 0.82f));
    g.drawRoundedRectangle (handle, 5.0f, 0.75f);

    auto tag = juce::Rectangle<float> (midX - 28.0f, v - 30.0f, 56.0f, 17.0f);
    // The tag sits 30 pixels above the line, clamped between top + 25 and bottom - 28. The max
    // keeps the lower bound no greater than the upper on a short strip.
    tag.setY (juce::jlimit (top + 25.0f, std::max (top + 25.0f, bottom - 28.0f), tag.getY()));
    g.setColour (shade);
    g.fillRoundedRectangle (tag, 7.0f);
    g.setColour (colour.withAlpha (0.75f));
    g.drawRoundedRectangle (tag, 7.0f, 0.9f);
    g.setColour (colourAt (palette::text, 0.9f));
    g.setFont (font (9.0f, true));
    // The plus sign appears only above 0.05.
    drawText (g, (w > 0.05f ? "+" : "") + plainNumber (w), tag, juce::Justification::centred);
}

void ImagingPage::paintCrossover (juce::Graphics& g, const StripLayout& layout, int crossover, float frequencyHz, bool hot)
{
    const auto& strip = layout.strip;
    const auto x = layout.edges[(size_t) crossover + 1];
    g.setColour (colourAt (palette::text, hot ? 1.0f : 0.9f));
    // The crossover line runs the strip's full height, with a downward arrow at its top.
    g.fillRect (juce::Rectangle<float> ((float) juce::roundToInt (x), strip.getY(), 1.0f, strip.getHeight()));
    juce::Path arrow;
    arrow.addTriangle (x - 6.0f, strip.getY(), x + 6.0f, strip.getY(), x, strip.getY() + 9.0f);
    g.fillPath (arrow);
    const auto tag = layout.crossoverTag (crossover);
    g.setColour (juce::Colour (palette::stripFill).withAlpha ((juce::uint8) 0xE0));
    // Reducing the tag by 1 pixel keeps its backing just inside the hit area that crossoverTag
    // defines.
    g.fillRoundedRectangle (tag.reduced (1.0f), 3.0f);
    g.setColour (colourAt (palette::text, hot ? 1.0f : 0.88f));
    g.setFont (font (9.0f, true));
    drawText (g, formatCrossoverFrequency (frequencyHz), tag, juce::Justification::centred);
}

//==============================================================================
void ImagingPage::paintWidthPanel (juce::Graphics& g, const Readings& readings)
{
    // The panel changes only with the widths, the stereoize amount and the band
    // selected or hovered; it lies on the plot's colour.
    const auto panel = widthPanelBounds();
    // The key lists every input drawWidthPanel reads, so any new input to that drawing must also
    // be added to WidthPanelKey. The canvas area is grown by 2 pixels to include the outline's
    // soft edge.
    const WidthPanelKey key { readings.widths, readings.stereoize, selected, hovered };
    keptCanvas.paint (g, widthPanel, panel.getSmallestIntegerContainer().expanded (2), juce::Colour (palette::plotFill), key, [&] (juce::Graphics& layer)
                      { drawWidthPanel (layer, panel, readings); });
}

void ImagingPage::drawWidthPanel (juce::Graphics& g, juce::Rectangle<float> panel, const Readings& readings)
{
    g.setColour (juce::Colour (palette::displayPanel));
    g.fillRoundedRectangle (panel, 4.0f);
    g.setColour (juce::Colour (palette::outline).withAlpha ((juce::uint8) 0xB8));
    g.drawRoundedRectangle (panel, 4.0f, 1.0f);

    const WidthPanelLayout layout (panel);
    // The label and the hint share one title row, the label aligned left and the hint right.
    const auto titleRow = layout.title;

    g.setColour (colourAt (palette::dimText, 0.58f));
    g.setFont (font (11.0f, false));
    drawText (g, "Width Bands", titleRow, juce::Justification::centredLeft);
    g.setColour (colourAt (palette::dimText, 0.42f));
    g.setFont (font (9.6f, false));
    drawText (g, "Drag the band lane above, or fine-tune here.", titleRow, juce::Justification::centredRight);

    for (int k = 0; k < params::imageBands.count; ++k)
        paintWidthCard (g, k, layout.column (k), readings.widths[(size_t) k]);
    paintStereoizeRow (g, layout, readings.stereoize);
}

void ImagingPage::paintWidthCard (juce::Graphics& g, int k, juce::Rectangle<float> column, float w)
{
    const auto colour = bandColour (k);
    const auto isSelected = k == selected;
    const auto isHovered = k == hovered;
    const auto hot = isBandHot (k);
    const auto card = column.reduced (4.0f, 0.0f);
    const auto cx = column.getCentreX();

    g.setColour (colourAt (palette::cardFill, hot ? 0.56f : 0.28f));
    g.fillRoundedRectangle (card, 8.0f);
    g.setColour (isSelected ? colour.withAlpha (0.7f) : (isHovered ? colour.withAlpha (0.45f) : colourAt (palette::outline, 0.24f)));
    g.drawRoundedRectangle (card, 8.0f, isSelected ? 1.1f : 0.7f);

    const juce::Rectangle<float> badge (cx - 14.0f, column.getY() + 8.0f, 28.0f, 15.0f);
    g.setColour (colour.withAlpha (0.18f));
    g.fillRoundedRectangle (badge, 7.0f);
    g.setColour (colour.withAlpha (hot ? 0.95f : 0.62f));
    g.drawRoundedRectangle (badge, 7.0f, 0.85f);
    g.setFont (font (8.4f, true));
    drawText (g, "B" + bandNumberText (k), badge, juce::Justification::centred);

    const auto t0 = badge.getBottom() + 10.0f;
    const auto t1 = column.getBottom() - 56.0f;
    // The track runs from 10 pixels under the badge to 56 pixels above the column bottom. Keeping
    // half at least 0.5 stops a short column from inverting the track.
    const auto half = std::max (1.0f, t1 - t0) / 2.0f;
    const auto mid = t0 + half;
    const auto v = cardWidthY (mid, half, w);
    g.setColour (colourAt (palette::frame, hot ? 0.62f : 0.38f));
    g.drawLine (cx, t0, cx, t1, hot ? 1.8f : 1.2f);
    g.setColour (colourAt (palette::dimText, 0.26f));
    g.drawLine (cx - 7.0f, mid, cx + 7.0f, mid, 1.0f);
    // As in the lane, the bar from centre to value is drawn only when |w| is above 0.15.
    if (std::abs (w) > 0.15f)
    {
        g.setColour (colour.withAlpha (hot ? 0.76f : 0.48f));
        g.drawLine (cx, mid, cx, v, 4.0f);
    }

    const juce::Rectangle<float> pill (cx - 14.0f, v - 7.0f, 28.0f, 14.0f);
    g.setColour (juce::Colour (palette::pillShadow));
    g.fillRoundedRectangle (pill.expanded (1.5f), 7.0f);
    g.setColour (hot ? colourAt (palette::text, 0.92f) : colourAt (palette::pillIdle, 0.86f));
    g.fillRoundedRectangle (pill, 7.0f);
    g.setColour (juce::Colour (palette::knockout));
    g.fillRoundedRectangle (pill.reduced (9.5f, 4.2f), 3.0f);

    g.setColour (colourAt (palette::dimText, 0.48f));
    g.setFont (font (9.0f, false));
    // The bottom 56 pixels hold the WIDTH label at t1 + 7 and the value at t1 + 24, 24 pixels
    // tall.
    drawText (g, "WIDTH", juce::Rectangle<float> (column.getX(), t1 + 7.0f, column.getWidth(), 13.0f), juce::Justification::centred);
    // Values within 0.05 of zero show "0.0", so 0.04 reads as zero. Positive values get a plus
    // sign, and negative ones keep fixedNumber's own sign.
    const auto valueText = w > 0.05f ? "+" + fixedNumber (w, 1) : (w < -0.05f ? fixedNumber (w, 1) : juce::String ("0.0"));
    g.setColour (colourAt (palette::text, hot ? 0.96f : 0.82f));
    g.setFont (font (15.0f, false));
    drawText (g, valueText, juce::Rectangle<float> (column.getX(), t1 + 24.0f, column.getWidth(), 24.0f), juce::Justification::centred);
}

void ImagingPage::paintStereoizeRow (juce::Graphics& g, const WidthPanelLayout& layout, float stereoize)
{
    const auto row = layout.row;
    const auto s = rangeFraction (params::imageStereoize, stereoize);
    // When stereoize is off, only the ring, the label and an empty track are drawn, and the
    // function returns before the thumb.
    const auto on = isStereoizeOn (stereoize);
    const auto cy = layout.knobCentre.y;
    const auto x0 = layout.sliderStart();
    const auto x1 = layout.sliderEnd();

    g.setColour (on ? colourAt (palette::accent, 0.88f) : colourAt (palette::outline, 0.6f));
    g.drawEllipse (layout.knobCentre.x - 6.0f, cy - 6.0f, 12.0f, 12.0f, 1.2f);
    if (on)
    {
        g.setColour (colourAt (palette::accent, 0.78f));
        g.fillEllipse (layout.knobCentre.x - 2.88f, cy - 2.88f, 5.76f, 5.76f);
    }
    g.setColour (colourAt (palette::text, on ? 0.7f : 0.35f));
    g.setFont (font (9.5f, false));
    drawText (g, "Stereoize II", juce::Rectangle<float> (row.getX() + 26.0f, cy - 6.5f, 70.0f, 13.0f), juce::Justification::centredLeft);
    g.setColour (colourAt (palette::outline, on ? 0.55f : 0.28f));
    g.drawLine (x0, cy, x1, cy, 1.8f);
    if (! on)
        return;

    // s is clamped to 0..1, and the track length is kept at least 1 pixel.
    const auto xt = x0 + juce::jlimit (0.0f, 1.0f, s) * std::max (1.0f, x1 - x0);
    g.setColour (colourAt (palette::accent, 0.45f));
    g.drawLine (x0, cy, xt, cy, 2.2f);
    g.setColour (juce::Colour (palette::sliderThumb));
    g.fillEllipse (xt - 5.5f, cy - 5.5f, 11.0f, 11.0f);
    g.setColour (colourAt (palette::accent, 0.85f));
    g.drawEllipse (xt - 5.5f, cy - 5.5f, 11.0f, 11.0f, 1.2f);
    g.setColour (colourAt (palette::dimText, 0.55f));
    g.setFont (font (10.5f, false));
    // The readout maps s onto 2 to 20 ms: s = 0 gives 2.0 ms, s = 0.5 gives 11.0 ms and s = 1
    // gives 20.0 ms.
    drawText (g, fixedNumber (s * 18.0f + 2.0f, 1) + " ms", juce::Rectangle<float> (x1 + 2.0f, cy - 7.0f, 40.0f, 14.0f), juce::Justification::centredLeft);
}
