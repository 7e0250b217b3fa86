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

    void placeControls (PageControls& controls, juce::Rectangle<int> moduleArea) const override;
    KnobRow knobRow() const override;
    void switchedTo (bool shown) override;
    void syncFromParameters (bool enabled) override;
    juce::String footerReadout() const override;

    void advance (bool enabled, const ModuleDisplayState::MeterReadings& before, juce::RectangleList<int>& changed) override;
    void paintFrame (juce::Graphics& g) override;
    void paintContent (juce::Graphics& g, bool enabled) override;

    bool hover (const juce::MouseEvent& e, juce::Point<float> p, int litBefore) override;
    bool press (const juce::MouseEvent& e, juce::Point<float> p) override;
    bool drag (const juce::MouseEvent& e, juce::Point<float> p, float fine) override;

    // The band whose chips, knobs and read-outs the page shows; it survives page switches.
    int selectedBand() const noexcept { return selected; }
    void setSelectedBand (int band) noexcept { selected = band; }

    // The crossover (0 or 1) and the band whose level the pointer drags; -1 for none.
    int draggedCrossover() const noexcept { return crossoverDragged; }
    int draggedLevelBand() const noexcept { return levelBandDragged; }

    // Where the page's rows and controls lie in its display rectangle, for
    // a band count and the two crossovers: the style chips and the slope
    // box, the lane with each band's part, level handle and caption, the
    // crossover markers, the buttons that add and remove a band, and the
    // read-out row; each control with the reach the pointer gives it.
    struct Layout
    {
        Layout (juce::Rectangle<float> display, int bandCount, float cross1Hz, float cross2Hz);

        juce::Rectangle<float> chip (int styleIndex) const noexcept;
        juce::Rectangle<float> slopeBox() const noexcept;
        juce::Rectangle<float> bandPart (int band) const noexcept;
        juce::Rectangle<float> levelHandle (int band, float levelDb) const noexcept;
        juce::Rectangle<float> levelReach (int band, float levelDb) const noexcept { return levelHandle (band, levelDb).expanded (4.0f, 6.0f); }
        // The boxes that add and remove a band; empty where the count allows neither.
        juce::Rectangle<float> addBox() const noexcept;
        juce::Rectangle<float> removeBox() const noexcept;
        // The crossovers shown, their places, the one drawn at a point (its
        // line or arrow) and the one a point reaches (-1: none).
        int crossoversShown() const noexcept;
        float crossoverX (int crossover) const noexcept { return crossover == 0 ? x1 : x2; }
        int crossoverDrawnAt (juce::Point<float> p) const noexcept;
        int crossoverAt (juce::Point<float> p) const noexcept;
        // The band whose part of the lane holds a point across.
        int bandAt (float x) const noexcept;

        juce::Rectangle<float> chips, lane, readouts;
        int count;
        float x1, x2;
    };
    Layout layout() const;

    // The set-up chosen in the editor's mode box: 1 "Manual" writes nothing,
    // 2 "Master Set & Forget" writes the fixed one-band set-up.
    void applySetup (int itemId);

    // The slope menu, popped up asynchronously over the parent component at
    // a screen position; its contents, and what a chosen item does (0 = dismissed).
    void showSlopeMenu (juce::Component* parent, juce::Point<int> screenPosition);
    juce::PopupMenu buildSlopeMenu() const;
    void handleSlopeMenuResult (int itemId);

private:
    // Where the lane's spectrum line passes bin i of n at its level.
    static juce::Point<float> spectrumPoint (juce::Rectangle<float> lane, int i, int n, float binDb);
    void cancelPageDrags() noexcept override;

    void paintStyleChips (juce::Graphics& g, const Layout& layout, int band);
    void paintLaneScales (juce::Graphics& g, juce::Rectangle<float> lane, bool enabled);
    void paintCrossoverMarker (juce::Graphics& g, const Layout& layout, float frequencyHz, int index);
    void paintLevelHandle (juce::Graphics& g, const Layout& layout, int band);
    void paintBandCountButtons (juce::Graphics& g, const Layout& layout);
    struct Readout
    {
        const char* label;
        juce::String text;
        float fraction;
        bool bipolar;
    };
    void paintReadouts (juce::Graphics& g, juce::Rectangle<float> readoutRow, int band);
    void paintReadout (juce::Graphics& g, juce::Rectangle<float> column, const Readout& readout, juce::Colour barColour, bool narrow);

    bool pressOnStyleChip (const Layout& layout, juce::Point<float> p);
    bool pressOnBandCountButtons (const Layout& layout, juce::Point<float> p);

    int selected = 0;
    // The drag under way, of a crossover or a band's level, and how far the
    // pointer lies from what it drags.
    int crossoverDragged = -1, levelBandDragged = -1;
    float grabOffset = 0.0f;
    std::vector<float> shownSpectrum, spectrumNow; // the lane's spectrum as last shown, and as read this frame

    JUCE_DECLARE_WEAK_REFERENCEABLE (SaturationPage)
};
