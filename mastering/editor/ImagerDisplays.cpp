/*
 * Paints the stereo imaging page: a band strip with crossover markers and width lanes, a panel of
 * per-band width cards with a stereoize slider, and a vectorscope with a correlation bar.
 * readImager gathers parameter values and meter readings into ImagerReadings. advanceImagingFrame
 * compares the current meters with the previous ones and adds only the regions whose drawing
 * changes to the list it is given. readScope, run from there, takes the newest samples, tracks
 * their level to set the zoom, works out each sample's place once, and bumps scopeGeneration when
 * the dots change. The vectorscope backdrop and the width panel go through keptCanvas with a key.
 * The dots are written by DotWriter into a layer that is redrawn only when generation, area or
 * pixel scale change.
 */
#include "ModuleDisplay.h"

#include "CorvaneParameters.h"
#include "DisplayDrawing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace params = corvane::params;

using namespace corvane::display;

namespace
{
// The solo switch and band the vectorscope saw last, shared by every editor of the module.
struct ScopeSoloMemory
{
    // Starts false, so the first readScope always resets the zoom and records the solo state.
    bool known = false;
    bool soloOn = false;
    int soloBand = 0;
};

ScopeSoloMemory& scopeSoloMemory()
{
    // A function-local static: one instance for the whole process, created on first call and
    // shared by every ModuleDisplay.
    static ScopeSoloMemory memory;
    return memory;
}

// One more band than crossovers, and a colour for each.
static_assert (params::imageCrossovers.size() + 1 == (size_t) params::imageBands.count);
// With this check, every band from 0 to count - 1 has a palette entry. bandColour itself does no
// bounds check.
static_assert (std::size (palette::imagerBands) == (size_t) params::imageBands.count);

juce::Colour bandColour (int band)
{
    return juce::Colour (palette::imagerBands[(size_t) band]);
}

// A colour's byte of a share from 0 to 1, as juce::Colour rounds it.
inline juce::uint8 colourByte (float share) noexcept
{
    // The share is scaled to 0..255 and clamped. For example, 0.2 gives 51, and 1.3 would be 332
    // but becomes 255.
    return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (share * 255.0f));
}

// A dot's colour as the bytes of a juce::Colour, without making one for each
// of the thousands of dots a frame draws.
struct DotColour
{
    // Each channel is converted to a byte once, when the dot's colour is made.
    DotColour (float red, float green, float blue, float alpha) noexcept
        : r (colourByte (red))
        , g (colourByte (green))
        , b (colourByte (blue))
        , a (colourByte (alpha))
    {
    }

    juce::uint8 r, g, b, a;
};

// The upper half of a circle around (cx, cy), left to right, in 96 steps.
template <typename AddPoint>
void traceHalfCircle (float cx, float cy, float radius, AddPoint&& addPoint)
{
    for (int step = 0; step <= 96; ++step)
    {
        // The angle runs from pi at step 0 to 0 at step 96. Since screen y grows downward,
        // subtracting the sine puts the points above the centre, from (cx - radius, cy) over the
        // top to (cx + radius, cy).
        const auto a = juce::MathConstants<float>::pi * (1.0f - (float) step / 96.0f);
        addPoint (step, juce::Point<float> (cx + radius * std::cos (a), cy - radius * std::sin (a)));
    }
}

// The whole number at or below x (|x| below 2^31), without a library call.
inline int floorToInt (float x) noexcept
{
    // The cast truncates toward zero, so a negative non-integer needs one less. For example, -1.5
    // truncates to -1, and -1.5 < -1 gives -2; 1.5 gives 1.
    const auto whole = (int) x;
    return whole - (x < (float) whole ? 1 : 0);
}

// A layer of vectorscope dots over a logical area, at the physical pixel
// scale it is shown with. Each dot goes straight into the layer's pixels as
// a box of the dot's area, blended over what is there, so that thousands of
// dots cost no path or edge table each.
class DotWriter
{
public:
    // The layer starts on a whole physical pixel at or before the area's corner;
    // a fresh layer is cleared where the last dots reached, for new dots;
    // another is only placed again.
    DotWriter (juce::Image& layer, juce::Rectangle<int> inked, juce::Rectangle<int> area, float scale, bool fresh)
        : origin (std::floor ((float) area.getX() * scale) / scale, std::floor ((float) area.getY() * scale) / scale)
        , pixelScale (scale)
    {
        // A writer that is not fresh never opens the pixels, so only placement and logicalArea may
        // be used on it, never dot.
        if (! fresh)
            return;
        // The layer spans from the snapped origin to the area's far edge in physical pixels, at
        // least 1. For example, an area from x 10 to 110 at scale 1.5 gives origin 10 and width
        // ceil (100 * 1.5) = 150.
        const auto w = juce::jmax (1, (int) std::ceil (((float) area.getRight() - origin.x) * scale));
        const auto h = juce::jmax (1, (int) std::ceil (((float) area.getBottom() - origin.y) * scale));
        // A layer of a new size is allocated already cleared. A reused layer is cleared only over
        // the pixels the previous dots inked, since the rest is already clear.
        if (! layer.isValid() || layer.getWidth() != w || layer.getHeight() != h)
            layer = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        else
            layer.clear (inked);
        // The bitmap data stays open for the writer's lifetime and is released when the writer is
        // destroyed.
        pixels = std::make_unique<juce::Image::BitmapData> (layer, juce::Image::BitmapData::readWrite);
    }

    // Where the layer goes, in logical coordinates.
    juce::AffineTransform placement() const noexcept { return juce::AffineTransform::scale (1.0f / pixelScale).translated (origin); }

    // The layer's pixels that the dots drawn so far reach.
    juce::Rectangle<int> inkedPixels() const noexcept
    {
        // With no dot drawn, left is still the int maximum and right is -1, which gives an empty
        // rectangle. The +1 turns the inclusive last column and row into exclusive bounds.
        return left <= right ? juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1) : juce::Rectangle<int>();
    }

    // Logical coordinates holding the given pixels of the layer, with a unit
    // to spare at every side, so that a clip there cuts only clear pixels.
    juce::Rectangle<int> logicalArea (juce::Rectangle<int> layerPixels) const noexcept
    {
        // The inverse of placement: pixels are divided by the scale and shifted by the origin.
        return (layerPixels.toFloat() / pixelScale + origin).getSmallestIntegerContainer().expanded (1);
    }

    // An ellipse of the given full width and height centred on p (logical coordinates).
    void dot (juce::Point<float> p, float width, float height, DotColour colour) noexcept
    {
        // A box of the same area as the ellipse: half sides of sqrt (pi) / 4 times the diameters.
        constexpr float boxHalf = 0.44311346f;
        // Moves the centre and half sizes into the layer's physical pixels.
        const auto x = (p.x - origin.x) * pixelScale, y = (p.y - origin.y) * pixelScale;
        const auto hx = width * pixelScale * boxHalf, hy = height * pixelScale * boxHalf;
        // The bounds test below is written negated because comparisons with NaN are false, which
        // sends a NaN box to the return.
        const auto x0 = x - hx, x1 = x + hx, y0 = y - hy, y1 = y + hy;
        // A dot of a non-finite sample, or one far off the layer, draws nothing.
        if (! (x0 > -1.0e6f && x1 < 1.0e6f && y0 > -1.0e6f && y1 < 1.0e6f))
            return;
        // A box edge that lands inside a pixel still covers part of it, so floor of x1 is the last
        // column touched. Both ends are clamped to the layer.
        const auto firstColumn = juce::jmax (0, floorToInt (x0)), lastColumn = juce::jmin (pixels->width - 1, floorToInt (x1));
        const auto firstRow = juce::jmax (0, floorToInt (y0)), lastRow = juce::jmin (pixels->height - 1, floorToInt (y1));
        if (firstColumn > lastColumn || firstRow > lastRow)
            return;
        // Grows the inked bounds that inkedPixels reports and the next fresh writer clears.
        left = std::min (left, firstColumn);
        right = std::max (right, lastColumn);
        top = std::min (top, firstRow);
        bottom = std::max (bottom, lastRow);
        // Numerically equal to the alpha byte, held as a float for the coverage product.
        const auto peakLevel = 255.0f * ((float) colour.a / 255.0f);
        const auto red = colour.r, green = colour.g, blue = colour.b;

        for (int row = firstRow; row <= lastRow; ++row)
        {
            // The part of this row inside the box. For example, with y0 = 2.3 and y1 = 4.6, row 2
            // gets 3 - 2.3 = 0.7, row 3 gets 1, and row 4 gets 4.6 - 4 = 0.6.
            const auto coverY = std::min ((float) row + 1.0f, y1) - std::max ((float) row, y0);
            auto* line = reinterpret_cast<juce::PixelARGB*> (pixels->getLinePointer (row));
            for (int column = firstColumn; column <= lastColumn; ++column)
            {
                const auto coverX = std::min ((float) column + 1.0f, x1) - std::max ((float) column, x0);
                // Alpha scales with the covered area of the pixel. For example, alpha 128 with
                // coverX 0.7 and coverY 0.6 gives roundToInt (128 * 0.42) = 54; a level of 0 is
                // skipped.
                const auto level = juce::roundToInt (peakLevel * juce::jlimit (0.0f, 1.0f, coverX * coverY));
                if (level > 0)
                {
                    juce::PixelARGB source ((juce::uint8) level, red, green, blue);
                    // JUCE's blend takes a premultiplied source, so the colour is premultiplied
                    // after its alpha is set.
                    source.premultiply();
                    // Blends over what is already there, so overlapping dots from all three passes
                    // build up brightness.
                    line[column].blend (source);
                }
            }
        }
    }

private:
    juce::Point<float> origin;
    float pixelScale;
    std::unique_ptr<juce::Image::BitmapData> pixels;
    // Starts empty; the first dot sets all four bounds.
    int left = std::numeric_limits<int>::max(), top = std::numeric_limits<int>::max(), right = -1, bottom = -1;
};
} // namespace

// What the imaging page shows of its parameters and meters.
struct ModuleDisplay::ImagerReadings
{
    // One fewer than the bands, matching the static_assert above.
    std::array<float, params::imageCrossovers.size()> crossovers;
    std::array<float, (size_t) params::imageBands.count> widths;
    bool soloOn;
    int soloBand;
    // With the page disabled, width and correlation read 0; otherwise they are clamped to 0..200
    // and -1..1.
    float width, corr;
    float stereoize;
};

// The vectorscope's circle, with what the last frame made of its samples
// and how it maps them.
struct ModuleDisplay::ScopeFrame : ScopeSignal
{
    // The plot rectangle, the disc's radius and its centre, which sits at the middle of the half
    // disc's base.
    juce::Rectangle<float> plot;
    float r = 0.0f, cx = 0.0f, cy = 0.0f;

    // Positive side goes right. Mid is subtracted because screen y grows downward, so positive mid
    // is drawn above the base.
    juce::Point<float> toPixel (float side, float mid) const noexcept { return { cx + r * side, cy - r * mid }; }

    // A sample's place on the half disc (side, mid), inside radius 0.997.
    juce::Point<float> place (float l, float rr) const noexcept
    {
        // In mono every dot has side 0 and lies on the vertical centre line. tanh squeezes the
        // scaled difference into -1..1.
        auto side = mono ? 0.0f : std::tanh ((l - rr) * 0.70711f * zoom * spread * 0.92f);
        // Mid uses the absolute sum, so out-of-phase samples still land in the upper half.
        auto mid = juce::jlimit (0.0f, 0.997f, std::tanh (std::abs ((l + rr) * 0.70711f * zoom) * 1.34f));
        const auto radius = std::sqrt (side * side + mid * mid);
        // A point past 0.997 is scaled back onto that radius in the same direction. For example,
        // (0.8, 0.9) has radius about 1.204 and becomes about (0.662, 0.745).
        if (radius > 0.997f)
        {
            side *= 0.997f / radius;
            mid *= 0.997f / radius;
        }
        return { side, mid };
    }
};

ModuleDisplay::ImagerReadings ModuleDisplay::readImager (const ModuleDisplayState::MeterReadings& meters, bool enabled) const
{
    // The brace order follows ImagerReadings' fields: crossovers and widths are filled below, then
    // solo switch, solo band, width, correlation and stereoize.
    ImagerReadings readings { {}, {}, handles.of<params::imageSoloOn>().get(), handles.of<params::imageSoloBand>().get(), enabled ? juce::jlimit (0.0f, 200.0f, meters.widthPercent) : 0.0f, enabled ? juce::jlimit (-1.0f, 1.0f, meters.correlation) : 0.0f, handles.of<params::imageStereoize>().get() };
    for (size_t l = 0; l < readings.crossovers.size(); ++l)
        readings.crossovers[l] = imagerCrossovers[l]->get();
    const auto& widths = handles.of<params::imageBand::width>();
    for (size_t k = 0; k < readings.widths.size(); ++k)
        readings.widths[k] = valueInRange (widths[k]);
    return readings;
}

namespace
{
juce::Rectangle<float> scopeTitleRow (juce::Rectangle<float> panel)
{
    // The panel inset by 12 across and 8 down, then its top 18 pixels.
    return panel.reduced (12.0f, 8.0f).removeFromTop (18.0f);
}

juce::String scopeReadoutText (float width, float corr)
{
    // Adding 0.5 before the cast rounds the non-negative width to the nearest percent, so 99.6
    // shows as 100.
    return "WIDTH " + juce::String ((int) (width + 0.5f)) + "%  |  CORR " + fixedNumber (corr, 2);
}
} // namespace

// The vectorscope's plot moves with its samples, its title row with the
// width and correlation read-out's text, and the bar beside it with the
// correlation.
void ModuleDisplay::advanceImagingFrame (const ModuleDisplayState::MeterReadings& before, bool enabled, juce::RectangleList<int>& changed)
{
    // Both readings use the same enabled flag, so they differ only in the meter values.
    const auto readings = readImager (state.meters, enabled);
    const auto previous = readImager (before, enabled);
    const auto panel = vectorscopeBounds();
    // readScope runs on every advance, because it also swaps the sample buffers, moves the zoom
    // and bumps scopeGeneration.
    if (readScope (readings, enabled))
        changed.add (touchedPixels (scopePlotBounds (panel)));
    // The formatted texts are compared, so a change that does not show at the read-out's precision
    // causes no repaint.
    if (scopeReadoutText (readings.width, readings.corr) != scopeReadoutText (previous.width, previous.corr))
        changed.add (touchedPixels (scopeTitleRow (panel)));
    if (readings.corr != previous.corr)
    {
        const auto frame = scopeFrameFor (scopePlotBounds (panel));
        // Widened 30 pixels to the right to take in the +1, 0 and -1 labels, which are drawn 9
        // pixels right of the bar and 20 wide.
        changed.add (touchedPixels (correlationBarBounds (frame).withTrimmedRight (-30.0f)));
    }
}

void ModuleDisplay::paintImagingPage (juce::Graphics& g, bool enabled)
{
    const auto readings = readImager (state.meters, enabled);

    // Each part is painted only when its bounds reach the area being drawn.
    if (reaches (g, imagerBandStripBounds()))
        paintImagerBandStrip (g, readings);
    if (reaches (g, imagerWidthPanelBounds()))
        paintImagerWidthPanel (g, readings);
    if (reaches (g, vectorscopeBounds()))
        paintVectorscope (g, readings);
}

juce::Rectangle<int> ModuleDisplay::opaquelyCoveredArea() const
{
    // Only when the page both shown and framed is the imaging page. Otherwise nothing is claimed
    // as covered.
    if (state.currentPage != Page::imaging || framePage != Page::imaging)
        return {};
    // Inside the corners of the backdrop's rounded fill, so that the plot is
    // covered even where the backdrop is drawn straight onto the screen.
    return scopePlotBounds (vectorscopeBounds()).toNearestInt().reduced (4);
}

// The vectorscope's panel, whose plot the scope's backdrop covers; it lies in
// the kept frame.
void ModuleDisplay::paintVectorscopePanel (juce::Graphics& g)
{
    // The panel's fill is given the plot inset by one pixel, the area the scope's backdrop paints
    // over.
    const auto panel = vectorscopeBounds();
    g.setColour (juce::Colour (palette::displayPanel));
    fillRoundedRectangleUnder (g, panel, 4.0f, { scopePlotBounds (panel).toNearestInt().reduced (1) });
    g.setColour (juce::Colour (palette::outline).withAlpha ((juce::uint8) 0xB8));
    g.drawRoundedRectangle (panel, 4.0f, 1.0f);
}

bool ModuleDisplay::isImagerBandHot (int band) const noexcept
{
    // A band is hot when it is either selected or hovered.
    return band == state.selectedImagerBand || band == state.hoveredImagerBand;
}

//==============================================================================
void ModuleDisplay::paintImagerBandStrip (juce::Graphics& g, const ImagerReadings& readings)
{
    const auto strip = imagerBandStripBounds();
    const auto top = strip.getY() + 20.0f;
    const auto bottom = strip.getBottom() - 2.0f;
    // The strip's x edges: left end, each crossover, right end. Band k spans edges[k] to edges[k +
    // 1].
    const float edges[] = { strip.getX(), frequencyToX (strip, readings.crossovers[0]), frequencyToX (strip, readings.crossovers[1]), frequencyToX (strip, readings.crossovers[2]), strip.getRight() };

    g.setColour (juce::Colour (palette::stripFill));
    g.fillRoundedRectangle (strip, 4.0f);
    g.setColour (colourAt (palette::outline, 0.72f));
    g.drawRoundedRectangle (strip, 4.0f, 1.0f);

    for (const auto f : { 20.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 5000.0f, 20000.0f })
    {
        const auto major = f == 20.0f || f == 1000.0f || f == 20000.0f;
        const auto x = frequencyToX (strip, f);
        // A frequency label is skipped within 34 pixels of any crossover, where the crossover's
        // 60-pixel tag sits. Its grid line is still drawn.
        if (std::abs (x - edges[1]) >= 34.0f && std::abs (x - edges[2]) >= 34.0f && std::abs (x - edges[3]) >= 34.0f)
        {
            g.setColour (major ? colourAt (palette::text, 0.8f) : colourAt (palette::dimText, 0.4f));
            g.setFont (font (9.0f, major));
            drawText (g, formatCrossoverFrequency (f), juce::Rectangle<int> ((int) x - 26, (int) strip.getY() + 2, 52, 15), juce::Justification::centred);
        }
        g.setColour (major ? colourAt (palette::frame, 0.38f) : colourAt (palette::outline, 0.18f));
        // The x is rounded and the line is one pixel wide, so it falls on whole pixel columns.
        g.fillRect (juce::Rectangle<float> ((float) juce::roundToInt (x), top, 1.0f, bottom - top));
    }

    // Drawing order sets what lies on top: badges first, then the translucent lanes over them, and
    // crossover markers last.
    for (int k = 0; k < params::imageBands.count; ++k)
        paintImagerBandBadges (g, k, edges[k] + 8.0f, strip.getY() + 26.0f, readings.soloOn && k == readings.soloBand);
    for (int k = 0; k < params::imageBands.count; ++k)
        paintImagerBandLane (g, k, edges[k], edges[k + 1], top, bottom, readings.widths[(size_t) k]);
    for (int l = 0; l < (int) readings.crossovers.size(); ++l)
        paintImagerCrossover (g, strip, edges[l + 1], readings.crossovers[(size_t) l], l == state.draggedImagerCrossover);
}

void ModuleDisplay::paintImagerBandBadges (juce::Graphics& g, int k, float x, float y, bool soloed)
{
    const auto colour = bandColour (k);
    const auto hot = isImagerBandHot (k);
    const juce::Rectangle<float> badge (x, y, 27.0f, 15.0f);
    g.setColour (colour.withAlpha (hot ? 0.26f : 0.12f));
    g.fillRoundedRectangle (badge, 7.0f);
    g.setColour (colour.withAlpha (hot ? 0.95f : 0.55f));
    g.drawRoundedRectangle (badge, 7.0f, 1.0f);
    g.setFont (font (8.6f, true));
    drawText (g, "B" + bandNumberText (k), badge, juce::Justification::centred);

    const juce::Rectangle<float> solo (badge.getRight() + 4.0f, y, 17.0f, 15.0f);
    g.setColour (soloed ? colour.withAlpha (0.9f) : juce::Colour (palette::cardFill).withAlpha ((juce::uint8) 0xCC));
    g.fillRoundedRectangle (solo, 7.0f);
    g.setColour (soloed ? colour : colourAt (palette::dimText, 0.48f));
    g.drawRoundedRectangle (solo, 7.0f, 1.0f);
    g.setColour (soloed ? juce::Colour (palette::knockout) : colourAt (palette::dimText, 0.68f));
    drawText (g, "S", solo, juce::Justification::centred);
}

void ModuleDisplay::paintImagerBandLane (juce::Graphics& g, int k, float left, float right, float top, float bottom, float w)
{
    // An empty or reversed span, as when two crossovers cross, or a NaN edge, draws no lane.
    if (! (left < right))
        return;
    const auto colour = bandColour (k);
    const auto hot = isImagerBandHot (k);
    const auto h = bottom - top;
    const auto c = top + 0.52f * h;
    // The width line moves from the centre by w over the maximum times 0.4 of the lane height. For
    // example, with h = 100, a maximum width is drawn 40 pixels above centre, and negative widths
    // go below.
    const auto v = c - w / params::imageBand::width.field.maximum * 0.4f * h;

    g.setColour (colour.withAlpha (k == state.selectedImagerBand ? 0.15f : (k == state.hoveredImagerBand ? 0.11f : 0.06f)));
    g.fillRect (juce::Rectangle<float> (left, top, right - left, h));
    g.setColour (colourAt (palette::outline, hot ? 0.44f : 0.26f));
    g.drawLine (left, c, right, c, hot ? 1.4f : 1.0f);
    // The band between centre and width line is filled only when |w| exceeds 0.15.
    if (std::abs (w) > 0.15f)
    {
        g.setColour (colour.withAlpha (hot ? 0.18f : 0.1f));
        g.fillRect (juce::Rectangle<float> (left + 1.0f, std::min (c, v), std::max (0.0f, right - left - 2.0f), std::abs (v - c)));
    }
    g.setColour (colour.withAlpha (hot ? 0.95f : 0.64f));
    g.drawLine (left + 1.0f, v, right - 1.0f, v, hot ? 2.4f : 1.55f);

    // The handle and value tag appear only on a hot band or the band whose width is being dragged.
    if (! hot && k != state.draggedImagerWidthBand)
        return;

    // The margin is 30 pixels or 18% of the lane, whichever is smaller. The glow line is drawn
    // only if more than 12 pixels remain between the margins.
    const auto m = std::min (30.0f, (right - left) * 0.18f);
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
    // keeps the upper bound no lower than the lower one when the lane is short.
    tag.setY (juce::jlimit (top + 25.0f, std::max (top + 25.0f, bottom - 28.0f), tag.getY()));
    g.setColour (shade);
    g.fillRoundedRectangle (tag, 7.0f);
    g.setColour (colour.withAlpha (0.75f));
    g.drawRoundedRectangle (tag, 7.0f, 0.9f);
    g.setColour (colourAt (palette::text, 0.9f));
    g.setFont (font (9.0f, true));
    // A plus sign is added only above 0.05.
    drawText (g, (w > 0.05f ? "+" : "") + plainNumber (w), tag, juce::Justification::centred);
}

void ModuleDisplay::paintImagerCrossover (juce::Graphics& g, juce::Rectangle<float> strip, float x, float frequencyHz, bool hot)
{
    g.setColour (colourAt (palette::text, hot ? 1.0f : 0.9f));
    g.fillRect (juce::Rectangle<float> ((float) juce::roundToInt (x), strip.getY(), 1.0f, strip.getHeight()));
    juce::Path arrow;
    // A 12-pixel-wide triangle pointing down from the strip's top edge, centred on the unrounded
    // x.
    arrow.addTriangle (x - 6.0f, strip.getY(), x + 6.0f, strip.getY(), x, strip.getY() + 9.0f);
    g.fillPath (arrow);
    const juce::Rectangle<float> tag (x - 30.0f, strip.getY() + 3.0f, 60.0f, 14.0f);
    g.setColour (juce::Colour (palette::stripFill).withAlpha ((juce::uint8) 0xE0));
    g.fillRoundedRectangle (tag.reduced (1.0f), 3.0f);
    g.setColour (colourAt (palette::text, hot ? 1.0f : 0.88f));
    g.setFont (font (9.0f, true));
    drawText (g, formatCrossoverFrequency (frequencyHz), tag, juce::Justification::centred);
}

//==============================================================================
void ModuleDisplay::paintImagerWidthPanel (juce::Graphics& g, const ImagerReadings& readings)
{
    // The panel changes only with the widths, the stereoize amount and the band
    // selected or hovered; it lies on the plot's colour.
    const auto panel = imagerWidthPanelBounds();
    // The key holds what the drawing depends on, given to keptCanvas together with the drawing
    // lambda below.
    const WidthPanelKey key { readings.widths, readings.stereoize, state.selectedImagerBand, state.hoveredImagerBand };
    // The area is expanded by 2 pixels so the panel's outline stroke fits inside it.
    keptCanvas.paint (g, widthPanel, panel.getSmallestIntegerContainer().expanded (2), juce::Colour (palette::plotFill), key, [&] (juce::Graphics& layer)
                      { drawImagerWidthPanel (layer, panel, readings); });
}

void ModuleDisplay::drawImagerWidthPanel (juce::Graphics& g, juce::Rectangle<float> panel, const ImagerReadings& readings)
{
    g.setColour (juce::Colour (palette::displayPanel));
    g.fillRoundedRectangle (panel, 4.0f);
    g.setColour (juce::Colour (palette::outline).withAlpha ((juce::uint8) 0xB8));
    g.drawRoundedRectangle (panel, 4.0f, 1.0f);

    // Layout: inset 14 by 10, a 24-pixel title row at the top, a 38-pixel stereoize row at the
    // bottom with a 6-pixel gap, and the cards in what remains.
    auto inner = panel.reduced (14.0f, 10.0f);
    const auto titleRow = inner.removeFromTop (24.0f);
    const auto row = inner.removeFromBottom (38.0f);
    inner.removeFromBottom (6.0f);
    const auto area = inner;

    g.setColour (colourAt (palette::dimText, 0.58f));
    g.setFont (font (11.0f, false));
    drawText (g, "Width Bands", titleRow, juce::Justification::centredLeft);
    g.setColour (colourAt (palette::dimText, 0.42f));
    g.setFont (font (9.6f, false));
    drawText (g, "Drag the band lane above, or fine-tune here.", titleRow, juce::Justification::centredRight);

    constexpr auto bands = (float) params::imageBands.count;
    for (int k = 0; k < params::imageBands.count; ++k)
    {
        // Equal columns, one per band, each inset 8 pixels on both sides.
        const auto column = juce::Rectangle<float> (area.getX() + (float) k * area.getWidth() / bands, area.getY(), area.getWidth() / bands, area.getHeight())
                                .reduced (8.0f, 0.0f);
        paintImagerWidthCard (g, k, column, readings.widths[(size_t) k]);
    }
    paintStereoizeRow (g, row, readings.stereoize);
}

void ModuleDisplay::paintImagerWidthCard (juce::Graphics& g, int k, juce::Rectangle<float> column, float w)
{
    const auto colour = bandColour (k);
    const auto selected = k == state.selectedImagerBand;
    const auto hovered = k == state.hoveredImagerBand;
    const auto hot = isImagerBandHot (k);
    const auto card = column.reduced (4.0f, 0.0f);
    const auto cx = column.getCentreX();

    g.setColour (colourAt (palette::cardFill, hot ? 0.56f : 0.28f));
    g.fillRoundedRectangle (card, 8.0f);
    g.setColour (selected ? colour.withAlpha (0.7f) : (hovered ? colour.withAlpha (0.45f) : colourAt (palette::outline, 0.24f)));
    g.drawRoundedRectangle (card, 8.0f, selected ? 1.1f : 0.7f);

    const juce::Rectangle<float> badge (cx - 14.0f, column.getY() + 8.0f, 28.0f, 15.0f);
    g.setColour (colour.withAlpha (0.18f));
    g.fillRoundedRectangle (badge, 7.0f);
    g.setColour (colour.withAlpha (hot ? 0.95f : 0.62f));
    g.drawRoundedRectangle (badge, 7.0f, 0.85f);
    g.setFont (font (8.4f, true));
    drawText (g, "B" + bandNumberText (k), badge, juce::Justification::centred);

    const auto t0 = badge.getBottom() + 10.0f;
    const auto t1 = column.getBottom() - 56.0f;
    // At least 0.5, so a very short card still gets a positive span.
    const auto half = std::max (1.0f, t1 - t0) / 2.0f;
    const auto mid = t0 + half;
    // The maximum width reaches t0 at the top, and the negative maximum reaches t1.
    const auto v = mid - w / params::imageBand::width.field.maximum * half;
    g.setColour (colourAt (palette::frame, hot ? 0.62f : 0.38f));
    g.drawLine (cx, t0, cx, t1, hot ? 1.8f : 1.2f);
    g.setColour (colourAt (palette::dimText, 0.26f));
    g.drawLine (cx - 7.0f, mid, cx + 7.0f, mid, 1.0f);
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
    drawText (g, "WIDTH", juce::Rectangle<float> (column.getX(), t1 + 7.0f, column.getWidth(), 13.0f), juce::Justification::centred);
    // Values within 0.05 of zero show as "0.0" with no sign. Values above 0.05 get a plus sign,
    // and those below -0.05 keep their minus.
    const auto valueText = w > 0.05f ? "+" + fixedNumber (w, 1) : (w < -0.05f ? fixedNumber (w, 1) : juce::String ("0.0"));
    g.setColour (colourAt (palette::text, hot ? 0.96f : 0.82f));
    g.setFont (font (15.0f, false));
    drawText (g, valueText, juce::Rectangle<float> (column.getX(), t1 + 24.0f, column.getWidth(), 24.0f), juce::Justification::centred);
}

void ModuleDisplay::paintStereoizeRow (juce::Graphics& g, juce::Rectangle<float> row, float stereoize)
{
    // The stereoize value as a fraction of its parameter range.
    const auto s = rangeFraction (params::imageStereoize, stereoize);
    // The switch counts as on only above 0.1. Below that, the slider has no fill, thumb or
    // readout.
    const auto on = stereoize > 0.1f;
    const auto cy = row.getY() + 0.45f * row.getHeight();
    const auto x0 = row.getX() + 100.0f;
    const auto x1 = row.getRight() - 42.0f;

    g.setColour (on ? colourAt (palette::accent, 0.88f) : colourAt (palette::outline, 0.6f));
    g.drawEllipse (row.getX() + 16.0f - 6.0f, cy - 6.0f, 12.0f, 12.0f, 1.2f);
    if (on)
    {
        g.setColour (colourAt (palette::accent, 0.78f));
        g.fillEllipse (row.getX() + 16.0f - 2.88f, cy - 2.88f, 5.76f, 5.76f);
    }
    g.setColour (colourAt (palette::text, on ? 0.7f : 0.35f));
    g.setFont (font (9.5f, false));
    drawText (g, "Stereoize II", juce::Rectangle<float> (row.getX() + 26.0f, cy - 6.5f, 70.0f, 13.0f), juce::Justification::centredLeft);
    g.setColour (colourAt (palette::outline, on ? 0.55f : 0.28f));
    g.drawLine (x0, cy, x1, cy, 1.8f);
    if (! on)
        return;

    // The thumb's x. The fraction is clamped to 0..1, and the max keeps the track at least one
    // pixel long.
    const auto xt = x0 + juce::jlimit (0.0f, 1.0f, s) * std::max (1.0f, x1 - x0);
    g.setColour (colourAt (palette::accent, 0.45f));
    g.drawLine (x0, cy, xt, cy, 2.2f);
    g.setColour (juce::Colour (palette::sliderThumb));
    g.fillEllipse (xt - 5.5f, cy - 5.5f, 11.0f, 11.0f);
    g.setColour (colourAt (palette::accent, 0.85f));
    g.drawEllipse (xt - 5.5f, cy - 5.5f, 11.0f, 11.0f, 1.2f);
    g.setColour (colourAt (palette::dimText, 0.55f));
    g.setFont (font (10.5f, false));
    // The fraction maps to 2..20 ms, so 0.5 reads 11.0 ms.
    drawText (g, fixedNumber (s * 18.0f + 2.0f, 1) + " ms", juce::Rectangle<float> (x1 + 2.0f, cy - 7.0f, 40.0f, 14.0f), juce::Justification::centredLeft);
}

//==============================================================================
void ModuleDisplay::paintVectorscope (juce::Graphics& g, const ImagerReadings& readings)
{
    // q is the plot inside the panel, where the backdrop, dots and labels are drawn under one
    // clip.
    const auto panel = vectorscopeBounds();
    const auto q = scopePlotBounds (panel);

    const auto titleRow = scopeTitleRow (panel);
    if (reaches (g, titleRow))
    {
        g.setColour (colourAt (palette::dimText, 0.48f));
        g.setFont (font (11.0f, false));
        drawText (g, "Vectorscope", titleRow, juce::Justification::centredLeft);
        g.setColour (colourAt (palette::text, 0.8f));
        g.setFont (font (10.0f, true));
        drawText (g, scopeReadoutText (readings.width, readings.corr), titleRow.withTrimmedRight (48.0f), juce::Justification::centredRight);
    }

    const auto frame = scopeFrameFor (q);
    if (reaches (g, q))
    {
        // The scope's backdrop is an opaque copy over the plot.
        juce::Graphics::ScopedSaveState saved (g);
        // The backdrop, dots and labels all stay inside the plot.
        g.reduceClipRegion (q.toNearestInt());
        paintScopeBackground (g, frame);
        paintScopeDots (g, frame);
        paintScopeLabels (g, frame, readings);
    }
    if (reaches (g, correlationBarBounds (frame).withTrimmedRight (-30.0f)))
        paintCorrelationBar (g, frame, readings.corr);
}

juce::Rectangle<float> ModuleDisplay::scopePlotBounds (juce::Rectangle<float> panel)
{
    // The panel is inset 10 across and 28 down. A further 8 pixels come off the bottom, and 42 off
    // the right for the correlation bar and its labels.
    auto q = panel.reduced (10.0f, 28.0f);
    q.removeFromBottom (8.0f);
    q.removeFromRight (42.0f);
    return q;
}

// The scope's half disc in the plot, with what the last frame made of its samples.
ModuleDisplay::ScopeFrame ModuleDisplay::scopeFrameFor (juce::Rectangle<float> q) const
{
    // The diameter is the smaller of the plot width minus 40 and twice the height minus 25 (that
    // height at least 70), but at least 160. For example, a 400 x 200 plot gives min (360, 350) =
    // 350, radius 175, centre 15 above the bottom. The returned frame takes a default ScopeSignal
    // unless the framed page is the imaging page.
    const auto D = std::max (160.0f, std::min (q.getWidth() - 40.0f, 2.0f * std::max (70.0f, q.getHeight() - 25.0f)));
    // Until the first frame of the page the scope shows no samples.
    return { framePage == Page::imaging ? scopeSignal : ScopeSignal {}, q, D / 2.0f, q.getCentreX(), q.getBottom() - 15.0f };
}

// Takes the newest samples and follows their level; true when the dots, the
// mono line or the lock badge of the new frame differ from the last.
bool ModuleDisplay::readScope (const ImagerReadings& readings, bool enabled)
{
    // Level tracking: a change of solo restarts the zoom from a low reference.
    auto& memory = scopeSoloMemory();
    // A new solo state sets the level to 0.05, which makes the zoom 0.94 / 0.05 = 18.8, clamped to
    // 18. The zoom then eases down as the level is tracked.
    if (! memory.known || memory.soloOn != readings.soloOn || memory.soloBand != readings.soloBand)
    {
        state.heatMapScale = 0.05f;
        memory = { true, readings.soloOn, readings.soloBand };
    }

    constexpr int maxSamples = 8192;
    // After the swap, the previous buffers hold the last frame's samples for the comparison below.
    std::swap (scopeLeft, previousScopeLeft);
    std::swap (scopeRight, previousScopeRight);
    scopeLeft.resize ((size_t) maxSamples);
    scopeRight.resize ((size_t) maxSamples);
    // The copied count is clamped to 0..8192. A disabled page takes no samples.
    const auto n = enabled ? juce::jlimit (0, maxSamples, processor.copyScopeHistory (scopeLeft.data(), scopeRight.data(), maxSamples)) : 0;

    float peakAbs = 0.0f, peakRadius = 0.0f;
    bool signal = false;
    double energy = 0.0, midPower = 0.0, sidePower = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const auto l = scopeLeft[(size_t) i], rr = scopeRight[(size_t) i];
        const auto a = std::max (std::abs (l), std::abs (rr));
        peakAbs = std::max (peakAbs, a);
        // Any sample above 0.00001 in either channel counts as signal.
        signal = signal || a > 0.00001f;
        const auto side = (l - rr) * 0.70711f, midValue = (l + rr) * 0.70711f;
        peakRadius = std::max (peakRadius, std::sqrt (side * side + midValue * midValue));
        energy += (double) l * l + (double) rr * rr;
        midPower += std::pow ((double) (l + rr) / 2.0, 2.0);
        sidePower += std::pow ((double) (l - rr) / 2.0, 2.0);
    }
    // The RMS is taken over both channels' samples together, hence 2n.
    const auto rms = n > 0 ? (float) std::sqrt (energy / (2.0 * n)) : 0.0f;

    // The level to follow, never below 0.0001.
    const auto target = std::max ({ rms * 3.05f, peakRadius * 0.82f, 0.0001f });
    // With signal, the level moves 22% toward the target each call; in silence it falls 6%. For
    // example, level 0.05 and target 0.5 give 0.11 + 0.039 = 0.149.
    state.heatMapScale = signal ? target * 0.22f + state.heatMapScale * 0.78f : state.heatMapScale * 0.94f;
    // A non-finite sample must not leave the zoom stuck.
    if (! std::isfinite (state.heatMapScale))
        state.heatMapScale = 1.0f;
    // This floor keeps the zoom division below finite.
    state.heatMapScale = std::max (state.heatMapScale, 0.0001f);

    const auto before = scopeSignal;
    ScopeSignal now;
    now.n = n;
    // The zoom is the inverse of the level, clamped. For example, 0.94 / 0.149 is about 6.3.
    now.zoom = juce::jlimit (0.45f, 18.0f, 0.94f / state.heatMapScale);
    // The side RMS over the mid RMS; the small constant keeps a zero mid from dividing by zero.
    const auto ratio = n > 0 ? (float) (std::sqrt (sidePower / n) / (std::sqrt (midPower / n) + 0.000001)) : 0.0f;
    // k reaches 1 at a ratio of 1/7, about 0.143.
    now.k = juce::jlimit (0.0f, 1.0f, ratio * 7.0f);
    now.signal = signal;
    // Mono needs signal, correlation above 0.995, and either almost no side content or a width
    // reading under 1.25.
    now.mono = signal && readings.corr > 0.995f && (ratio < 0.006f || readings.width < 1.25f);
    // Outside mono, spread runs from 2.4 at k = 0 to 1.05 at k = 1.
    now.spread = now.mono ? 1.0f : (1.0f - now.k) * 1.35f + 1.05f;
    // Samples below this threshold are left out of the dots. Its floor is 0.00001, and it grows
    // with the RMS and the peak.
    now.threshold = std::max ({ 0.00001f, rms * 0.018f, peakAbs * 0.0012f });
    scopeSignal = now;

    // Each kept sample's place, worked out once for all three passes of the dots.
    const auto placing = scopeFrameFor ({});
    // Only the signal fields matter to place, so the frame made from an empty plot serves. Places
    // below the threshold are not written; the dot passes skip those samples with the same test.
    scopePlaces.resize ((size_t) n);
    for (int i = 0; i < n; ++i)
        if (! (std::max (std::abs (scopeLeft[(size_t) i]), std::abs (scopeRight[(size_t) i])) < now.threshold))
            scopePlaces[(size_t) i] = placing.place (scopeLeft[(size_t) i], scopeRight[(size_t) i]);

    // Without an audible sample the scope draws no dots, so silence that
    // only lowers the zoom changes nothing on the screen.
    const auto samplesMoved = before.n != n
                              || ! std::equal (scopeLeft.begin(), scopeLeft.begin() + n, previousScopeLeft.begin())
                              || ! std::equal (scopeRight.begin(), scopeRight.begin() + n, previousScopeRight.begin());
    // A change is reported when signal appears or goes away, or, while there is signal, when the
    // samples or any signal field differ.
    const auto changed = before.signal != now.signal || (now.signal && (samplesMoved || ! (before == now)));
    if (changed)
        ++scopeGeneration;
    return changed;
}

// The scope's fill, glow, half disc, rings and spokes, which change only with
// the plot's place and the pixel scale.
void ModuleDisplay::drawScopeBackdrop (juce::Graphics& g, const ScopeFrame& frame)
{
    const auto q = frame.plot;
    const auto r = frame.r, cx = frame.cx, cy = frame.cy;
    g.setColour (juce::Colour (palette::scopeFill));
    g.fillRoundedRectangle (q, 3.0f);
    // The gradient is drawn over the flat fill.
    g.setGradientFill (juce::ColourGradient (juce::Colour (palette::scopeGlowTop), q.getCentreX(), q.getY(), juce::Colour (palette::scopeGlowBottom), q.getCentreX(), q.getBottom(), false));
    g.fillRoundedRectangle (q, 3.0f);

    juce::Path halfDisc;
    // The path runs from the left end of the base, along the arc to the right end, then closes
    // back along the base.
    halfDisc.startNewSubPath (cx - r, cy);
    traceHalfCircle (cx, cy, r, [&] (int, juce::Point<float> p)
                     { halfDisc.lineTo (p); });
    halfDisc.lineTo (cx + r, cy);
    halfDisc.closeSubPath();
    g.setColour (juce::Colour (palette::scopeDisc));
    g.fillPath (halfDisc);

    const auto strokeArc = [&] (float radius, float alpha, float thickness)
    {
        juce::Path arc;
        traceHalfCircle (cx, cy, radius, [&] (int step, juce::Point<float> p)
                         {
                             // The arc starts a new sub-path at its first point, so it is not
                             // joined to a line from the centre.
                             if (step == 0)
                                 arc.startNewSubPath (p);
                             else
                                 arc.lineTo (p); });
        g.setColour (juce::Colour (palette::scopeArc).withAlpha ((juce::uint8) (alpha * 255.0f)));
        g.strokePath (arc, roundStroke (thickness));
    };
    // Rings at the full radius and at 0.66 and 0.33 of it, fainter and thinner inward.
    strokeArc (r, 0.62f, 1.15f);
    strokeArc (0.66f * r, 0.27f, 0.8f);
    strokeArc (0.33f * r, 0.2f, 0.7f);

    const auto grid = juce::Colour (palette::scopeGrid);
    g.setColour (grid.withAlpha ((juce::uint8) 0x5C));
    g.drawLine (cx - r, cy, cx + r, cy, 0.75f);
    // Nine spokes, 22.5 degrees apart, with the first and last along the base. Spokes 2, 4 and 6
    // (45, 90 and 135 degrees) are drawn stronger.
    for (int spoke = 0; spoke <= 8; ++spoke)
    {
        const auto a = juce::MathConstants<float>::pi * (float) spoke / 8.0f;
        const auto strong = spoke == 2 || spoke == 4 || spoke == 6;
        g.setColour (grid.withAlpha ((juce::uint8) (strong ? 0x60 : 0x30)));
        const auto end = frame.toPixel (std::cos (a), std::sin (a));
        g.drawLine (cx, cy, end.x, end.y, strong ? 0.85f : 0.55f);
    }
}

void ModuleDisplay::paintScopeBackground (juce::Graphics& g, const ScopeFrame& frame)
{
    // The backdrop lies on the panel's colour, under the same clip as on the screen.
    const auto clip = frame.plot.toNearestInt();
    // The layer clips itself to the plot as well, so the kept copy matches what the screen clip
    // shows.
    keptCanvas.paint (g, scopeBackdrop, clip, juce::Colour (palette::displayPanel), frame.plot, [&] (juce::Graphics& layer)
                      {
                             layer.reduceClipRegion (clip);
                             drawScopeBackdrop (layer, frame); });

    const auto r = frame.r, cx = frame.cx, cy = frame.cy;
    // The mono line is drawn on top of the backdrop each time: a wide glow, then a thin core to
    // 0.997 of the radius.
    if (frame.mono)
    {
        g.setColour (juce::Colour (palette::monoGlow));
        g.drawLine (cx, cy, cx, cy - 0.997f * r, 2.2f);
        g.setColour (juce::Colour (palette::monoCore));
        g.drawLine (cx, cy, cx, cy - 0.997f * r, 0.65f);
    }
}

void ModuleDisplay::paintScopeDots (juce::Graphics& g, const ScopeFrame& frame)
{
    // Nothing is drawn without signal, samples, or a radius above 8 pixels. The negated test also
    // catches a NaN radius.
    if (! frame.signal || ! (frame.r > 8.0f) || frame.n <= 0)
        return;

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto area = frame.plot.toNearestInt();
    const ScopeDotsKey key { scopeGeneration, area, scale };
    // The writer is fresh only when the key differs. Otherwise the layer and scopeDotsInked from
    // an earlier paint are reused.
    DotWriter dots (scopeDots, scopeDotsInked, area, scale, ! (key == scopeDotsKey));
    if (! (key == scopeDotsKey))
    {
        scopeDotsKey = key;
        // The same threshold test readScope used, so no sample without a worked-out place is
        // drawn.
        const auto kept = [&] (int i)
        { return ! (std::max (std::abs (scopeLeft[(size_t) i]), std::abs (scopeRight[(size_t) i])) < frame.threshold); };

        // Three passes over the samples, each drawing every stride-th kept one:
        // a wide faint haze, an elongated glow, then small bright cores.
        const auto pass = [&] (int dotsWanted, auto&& drawDot)
        {
            // The stride is n / dotsWanted, at least 1. For example, 8192 samples give stride 9
            // for 850 (about 911 dots) and stride 1 for 5200 (all 8192).
            for (int i = 0; i < frame.n; i += std::max (1, frame.n / dotsWanted))
            {
                if (! kept (i))
                    continue;
                const auto sm = scopePlaces[(size_t) i];
                // m is the sample's distance from the centre, at most 1.
                drawDot (sm, frame.toPixel (sm.x, sm.y), std::min (1.0f, std::sqrt (sm.x * sm.x + sm.y * sm.y)));
            }
        };
        pass (850, [&] (juce::Point<float>, juce::Point<float> p, float m)
              {
                  // Haze dots are 1.05 to 1.8 pixels wide.
                  const auto d = m * 0.75f + 1.05f;
                  dots.dot (p, d, d, DotColour (0.03f, 0.62f, 0.82f, m * 0.022f + 0.012f)); });
        pass (2200, [&] (juce::Point<float> sm, juce::Point<float> p, float m)
              {
                  const auto e = std::pow (m, 0.56f);
                  const auto s = juce::jlimit (0.0f, 1.0f, std::abs (sm.x) * 2.4f);
                  // Outside mono, the glow narrows as |side| grows; s saturates once |side|
                  // reaches about 0.42.
                  const auto ew = frame.mono ? e * 1.1f + 1.9f : (1.0f - s) * ((1.0f - frame.k) * 0.55f + 0.75f) + 0.55f + e * 0.28f;
                  const auto eh = frame.mono ? e * 0.46f + 0.52f : e * 0.4f + 0.42f;
                  dots.dot (p, ew, eh, DotColour (0.06f, 0.62f, 0.82f, e * 0.026f + 0.014f)); });
        pass (5200, [&] (juce::Point<float>, juce::Point<float> p, float m)
              {
                  const auto e = std::pow (m, 0.58f);
                  const auto a = frame.mono ? e * 0.19f + 0.18f : e * 0.165f + 0.145f;
                  dots.dot (p, 2.0f * a, 2.0f * a, DotColour (e * 0.35f + 0.11f, e * 0.22f + 0.7f, e * 0.11f + 0.87f, e * 0.26f + 0.15f));
                  // The brightest samples get an extra small white core.
                  if (e > 0.86f)
                      dots.dot (p, 0.76f * a, 0.76f * a, DotColour (1.0f, 1.0f, 1.0f, (e - 0.86f) * 0.22f)); });
        // Kept so that later paints with the same key clip to the same pixels.
        scopeDotsInked = dots.inkedPixels();
    }
    if (scopeDotsInked.isEmpty())
        return;
    // Only where the dots reach: elsewhere the layer is clear.
    juce::Graphics::ScopedSaveState saved (g);
    // logicalArea keeps a unit to spare on each side of the inked pixels.
    g.reduceClipRegion (dots.logicalArea (scopeDotsInked));
    g.setOpacity (1.0f);
    // The placement transform scales the layer's physical pixels back into logical coordinates.
    g.drawImageTransformed (scopeDots, dots.placement());
}

void ModuleDisplay::paintScopeLabels (juce::Graphics& g, const ScopeFrame& frame, const ImagerReadings& readings)
{
    const auto r = frame.r, cx = frame.cx, cy = frame.cy;
    g.setColour (colourAt (palette::dimText, 0.68f));
    g.setFont (font (9.0f, true));
    drawText (g, "L", juce::Rectangle<float> (cx - r + 6.0f, cy - 18.0f, 18.0f, 14.0f), juce::Justification::centredLeft);
    drawText (g, "R", juce::Rectangle<float> (cx + r - 24.0f, cy - 18.0f, 18.0f, 14.0f), juce::Justification::centredRight);

    // The solo badge and the mono lock badge appear only while solo is on.
    if (! readings.soloOn)
        return;

    const auto colour = bandColour (readings.soloBand);
    const juce::Rectangle<float> badge (frame.plot.getX() + 8.0f, frame.plot.getY() + 7.0f, 92.0f, 16.0f);
    g.setColour (colour.withAlpha (0.2f));
    g.fillRoundedRectangle (badge, 8.0f);
    g.setColour (colour.withAlpha (0.88f));
    g.drawRoundedRectangle (badge, 8.0f, 1.0f);
    g.setFont (font (9.0f, true));
    drawText (g, "SOLO BAND " + bandNumberText (readings.soloBand), badge, juce::Justification::centred);

    if (frame.mono)
    {
        const juce::Rectangle<float> lock (badge.getRight() + 6.0f, badge.getY(), 82.0f, 16.0f);
        g.setColour (colourAt (palette::correlationPositive, 0.16f));
        g.fillRoundedRectangle (lock, 8.0f);
        g.setColour (colourAt (palette::correlationPositive, 0.86f));
        g.drawRoundedRectangle (lock, 8.0f, 1.0f);
        g.setColour (colourAt (palette::text, 0.82f));
        drawText (g, "MONO LOCK", lock, juce::Justification::centred);
    }
}

juce::Rectangle<float> ModuleDisplay::correlationBarBounds (const ScopeFrame& frame)
{
    // The bar sits 12 pixels right of the plot and runs from the top of the disc (cy - r) down to
    // the base.
    return { frame.plot.getRight() + 12.0f, frame.cy - frame.r, 7.0f, frame.r };
}

// The correlation bar beside the scope.
void ModuleDisplay::paintCorrelationBar (juce::Graphics& g, const ScopeFrame& frame, float corr)
{
    const auto r = frame.r;
    const auto bar = correlationBarBounds (frame);
    const auto barX = bar.getX();
    const auto barTop = bar.getY();
    g.setColour (juce::Colour (palette::correlationTrack));
    g.fillRoundedRectangle (bar, 3.0f);
    g.setColour (juce::Colour (palette::outline).withAlpha ((juce::uint8) 115));
    g.drawRoundedRectangle (bar, 3.0f, 0.8f);
    // The fill grows from the bar's middle by |corr| times half its height. +1 fills up to the
    // top, and -1 fills down to the bottom.
    const auto half = std::abs (corr) * r / 2.0f;
    const auto middle = barTop + r / 2.0f;
    // Zero correlation takes this branch and draws a 2-pixel positive stub at the middle.
    if (corr >= 0.0f)
    {
        g.setColour (juce::Colour (palette::correlationPositive).withAlpha ((juce::uint8) 0xE0));
        g.fillRoundedRectangle (juce::Rectangle<float> (barX + 1.0f, middle - half, 5.0f, std::max (2.0f, half)), 2.0f);
    }
    else
    {
        g.setColour (juce::Colour (palette::correlationNegative).withAlpha ((juce::uint8) 0xE0));
        g.fillRoundedRectangle (juce::Rectangle<float> (barX + 1.0f, middle, 5.0f, std::max (2.0f, half)), 2.0f);
    }
    g.setColour (colourAt (palette::dimText, 0.52f));
    g.setFont (font (8.0f, false));
    // The labels mark the top, middle and bottom of the bar, matching correlations of +1, 0 and
    // -1.
    drawText (g, "+1", juce::Rectangle<float> (barX + 9.0f, barTop, 20.0f, 12.0f), juce::Justification::centredLeft);
    drawText (g, "0", juce::Rectangle<float> (barX + 9.0f, middle - 6.0f, 20.0f, 12.0f), juce::Justification::centredLeft);
    drawText (g, "-1", juce::Rectangle<float> (barX + 9.0f, barTop + r - 12.0f, 20.0f, 12.0f), juce::Justification::centredLeft);
}
