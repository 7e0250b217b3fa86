#include "ModuleDisplay.h"

#include "CorvaneParameters.h"
#include "DisplayDrawing.h"

using namespace corvane::display;

namespace params = corvane::params;

ModuleDisplay::ModuleDisplay (CorvaneAudioProcessor& p, EditorServices s)
    : processor (p)
    , handles (p.handles)
    , pageSwitches (handlesOf<params::moduleSwitches> (p.handles))
    , imagerCrossovers (handlesOf<params::imageCrossovers> (p.handles))
    , services (std::move (s))
{
}

void ModuleDisplay::write (const veldra::param::ParameterAccess& parameter, float plainValue)
{
    if (services.setParameterValue != nullptr)
        services.setParameterValue (parameter, plainValue);
}

void ModuleDisplay::notifySelectionChanged()
{
    if (services.selectionChanged != nullptr)
        services.selectionChanged();
}

void ModuleDisplay::requestRepaint()
{
    if (services.repaint != nullptr)
        services.repaint();
}

const params::BoolHandle* ModuleDisplay::pageSwitch (int page) const noexcept
{
    return juce::isPositiveAndBelow (page, (int) pageSwitches.size()) ? pageSwitches[(size_t) page] : nullptr;
}

bool ModuleDisplay::isPageModuleEnabled (int page) const
{
    const auto* on = pageSwitch (page);
    return on == nullptr || on->get();
}

bool ModuleDisplay::typeHasGain (int type) noexcept
{
    return type == corvane::lowShelf || type == corvane::bell || type == corvane::highShelf || type == corvane::tiltShelf || type == corvane::flatTilt;
}

bool ModuleDisplay::isCutShape (int type) noexcept
{
    return type == corvane::lowCut || type == corvane::highCut;
}

juce::String ModuleDisplay::moduleTitle (int page)
{
    switch (page)
    {
        case Page::eq:
            return "PRYNE - parametric mastering EQ";
        case Page::compressor:
            return "MORRAN - stereo bus compressor";
        case Page::saturation:
            return "TESSEL - multiband saturation";
        case Page::imaging:
            return "LUMAR - four-band stereo imaging";
        case Page::limiter:
            return "STAVEN - final loudness control";
        default:
            return {};
    }
}

juce::String ModuleDisplay::moduleHelp (int page)
{
    switch (page)
    {
        case Page::eq:
            return "Double-click = add band. Edge double-click = cut. Right-click = Shape / Slope / Mid-Side. Wheel = Q / cut slope.";
        case Page::compressor:
            return "Stepped attack, ratio and release. Enable COMP IN, aim for 1-4 dB GR.";
        case Page::saturation:
            return "Drag dividers left/right. Drag each band handle up/down for level. Right-click = slope.";
        case Page::imaging:
            return "Drag band area up = wider, down = mono. Drag dividers to move crossovers. Bottom slider = Stereoize.";
        case Page::limiter:
            return "Drag the left Gain fader, set the ceiling line, and watch the dedicated red GR bar.";
        default:
            return {};
    }
}

//==============================================================================
// The display rectangle of a page and the strip of frequency labels under it.
ModuleDisplay::PageRects ModuleDisplay::pageRects (juce::Rectangle<float> bounds, int page)
{
    PageRects rects;
    if (page == Page::limiter)
    {
        rects.plot = bounds.reduced (10.0f, 8.0f);
    }
    else
    {
        rects.plot = bounds.reduced (28.0f, 20.0f);
        rects.plot.removeFromTop (36.0f);
        rects.labelStrip = rects.plot.removeFromBottom (30.0f);
        rects.labelStrip.removeFromTop (4.0f);
    }
    return rects;
}

void ModuleDisplay::paintModulePage (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    paintModuleFrame (g, bounds);
    paintModuleContent (g, bounds);
}

// What changes only with the page, its area and the frame state: the page's
// fill and outline, its title and help line, the plot's fill and outline, and
// on the EQ page the grid, the 0 dB line and the decibel scale under the trace.
void ModuleDisplay::paintModuleFrame (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    const auto page = state.currentPage;
    const auto plot = pageRects (bounds, page).plot;
    const auto onPlot = page == Page::eq || page == Page::saturation || page == Page::imaging;

    // The plot's opaque fill covers the middle of the pages drawn on one.
    g.setColour (juce::Colour (palette::background));
    if (onPlot)
        fillRoundedRectangleUnder (g, bounds, 14.0f, { coveredInterior (plot, 10.0f) });
    else
        g.fillRoundedRectangle (bounds, 14.0f);
    g.setColour (juce::Colour (palette::outline));
    g.drawRoundedRectangle (bounds, 14.0f, 1.0f);

    if (page >= Page::eq && page <= Page::imaging)
    {
        auto row = bounds.reduced (24.0f, 14.0f).removeFromTop (26.0f);
        const auto titleBox = row.removeFromLeft (420.0f);
        auto helpBox = row;
        if (page == Page::eq)
            helpBox.removeFromRight (118.0f);
        if (page == Page::saturation)
            helpBox.removeFromRight (240.0f);

        g.setColour (juce::Colour (palette::text));
        g.setFont (font (15.0f, true));
        drawText (g, moduleTitle (page), titleBox, juce::Justification::centredLeft);
        g.setColour (juce::Colour (palette::dimText));
        g.setFont (font (12.0f, false));
        drawText (g, moduleHelp (page), helpBox, juce::Justification::centredRight);
    }

    if (page != Page::compressor)
        state.displayBounds = plot.toNearestInt();
    if (page == Page::limiter)
        paintLimiterFrame (g);

    if (! onPlot)
        return;

    // The imaging page's three panels are opaque.
    g.setColour (juce::Colour (palette::plotFill));
    if (page == Page::imaging)
        fillRoundedRectangleUnder (g, plot, 10.0f, { coveredInterior (imagerBandStripBounds(), 4.0f), coveredInterior (imagerWidthPanelBounds(), 4.0f), coveredInterior (vectorscopeBounds(), 4.0f) });
    else
        g.fillRoundedRectangle (plot, 10.0f);
    g.setColour (juce::Colour (palette::outline));
    g.drawRoundedRectangle (plot, 10.0f, 1.0f);
    if (page == Page::imaging)
        paintVectorscopePanel (g);
    if (page == Page::eq)
        paintEqScale (g, plot, frameState (bounds).eqZeroLineLit);
}

ModuleDisplay::FrameState ModuleDisplay::frameState (juce::Rectangle<float> bounds) const
{
    if (state.currentPage != Page::eq)
        return {};
    return { state.eqDisplayRangeDb, state.eqHoverInside && pageRects (bounds, Page::eq).plot.contains (state.hoverPos) };
}

// Everything of the page that its parameters, the pointer or the frame move.
void ModuleDisplay::paintModuleContent (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    const auto page = state.currentPage;
    const auto [plot, labelStrip] = pageRects (bounds, page);
    const auto enabled = isPageModuleEnabled (page);

    if (page == Page::compressor)
    {
        paintCompressorPage (g, bounds, enabled);
        return;
    }

    state.displayBounds = plot.toNearestInt();

    if (page == Page::limiter)
    {
        paintLimiterPage (g, plot, enabled);
        return;
    }

    if (page == Page::eq)
        paintEqPage (g, plot, labelStrip, enabled);
    else if (page == Page::saturation)
        paintSaturationPage (g, plot, enabled);
    else if (page == Page::imaging)
        paintImagingPage (g, enabled);
}
