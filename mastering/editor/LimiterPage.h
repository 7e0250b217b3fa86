#pragma once

#include "DisplayScale.h"
#include "ModulePage.h"

// The limiter page: the gain fader at the left, the ceiling panel with its
// line and read-outs, and the output panel with the output and reduction
// meters and the loudness; the fader (handle 0) and the ceiling line
// (handle 1) follow the pointer.
class LimiterPage : public ModulePage
{
public:
    static constexpr PageStyle pageStyle { .title = "STAVEN - final loudness control",
                                           .help = "Drag the left Gain fader, set the ceiling line, and watch the dedicated red GR bar.",
                                           .onPlot = false,
                                           .titled = false,
                                           .fillsPage = true,
                                           .knobRow = true };

    enum Handle
    {
        gainHandle,
        ceilingHandle
    };

    LimiterPage (PageContext context, int page);

    KnobRow knobRow() const override;
    juce::Point<float> handleCentre (int handle) const override;
    void syncFromParameters (bool enabled) override;
    juce::String footerReadout() const override;

    void advance (bool enabled, const ModuleDisplayState::MeterReadings& before, juce::RectangleList<int>& changed) override;
    void paintFrame (juce::Graphics& g) override;
    void paintContent (juce::Graphics& g, bool enabled) override;

    // Where the page's panels and controls lie in a display rectangle: the
    // three panels, the fader's track with its scale and thumb, the
    // ceiling's line box with its scale, tag and read-out boxes, and the
    // reach of each handle.
    struct Layout
    {
        explicit Layout (juce::Rectangle<int> displayBounds);

        juce::Rectangle<float> thumb (float gainDb) const noexcept;
        juce::Rectangle<float> tag (float ceilingDb) const noexcept;
        juce::Rectangle<float> readoutBox (int index) const noexcept;
        bool reachesFader (juce::Point<float> p) const noexcept;
        bool reachesCeiling (juce::Point<float> p, float ceilingDb) const noexcept;
        bool isOnCeiling (juce::Point<float> p, float ceilingDb) const noexcept;

        juce::Rectangle<float> gain, ceiling, output;
        corvane::display::FaderScale fader;
        corvane::display::CeilingScale ceilingLine;
    };
    Layout layout() const { return Layout (displayBounds()); }

    // The style line at the bottom of the page.
    juce::String styleLineText() const;

private:
    int handleAt (juce::Point<float> p) const override;
    bool isOnDrawnHandle (int handle, juce::Point<float> p) const override;
    bool dragHandle (juce::Point<float> p) override;

    struct Readings;
    struct OutputLayout;
    Readings read (const ModuleDisplayState::MeterReadings& meters, bool enabled) const;

    void paintGainFader (juce::Graphics& g, const Layout& layout, const Readings& readings);
    void paintCeilingPanel (juce::Graphics& g, const Layout& layout, const Readings& readings);
    void paintOutputPanel (juce::Graphics& g, const Layout& layout, const Readings& readings);
    void paintReductionMeter (juce::Graphics& g, const OutputLayout& layout, const Readings& readings);
};
