#pragma once

#include "ModulePage.h"

#include <array>

// The EQ page: the grid and decibel scale in the kept frame, the output
// analyser gliding behind the summed response curve, the band nodes that the
// pointer drags, the add-band cursor, the selected band's read-out, the band
// menu and the display range menu.
class EqPage : public ModulePage
{
public:
    static constexpr PageStyle pageStyle { .title = "PRYNE - parametric mastering EQ",
                                           .help = "Double-click = add band. Edge double-click = cut. Right-click = Shape / Slope / Mid-Side. Wheel = Q / cut slope.",
                                           .helpLineInset = 118.0f,
                                           .knobRow = true,
                                           .followsPointer = true };

    EqPage (PageContext context, int page);

    void advance (const PageArea& area, bool enabled, const ModuleDisplayState::MeterReadings& before, juce::RectangleList<int>& changed) override;
    void paintFrame (juce::Graphics& g, const PageArea& area) override;
    void paintContent (juce::Graphics& g, const PageArea& area, bool enabled) override;
    PageFrameState frameState (const PageArea& area) const override;

    // Band nodes: at each band's frequency and gain; the nearest band that
    // is on within 48 pixels is hit.
    juce::Point<float> handlePosition (int band) const;
    void grabHandle (int band) override;
    bool dragHandle (juce::Point<float> p) override;
    bool press (const juce::MouseEvent& e, juce::Point<float> p) override;
    void wheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    // The one-line description of a band under the plot.
    juce::String bandReadoutText (int band) const;

    // The band menu of a node and the display range menu of the editor's
    // range button, popped up asynchronously; their contents, and what a
    // chosen item does (0 = dismissed).
    void showBandMenu (int band, juce::Component* parent, juce::Point<int> screenPosition);
    juce::PopupMenu buildBandMenu (int band) const;
    void handleBandMenuResult (int band, int itemId);
    void showRangeMenu (juce::Component& targetButton);
    juce::PopupMenu buildRangeMenu() const;
    void handleRangeMenuResult (int itemId, juce::Button* rangeButton);

    static bool typeHasGain (int type) noexcept;
    static bool isCutShape (int type) noexcept;

private:
    int handleAt (juce::Point<float> p) const override;
    // The display range in decibels, held to 3 to 30.
    float displayRangeDb() const noexcept;
    // Selects a band and makes it the one the solo switch listens to.
    void selectBand (int band);
    // Switches on the first band that is off at a point of the display, as
    // a bell there or a cut at either edge; false when every band is on.
    bool addBandAt (juce::Point<float> p);

    void advanceAnalyser (juce::Rectangle<float> plot, bool enabled);
    bool isAnalyserShown (bool enabled) const;
    int analyserPointCount() const;
    static juce::Colour analyserColour (float level);

    void paintGrid (juce::Graphics& g, juce::Rectangle<float> plot);
    void paintDbLabels (juce::Graphics& g, juce::Rectangle<float> plot);
    void paintAnalyser (juce::Graphics& g, juce::Rectangle<float> plot, bool enabled);
    void paintResponse (juce::Graphics& g, juce::Rectangle<float> plot);
    void paintNodes (juce::Graphics& g);
    void paintAddCursor (juce::Graphics& g, juce::Rectangle<float> plot);
    void paintReadout (juce::Graphics& g, juce::Rectangle<float> plot);
    void paintFrequencyLabels (juce::Graphics& g, juce::Rectangle<float> labelStrip, juce::Rectangle<float> plot);

    // The summed response as it was last worked out, and for what.
    struct Curve
    {
        static constexpr int points = 420;
        bool valid = false;
        corvane::EqBandArray bands {};
        double sampleRate = 0.0;
        std::array<float, points> responsesDb {};
    };
    Curve curve;

    JUCE_DECLARE_WEAK_REFERENCEABLE (EqPage)
};
