#pragma once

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

    LimiterPage (PageContext context, int page);

    void advance (const PageArea& area, bool enabled, const ModuleDisplayState::MeterReadings& before, juce::RectangleList<int>& changed) override;
    void paintFrame (juce::Graphics& g, const PageArea& area) override;
    void paintContent (juce::Graphics& g, const PageArea& area, bool enabled) override;

    juce::Point<float> handlePosition (int index) const;
    bool dragHandle (juce::Point<float> p) override;

    // The three panels within the display rectangle.
    juce::Rectangle<float> gainBounds() const;
    juce::Rectangle<float> ceilingBounds() const;
    juce::Rectangle<float> outputBounds() const;

    // The style line at the bottom of the page.
    juce::String styleLineText() const;

private:
    int handleAt (juce::Point<float> p) const override;
    struct Readings;
    struct OutputLayout;
    Readings read (const ModuleDisplayState::MeterReadings& meters, bool enabled) const;
    // Where the ceiling line lies down the depth of the ceiling's range: 0 at its top, 1 at its bottom.
    static float ceilingDepth (float ceilingDb) noexcept;

    void paintGainFader (juce::Graphics& g, const Readings& readings);
    void paintCeilingPanel (juce::Graphics& g, const Readings& readings);
    void paintOutputPanel (juce::Graphics& g, const Readings& readings);
    void paintReductionMeter (juce::Graphics& g, const OutputLayout& layout, const Readings& readings);
};
