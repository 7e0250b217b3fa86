#pragma once

#include "ModulePage.h"

#include <vector>

// The saturation page: the selected band's style chips and the slope box,
// the lane of up to three bands with the output spectrum, their crossovers,
// level handles and the buttons that add or remove a band, and the selected
// band's read-outs; the slope menu and the fixed set-up of the mode box.
class SaturationPage : public ModulePage
{
public:
    static constexpr PageStyle pageStyle { .title = "TESSEL - multiband saturation",
                                           .help = "Drag dividers left/right. Drag each band handle up/down for level. Right-click = slope.",
                                           .helpLineInset = 240.0f,
                                           .knobRow = true };

    // The least distance the pointer keeps between the two crossovers.
    static constexpr float crossoverGapHz = 100.0f;

    SaturationPage (PageContext context, int page);

    void advance (const PageArea& area, bool enabled, const ModuleDisplayState::MeterReadings& before, juce::RectangleList<int>& changed) override;
    void paintFrame (juce::Graphics& g, const PageArea& area) override;
    void paintContent (juce::Graphics& g, const PageArea& area, bool enabled) override;

    bool hover (const juce::MouseEvent& e, juce::Point<float> p, const ModuleDisplayState& before) override;
    bool press (const juce::MouseEvent& e, juce::Point<float> p) override;
    bool drag (const juce::MouseEvent& e, juce::Point<float> p, float fine) override;
    void cancelDrags() noexcept override;

    // The crossover (0 or 1) and the band whose level the pointer drags; -1 for none.
    int draggedCrossover() const noexcept { return crossoverDragged; }
    int draggedLevelBand() const noexcept { return levelBandDragged; }

    // The lane of the bands within the display rectangle.
    juce::Rectangle<float> bandAreaBounds() const;

    // The set-up chosen in the editor's mode box: 1 "Manual" writes nothing,
    // 2 "Master Set & Forget" writes the fixed one-band set-up.
    void applySetup (int itemId);

    // The slope menu, popped up asynchronously over the parent component at
    // a screen position; its contents, and what a chosen item does (0 = dismissed).
    void showSlopeMenu (juce::Component* parent, juce::Point<int> screenPosition);
    juce::PopupMenu buildSlopeMenu() const;
    void handleSlopeMenuResult (int itemId);

private:
    // The rows of a plot: the style chips, the lane of the bands between them and the read-outs.
    struct Rows
    {
        juce::Rectangle<float> chips, lane, readouts;
    };
    static Rows rowsOf (juce::Rectangle<float> plot);
    // The part of the lane that band k of count takes, between the crossovers at x1 and x2.
    static juce::Range<float> bandSpan (juce::Rectangle<float> lane, int count, float x1, float x2, int band);
    static juce::Rectangle<float> styleChip (juce::Rectangle<float> chipRow, int styleIndex);
    // The box of the button that adds or removes a band, at x in the lane's top right corner.
    static juce::Rectangle<float> bandCountButton (juce::Rectangle<float> lane, float x);
    // Where the lane's spectrum line passes bin i of n at its level.
    static juce::Point<float> spectrumPoint (juce::Rectangle<float> lane, int i, int n, float binDb);

    // What the pointer finds in the lane of the display: a crossover's
    // divider (0 or 1), a band's level handle; -1 for none.
    struct LaneHits;

    void paintStyleChips (juce::Graphics& g, juce::Rectangle<float> chipRow, int selectedBand);
    void paintLaneScales (juce::Graphics& g, juce::Rectangle<float> lane, bool enabled);
    void paintCrossoverMarker (juce::Graphics& g, juce::Rectangle<float> lane, float frequencyHz, int index);
    void paintLevelHandle (juce::Graphics& g, juce::Rectangle<float> lane, juce::Rectangle<float> bandArea, int band);
    void paintBandCountButtons (juce::Graphics& g, juce::Rectangle<float> lane, int count);
    struct Readout
    {
        const char* label;
        juce::String text;
        float fraction;
        bool bipolar;
    };
    void paintReadouts (juce::Graphics& g, juce::Rectangle<float> readoutRow, int selectedBand);
    void paintReadout (juce::Graphics& g, juce::Rectangle<float> column, const Readout& readout, juce::Colour barColour, bool narrow);

    bool pressOnStyleChip (juce::Point<float> p);
    bool pressOnBandCountButtons (juce::Point<float> p, juce::Rectangle<float> bandArea, int count);

    int crossoverDragged = -1, levelBandDragged = -1;
    std::vector<float> shownSpectrum, spectrumNow; // the lane's spectrum as last shown, and as read this frame

    JUCE_DECLARE_WEAK_REFERENCEABLE (SaturationPage)
};
