#pragma once

#include <juce_graphics/juce_graphics.h>

// The module pages in tab order, as ModuleDisplayState::currentPage and the
// editor's page functions number them.
struct Page
{
    enum : int
    {
        eq,
        compressor,
        saturation,
        imaging,
        limiter,
        count
    };
};

// What the module display keeps between paints and pointer events that
// more than one page reads; it starts afresh with every editor.
struct ModuleDisplayState
{
    int currentPage = Page::eq;

    // The processor's meters as the last timer tick read them; the pages draw
    // these, so that every paint between two ticks shows the same frame.
    struct MeterReadings
    {
        float compGainReductionDb = 0.0f;
        float limiterGainReductionDb = 0.0f;
        float outputPeakDb = -100.0f, outputRmsDb = -100.0f, loudnessLufs = -100.0f;
        float widthPercent = 0.0f, correlation = 0.0f;
    };
    MeterReadings meters;
};
