/*
 * Refreshes the display state's meter readings from the processor on each tick and collects the
 * pixel areas that must be redrawn. Pages for which isLegacy is false advance through their own
 * page object; the imaging page is advanced here.
 */
#include "ModuleDisplay.h"

#include "DisplayDrawing.h"

#include <algorithm>
#include <cmath>

// The timer tick's frame of the module display: the meters it reads, the
// parts that move on their own, and the areas whose pixels moved with them.

using namespace corvane::display;

juce::RectangleList<int> ModuleDisplay::advanceFrame (juce::Rectangle<float> pageArea)
{
    const auto page = state.currentPage;
    const auto enabled = isPageModuleEnabled (page);
    // A copy taken before the meters are read, so the pages can compare the previous readings with
    // the new ones.
    const auto before = state;

    auto& meters = state.meters;
    meters.compGainReductionDb = processor.getCompGainReductionDb();
    meters.limiterGainReductionDb = processor.getLimiterGainReductionDb();
    meters.outputPeakDb = processor.getOutputPeakDb();
    meters.outputRmsDb = processor.getOutputRmsDb();
    meters.loudnessLufs = processor.getLoudnessLufs();
    meters.widthPercent = processor.getStereoWidthPercent();
    meters.correlation = processor.getCorrelation();

    juce::RectangleList<int> changed;
    // A change of page or of its area redraws the whole page, with the margin that touchedPixels
    // adds.
    if (page != framePage || pageArea != frameArea)
    {
        changed.add (touchedPixels (pageArea));
        framePage = page;
        frameArea = pageArea;
    }

    const auto& style = styleOf (page);
    const PageArea area (pageArea, style);
    if (style.hasDisplay)
        state.displayBounds = area.plot.toNearestInt();
    if (! isLegacy (page))
    {
        pageAt (page).advance (area, enabled, before.meters, changed);
        return changed;
    }

    const auto plot = area.plot;
    switch (page)
    {
        case Page::imaging:
            advanceImagingFrame (before.meters, enabled, changed);
            break;
        default:
            break;
    }
    return changed;
}
