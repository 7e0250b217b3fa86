#include "ModuleDisplay.h"

#include "CorvaneParameters.h"
#include "DisplayDrawing.h"

using namespace corvane::display;

namespace params = corvane::params;

namespace
{
constexpr PageStyle imagingStyle { .title = "LUMAR - four-band stereo imaging",
                                   .help = "Drag band area up = wider, down = mono. Drag dividers to move crossovers. Bottom slider = Stereoize." };
} // namespace

ModuleDisplay::ModuleDisplay (CorvaneAudioProcessor& p, DisplayServices s)
    : processor (p)
    , handles (p.handles)
    , pageSwitches (handlesOf<params::moduleSwitches> (p.handles))
    , imagerCrossovers (handlesOf<params::imageCrossovers> (p.handles))
    , services (std::move (s))
    , blankPage ({ p, services, state, lastCursor, framePage })
    , eqPage ({ p, services, state, lastCursor, framePage }, Page::eq)
    , compressorPage ({ p, services, state, lastCursor, framePage }, Page::compressor)
    , saturationPage ({ p, services, state, lastCursor, framePage }, Page::saturation)
    , limiterPage ({ p, services, state, lastCursor, framePage }, Page::limiter)
    , pages { &eqPage, &compressorPage, &saturationPage, nullptr, &limiterPage, &blankPage }
{
}

const PageStyle& ModuleDisplay::styleOf (int page) noexcept
{
    switch (page)
    {
        case Page::eq:
            return EqPage::pageStyle;
        case Page::compressor:
            return CompressorPage::pageStyle;
        case Page::saturation:
            return SaturationPage::pageStyle;
        case Page::imaging:
            return imagingStyle;
        case Page::limiter:
            return LimiterPage::pageStyle;
        default:
            return BlankPage::pageStyle;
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

ModulePage& ModuleDisplay::pageAt (int page) const noexcept
{
    return *pages[juce::isPositiveAndBelow (page, Page::count) ? (size_t) page : (size_t) Page::count];
}

bool ModuleDisplay::isLegacy (int page) const noexcept
{
    return juce::isPositiveAndBelow (page, Page::count) && pages[(size_t) page] == nullptr;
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
    if (! isLegacy (page))
    {
        pageAt (page).paintFrame (g, area);
        return;
    }

    const auto plot = area.plot;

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
}

PageFrameState ModuleDisplay::frameState (juce::Rectangle<float> bounds) const
{
    const auto page = state.currentPage;
    if (! isLegacy (page))
        return pageAt (page).frameState (PageArea (bounds, styleOf (page)));
    return {};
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
    if (! isLegacy (page))
    {
        pageAt (page).paintContent (g, area, enabled);
        return;
    }

    if (page == Page::imaging)
        paintImagingPage (g, enabled);
}

//==============================================================================
void ModuleDisplay::setCursor (const juce::MouseEvent& e, juce::MouseCursor::StandardCursorType cursor)
{
    lastCursor = cursor;
    if (e.eventComponent != nullptr)
        e.eventComponent->setMouseCursor (cursor);
}

void ModuleDisplay::repaintIfHoverMoved (const ModuleDisplayState& before)
{
    if (state.hoveredBand != before.hoveredBand || state.hoveredImagerBand != before.hoveredImagerBand || state.eqHoverInside != before.eqHoverInside
        || state.hoverPos.getDistanceFrom (before.hoverPos) > 2.0f)
        requestRepaint();
}

void ModuleDisplay::dragHandle (ModulePage& page, juce::Point<float> p)
{
    if (page.dragHandle (p))
        requestRepaint();
}

void ModuleDisplay::mouseMove (const juce::MouseEvent& e)
{
    if (isLegacy (state.currentPage))
        return legacyMouseMove (e);

    const auto p = e.position;
    const auto before = state;
    const auto inside = state.displayBounds.toFloat().contains (p);
    auto& page = pageAt (state.currentPage);

    state.hoveredImagerBand = -1;
    if (! isPageModuleEnabled (state.currentPage) && inside)
    {
        state.hoveredBand = -1;
        state.eqHoverInside = false;
        state.hoverPos = p;
        setCursor (e, juce::MouseCursor::NormalCursor);
        repaintIfHoverMoved (before);
        return;
    }

    state.hoveredBand = page.hitTestHandle (p);
    state.eqHoverInside = page.style.followsPointer && inside;
    state.hoverPos = p;
    if (inside && page.hover (e, p, before))
        return;

    if (state.hoveredBand >= 0)
        setCursor (e, juce::MouseCursor::DraggingHandCursor);
    else if (state.eqHoverInside)
        setCursor (e, juce::MouseCursor::CrosshairCursor);
    else
        setCursor (e, juce::MouseCursor::NormalCursor);
    repaintIfHoverMoved (before);
}

void ModuleDisplay::mouseExit (const juce::MouseEvent& e)
{
    state.hoveredBand = -1;
    state.hoveredImagerBand = -1;
    state.eqHoverInside = false;
    setCursor (e, juce::MouseCursor::NormalCursor);
    requestRepaint();
}

void ModuleDisplay::mouseDown (const juce::MouseEvent& e)
{
    if (isLegacy (state.currentPage))
        return legacyMouseDown (e);

    const auto p = e.position;
    const auto inside = state.displayBounds.toFloat().contains (p);
    auto& page = pageAt (state.currentPage);

    if (! isPageModuleEnabled (state.currentPage) && inside)
    {
        cancelDrags();
        requestRepaint();
        return;
    }
    if (inside && page.press (e, p))
        return;

    // Elsewhere a press takes the handle under it, which moves to the pointer.
    const auto handle = page.hitTestHandle (p);
    state.draggedBand = handle;
    state.hoveredBand = handle;
    if (handle >= 0)
    {
        page.grabHandle (handle);
        dragHandle (page, p);
    }
}

void ModuleDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (isLegacy (state.currentPage))
        return legacyMouseDrag (e);

    const auto p = e.position;
    auto& page = pageAt (state.currentPage);
    if (! isPageModuleEnabled (state.currentPage))
    {
        cancelDrags();
        return;
    }

    if (page.drag (e, p, e.mods.isShiftDown() ? 0.28f : 1.0f))
        requestRepaint();
    else if (state.draggedBand >= 0)
        dragHandle (page, p);
}

void ModuleDisplay::mouseUp (const juce::MouseEvent&)
{
    cancelDrags();
    state.widthDragFromStrip = false;
    requestRepaint();
}

void ModuleDisplay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (isLegacy (state.currentPage))
        return;

    if (isPageModuleEnabled (state.currentPage) && state.displayBounds.toFloat().contains (e.position))
        pageAt (state.currentPage).wheel (e, wheel);
}
