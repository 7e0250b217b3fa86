/*
 * Paints the editor in the design coordinates of the scaled surface: a cached frame layer first,
 * then the parts that change more often. paintBackground builds a key from the state
 * paintFrameLayer reads and hands both to frameLayer, then copies the layer out except where the
 * module display covers it opaquely. paint then draws the module content, on knob-row pages the
 * live input meter bars over the meter frames held in the layer, and a veil when the page's module
 * is off.
 */
#include "CorvaneEditor.h"
#include "DisplayDrawing.h"

namespace
{
using corvane::palette::background;
using corvane::palette::frame;
using corvane::palette::outline;
using corvane::palette::panel;

const juce::Colour tabStrip { corvane::paletteArgb::tabStrip };
const juce::Colour gradientTop { corvane::paletteArgb::gradientTop };
const juce::Colour gradientBottom { corvane::paletteArgb::gradientBottom };
// The frame line and the hatching are the accent colour at low alpha, 0x12 and 0x10 out of 255.
const juce::Colour frameLine = juce::Colour (corvane::paletteArgb::accent).withAlpha ((juce::uint8) 0x12);
const juce::Colour hatch = juce::Colour (corvane::paletteArgb::accent).withAlpha ((juce::uint8) 0x10);
const juce::Colour rmsBar { corvane::paletteArgb::rmsBar };

void panelWithOutline (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour fill, juce::Colour line, float corner, float thickness)
{
    g.setColour (fill);
    g.fillRoundedRectangle (r, corner);
    g.setColour (line);
    g.drawRoundedRectangle (r, corner, thickness);
}

// A rectangle with no width or no height is treated as empty and skipped, so it cannot stretch the
// union; when both are empty, a comes back.
juce::Rectangle<int> unionSkippingEmpty (juce::Rectangle<int> a, juce::Rectangle<int> b)
{
    if (b.getWidth() <= 0 || b.getHeight() <= 0)
        return a;
    if (a.getWidth() <= 0 || a.getHeight() <= 0)
        return b;
    return a.getUnion (b);
}
}

void CorvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Everything below is drawn in design coordinates, scaled by the surface's transform.
    g.addTransform (surface.getTransform());
    paintBackground (g);
    // The settings view is drawn entirely by the frame layer.
    if (settingsShown)
        return;

    moduleDisplay.paintModuleContent (g, moduleAreaBounds.toFloat());

    const auto page = getCurrentPage();
    const bool rowPage = ModuleDisplay::styleOf (page).knobRow;
    const bool enabled = isPageModuleEnabled (page);
    if (rowPage)
    {
        // A switched-off module shows default readings instead of the live meters.
        const auto& levels = enabled ? inputMeters : InputMeterReadings {};
        drawLevelMeterBars (g, inputMeterBounds (footerBounds, 0), levels.leftPeak, levels.leftRms);
        drawLevelMeterBars (g, inputMeterBounds (footerBounds, 1), levels.rightPeak, levels.rightRms);
    }

    if (! enabled)
    {
        auto veil = moduleAreaBounds;
        // On knob-row pages the veil also covers the knob panel and footer, so all of the page's
        // controls look off.
        if (rowPage)
            veil = unionSkippingEmpty (unionSkippingEmpty (veil, knobPanelBounds()), footerBounds);
        // Alpha 143 of 255 lets the module content show faintly through.
        g.setColour (juce::Colour (corvane::paletteArgb::veil).withAlpha ((juce::uint8) 143));
        g.fillRoundedRectangle (veil.toFloat(), 16.0f);
        g.setColour (outline.withAlpha ((juce::uint8) 179));
        g.drawRoundedRectangle (veil.toFloat(), 16.0f, 1.0f);
    }
}

// Everything that changes only with the size, the page shown, the drop
// highlight and the reference panel: background gradient, frame line, the
// settings panel and headings, or the header panel, reference panel and tab
// strip, the module page's frame and the knob panel and footer under the
// controls and meters. A partial repaint copies these pixels as they are;
// the panels' rounded fills are not drawn again where a repainted area ends
// inside them, which the software renderer would draw a shade short there.
void CorvaneAudioProcessorEditor::paintFrameLayer (juce::Graphics& g)
{
    const auto width = designWidth;
    const auto height = designHeight;

    g.setGradientFill (juce::ColourGradient (gradientTop, 0.0f, 0.0f, gradientBottom, 0.0f, (float) height, false));
    g.fillAll();

    g.setColour (frameLine);
    // Inset 13 px on every side; jmax keeps the size at zero rather than negative.
    g.drawRoundedRectangle (13.0f, 13.0f, (float) juce::jmax (0, width - 26), (float) juce::jmax (0, height - 26), 18.0f, 1.0f);

    if (settingsShown)
    {
        const juce::Rectangle<float> settingsPanel { 90.0f, 100.0f, (float) juce::jmax (0, width - 180), (float) juce::jmax (0, height - 200) };
        panelWithOutline (g, settingsPanel, panel, frame, 18.0f, 1.3f);

        g.setColour (corvane::palette::text);
        g.setFont (juce::Font (26.0f, juce::Font::bold));
        // The title shares the panel's top and width and is at most 75 px tall.
        g.drawFittedText ("CORVANE SETTINGS", 90, 100, juce::jmax (0, width - 180), juce::jmin (juce::jmax (0, height - 200), 75), juce::Justification::centred, 1);

        g.setColour (corvane::palette::dimText);
        g.setFont (juce::Font (14.0f, juce::Font::bold));
        g.drawFittedText ("GUI SCALE", width / 2 - 220, 305, 440, 24, juce::Justification::centred, 1);
        g.drawFittedText ("ANALYSER REFRESH", width / 2 - 220, 415, 440, 24, juce::Justification::centred, 1);
        return;
    }

    panelWithOutline (g, { 30.0f, 98.0f, (float) (width - 60), 96.0f }, panel, frame, 16.0f, 1.0f);

    const auto reference = referencePanelBounds.toFloat();
    g.setColour (background);
    g.fillRoundedRectangle (reference, 12.0f);
    g.setColour (dropHighlight ? corvane::palette::accent : frame);
    g.drawRoundedRectangle (reference, 12.0f, dropHighlight ? 1.8f : 1.0f);
    g.setColour (hatch);
    for (int i = 0; i < 34; ++i)
    {
        const auto x = reference.getX() + 0.42f * reference.getWidth() + 13.5f * (float) i;
        if (x < reference.getRight() - 18.0f)
            g.drawLine (x, reference.getY() + 14.0f, x, reference.getBottom() - 14.0f, 1.0f);
    }

    panelWithOutline (g, { 30.0f, 204.0f, (float) (width - 60), 30.0f }, tabStrip, outline, 12.0f, 1.0f);

    moduleDisplay.paintModuleFrame (g, moduleAreaBounds.toFloat());
    const auto page = getCurrentPage();
    if (ModuleDisplay::styleOf (page).knobRow)
    {
        panelWithOutline (g, knobPanelBounds().toFloat(), background, outline, 14.0f, 1.0f);
        panelWithOutline (g, footerBounds.toFloat(), panel, frame, 14.0f, 1.0f);
        drawLevelMeterFrame (g, inputMeterBounds (footerBounds, 0), "L");
        drawLevelMeterFrame (g, inputMeterBounds (footerBounds, 1), "R");
    }
}

void CorvaneAudioProcessorEditor::paintBackground (juce::Graphics& g)
{
    // The key holds what the frame layer's drawing depends on, including the drop highlight and
    // the module display's frame state.
    const FrameLayerKey key { settingsShown, dropHighlight, getCurrentPage(), referencePanelBounds, moduleAreaBounds, footerBounds, moduleDisplay.frameState (moduleAreaBounds.toFloat()) };
    frameLayer.update (g, designWidth, designHeight, key, [this] (juce::Graphics& layer)
                       { paintFrameLayer (layer); });
    // Not where the page draws an opaque copy of its own over it.
    juce::Graphics::ScopedSaveState saved (g);
    if (! settingsShown)
        g.excludeClipRegion (moduleDisplay.opaquelyCoveredArea());
    // The saved state restores the clip afterwards, so the module content drawn next is not
    // clipped.
    frameLayer.copyTo (g);
}

void CorvaneAudioProcessorEditor::paintModulePage (juce::Graphics& g, juce::Rectangle<float> pageArea)
{
    moduleDisplay.paintModulePage (g, pageArea);
}

// The left (0) and right (1) input meter in the footer.
juce::Rectangle<float> CorvaneAudioProcessorEditor::inputMeterBounds (juce::Rectangle<int> footer, int channel)
{
    const auto inner = footer.reduced (22, 8).toFloat();
    const auto top = inner.getY() + inner.getHeight() / 2.0f - 14.0f;
    // Two 13 px meters, the right one 15 px below the left, span 28 px centred on the footer's
    // inner middle; the width is fixed at 470 px.
    return { inner.getX(), top + (channel == 0 ? 0.0f : 15.0f), 470.0f, 13.0f };
}

void CorvaneAudioProcessorEditor::drawLevelMeter (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& letter, float peakDb, float rmsDb)
{
    drawLevelMeterFrame (g, r, letter);
    drawLevelMeterBars (g, r, peakDb, rmsDb);
}

// The meter's well and letter, which lie in the kept frame.
void CorvaneAudioProcessorEditor::drawLevelMeterFrame (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& letter)
{
    panelWithOutline (g, r, background, outline, 4.0f, 1.0f);

    g.setColour (corvane::palette::dimText);
    g.setFont (juce::Font (10.5f, juce::Font::bold));
    // The -100 dB levels only satisfy the call; just the letter box of the result is used.
    g.drawFittedText (letter, levelMeterBars (r, -100.0f, -100.0f).letter.toNearestInt(), juce::Justification::centredLeft, 1);
}

// The letter's box, and the RMS bar with the peak line through its middle,
// each from the left end of the bar area.
CorvaneAudioProcessorEditor::LevelMeterBars CorvaneAudioProcessorEditor::levelMeterBars (juce::Rectangle<float> r, float peakDb, float rmsDb)
{
    // For a 470 by 13 meter: 454 px inside the 8 px margins, a 20 px letter box, 434 px of bar,
    // bars 8 px tall from y + 2.5; an RMS of -15 dB fills 0.75 of 434 = 325.5 px, and the 3 px
    // peak line is centred in the bar height.
    const auto inside = juce::jmax (0.0f, r.getWidth() - 16.0f);
    const auto letterWidth = juce::jmin (inside, 20.0f);
    const auto barWidth = inside - letterWidth;
    const auto y0 = r.getY() + 2.5f;
    const auto h0 = juce::jmax (0.0f, r.getHeight() - 5.0f);
    const auto barX = r.getX() + 8.0f + letterWidth;
    return { { r.getX() + 8.0f, y0, letterWidth, h0 },
             { barX, y0, juce::jmax (0.0f, barWidth * meterFraction (rmsDb)), h0 },
             { barX, y0 + h0 / 2.0f - 1.5f, juce::jmax (0.0f, barWidth * meterFraction (peakDb)), 3.0f } };
}

void CorvaneAudioProcessorEditor::drawLevelMeterBars (juce::Graphics& g, juce::Rectangle<float> r, float peakDb, float rmsDb)
{
    const auto bars = levelMeterBars (r, peakDb, rmsDb);
    // RMS bar first, so the peak line stays visible on top of it.
    g.setColour (rmsBar);
    g.fillRoundedRectangle (bars.rms, 3.0f);
    g.setColour (corvane::palette::accent);
    g.fillRoundedRectangle (bars.peak, 1.5f);
}
