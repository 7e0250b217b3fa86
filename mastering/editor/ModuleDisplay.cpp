#include "ModuleDisplay.h"

#include "CorvaneParameters.h"
#include "DisplayDrawing.h"

using namespace corvane::display;

namespace params = corvane::params;

namespace
{
constexpr PageStyle eqStyle { .title = "PRYNE - parametric mastering EQ",
                              .help = "Double-click = add band. Edge double-click = cut. Right-click = Shape / Slope / Mid-Side. Wheel = Q / cut slope.",
                              .helpLineInset = 118.0f,
                              .knobRow = true,
                              .followsPointer = true };
constexpr PageStyle saturationStyle { .title = "TESSEL - multiband saturation",
                                      .help = "Drag dividers left/right. Drag each band handle up/down for level. Right-click = slope.",
                                      .helpLineInset = 240.0f,
                                      .knobRow = true };
constexpr PageStyle imagingStyle { .title = "LUMAR - four-band stereo imaging",
                                   .help = "Drag band area up = wider, down = mono. Drag dividers to move crossovers. Bottom slider = Stereoize." };
constexpr PageStyle limiterStyle { .title = "STAVEN - final loudness control",
                                   .help = "Drag the left Gain fader, set the ceiling line, and watch the dedicated red GR bar.",
                                   .onPlot = false,
                                   .titled = false,
                                   .fillsPage = true,
                                   .knobRow = true };
constexpr PageStyle noPage { .onPlot = false, .titled = false };
} // namespace

ModuleDisplay::ModuleDisplay (CorvaneAudioProcessor& p, DisplayServices s)
    : processor (p)
    , handles (p.handles)
    , pageSwitches (handlesOf<params::moduleSwitches> (p.handles))
    , imagerCrossovers (handlesOf<params::imageCrossovers> (p.handles))
    , services (std::move (s))
    , compressorPage ({ p, services, state, lastCursor, framePage }, Page::compressor)
    , pages { nullptr, &compressorPage, nullptr, nullptr, nullptr }
{
}

const PageStyle& ModuleDisplay::styleOf (int page) noexcept
{
    switch (page)
    {
        case Page::eq:
            return eqStyle;
        case Page::compressor:
            return CompressorPage::pageStyle;
        case Page::saturation:
            return saturationStyle;
        case Page::imaging:
            return imagingStyle;
        case Page::limiter:
            return limiterStyle;
        default:
            return noPage;
    }
}

juce::String ModuleDisplay::moduleTitle (int page)
{
    return styleOf (page).title;
}

juce::String ModuleDisplay::moduleHelp (int page)
{
    return styleOf (page).help;
}

ModulePage* ModuleDisplay::pageAt (int page) const noexcept
{
    return juce::isPositiveAndBelow (page, (int) pages.size()) ? pages[(size_t) page] : nullptr;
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

//==============================================================================
void ModuleDisplay::paintModulePage (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    paintModuleFrame (g, bounds);
    paintModuleContent (g, bounds);
}

// What changes only with the page, its area and the frame state: the page's
// fill and outline, its title and help line, and the page's own frame.
void ModuleDisplay::paintModuleFrame (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    const auto page = state.currentPage;
    const auto& style = styleOf (page);
    const PageArea area (bounds, style);

    // The plot's opaque fill covers the middle of the pages drawn on one.
    g.setColour (juce::Colour (palette::background));
    if (style.onPlot)
        fillRoundedRectangleUnder (g, bounds, 14.0f, { coveredInterior (area.plot, 10.0f) });
    else
        g.fillRoundedRectangle (bounds, 14.0f);
    g.setColour (juce::Colour (palette::outline));
    g.drawRoundedRectangle (bounds, 14.0f, 1.0f);

    if (style.titled)
    {
        auto row = bounds.reduced (24.0f, 14.0f).removeFromTop (26.0f);
        const auto titleBox = row.removeFromLeft (420.0f);
        auto helpBox = row;
        helpBox.removeFromRight (style.helpLineInset);

        g.setColour (juce::Colour (palette::text));
        g.setFont (font (15.0f, true));
        drawText (g, style.title, titleBox, juce::Justification::centredLeft);
        g.setColour (juce::Colour (palette::dimText));
        g.setFont (font (12.0f, false));
        drawText (g, style.help, helpBox, juce::Justification::centredRight);
    }

    if (style.hasDisplay)
        state.displayBounds = area.plot.toNearestInt();
    if (auto* p = pageAt (page))
    {
        p->paintFrame (g, area);
        return;
    }

    const auto plot = area.plot;
    if (page == Page::limiter)
        paintLimiterFrame (g);

    if (! style.onPlot)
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

PageFrameState ModuleDisplay::frameState (juce::Rectangle<float> bounds) const
{
    const auto page = state.currentPage;
    if (auto* p = pageAt (page))
        return p->frameState (PageArea (bounds, styleOf (page)));
    if (page != Page::eq)
        return {};
    return { state.eqDisplayRangeDb, state.eqHoverInside && PageArea (bounds, eqStyle).plot.contains (state.hoverPos) };
}

// Everything of the page that its parameters, the pointer or the frame move.
void ModuleDisplay::paintModuleContent (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    const auto page = state.currentPage;
    const auto& style = styleOf (page);
    const PageArea area (bounds, style);
    const auto enabled = isPageModuleEnabled (page);

    if (style.hasDisplay)
        state.displayBounds = area.plot.toNearestInt();
    if (auto* p = pageAt (page))
    {
        p->paintContent (g, area, enabled);
        return;
    }

    if (page == Page::limiter)
        paintLimiterPage (g, area.plot, enabled);
    else if (page == Page::eq)
        paintEqPage (g, area.plot, area.labelStrip, enabled);
    else if (page == Page::saturation)
        paintSaturationPage (g, area.plot, enabled);
    else if (page == Page::imaging)
        paintImagingPage (g, enabled);
}
