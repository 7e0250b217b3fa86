#pragma once

#include "KeptImage.h"
#include "ModulePage.h"
#include "Vectorscope.h"

#include <array>

// The imaging page: the band strip with the four bands' widths, solo badges
// and crossovers, the width panel with a card per band and the stereoize
// switch and slider, and the vectorscope.
class ImagingPage : public ModulePage
{
public:
    static constexpr PageStyle pageStyle { .title = "LUMAR - four-band stereo imaging",
                                           .help = "Drag band area up = wider, down = mono. Drag dividers to move crossovers. Bottom slider = Stereoize." };

    // The least distance the editor keeps between neighbouring crossovers:
    // the first and second, and the second and third.
    static constexpr std::array<float, 2> crossoverGapsHz { 80.0f, 160.0f };

    ImagingPage (PageContext context, int page);

    void advance (const PageArea& area, bool enabled, const ModuleDisplayState::MeterReadings& before, juce::RectangleList<int>& changed) override;
    void paintFrame (juce::Graphics& g, const PageArea& area) override;
    void paintContent (juce::Graphics& g, const PageArea& area, bool enabled) override;
    juce::Rectangle<int> opaquelyCoveredArea() const override;

    bool hover (const juce::MouseEvent& e, juce::Point<float> p, const ModuleDisplayState& before) override;
    bool press (const juce::MouseEvent& e, juce::Point<float> p) override;
    bool drag (const juce::MouseEvent& e, juce::Point<float> p, float fine) override;
    void cancelDrags() noexcept override;

    // The crossover and the band whose width the pointer drags; -1 for none.
    int draggedCrossover() const noexcept { return crossoverDragged; }
    int draggedWidthBand() const noexcept { return widthBandDragged; }

    // The three panels within the display rectangle.
    juce::Rectangle<float> bandStripBounds() const;
    juce::Rectangle<float> widthPanelBounds() const;
    juce::Rectangle<float> vectorscopeBounds() const;

private:
    // What the page shows of its parameters and meters, the vectorscope's among them.
    struct Readings : Vectorscope::Readings
    {
        std::array<float, corvane::params::imageCrossovers.size()> crossovers;
        std::array<float, (size_t) corvane::params::imageBands.count> widths;
        float stereoize;
    };
    Readings read (const ModuleDisplayState::MeterReadings& meters, bool enabled) const;

    // The band strip over the width panel and the vectorscope.
    struct Rows
    {
        juce::Rectangle<float> strip, widthPanel, scope;
    };
    static Rows rowsOf (juce::Rectangle<int> displayBounds);

    // Where the width panel's title, band columns and stereoize row lie.
    struct WidthPanelLayout
    {
        explicit WidthPanelLayout (juce::Rectangle<float> panel);
        // The column of a band's card.
        juce::Rectangle<float> column (int band) const;

        juce::Rectangle<float> title, columns, row;
        juce::Point<float> knobCentre; // the stereoize switch
    };
    struct StripHits;

    bool isBandHot (int band) const noexcept;
    void paintBandStrip (juce::Graphics& g, const Readings& readings);
    void paintBandBadges (juce::Graphics& g, int band, float x, float y, bool soloed);
    void paintBandLane (juce::Graphics& g, int band, float left, float right, float top, float bottom, float width);
    void paintCrossover (juce::Graphics& g, juce::Rectangle<float> strip, float x, float frequencyHz, bool hot);
    void paintWidthPanel (juce::Graphics& g, const Readings& readings);
    void drawWidthPanel (juce::Graphics& g, juce::Rectangle<float> panel, const Readings& readings);
    void paintWidthCard (juce::Graphics& g, int band, juce::Rectangle<float> column, float width);
    void paintStereoizeRow (juce::Graphics& g, const WidthPanelLayout& layout, float stereoize);

    void pressOnBandStrip (juce::Point<float> p, juce::Rectangle<float> strip, bool single);
    bool pressOnWidthPanel (juce::Point<float> p, juce::Rectangle<float> panel, bool single);
    void startWidthDrag (int band, bool fromStrip, bool single, juce::Point<float> p);

    const std::array<const corvane::params::FloatHandle*, corvane::params::imageCrossovers.size()> crossovers;

    // The drag under way: of a crossover, of a band's width (from the strip
    // or from the panel) or of the stereoize slider, from where and what value.
    int crossoverDragged = -1, widthBandDragged = -1;
    bool widthDragFromStrip = false, draggingStereoize = false;
    juce::Point<float> dragStartPos;
    float dragStartValue = 0.0f;

    // What the width panel shows.
    struct WidthPanelKey
    {
        std::array<float, (size_t) corvane::params::imageBands.count> widths;
        float stereoize;
        int selectedBand, hoveredBand;
        bool operator== (const WidthPanelKey&) const = default;
    };
    veldra::KeptCanvas keptCanvas; // the parts of the page that change seldom
    Vectorscope vectorscope; // its running level lies in the display's state
    veldra::KeptCanvas::Part<WidthPanelKey> widthPanel;
};
