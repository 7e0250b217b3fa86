/*
 * Draws a stereo vectorscope: a half-circle plot of recent samples, a title row with width and
 * correlation, and a correlation bar. On each frame, advance calls readSamples, which copies the
 * processor's scope history, updates the shared running level (and from it the zoom), builds a
 * Signal summary and caches each kept sample's place. It reports the screen regions that changed.
 * readSamples bumps generation whenever the drawn result would differ, and paintDots redraws its
 * dot image only when generation, plot area or pixel scale changes. layoutOf derives every
 * rectangle from the panel, so painting and change tracking agree; paint depends on advance having
 * run first.
 */
#include "Vectorscope.h"

#include "CorvaneAudioProcessor.h"
#include "DisplayDrawing.h"
#include "DotWriter.h"

#include <algorithm>
#include <cmath>

using namespace corvane::display;

namespace
{
// The solo switch and band the vectorscope saw last, shared by every editor of the module.
struct SoloMemory
{
    // Stays false until the first read, so the first frame always resets the level as a solo
    // change would.
    bool known = false;
    bool soloOn = false;
    int soloBand = 0;
};

// A function-local static, so every Vectorscope in the process reads and writes the same memory.
SoloMemory& soloMemory()
{
    static SoloMemory memory;
    return memory;
}

// The upper half of a circle around (cx, cy), left to right, in 96 steps.
template <typename AddPoint>
void traceHalfCircle (float cx, float cy, float radius, AddPoint&& addPoint)
{
    // Yields 97 points: step 0 at angle pi, the left point (cx - r, cy); step 48 at the top (cx,
    // cy - r); step 96 at the right point (cx + r, cy).
    for (int step = 0; step <= 96; ++step)
    {
        const auto a = juce::MathConstants<float>::pi * (1.0f - (float) step / 96.0f);
        addPoint (step, juce::Point<float> (cx + radius * std::cos (a), cy - radius * std::sin (a)));
    }
}

juce::String readoutText (const Vectorscope::Readings& readings)
{
    // Width is rounded half up for non-negative values, so 37.5 shows as 38; correlation keeps two
    // decimals.
    return "WIDTH " + juce::String ((int) (readings.width + 0.5f)) + "%  |  CORR " + fixedNumber (readings.corr, 2);
}
} // namespace

// Keeps references to the running level and the kept canvas, so both must outlive this scope.
Vectorscope::Vectorscope (const CorvaneAudioProcessor& p, float& runningLevel, veldra::KeptCanvas& keptCanvas)
    : processor (p)
    , level (runningLevel)
    , canvas (keptCanvas)
{
}

Vectorscope::Layout Vectorscope::layoutOf (juce::Rectangle<float> panel)
{
    Layout layout;
    // The title row is 18 px high inside the panel's 12/8 px inset; the read-out is that row less
    // 48 px on the right.
    layout.titleRow = panel.reduced (12.0f, 8.0f).removeFromTop (18.0f);
    layout.readout = layout.titleRow.withTrimmedRight (48.0f);

    auto q = panel.reduced (10.0f, 28.0f);
    q.removeFromBottom (8.0f);
    q.removeFromRight (42.0f);
    layout.plot = q;
    // Circle diameter D: for a 300 by 150 plot, min(300 - 40, 2 * max(70, 150 - 25)) = 250, so r =
    // 125. D never drops below 160, so r is at least 80 even in a small plot.
    const auto D = std::max (160.0f, std::min (q.getWidth() - 40.0f, 2.0f * std::max (70.0f, q.getHeight() - 25.0f)));
    layout.r = D / 2.0f;
    layout.cx = q.getCentreX();
    // The centre sits 15 px above the plot's bottom, and the half circle rises from it.
    layout.cy = q.getBottom() - 15.0f;

    // The bar starts 12 px right of the plot, is 7 px wide and spans r down from the circle's top;
    // the scale column begins 2 px past its right edge and extends 30 px from the bar's left edge
    // plus its width.
    layout.bar = { q.getRight() + 12.0f, layout.cy - layout.r, 7.0f, layout.r };
    layout.barWithScale = layout.bar.withTrimmedRight (-30.0f);
    layout.scale = layout.barWithScale.withTrimmedLeft (9.0f);
    return layout;
}

// The plot moves with the samples, the title row with the read-out's text,
// and the bar with the correlation.
void Vectorscope::advance (juce::Rectangle<float> panel, const Readings& readings, bool enabled, juce::RectangleList<int>& changed)
{
    const auto layout = layoutOf (panel);
    // Only a real change adds a region, so a steady display leaves changed empty.
    if (readSamples (readings, enabled))
        changed.add (touchedPixels (layout.plot));
    auto readout = readoutText (readings);
    if (readout != shownReadout)
        changed.add (touchedPixels (layout.titleRow));
    // Exact float comparison: any change in correlation, however small, repaints the bar and its
    // scale.
    if (readings.corr != shownCorr)
        changed.add (touchedPixels (layout.barWithScale));
    shownReadout = std::move (readout);
    shownCorr = readings.corr;
}

bool Vectorscope::readSamples (const Readings& readings, bool enabled)
{
    // Level tracking: a change of solo restarts the zoom from a low reference.
    auto& memory = soloMemory();
    // A new solo switch or band, or the first read, restarts the zoom from a level of 0.05.
    if (! memory.known || memory.soloOn != readings.soloOn || memory.soloBand != readings.soloBand)
    {
        level = 0.05f;
        memory = { true, readings.soloOn, readings.soloBand };
    }

    constexpr int maxSamples = 8192;
    // Swapping keeps last frame's samples for the comparison below without copying; resize reuses
    // the buffers.
    std::swap (left, previousLeft);
    std::swap (right, previousRight);
    left.resize ((size_t) maxSamples);
    right.resize ((size_t) maxSamples);
    // When disabled, no samples are read; otherwise the count is clamped to 0..8192.
    const auto n = enabled ? juce::jlimit (0, maxSamples, processor.copyScopeHistory (left.data(), right.data(), maxSamples)) : 0;

    float peakAbs = 0.0f, peakRadius = 0.0f;
    bool audible = false;
    double energy = 0.0, midPower = 0.0, sidePower = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const auto l = left[(size_t) i], rr = right[(size_t) i];
        const auto a = std::max (std::abs (l), std::abs (rr));
        peakAbs = std::max (peakAbs, a);
        audible = audible || a > 0.00001f;
        // Mid and side are scaled by 1/sqrt 2, so this radius equals sqrt(l*l + rr*rr).
        const auto side = (l - rr) * 0.70711f, midValue = (l + rr) * 0.70711f;
        peakRadius = std::max (peakRadius, std::sqrt (side * side + midValue * midValue));
        energy += (double) l * l + (double) rr * rr;
        midPower += std::pow ((double) (l + rr) / 2.0, 2.0);
        sidePower += std::pow ((double) (l - rr) / 2.0, 2.0);
    }
    // The RMS spans both channels, hence the 2n divisor.
    const auto rms = n > 0 ? (float) std::sqrt (energy / (2.0 * n)) : 0.0f;

    // The target level is at least 0.0001, even when every sample is zero.
    const auto target = std::max ({ rms * 3.05f, peakRadius * 0.82f, 0.0001f });
    // While audible, the level moves 22% toward the target each frame: 0.05 toward 0.5 gives 0.11
    // + 0.039 = 0.149. In silence it decays by 6% per frame.
    level = audible ? target * 0.22f + level * 0.78f : level * 0.94f;
    // A non-finite sample must not leave the zoom stuck.
    if (! std::isfinite (level))
        level = 1.0f;
    // The floor keeps 0.94 / level finite below.
    level = std::max (level, 0.0001f);

    const auto before = signal;
    Signal now;
    now.n = n;
    // level 0.1 gives zoom 9.4; level 0.05 would give 18.8 and is capped at 18.
    now.zoom = juce::jlimit (0.45f, 18.0f, 0.94f / level);
    // ratio is side RMS over mid RMS; the 1e-6 term keeps pure side signal from dividing by zero.
    // k = 7 * ratio, clamped, so ratio 0.1 gives 0.7.
    const auto ratio = n > 0 ? (float) (std::sqrt (sidePower / n) / (std::sqrt (midPower / n) + 0.000001)) : 0.0f;
    now.k = juce::jlimit (0.0f, 1.0f, ratio * 7.0f);
    now.signal = audible;
    // Mono needs sound, a correlation above 0.995, and either almost no side energy or a width
    // below 1.25.
    now.mono = audible && readings.corr > 0.995f && (ratio < 0.006f || readings.width < 1.25f);
    // Non-mono spread runs from 1.05 at k = 1 to 2.4 at k = 0.
    now.spread = now.mono ? 1.0f : (1.0f - now.k) * 1.35f + 1.05f;
    // The threshold is the largest of a fixed floor, 1.8% of RMS and 0.12% of the peak.
    now.threshold = std::max ({ 0.00001f, rms * 0.018f, peakAbs * 0.0012f });
    signal = now;

    // Each kept sample's place, worked out once for all three passes of the dots.
    places.resize ((size_t) n);
    // Samples that keeps rejects leave their slot unwritten; paintDots checks keeps again before
    // reading a place.
    for (int i = 0; i < n; ++i)
        if (now.keeps (left[(size_t) i], right[(size_t) i]))
            places[(size_t) i] = now.place (left[(size_t) i], right[(size_t) i]);

    // Without an audible sample the scope draws no dots, so silence that
    // only lowers the zoom changes nothing on the screen.
    const auto samplesMoved = before.n != n
                              || ! std::equal (left.begin(), left.begin() + n, previousLeft.begin())
                              || ! std::equal (right.begin(), right.begin() + n, previousRight.begin());
    // A change in audibility always counts. While audible, new samples or a different Signal count
    // too; silent frames that only move the level do not.
    const auto changed = before.signal != now.signal || (now.signal && (samplesMoved || ! (before == now)));
    if (changed)
        ++generation;
    return changed;
}

//==============================================================================
// The panel, whose plot the backdrop covers; it lies in the kept frame.
void Vectorscope::paintPanel (juce::Graphics& g, juce::Rectangle<float> panel)
{
    g.setColour (juce::Colour (palette::displayPanel));
    // The panel fill is given the plot's rectangle shrunk by 1 px, the area the backdrop paints
    // over opaquely.
    fillRoundedRectangleUnder (g, panel, 4.0f, { layoutOf (panel).plot.toNearestInt().reduced (1) });
    g.setColour (juce::Colour (palette::outline).withAlpha ((juce::uint8) 0xB8));
    g.drawRoundedRectangle (panel, 4.0f, 1.0f);
}

juce::Rectangle<int> Vectorscope::opaquelyCoveredArea (juce::Rectangle<float> panel)
{
    // Shrunk by 4 px, this area avoids the backdrop's 3 px rounded corners, where the panel still
    // shows through.
    return layoutOf (panel).plot.toNearestInt().reduced (4);
}

void Vectorscope::paint (juce::Graphics& g, juce::Rectangle<float> panel, const Readings& readings, bool framed)
{
    const auto layout = layoutOf (panel);
    // Each part paints only where reaches holds for its rectangle, the same rectangles advance
    // reports.
    if (reaches (g, layout.titleRow))
    {
        g.setColour (colourAt (palette::dimText, 0.48f));
        g.setFont (font (11.0f, false));
        drawText (g, "Vectorscope", layout.titleRow, juce::Justification::centredLeft);
        g.setColour (colourAt (palette::text, 0.8f));
        g.setFont (font (10.0f, true));
        drawText (g, readoutText (readings), layout.readout, juce::Justification::centredRight);
    }

    // An unframed paint draws from a default Signal instead of the latest reading.
    const auto shown = framed ? signal : Signal {};
    if (reaches (g, layout.plot))
        paintPlot (g, layout, shown, readings);
    if (reaches (g, layout.barWithScale))
        paintCorrelationBar (g, layout, readings.corr);
}

void Vectorscope::paintPlot (juce::Graphics& g, const Layout& layout, const Signal& shown, const Readings& readings)
{
    // The backdrop is an opaque copy over the plot, on the panel's colour,
    // under the same clip as on the screen.
    juce::Graphics::ScopedSaveState saved (g);
    const auto clip = layout.plot.toNearestInt();
    g.reduceClipRegion (clip);
    // The backdrop layer is drawn under the same integer clip as the screen, so the cached copy
    // lines up with the plot.
    canvas.paint (g, backdrop, clip, juce::Colour (palette::displayPanel), layout.plot, [&] (juce::Graphics& layer)
                  {
                             layer.reduceClipRegion (clip);
                             drawBackdrop (layer, layout); });

    const auto r = layout.r, cx = layout.cx, cy = layout.cy;
    if (shown.mono)
    {
        g.setColour (juce::Colour (palette::monoGlow));
        // The mono line runs straight up from the centre to 0.997 r: a wide glow first, then a
        // thin core on top.
        g.drawLine (cx, cy, cx, cy - 0.997f * r, 2.2f);
        g.setColour (juce::Colour (palette::monoCore));
        g.drawLine (cx, cy, cx, cy - 0.997f * r, 0.65f);
    }

    paintDots (g, layout, shown);
    paintLabels (g, layout, shown, readings);
}

// The fill, glow, half disc, rings and spokes, which change only with the
// plot's place and the pixel scale.
void Vectorscope::drawBackdrop (juce::Graphics& g, const Layout& layout)
{
    const auto q = layout.plot;
    const auto r = layout.r, cx = layout.cx, cy = layout.cy;
    g.setColour (juce::Colour (palette::scopeFill));
    g.fillRoundedRectangle (q, 3.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (palette::scopeGlowTop), q.getCentreX(), q.getY(), juce::Colour (palette::scopeGlowBottom), q.getCentreX(), q.getBottom(), false));
    g.fillRoundedRectangle (q, 3.0f);

    juce::Path halfDisc;
    // Starts at the left end, follows the arc and closes along the diameter, giving a filled half
    // disc.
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
                             // Step 0 opens the path, so no line joins it to an earlier point.
                             if (step == 0)
                                 arc.startNewSubPath (p);
                             else
                                 arc.lineTo (p); });
        g.setColour (juce::Colour (palette::scopeArc).withAlpha ((juce::uint8) (alpha * 255.0f)));
        g.strokePath (arc, roundStroke (thickness));
    };
    // Three rings at r, 0.66 r and 0.33 r, each fainter and thinner than the last.
    strokeArc (r, 0.62f, 1.15f);
    strokeArc (0.66f * r, 0.27f, 0.8f);
    strokeArc (0.33f * r, 0.2f, 0.7f);

    const auto grid = juce::Colour (palette::scopeGrid);
    g.setColour (grid.withAlpha ((juce::uint8) 0x5C));
    g.drawLine (cx - r, cy, cx + r, cy, 0.75f);
    // Nine spokes, 22.5 degrees apart from 0 to pi; spokes 2, 4 and 6 (45, 90 and 135 degrees) are
    // stronger.
    for (int spoke = 0; spoke <= 8; ++spoke)
    {
        const auto a = juce::MathConstants<float>::pi * (float) spoke / 8.0f;
        const auto strong = spoke == 2 || spoke == 4 || spoke == 6;
        g.setColour (grid.withAlpha ((juce::uint8) (strong ? 0x60 : 0x30)));
        const auto end = layout.toPixel (std::cos (a), std::sin (a));
        g.drawLine (cx, cy, end.x, end.y, strong ? 0.85f : 0.55f);
    }
}

void Vectorscope::paintDots (juce::Graphics& g, const Layout& layout, const Signal& shown)
{
    // The negated comparison also rejects a NaN radius.
    if (! shown.signal || ! (layout.r > 8.0f) || shown.n <= 0)
        return;

    const auto scale = veldra::KeptImage::pixelScale (g);
    const auto area = layout.plot.toNearestInt();
    // The dot image is redrawn only when the generation, the plot area or the pixel scale changes;
    // otherwise the last image is reused.
    const DotsKey key { generation, area, scale };
    DotWriter writer (dots, dotsInked, area, scale, ! (key == dotsKey));
    if (! (key == dotsKey))
    {
        dotsKey = key;
        // Three passes over the samples, each drawing every stride-th kept one:
        // a wide faint haze, an elongated glow, then small bright cores.
        const auto pass = [&] (int dotsWanted, auto&& drawDot)
        {
            // Stride is n / dotsWanted, at least 1. With 8192 samples, the 850-dot pass steps by 9
            // (911 visits) and the 5200-dot pass steps by 1 (all 8192).
            for (int i = 0; i < shown.n; i += std::max (1, shown.n / dotsWanted))
            {
                if (! shown.keeps (left[(size_t) i], right[(size_t) i]))
                    continue;
                const auto sm = places[(size_t) i];
                // m is the place's distance from the centre, capped at 1.
                drawDot (sm, layout.toPixel (sm.x, sm.y), std::min (1.0f, std::sqrt (sm.x * sm.x + sm.y * sm.y)));
            }
        };
        pass (850, [&] (juce::Point<float>, juce::Point<float> p, float m)
              {
                  // Haze dots grow from 1.05 px at the centre to 1.8 px at full radius.
                  const auto d = m * 0.75f + 1.05f;
                  writer.dot (p, d, d, DotColour (0.03f, 0.62f, 0.82f, m * 0.022f + 0.012f)); });
        pass (2200, [&] (juce::Point<float> sm, juce::Point<float> p, float m)
              {
                  const auto e = std::pow (m, 0.56f);
                  // Dots near the vertical axis (small |x|) get wider glows; beyond |x| = 1/2.4
                  // that extra width is gone.
                  const auto s = juce::jlimit (0.0f, 1.0f, std::abs (sm.x) * 2.4f);
                  const auto ew = shown.mono ? e * 1.1f + 1.9f : (1.0f - s) * ((1.0f - shown.k) * 0.55f + 0.75f) + 0.55f + e * 0.28f;
                  const auto eh = shown.mono ? e * 0.46f + 0.52f : e * 0.4f + 0.42f;
                  writer.dot (p, ew, eh, DotColour (0.06f, 0.62f, 0.82f, e * 0.026f + 0.014f)); });
        pass (5200, [&] (juce::Point<float>, juce::Point<float> p, float m)
              {
                  const auto e = std::pow (m, 0.58f);
                  // Cores are slightly larger when mono, and a white centre is added only once e
                  // passes 0.86.
                  const auto a = shown.mono ? e * 0.19f + 0.18f : e * 0.165f + 0.145f;
                  writer.dot (p, 2.0f * a, 2.0f * a, DotColour (e * 0.35f + 0.11f, e * 0.22f + 0.7f, e * 0.11f + 0.87f, e * 0.26f + 0.15f));
                  if (e > 0.86f)
                      writer.dot (p, 0.76f * a, 0.76f * a, DotColour (1.0f, 1.0f, 1.0f, (e - 0.86f) * 0.22f)); });
        // The inked pixels are stored so later frames can clip to them without redrawing.
        dotsInked = writer.inkedPixels();
    }
    if (dotsInked.isEmpty())
        return;
    // Only where the dots reach: elsewhere the layer is clear.
    juce::Graphics::ScopedSaveState saved (g);
    // Clipping to the inked pixels confines the image draw to where dots are.
    g.reduceClipRegion (writer.logicalArea (dotsInked));
    g.setOpacity (1.0f);
    g.drawImageTransformed (dots, writer.placement());
}

void Vectorscope::paintLabels (juce::Graphics& g, const Layout& layout, const Signal& shown, const Readings& readings)
{
    const auto r = layout.r, cx = layout.cx, cy = layout.cy;
    g.setColour (colourAt (palette::dimText, 0.68f));
    g.setFont (font (9.0f, true));
    drawText (g, "L", juce::Rectangle<float> (cx - r + 6.0f, cy - 18.0f, 18.0f, 14.0f), juce::Justification::centredLeft);
    drawText (g, "R", juce::Rectangle<float> (cx + r - 24.0f, cy - 18.0f, 18.0f, 14.0f), juce::Justification::centredRight);

    // The solo badge, and the mono lock beside it, appear only while a band is soloed.
    if (! readings.soloOn)
        return;

    const auto colour = readings.soloColour;
    const juce::Rectangle<float> badge (layout.plot.getX() + 8.0f, layout.plot.getY() + 7.0f, 92.0f, 16.0f);
    g.setColour (colour.withAlpha (0.2f));
    g.fillRoundedRectangle (badge, 8.0f);
    g.setColour (colour.withAlpha (0.88f));
    g.drawRoundedRectangle (badge, 8.0f, 1.0f);
    g.setFont (font (9.0f, true));
    drawText (g, "SOLO BAND " + bandNumberText (readings.soloBand), badge, juce::Justification::centred);

    if (shown.mono)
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

// The correlation bar beside the plot, with +1 at its top, 0 at its middle
// and -1 at its bottom down the scale's column.
void Vectorscope::paintCorrelationBar (juce::Graphics& g, const Layout& layout, float corr)
{
    const auto r = layout.r;
    const auto bar = layout.bar;
    const auto barX = bar.getX();
    const auto barTop = bar.getY();
    g.setColour (juce::Colour (palette::correlationTrack));
    g.fillRoundedRectangle (bar, 3.0f);
    g.setColour (juce::Colour (palette::outline).withAlpha ((juce::uint8) 115));
    g.drawRoundedRectangle (bar, 3.0f, 0.8f);
    // The fill's length is |corr| * r / 2 from the middle: corr 0.5 with r = 125 gives 31.25 px
    // up. A 2 px minimum keeps a zero correlation visible.
    const auto half = std::abs (corr) * r / 2.0f;
    const auto middle = barTop + r / 2.0f;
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
    const auto column = layout.scale;
    const auto label = [&] (const char* text, float top)
    { drawText (g, text, juce::Rectangle<float> (column.getX(), top, column.getWidth(), 12.0f), juce::Justification::centredLeft); };
    g.setColour (colourAt (palette::dimText, 0.52f));
    g.setFont (font (8.0f, false));
    // The labels sit at the bar's top, centred on its middle, and 12 px above its bottom.
    label ("+1", barTop);
    label ("0", middle - 6.0f);
    label ("-1", barTop + r - 12.0f);
}
