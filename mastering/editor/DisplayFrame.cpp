#include "ModuleDisplay.h"

#include "DisplayDrawing.h"

// The timer tick's frame of the module display: the meters it reads, the
// parts that move on their own, and the areas whose pixels moved with them.

using corvane::display::touchedPixels;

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

    const auto plot = pageRects (pageArea, page).plot;
    if (page != Page::compressor)
        state.displayBounds = plot.toNearestInt();

    switch (page)
    {
        case Page::eq:
        {
            const auto wasShown = isEqAnalyserShown (enabled);
            advanceEqAnalyser (plot, enabled);
            const auto shown = isEqAnalyserShown (enabled);
            if (wasShown != shown || (shown && (state.analyserLevel != before.analyserLevel || state.analyserTrace != before.analyserTrace)))
                changed.add (touchedPixels (plot));
            break;
        }
        case Page::compressor:
        {
            const auto reduction = [enabled] (const ModuleDisplayState::MeterReadings& m)
            { return enabled ? juce::jlimit (0.0f, 20.0f, std::abs (m.compGainReductionDb)) : 0.0f; };
            if (reduction (meters) != reduction (before.meters))
                changed.add (touchedPixels (compressorStripBounds (pageArea)));
            break;
        }
        case Page::saturation:
        {
            // The lane shows the spectrum while the module is on.
            const auto bins = enabled ? processor.getNumSpectrumBins() : 0;
            bool moved = (int) shownSatSpectrum.size() != bins;
            shownSatSpectrum.resize ((size_t) bins);
            for (int i = 0; i < bins; ++i)
            {
                const auto db = processor.getSpectrumBinDb (i);
                moved = moved || ! (shownSatSpectrum[(size_t) i] == db);
                shownSatSpectrum[(size_t) i] = db;
            }
            if (moved)
                changed.add (touchedPixels (satLaneBounds (plot)));
            break;
        }
        case Page::imaging:
            advanceImagingFrame (before.meters, enabled, changed);
            break;
        case Page::limiter:
            advanceLimiterFrame (before.meters, enabled, changed);
            break;
        default:
            break;
    }
    return changed;
}
