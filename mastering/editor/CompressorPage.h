#pragma once

#include "ModulePage.h"

// The compressor page: the gain-reduction strip under the title row and the
// three boxes whose knobs the editor lays out. The pointer does nothing here.
class CompressorPage : public ModulePage
{
public:
    static constexpr PageStyle pageStyle { .title = "MORRAN - stereo bus compressor",
                                           .help = "Stepped attack, ratio and release. Enable COMP IN, aim for 1-4 dB GR.",
                                           .onPlot = false,
                                           .hasDisplay = false };

    CompressorPage (PageContext context, int page);

    void advance (const PageArea& area, bool enabled, const ModuleDisplayState::MeterReadings& before, juce::RectangleList<int>& changed) override;
    void paintContent (juce::Graphics& g, const PageArea& area, bool enabled) override;

private:
    // The reduction the strip shows, 0 to 20 dB; none while the module is off.
    static float reductionShown (const ModuleDisplayState::MeterReadings& meters, bool enabled) noexcept;
    // The gain-reduction strip under the title row.
    static juce::Rectangle<float> stripBounds (const PageArea& area);
};
