#include "ModuleDisplay.h"

#include "DisplayDrawing.h"

#include <algorithm>
#include <cmath>

// The timer tick's frame of the module display: the meters it reads, the
// parts that move on their own, and the areas whose pixels moved with them.

using namespace corvane::display;

namespace
{
// The rows that a trace of 1.15 px through these heights touches.
juce::Range<float> traceRows (const float* heights, int count)
{
    if (count <= 0)
        return {};
    const auto [low, high] = std::minmax_element (heights, heights + count);
    if (! (std::isfinite (*low) && std::isfinite (*high)))
        return { -1.0e6f, 1.0e6f };
    return { *low - 1.0f, *high + 1.0f };
}
} // namespace

juce::RectangleList<int> ModuleDisplay::advanceFrame (juce::Rectangle<float> pageArea)
{
    const auto page = state.currentPage;
    const auto enabled = isPageModuleEnabled (page);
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
        case Page::eq:
        {
            const auto wasShown = isEqAnalyserShown (enabled);
            advanceEqAnalyser (plot, enabled);
            const auto shown = isEqAnalyserShown (enabled);
            if (wasShown != shown || (shown && (eqAnalyserColour (state.analyserLevel) != eqAnalyserColour (before.analyserLevel) || state.analyserTrace != before.analyserTrace)))
            {
                // The rows the trace ran through in either frame, across the whole plot.
                const auto count = eqAnalyserPointCount();
                auto rows = wasShown ? traceRows (before.analyserTrace.data(), count) : juce::Range<float>();
                if (shown)
                    rows = rows.isEmpty() ? traceRows (state.analyserTrace.data(), count) : rows.getUnionWith (traceRows (state.analyserTrace.data(), count));
                changed.add (touchedPixels (plot.withY (rows.getStart()).withHeight (rows.getLength()).getIntersection (plot)));
            }
            break;
        }
        case Page::saturation:
        {
            // The lane shows the spectrum while the module is on; its fill
            // differs between two frames only in the rows the two lines span.
            const auto lane = satLaneBounds (plot);
            const auto bins = enabled ? processor.getNumSpectrumBins() : 0;
            satSpectrumNow.resize ((size_t) bins);
            for (int i = 0; i < bins; ++i)
                satSpectrumNow[(size_t) i] = processor.getSpectrumBinDb (i);
            if (satSpectrumNow != shownSatSpectrum)
            {
                auto top = lane.getBottom(), bottom = lane.getY();
                for (const auto* spectrum : { &shownSatSpectrum, &satSpectrumNow })
                {
                    const auto n = (int) spectrum->size();
                    for (int i = 0; i < n; ++i)
                    {
                        const auto y = satSpectrumPoint (lane, i, n, (*spectrum)[(size_t) i]).y;
                        top = std::min (top, y);
                        bottom = std::max (bottom, y);
                    }
                }
                const auto finite = std::isfinite (top) && std::isfinite (bottom);
                changed.add (touchedPixels (finite ? lane.withY (top - 1.0f).withBottom (bottom + 1.0f).getIntersection (lane) : lane));
            }
            std::swap (shownSatSpectrum, satSpectrumNow);
            break;
        }
        case Page::imaging:
            advanceImagingFrame (before.meters, enabled, changed);
            break;
        default:
            break;
    }
    return changed;
}
