/*
 * Routes the editor's calls to the current module page, chosen by state.currentPage, with the
 * blank page standing in for any other number. Every page is built from the same context, so all
 * of them share the display's state, cursor and framePage by reference. Each tick, advanceFrame
 * copies the processor's meters into the state, marks the whole page area when the page or its
 * area changed, and lets the page add its own changed areas. Paint and pointer calls lay the page
 * out in the given bounds first, because a page keeps its layout only until the next layOut.
 */
#include "ModuleDisplay.h"

#include "CorvaneParameters.h"
#include "DisplayDrawing.h"

using namespace corvane::display;

namespace params = corvane::params;

// The pages hold references to services, state, lastCursor and framePage, which are declared, and
// so built, before them; the member services is passed, not s, because s has been moved from.
ModuleDisplay::ModuleDisplay (CorvaneAudioProcessor& p, DisplayServices s)
    : processor (p)
    , pageSwitches (handlesOf<params::moduleSwitches> (p.handles))
    , services (std::move (s))
    , blankPage ({ p, services, state, lastCursor, framePage })
    , eqPage ({ p, services, state, lastCursor, framePage }, Page::eq)
    , compressorPage ({ p, services, state, lastCursor, framePage }, Page::compressor)
    , saturationPage ({ p, services, state, lastCursor, framePage }, Page::saturation)
    , imagingPage ({ p, services, state, lastCursor, framePage }, Page::imaging)
    , limiterPage ({ p, services, state, lastCursor, framePage }, Page::limiter)
    , pages { &eqPage, &compressorPage, &saturationPage, &imagingPage, &limiterPage, &blankPage }
{
}

const PageStyle& ModuleDisplay::styleOf (int page) noexcept
{
    // Entries follow the Page enum, with the blank style at index Page::count; a new page needs
    // its style at its own index here.
    static constexpr std::array<const PageStyle*, Page::count + 1> styles { &EqPage::pageStyle, &CompressorPage::pageStyle, &SaturationPage::pageStyle, &ImagingPage::pageStyle, &LimiterPage::pageStyle, &BlankPage::pageStyle };
    // Any number outside 0 to 4, such as -1 or 5, picks index 5, the blank style.
    return *styles[juce::isPositiveAndBelow (page, Page::count) ? (size_t) page : (size_t) Page::count];
}

ModulePage& ModuleDisplay::pageAt (int page) const noexcept
{
    // Same mapping as styleOf: -1 or 5 gives the blank page, so callers never get a null page.
    return *pages[juce::isPositiveAndBelow (page, Page::count) ? (size_t) page : (size_t) Page::count];
}

ModulePage& ModuleDisplay::currentPage() const noexcept
{
    return pageAt (state.currentPage);
}

const params::BoolHandle* ModuleDisplay::pageSwitch (int page) const noexcept
{
    // A number past the switch array gives null rather than an out-of-range read.
    return juce::isPositiveAndBelow (page, (int) pageSwitches.size()) ? pageSwitches[(size_t) page] : nullptr;
}

bool ModuleDisplay::isPageModuleEnabled (int page) const
{
    const auto* on = pageSwitch (page);
    // A page with no switch, such as the blank one, counts as on.
    return on == nullptr || on->get();
}

//==============================================================================
juce::RectangleList<int> ModuleDisplay::advanceFrame (juce::Rectangle<float> pageArea)
{
    const auto enabled = isPageModuleEnabled (state.currentPage);
    // Copied before the meters are overwritten, so the page gets the previous tick's readings
    // alongside the new ones.
    const auto before = state.meters;

    auto& meters = state.meters;
    meters.compGainReductionDb = processor.getCompGainReductionDb();
    meters.limiterGainReductionDb = processor.getLimiterGainReductionDb();
    meters.outputPeakDb = processor.getOutputPeakDb();
    meters.outputRmsDb = processor.getOutputRmsDb();
    meters.loudnessLufs = processor.getLoudnessLufs();
    meters.widthPercent = processor.getStereoWidthPercent();
    meters.correlation = processor.getCorrelation();

    juce::RectangleList<int> changed;
    // framePage starts at -1, so the first tick always marks the whole page area.
    if (state.currentPage != framePage || pageArea != frameArea)
    {
        changed.add (touchedPixels (pageArea));
        framePage = state.currentPage;
        frameArea = pageArea;
    }

    auto& page = currentPage();
    // Laid out before advance, so the areas the page adds match this page area.
    page.layOut (pageArea);
    page.advance (enabled, before, changed);
    return changed;
}

void ModuleDisplay::paintModulePage (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    paintModuleFrame (g, bounds);
    paintModuleContent (g, bounds);
}

void ModuleDisplay::paintModuleFrame (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    auto& page = currentPage();
    // Laid out in these bounds first, since the page paints from its last layout.
    page.layOut (bounds);
    page.paintFramed (g);
}

PageFrameState ModuleDisplay::frameState (juce::Rectangle<float> bounds)
{
    auto& page = currentPage();
    page.layOut (bounds);
    return page.frameState();
}

void ModuleDisplay::layOut (juce::Rectangle<float> bounds)
{
    currentPage().layOut (bounds);
}

void ModuleDisplay::restartLevels() noexcept
{
    eqPage.restartAnalyser();
    // The EQ analyser restarts on every call, the imaging heat-map scale only while the imaging
    // page is shown.
    if (state.currentPage == Page::imaging)
        imagingPage.heatMapScale() = 1.0f;
}

juce::Rectangle<int> ModuleDisplay::opaquelyCoveredArea() const
{
    return currentPage().opaquelyCoveredArea();
}

// Everything of the page that its parameters, the pointer or the frame move.
void ModuleDisplay::paintModuleContent (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    auto& page = currentPage();
    page.layOut (bounds);
    page.paintContent (g, isPageModuleEnabled (state.currentPage));
}

//==============================================================================
void ModuleDisplay::requestRepaint()
{
    if (services.repaint != nullptr)
        services.repaint();
}

void ModuleDisplay::cancelDrags() noexcept
{
    // Every page, hidden ones included, so a drag begun before a page switch cannot outlive it.
    for (auto* page : pages)
        page->cancelDrags();
}

void ModuleDisplay::mouseMove (const juce::MouseEvent& e)
{
    currentPage().pointerMoved (e, isPageModuleEnabled (state.currentPage));
}

void ModuleDisplay::mouseExit (const juce::MouseEvent& e)
{
    currentPage().pointerLeft (e);
}

// A press in the display rectangle of a switched-off page, and any drag
// while it is off, ends every drag under way.
void ModuleDisplay::mouseDown (const juce::MouseEvent& e)
{
    // The display rectangle is the current page's as last laid out; a press outside it still
    // reaches the page.
    if (! isPageModuleEnabled (state.currentPage) && displayBounds().toFloat().contains (e.position))
    {
        cancelDrags();
        requestRepaint();
        return;
    }
    // On an off page, a press here lies outside the display rectangle, so the page's own press and
    // handle hit test both pass it by.
    currentPage().pointerPressed (e);
}

void ModuleDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (isPageModuleEnabled (state.currentPage))
        currentPage().pointerDragged (e);
    else
        cancelDrags();
}

void ModuleDisplay::mouseUp (const juce::MouseEvent&)
{
    // Ends drags on release whether or not the module is on.
    cancelDrags();
    requestRepaint();
}

void ModuleDisplay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The wheel only acts inside the display rectangle of a page whose module is on.
    if (isPageModuleEnabled (state.currentPage) && displayBounds().toFloat().contains (e.position))
        currentPage().wheel (e, wheel);
}
