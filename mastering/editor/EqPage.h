#pragma once

#include "DisplayScale.h"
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

    void placeControls (PageControls& controls, juce::Rectangle<int> moduleArea) const override;
    KnobRow knobRow() const override;
    bool knobsLive() const override;
    void switchedTo (bool shown) override;
    juce::String footerReadout() const override;

    void advance (bool enabled, const ModuleDisplayState::MeterReadings& before, juce::RectangleList<int>& changed) override;
    void paintFrame (juce::Graphics& g) override;
    void paintContent (juce::Graphics& g, bool enabled) override;
    PageFrameState frameState() const override;

    // The band the knobs, menus and wheel act on (-1: none); it survives page switches.
    int selectedBand() const noexcept { return selected; }
    void setSelectedBand (int band) noexcept { selected = band; }

    // The display ranges the range menu offers, each with the decimal values
    // its scale labels (a range not offered labels as 12 dB does).
    struct DisplayRange
    {
        int db;
        std::array<int, 7> labels;
        size_t labelCount;
    };
    static constexpr std::array<DisplayRange, 4> displayRanges { { { 3, { 3, 2, 1, 0, -1, -2, -3 }, 7 },
                                                                   { 6, { 6, 3, 0, -3, -6 }, 5 },
                                                                   { 12, { 12, 6, 3, 0, -3, -6, -12 }, 7 },
                                                                   { 30, { 30, 15, 6, 0, -6, -15, -30 }, 7 } } };

    // The display range in decibels: 3, 6, 12 or 30 as the range menu sets it.
    int displayRange() const noexcept { return rangeDb; }
    // The range as the range button and menu name it.
    static juce::String rangeText (int decibels) { return juce::String (decibels) + " dB"; }
    void setDisplayRange (int decibels) noexcept { rangeDb = decibels; }

    // The analyser's smoothed trace, one height per spectrum bin, and its brightness.
    static constexpr int tracePoints = 192;
    const std::array<float, tracePoints>& analyserTrace() const noexcept { return traceHeights; }
    float analyserLevel() const noexcept { return traceLevel; }
    void setAnalyserLevel (float brightness) noexcept { traceLevel = brightness; }
    // A switched-off module shows no analyser; its brightness starts afresh.
    void restartAnalyser() noexcept { traceLevel = 0.0f; }

    // Band nodes: at each band's frequency and gain, drawn with a radius
    // that grows when hovered and selected; the nearest band that is on
    // within 48 pixels is hit.
    juce::Point<float> handleCentre (int band) const override;
    float nodeRadius (int band) const noexcept;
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
    bool isOnDrawnHandle (int band, juce::Point<float> p) const override;
    void grabHandle (int band, bool inPlace) override;
    bool dragHandle (juce::Point<float> p) override;

    // The nodes' axes over the display rectangle, at the display range.
    corvane::display::EqNodeScale nodeScale() const noexcept;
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

    int selected = -1;
    int rangeDb = displayRanges[2].db;
    std::array<float, tracePoints> traceHeights {};
    float traceLevel = 0.0f;

    JUCE_DECLARE_WEAK_REFERENCEABLE (EqPage)
};
