/*
 * Paints and animates the EQ page: a kept frame of grid, 0 dB line and decibel labels, then on
 * every frame the analyser trace, the summed response curve, band nodes, the add-band cursor, the
 * read-out and frequency labels. advance runs once per tick before painting; it eases the trace's
 * brightness and heights towards the processor's spectrum and reports the plot rows the trace
 * covered before and after, so only those are repainted. The response curve is cached and worked
 * out again only for new band settings or a new sample rate. Decibels map onto 44% of the plot
 * height above and below its centre at the display range.
 */
#include "EqPage.h"

#include "DisplayDrawing.h"
#include "DisplayScale.h"

#include <algorithm>
#include <cmath>

namespace params = corvane::params;

using namespace corvane::display;

namespace
{
// The analyser trace's stroke, and the rows it touches through these heights:
// its half thickness to either side, rounded up to whole pixels.
constexpr float traceThickness = 1.15f;

// Gives the plot rows the stroked trace can touch: the lowest and highest heights widened by ceil
// (0.575) = 1, so heights 40 to 90 give 39 to 91. No points give an empty range; a non-finite
// extreme gives a huge span that the caller cuts back to the plot.
juce::Range<float> traceRows (const float* heights, int count)
{
    if (count <= 0)
        return {};
    const auto [low, high] = std::minmax_element (heights, heights + count);
    if (! (std::isfinite (*low) && std::isfinite (*high)))
        return { -1.0e6f, 1.0e6f };
    const auto reach = std::ceil (traceThickness / 2.0f);
    return { *low - reach, *high + reach };
}
} // namespace

EqPage::EqPage (PageContext context, int page)
    : ModulePage (context, page, pageStyle)
{
}

// Only these five shapes use the gain parameter; cuts and any other type do not.
bool EqPage::typeHasGain (int type) noexcept
{
    return type == corvane::lowShelf || type == corvane::bell || type == corvane::highShelf || type == corvane::tiltShelf || type == corvane::flatTilt;
}

bool EqPage::isCutShape (int type) noexcept
{
    return type == corvane::lowCut || type == corvane::highCut;
}

float EqPage::displayRangeDb() const noexcept
{
    // The value divides the curve and label heights, so it is held to 3 to 30 whatever rangeDb
    // holds.
    return (float) juce::jlimit (3, 30, rangeDb);
}

KnobRow EqPage::knobRow() const
{
    namespace f = params::eqBand;
    const auto& h = handles;
    // Clamped so a selection of -1 still names valid handles, those of band 0; knobsLive then
    // keeps the knobs inactive.
    const auto band = (size_t) juce::jlimit (0, params::eqBands.count - 1, selected);
    // The shape and slope knobs show the name of the rounded choice index instead of a number.
    constexpr auto shape = [] (float v, const KnobSpec&)
    { return CorvaneAudioProcessor::getEqTypeName ((int) std::lround (v)); };
    constexpr auto slope = [] (float v, const KnobSpec&)
    { return CorvaneAudioProcessor::getEqSlopeName ((int) std::lround (v)); };
    return { { { &h.of<f::freq>()[band], "FREQ", " Hz", 1 },
               { &h.of<f::gain>()[band], "GAIN", " dB", 1 },
               { &h.of<f::q>()[band], "Q", "", 2 },
               { &h.of<f::type>()[band], "SHAPE", "", 0, shape },
               { &h.of<f::slope>()[band], "SLOPE", "", 0, slope } } };
}

// The knobs act only on a selected band that is on.
bool EqPage::knobsLive() const
{
    return selected >= 0 && processor.isEqBandOn (selected);
}

// Shown with a band on, the page solos the selected band as the solo switch
// listens to it; any other page switch ends the EQ solo.
void EqPage::switchedTo (bool shown)
{
    if (shown && knobsLive())
        write (handles.of<params::eqSoloBand>(), (float) selected);
    else
        write (handles.of<params::eqSoloOn>(), 0.0f);
}

juce::String EqPage::footerReadout() const
{
    return "    EQ BANDS " + juce::String (params::eqBands.count);
}

// The range button at the top right of the module area, beside the help line.
void EqPage::placeControls (PageControls& controls, juce::Rectangle<int> moduleArea) const
{
    ModulePage::placeControls (controls, moduleArea);
    // A 72 by 26 box that ends 20 pixels in from the module area's right edge and sits 10 below
    // its top.
    controls.place (PageControls::Own::eqRange, { moduleArea.getRight() - 92, moduleArea.getY() + 10, 72, 26 });
}

// The analyser moves on; the rows the trace ran through in either frame
// change, across the whole plot, when it or its brightness moved.
void EqPage::advance (bool enabled, const ModuleDisplayState::MeterReadings&, juce::RectangleList<int>& changed)
{
    const auto plot = area().plot;
    // Copies taken before advanceAnalyser overwrites them, so the old trace's rows can be
    // repainted as well.
    const auto traceBefore = traceHeights;
    const auto levelBefore = traceLevel;
    const auto wasShown = isAnalyserShown (enabled);
    advanceAnalyser (plot, enabled);
    const auto shown = isAnalyserShown (enabled);
    // Nothing is reported while the trace stays hidden, or stays shown with the same heights and
    // drawn colour; comparing colours ignores brightness steps too small to change the colour.
    if (wasShown != shown || (shown && (analyserColour (traceLevel) != analyserColour (levelBefore) || traceHeights != traceBefore)))
    {
        const auto count = analyserPointCount();
        // The union covers both frames: old heights 100 to 140 and new ones 90 to 130 give rows 89
        // to 141; a trace shown in only one frame contributes alone.
        auto rows = wasShown ? traceRows (traceBefore.data(), count) : juce::Range<float>();
        if (shown)
            rows = rows.isEmpty() ? traceRows (traceHeights.data(), count) : rows.getUnionWith (traceRows (traceHeights.data(), count));
        // A full-width band of the plot, cut to the plot, which also trims the huge span of a
        // non-finite trace, goes through touchedPixels.
        changed.add (touchedPixels (plot.withY (rows.getStart()).withHeight (rows.getLength()).getIntersection (plot)));
    }
}

void EqPage::paintGrid (juce::Graphics& g, juce::Rectangle<float> plot)
{
    juce::Graphics::ScopedSaveState saved (g);
    // The clip keeps every grid line inside the plot.
    g.reduceClipRegion (plot.toNearestInt());
    g.setColour (juce::Colour (palette::accent).withAlpha ((juce::uint8) 0x18));

    for (int i = 1; i <= 5; ++i)
    {
        // Row lines at sixths of the height, rounded to whole pixels so they stay one pixel wide;
        // the third falls on the centre line.
        const auto y = (float) juce::roundToInt (plot.getY() + (float) i * plot.getHeight() / 6.0f);
        g.fillRect (juce::Rectangle<float> (plot.getX(), y, plot.getWidth(), 1.0f));
    }

    for (const auto f : { 30.0f, 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f, 16000.0f })
    {
        // Vertical lines at fixed frequencies through frequencyToNorm, the mapping whose inverse
        // places the analyser and curve points.
        const auto x = (float) juce::roundToInt (plot.getX() + plot.getWidth() * frequencyToNorm (f));
        g.fillRect (juce::Rectangle<float> (x, plot.getY(), 1.0f, plot.getHeight()));
    }
}

// The plot with the grid, the 0 dB line (lit while the pointer is over the
// plot) and the decibel labels, all under the trace and the curve.
void EqPage::paintFrame (juce::Graphics& g)
{
    const auto plot = area().plot;
    const auto zeroLineLit = frameState().eqZeroLineLit;
    paintPlot (g, plot);
    const auto cy = plot.getCentreY();
    paintGrid (g, plot);

    if (zeroLineLit)
        g.setColour (colourAt (palette::accent, 0.92f));
    else
        g.setColour (juce::Colour (palette::accent).withAlpha ((juce::uint8) 80));
    // Lit, the line is 2 pixels thick at 0.92 alpha through colourAt; otherwise 1.4 pixels at
    // alpha 80 of 255.
    g.drawLine (plot.getX(), cy, plot.getRight(), cy, zeroLineLit ? 2.0f : 1.4f);
    paintDbLabels (g, plot);
}

PageFrameState EqPage::frameState() const
{
    // paintFrame draws from these two values: the labels follow the range, and the 0 dB line is
    // lit only while the pointer is followed and inside the plot.
    return { rangeDb, pointer().followed && area().plot.contains (pointer().position) };
}

void EqPage::paintContent (juce::Graphics& g, bool enabled)
{
    // Clipped to the plot, the analyser, curve, nodes and cursor draw in that order, each over the
    // last; the read-out and labels follow with the clip restored.
    const auto plot = area().plot;
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (plot.toNearestInt());
        paintAnalyser (g, plot, enabled);
        paintResponse (g, plot);
        paintNodes (g);
        // The add cursor appears only when no node is hovered, so it never sits under a node's own
        // highlight.
        if (pointer().followed && pointer().hoveredHandle < 0 && plot.contains (pointer().position))
            paintAddCursor (g, plot);
    }

    paintReadout (g, plot);
    paintFrequencyLabels (g, area().labelStrip, plot);
}

// Decibel labels at the right of the plot.
void EqPage::paintDbLabels (juce::Graphics& g, juce::Rectangle<float> plot)
{
    const auto cy = plot.getCentreY();
    const auto range = displayRangeDb();
    // A rangeDb that matches no offered range keeps the 12 dB labels, placed with the clamped
    // range; at 6 dB the +3 label sits 0.44 × 3 / 6 = 22% of the plot height above the centre.
    const auto* labelled = &displayRanges[2];
    for (const auto& r : displayRanges)
        if (r.db == rangeDb)
            labelled = &r;
    g.setFont (font (10.5f, true));
    for (size_t i = 0; i < labelled->labelCount; ++i)
    {
        const auto v = labelled->labels[i];
        const auto y = cy - plot.getHeight() * 0.44f * (float) v / range;
        g.setColour (v == 0 ? colourAt (palette::accent, 0.85f) : colourAt (palette::dimText, 0.75f));
        // A 36-pixel box ending 6 pixels inside the plot's right edge and centred on the value's
        // height; positive values get an explicit plus sign.
        drawText (g, (v > 0 ? "+" : "") + juce::String (v), truncatedBox (plot.getRight() - 42.0f, y - 8.0f, 36.0f, 16.0f), juce::Justification::centredRight);
    }
}

// The output spectrum behind the curve; its brightness follows the output
// level and the trace glides towards the spectrum by a share on every tick.
void EqPage::advanceAnalyser (juce::Rectangle<float> plot, bool enabled)
{
    float target = 0.0f;
    if (enabled)
    {
        const auto master = processor.getCurrentMasterAnalysis();
        // The level is the higher of peak and RMS + 9 dB; above -70 dB it maps linearly to a
        // brightness reaching 1 at -32 dB, so -51 dB gives 0.5. Disabled or quieter gives 0.
        const auto level = std::max (master.peakDb, master.rmsDb + 9.0f);
        if (level > -70.0f)
            target = juce::jlimit (0.0f, 1.0f, (level + 70.0f) / 38.0f);
    }
    // A non-finite brightness would never recover through the easing below, so it restarts at 0.
    if (! std::isfinite (traceLevel))
        traceLevel = 0.0f;
    const auto difference = target - traceLevel;
    // Brightness rises by 70% of the gap per tick and falls by 26%: from 0 towards 1 it reads 0.7
    // then 0.91; from 1 towards 0 it reads 0.74 then 0.548.
    traceLevel += difference * (target > traceLevel ? 0.7f : 0.26f);

    // While hidden only the brightness eases; the heights stay, so a returning trace glides from
    // its last shape.
    if (! isAnalyserShown (enabled))
        return;

    // isAnalyserShown asked for more than three points, so n - 1 is never zero, and
    // analyserPointCount keeps n within the arrays.
    const auto n = analyserPointCount();
    std::array<float, tracePoints> v {}, s {};
    float peak = -120.0f;
    for (int i = 0; i < n; ++i)
    {
        const auto f = normToFrequency ((float) i / (float) (n - 1));
        const auto bin = processor.getSpectrumBinDb (i);
        // Each point gets a tilt of 3 dB per octave around 1 kHz, its frequency held to 50 Hz to
        // 20 kHz: 250 Hz gets -6 dB, 4 kHz +6 dB. A non-finite bin counts as -120 dB.
        v[(size_t) i] = (std::isfinite (bin) ? bin : -120.0f) + 3.0f * std::log2 (juce::jlimit (0.05f, 20.0f, f / 1000.0f));
        peak = std::max (peak, v[(size_t) i]);
    }
    s[0] = v[0];
    s[(size_t) n - 1] = v[(size_t) n - 1];
    // A three-point blur whose weights sum to 1; the end points keep their raw values.
    for (int i = 1; i < n - 1; ++i)
        s[(size_t) i] = 0.22f * v[(size_t) i - 1] + 0.56f * v[(size_t) i] + 0.22f * v[(size_t) i + 1];

    for (int i = 0; i < n; ++i)
    {
        // Each point is taken relative to the frame's peak and held to the top 62 dB, so the peak
        // sits 24% of the plot height from the top and anything 62 dB or more below it at 86%.
        const auto d = juce::jlimit (-62.0f, 0.0f, s[(size_t) i] - peak);
        auto y = plot.getY() + plot.getHeight() * (0.86f + (d + 62.0f) / 62.0f * (0.24f - 0.86f));
        auto& stored = traceHeights[(size_t) i];
        // A stored 0, as the zeroed array starts, or a non-finite height takes the new height at
        // once; otherwise the point moves 72% of the way each tick.
        if (stored != 0.0f && std::isfinite (stored))
            y = stored + (y - stored) * 0.72f;
        stored = y;
    }
}

int EqPage::analyserPointCount() const
{
    // Never more points than the trace arrays hold, whatever the processor reports.
    return juce::jmin (processor.getNumSpectrumBins(), tracePoints);
}

bool EqPage::isAnalyserShown (bool enabled) const
{
    // The point minimum guards advanceAnalyser's smoothing and its divisions by n - 1.
    return enabled && isFramed() && traceLevel > 0.01f && analyserPointCount() > 3;
}

juce::Colour EqPage::analyserColour (float level)
{
    return colourAt (palette::white, 0.22f * level);
}

void EqPage::paintAnalyser (juce::Graphics& g, juce::Rectangle<float> plot, bool enabled)
{
    if (! isAnalyserShown (enabled))
        return;

    const auto n = analyserPointCount();
    juce::Path trace;
    for (int i = 0; i < n; ++i)
    {
        // Points are spread evenly across the plot width, matching the frequency each was worked
        // out at; the stored heights are already plot coordinates.
        const auto x = plot.getX() + plot.getWidth() * (float) i / (float) (n - 1);
        const auto y = traceHeights[(size_t) i];
        if (i == 0)
            trace.startNewSubPath (x, y);
        else
            trace.lineTo (x, y);
    }
    g.setColour (analyserColour (traceLevel));
    g.strokePath (trace, roundStroke (traceThickness));
}

// Summed response of the enabled bands.
void EqPage::paintResponse (juce::Graphics& g, juce::Rectangle<float> plot)
{
    const auto cy = plot.getCentreY();
    const auto range = displayRangeDb();
    juce::Path outline, fill;
    constexpr auto points = Curve::points;
    // The curve is worked out again only when a band or the sample rate changed.
    const auto bands = processor.getEqBandSettings();
    const auto sampleRate = processor.getCurrentSampleRate();
    if (! curve.valid || ! (curve.bands == bands) || curve.sampleRate != sampleRate)
    {
        // 420 frequencies spaced evenly on the display's frequency axis, so each response lands at
        // an even step in x below.
        std::array<float, points> frequencies;
        for (int i = 0; i < points; ++i)
            frequencies[(size_t) i] = normToFrequency ((float) i / (float) (points - 1));
        corvane::Equaliser::responseCurveDb (bands, frequencies.data(), curve.responsesDb.data(), points, sampleRate);
        curve.valid = true;
        curve.bands = bands;
        curve.sampleRate = sampleRate;
    }
    const auto& responses = curve.responsesDb;
    for (int i = 0; i < points; ++i)
    {
        const auto u = (float) i / (float) (points - 1);
        // Gains are held to the display range, so the curve stays within 44% of the plot height of
        // the centre; +18 dB at a 12 dB range draws as +12.
        const auto gain = juce::jlimit (-range, range, responses[(size_t) i]);
        const auto x = plot.getX() + plot.getWidth() * u;
        const auto y = cy - plot.getHeight() * 0.44f * gain / range;
        if (i == 0)
        {
            outline.startNewSubPath (x, y);
            // The fill starts on the centre line, follows the curve and closes back along the
            // centre, shading between the curve and 0 dB.
            fill.startNewSubPath (x, cy);
        }
        else
        {
            outline.lineTo (x, y);
        }
        fill.lineTo (x, y);
    }
    fill.lineTo (plot.getRight(), cy);
    fill.closeSubPath();
    g.setColour (colourAt (palette::accent, 0.11f));
    g.fillPath (fill);
    g.setColour (juce::Colour (palette::accent));
    g.strokePath (outline, roundStroke (2.6f));
}

void EqPage::paintNodes (juce::Graphics& g)
{
    // Only bands that are on get a node: a shadow disc 3 pixels wider than the radius, a face, a
    // rim and the band number; the selected band swaps to a text-coloured face with a thicker
    // accent rim.
    for (int band = 0; band < params::eqBands.count; ++band)
    {
        if (! processor.isEqBandOn (band))
            continue;
        const auto p = handleCentre (band);
        const auto isSelected = band == selected;
        const auto r = nodeRadius (band);

        g.setColour (juce::Colour (palette::nodeShadow));
        g.fillEllipse (p.x - (r + 3.0f), p.y - (r + 3.0f), 2.0f * (r + 3.0f), 2.0f * (r + 3.0f));
        g.setColour (juce::Colour (isSelected ? palette::text : palette::accent));
        g.fillEllipse (p.x - r, p.y - r, 2.0f * r, 2.0f * r);
        g.setColour (juce::Colour (isSelected ? palette::accent : palette::background));
        g.drawEllipse (p.x - r, p.y - r, 2.0f * r, 2.0f * r, isSelected ? 2.0f : 1.2f);
        g.setColour (juce::Colour (palette::background));
        g.setFont (font (10.0f, true));
        drawText (g, bandNumberText (band), truncatedBox (p.x - r, p.y - r + 1.0f, 2.0f * r, 2.0f * r), juce::Justification::centred);
    }
}

// Add-band cursor over empty display space.
void EqPage::paintAddCursor (juce::Graphics& g, juce::Rectangle<float> plot)
{
    const auto cy = plot.getCentreY();
    // The pointer's x is held inside the plot, and the tag shows the node scale's frequency there,
    // in kHz with two decimals from 1000 Hz up.
    const auto px = juce::jlimit (plot.getX(), plot.getRight(), pointer().position.x);
    const auto f = nodeScale().frequencyAt (px);

    g.setColour (colourAt (palette::accent, 0.2f));
    g.drawLine (px, plot.getY() + 8.0f, px, plot.getBottom() - 8.0f, 1.0f);
    g.setColour (colourAt (palette::accent, 0.22f));
    g.fillEllipse (px - 8.5f, cy - 8.5f, 17.0f, 17.0f);
    g.setColour (colourAt (palette::accent, 0.82f));
    g.drawEllipse (px - 6.5f, cy - 6.5f, 13.0f, 13.0f, 1.4f);
    g.drawLine (px - 3.0f, cy, px + 3.0f, cy, 1.2f);
    g.drawLine (px, cy - 3.0f, px, cy + 3.0f, 1.2f);

    // An 88-pixel tag centred on the cursor, pushed back to stay 6 pixels inside either side of
    // the plot.
    auto tag = juce::Rectangle<float> (px - 44.0f, plot.getY() + 8.0f, 88.0f, 18.0f);
    if (tag.getX() < plot.getX() + 6.0f)
        tag.setX (plot.getX() + 6.0f);
    if (tag.getRight() > plot.getRight() - 6.0f)
        tag.setRight (plot.getRight() - 6.0f);
    g.setColour (colourAt (palette::panel, 0.7f));
    g.fillRoundedRectangle (tag, 6.0f);
    g.setColour (colourAt (palette::dimText, 0.85f));
    g.setFont (font (10.0f, true));
    const auto text = f >= 1000.0f ? fixedNumber (f / 1000.0f, 2) + " kHz" : plainNumber (f) + " Hz";
    drawText (g, text, tag, juce::Justification::centred);
}

// Read-out of the selected band.
void EqPage::paintReadout (juce::Graphics& g, juce::Rectangle<float> plot)
{
    // A selection out of range or on a band that is off draws no read-out.
    if (selected < 0 || selected >= params::eqBands.count || ! processor.isEqBandOn (selected))
        return;

    // A 610 by 28 box centred across the plot with its top 30 pixels above the plot's bottom.
    auto box = juce::Rectangle<float> (610.0f, 28.0f).withCentre (plot.getCentre());
    box.setY (plot.getBottom() - 30.0f);
    g.setColour (colourAt (palette::panel, 0.84f));
    g.fillRoundedRectangle (box, 8.0f);
    g.setColour (colourAt (palette::outline, 0.86f));
    g.drawRoundedRectangle (box, 8.0f, 1.0f);

    g.setColour (colourAt (palette::text, 0.96f));
    g.setFont (font (11.8f, true));
    drawText (g, bandReadoutText (selected), box.reduced (14.0f, 4.0f), juce::Justification::centred);
}

// Frequency labels under the plot.
void EqPage::paintFrequencyLabels (juce::Graphics& g, juce::Rectangle<float> labelStrip, juce::Rectangle<float> plot)
{
    // The outer labels stand half outside the strip.
    if (! reaches (g, labelStrip.expanded (24.0f, 0.0f)))
        return;
    g.setColour (colourAt (palette::dimText, 0.78f));
    g.setFont (font (10.5f, false));
    for (const auto f : { 20.0f, 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f, 20000.0f })
    {
        const auto x = plot.getX() + plot.getWidth() * frequencyToNorm (f);
        juce::String text;
        // From 1 kHz the labels are in thousands with a k; one decimal is asked for only below 10
        // kHz.
        if (f < 1000.0f)
            text = plainNumber (f);
        else if (f < 10000.0f)
            text = fixedNumber (f / 1000.0f, 1) + "k";
        else
            text = plainNumber (f / 1000.0f) + "k";
        drawText (g, text, truncatedBox (x - 24.0f, labelStrip.getY() + 5.0f, 48.0f, 16.0f), juce::Justification::centred);
    }
}

juce::String EqPage::bandReadoutText (int band) const
{
    const auto type = processor.getEqBandType (band);
    const auto freq = processor.getEqBandFreq (band);
    // Parts are joined by bars; the slope appears only for cut shapes, and frequencies under 1 kHz
    // keep one decimal.
    auto text = "BAND " + bandNumberText (band) + "  " + CorvaneAudioProcessor::getEqTypeName (type)
                + "  |  " + CorvaneAudioProcessor::getStereoModeName (processor.getEqBandStereoMode (band));
    if (isCutShape (type))
        text << "  |  " << CorvaneAudioProcessor::getEqSlopeName (processor.getEqBandSlope (band));
    text << "  |  " << (freq < 1000.0f ? fixedNumber (freq, 1) : plainNumber (freq)) << " Hz"
         << "  |  " << fixedNumber (processor.getEqBandGain (band), 1) << " dB"
         << "  |  Q " << fixedNumber (processor.getEqBandQ (band), 2);
    return text;
}
