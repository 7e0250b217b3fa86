#pragma once

#include "ModulePage.h"

#include <array>

// The compressor page: the gain-reduction strip under the title row and the
// three boxes in which the editor's knobs and the page's two switches sit.
// The pointer does nothing here.
class CompressorPage : public ModulePage
{
public:
    static constexpr PageStyle pageStyle { .title = "MORRAN - stereo bus compressor",
                                           .help = "Stepped attack, ratio and release. Enable COMP IN, aim for 1-4 dB GR.",
                                           .onPlot = false,
                                           .hasDisplay = false };

    CompressorPage (PageContext context, int page);

    int moduleAreaHeight (int) const override { return 528; }
    void placeControls (PageControls& controls, juce::Rectangle<int> moduleArea) const override;
    KnobRow knobRow() const override;
    void syncFromParameters (bool enabled) override;
    juce::String footerReadout() const override;

    void advance (bool enabled, const ModuleDisplayState::MeterReadings& before, juce::RectangleList<int>& changed) override;
    void paintContent (juce::Graphics& g, bool enabled) override;

    // The three boxes of a page area, "INPUT", "GLUE" and "OUTPUT".
    static std::array<juce::Rectangle<float>, 3> boxesOf (juce::Rectangle<float> pageBounds);

private:
    // The reduction the strip shows, 0 to 20 dB; none while the module is off.
    static float reductionShown (const ModuleDisplayState::MeterReadings& meters, bool enabled) noexcept;
    // The gain-reduction strip under the title row.
    juce::Rectangle<float> stripBounds() const;
};
