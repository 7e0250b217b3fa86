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

    int moduleAreaHeight (int editorHeight) const override { return juce::jmax (528, editorHeight - 290); }
    KnobRow knobRow() const override;
    void switchedTo (bool shown) override;
    void syncFromParameters (bool enabled) override;
    juce::String footerReadout() const override;

    void advance (bool enabled, const ModuleDisplayState::MeterReadings& before, juce::RectangleList<int>& changed) override;
    void paintFrame (juce::Graphics& g) override;
    void paintContent (juce::Graphics& g, bool enabled) override;
    juce::Rectangle<int> opaquelyCoveredArea() const override;

    bool hover (const juce::MouseEvent& e, juce::Point<float> p, int litBefore) override;
    bool press (const juce::MouseEvent& e, juce::Point<float> p) override;
    bool drag (const juce::MouseEvent& e, juce::Point<float> p, float fine) override;

    // The band selected and the one under the pointer (-1: none); the selection survives page switches.
    int selectedBand() const noexcept { return selected; }
    void setSelectedBand (int band) noexcept { selected = band; }
    int hoveredBand() const noexcept { return hovered; }
    void setHoveredBand (int band) noexcept { hovered = band; }

    // The vectorscope's running level: it zooms in silence and starts afresh
    // on a solo change and while the module is off.
    float& heatMapScale() noexcept { return scopeLevel; }

    // The crossover and the band whose width the pointer drags; -1 for none.
    int draggedCrossover() const noexcept { return crossoverDragged; }
    int draggedWidthBand() const noexcept { return widthBandDragged; }

    // The three panels within the display rectangle.
    juce::Rectangle<float> bandStripBounds() const;
    juce::Rectangle<float> widthPanelBounds() const;
    juce::Rectangle<float> vectorscopeBounds() const;

    // The stereoize switch is on above a tenth of a percent, as drawn.
    static bool isStereoizeOn (float stereoize) noexcept { return stereoize > 0.1f; }

    // Where the band strip's parts lie for a set of crossovers: each band's
    // left edge and badges, the crossovers, and what of it lies under a point.
    struct StripLayout
    {
        StripLayout (juce::Rectangle<float> strip, const std::array<float, corvane::params::imageCrossovers.size()>& crossoversHz);

        juce::Rectangle<float> badge (int band) const noexcept;
        juce::Rectangle<float> soloBox (int band) const noexcept;
        // A solo box takes the pointer a little beyond what is drawn of it.
        juce::Rectangle<float> soloReach (int band) const noexcept { return soloBox (band).expanded (6.0f); }
        // A crossover's frequency tag at the top of its line.
        juce::Rectangle<float> crossoverTag (int crossover) const noexcept;
        // The first crossover within 12 pixels across; -1 for none.
        int crossoverAt (juce::Point<float> p) const noexcept;
        int bandAt (juce::Point<float> p) const noexcept;

        // What a press at a point takes: what is drawn there first (a solo
        // box, a band's badge, a crossover's line, arrow or tag), then what
        // reaches beyond its drawing (a solo box, a crossover), then the
        // band whose lane holds it.
        struct Target
        {
            enum Kind
            {
                solo,
                band,
                crossover
            } kind;
            int index;
        };
        Target targetAt (juce::Point<float> p) const noexcept;

        juce::Rectangle<float> strip;
        // The bands' edges: the strip's left, the three crossovers and the strip's right.
        std::array<float, corvane::params::imageCrossovers.size() + 2> edges;
    };

    // Where the width panel's title, band columns and stereoize row lie.
    struct WidthPanelLayout
    {
        explicit WidthPanelLayout (juce::Rectangle<float> panel);
        // The column of a band's card, and the reach the pointer gives it.
        juce::Rectangle<float> column (int band) const;
        juce::Rectangle<float> columnReach (int band) const { return column (band).expanded (4.0f, 2.0f); }
        // The stereoize slider's track, from its start to its end across the
        // switch's height, and its reach, a little beyond the track.
        float sliderStart() const noexcept { return row.getX() + 100.0f; }
        float sliderEnd() const noexcept { return row.getRight() - 42.0f; }
        juce::Rectangle<float> sliderReach() const noexcept;
        // The switch takes the pointer within 12 pixels of its centre, its ring 6 pixels round.
        bool reachesSwitch (juce::Point<float> p) const noexcept { return p.getDistanceFrom (knobCentre) <= 12.0f; }

        juce::Rectangle<float> title, columns, row;
        juce::Point<float> knobCentre; // the stereoize switch
    };

private:
    int litByPointer() const override { return hovered; }
    void unlight() override { hovered = -1; }
    void cancelPageDrags() noexcept override;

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

    bool isBandHot (int band) const noexcept;
    void paintBandStrip (juce::Graphics& g, const Readings& readings);
    StripLayout stripLayout() const;
    void paintBandBadges (juce::Graphics& g, const StripLayout& layout, int band, bool soloed);
    void paintBandLane (juce::Graphics& g, int band, float left, float right, float top, float bottom, float width);
    void paintCrossover (juce::Graphics& g, const StripLayout& layout, int crossover, float frequencyHz, bool hot);
    void paintWidthPanel (juce::Graphics& g, const Readings& readings);
    void drawWidthPanel (juce::Graphics& g, juce::Rectangle<float> panel, const Readings& readings);
    void paintWidthCard (juce::Graphics& g, int band, juce::Rectangle<float> column, float width);
    void paintStereoizeRow (juce::Graphics& g, const WidthPanelLayout& layout, float stereoize);

    void pressOnBandStrip (juce::Point<float> p, bool single);
    bool pressOnWidthPanel (juce::Point<float> p, juce::Rectangle<float> panel, bool single);
    void startWidthDrag (int band, bool fromStrip, bool single, juce::Point<float> p);

    const std::array<const corvane::params::FloatHandle*, corvane::params::imageCrossovers.size()> crossovers;

    int selected = 0, hovered = -1;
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
    float scopeLevel = 1.0f;
    Vectorscope vectorscope;
    veldra::KeptCanvas::Part<WidthPanelKey> widthPanel;
};
