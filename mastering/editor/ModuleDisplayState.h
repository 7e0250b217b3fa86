#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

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

// What the module display keeps between paints and pointer events; it starts
// afresh with every editor.
struct ModuleDisplayState
{
    int currentPage = Page::eq;

    // Pointer interaction.
    int draggedBand = -1;
    int selectedEqBand = -1;
    int hoveredBand = -1;
    int selectedSatBand = 0;
    int selectedImagerBand = 0;
    bool eqHoverInside = false;
    juce::Point<float> hoverPos;
    int hoveredImagerBand = -1;

    int eqDisplayRangeDb = 12;

    // The EQ analyser's smoothed trace and brightness.
    std::array<float, 192> analyserTrace {};
    float analyserLevel = 0.0f;

    // The vectorscope's running level.
    float heatMapScale = 1.0f;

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

    // The display rectangle of the current page, written by every paint.
    juce::Rectangle<int> displayBounds;
};
