#pragma once

#include "CorvaneAudioProcessor.h"
#include "CorvaneParameters.h"
#include "KeptImage.h"
#include "ModuleDisplayState.h"
#include "Vectorscope.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace corvane::display
{
template <const auto& declarations, size_t... index>
auto handlesOf (const params::Handles& handles, std::index_sequence<index...>)
{
    return std::array { &handles.of<*declarations[index]>()... };
}

// The handles of an array of declarations, in its order.
template <const auto& declarations>
auto handlesOf (const params::Handles& handles)
{
    return handlesOf<declarations> (handles, std::make_index_sequence<std::tuple_size_v<std::remove_cvref_t<decltype (declarations)>>> {});
}
} // namespace corvane::display

// The large framed area in the middle of CORVANE's editor, in which each module
// page draws its instrument (EQ curve and analyser, compressor strip, saturation
// lanes, imager lanes and vectorscope, limiter fader and meters) and which the
// pointer edits. The editor owns one, forwards its paint and pointer events to
// it, and keeps the display's state in it.
class ModuleDisplay
{
public:
    // What the display needs of its editor.
    struct EditorServices
    {
        // Writes a parameter's plain value with host notification (the editor's setParameterValue).
        std::function<void (const veldra::param::ParameterAccess& parameter, float plainValue)> setParameterValue;
        // The selected EQ or saturation band, the saturation set-up or the page changed:
        // the editor re-binds its knobs.
        std::function<void()> selectionChanged;
        // Repaints the editor.
        std::function<void()> repaint;
    };

    ModuleDisplay (CorvaneAudioProcessor& processor, EditorServices services);

    ModuleDisplayState& getState() noexcept { return state; }
    const ModuleDisplayState& getState() const noexcept { return state; }

    // Moves the display on by one timer tick: reads the processor's meters,
    // glides the EQ analyser, takes the vectorscope's newest samples and
    // follows their level. Returns the areas (editor coordinates) whose pixels
    // the new frame changes on the current page; none when nothing moved.
    juce::RectangleList<int> advanceFrame (juce::Rectangle<float> pageArea);

    // Draws the display of the current page into the page area (editor
    // coordinates), as the last advanceFrame left it; a paint changes nothing
    // that the next paint would draw differently.
    void paintModulePage (juce::Graphics& g, juce::Rectangle<float> pageArea);
    // The two layers of paintModulePage: what changes only with the page, its
    // area and the frame state (fill, outline, title, plot, the EQ's scale),
    // and what is drawn over it.
    void paintModuleFrame (juce::Graphics& g, juce::Rectangle<float> pageArea);
    void paintModuleContent (juce::Graphics& g, juce::Rectangle<float> pageArea);
    // What the frame shows besides the page and its area: on the EQ page, the
    // display range of its scale and whether the pointer lights its 0 dB line.
    struct FrameState
    {
        int eqDisplayRangeDb = 0;
        bool eqZeroLineLit = false;
        bool operator== (const FrameState&) const = default;
    };
    FrameState frameState (juce::Rectangle<float> pageArea) const;
    // Where the content covers the frame with opaque pixels of its own (the
    // vectorscope's plot, less its rounded corners and a unit at every side,
    // so that the soft edge of the exclusion at other scales stays inside),
    // so that the frame need not be drawn there first; empty on the other pages.
    juce::Rectangle<int> opaquelyCoveredArea() const;

    // Pointer events in editor coordinates, passed on by the editor while the module page shows.
    void mouseMove (const juce::MouseEvent& e);
    void mouseExit (const juce::MouseEvent& e);
    void mouseDown (const juce::MouseEvent& e);
    void mouseDrag (const juce::MouseEvent& e);
    void mouseUp (const juce::MouseEvent& e);
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel);

    // The EQ display range menu, popped up from the editor's range button.
    void showEqRangeMenu (juce::Component& targetButton);

    //==============================================================================
    // The saturation set-up chosen in the editor's mode box: 1 "Manual" writes
    // nothing, 2 "Master Set & Forget" writes the fixed one-band set-up.
    void applySaturationSetup (int itemId);

    // The band menu of an EQ node and the saturation slope menu, popped up
    // asynchronously over the parent component at a screen position.
    void showBandMenu (int band, juce::Component* parent, juce::Point<int> screenPosition);
    void showSatSlopeMenu (juce::Component* parent, juce::Point<int> screenPosition);

    // Menu contents and what a chosen item does (0 = dismissed).
    juce::PopupMenu buildBandMenu (int band) const;
    void handleBandMenuResult (int band, int itemId);
    juce::PopupMenu buildEqRangeMenu() const;
    void handleEqRangeMenuResult (int itemId, juce::Button* rangeButton);
    juce::PopupMenu buildSatSlopeMenu() const;
    void handleSatSlopeMenuResult (int itemId);

    //==============================================================================
    // Mappings between the display and the parameters, shared by painter and pointer.
    static float normToFrequency (float norm) noexcept;
    static float frequencyToNorm (float frequencyHz) noexcept;
    static float frequencyToX (juce::Rectangle<float> area, float frequencyHz) noexcept;
    float displayXToNorm (float x) const noexcept;
    float displayYToNorm (float y) const noexcept;
    float getEqDisplayRangeDb() const noexcept;
    juce::Point<float> getHandlePosition (int index) const;
    int hitTestBand (juce::Point<float> p) const;
    // The height of a saturation band level in the lane: the level's declared maximum at the top, its minimum at the bottom.
    static float satLevelY (juce::Rectangle<float> lane, float levelDb) noexcept;
    bool hasAnyEqBandOn() const;
    bool isPageModuleEnabled (int page) const;
    // The on/off switch of a module page; null for a page without one.
    const corvane::params::BoolHandle* pageSwitch (int page) const noexcept;

    // The parts into which the saturation, imaging and limiter pages divide the display.
    juce::Rectangle<float> satBandAreaBounds() const;
    juce::Rectangle<float> imagerBandStripBounds() const;
    juce::Rectangle<float> imagerWidthPanelBounds() const;
    juce::Rectangle<float> vectorscopeBounds() const;
    juce::Rectangle<float> limiterGainBounds() const;
    juce::Rectangle<float> limiterCeilingBounds() const;
    juce::Rectangle<float> limiterOutputBounds() const;

    // The least distance the editor keeps between neighbouring crossovers: the
    // imager's first and second, its second and third, and the saturation's two.
    static constexpr std::array<float, 2> imagerCrossoverGapsHz { 80.0f, 160.0f };
    static constexpr float satCrossoverGapHz = 100.0f;

    // Pointer edits: moves the dragged handle to p; adds an EQ band at p.
    void applyHandleDrag (juce::Point<float> p);
    bool addEqBandAt (juce::Point<float> p);

    // The one-line description of an EQ band under the EQ display, and the
    // limiter page's style line.
    juce::String eqBandReadoutText (int band) const;
    juce::String limiterStyleLineText() const;

    static juce::String moduleTitle (int page);
    static juce::String moduleHelp (int page);

    // The mouse cursor the last pointer move chose.
    juce::MouseCursor::StandardCursorType getLastCursor() const noexcept { return lastCursor; }

private:
    // Writes a plain value through the editor.
    void write (const veldra::param::ParameterAccess& parameter, float plainValue);
    void notifySelectionChanged();
    void requestRepaint();
    void setCursor (const juce::MouseEvent& e, juce::MouseCursor::StandardCursorType cursor);
    void cancelDrags() noexcept;
    static bool typeHasGain (int type) noexcept;
    static bool isCutShape (int type) noexcept;
    // A float parameter's value, held to its declared range.
    static float valueInRange (const corvane::params::FloatHandle& parameter) noexcept { return parameter.declaration.clamp (parameter.get()); }
    // Where the ceiling line lies down the depth of the ceiling's range: 0 at its top, 1 at its bottom.
    static float ceilingDepth (float ceilingDb) noexcept;

    struct PageRects
    {
        juce::Rectangle<float> plot, labelStrip;
    };
    static PageRects pageRects (juce::Rectangle<float> pageArea, int page);
    static juce::Rectangle<float> compressorStripBounds (juce::Rectangle<float> pageArea);
    static juce::Rectangle<float> satLaneBounds (juce::Rectangle<float> plot);
    static juce::Point<float> satSpectrumPoint (juce::Rectangle<float> lane, int i, int n, float binDb);

    void advanceEqAnalyser (juce::Rectangle<float> plot, bool enabled);
    bool isEqAnalyserShown (bool enabled) const;
    int eqAnalyserPointCount() const;
    static juce::Colour eqAnalyserColour (float level);
    void paintEqPage (juce::Graphics& g, juce::Rectangle<float> plot, juce::Rectangle<float> labelStrip, bool enabled);
    void drawEqGrid (juce::Graphics& g, juce::Rectangle<float> plot);
    void paintEqScale (juce::Graphics& g, juce::Rectangle<float> plot, bool zeroLineLit);
    void paintEqDbLabels (juce::Graphics& g, juce::Rectangle<float> plot);
    void paintEqAnalyser (juce::Graphics& g, juce::Rectangle<float> plot, bool enabled);
    void paintEqResponse (juce::Graphics& g, juce::Rectangle<float> plot);
    void paintEqNodes (juce::Graphics& g);
    void paintEqAddCursor (juce::Graphics& g, juce::Rectangle<float> plot);
    void paintEqReadout (juce::Graphics& g, juce::Rectangle<float> plot);
    void paintEqFrequencyLabels (juce::Graphics& g, juce::Rectangle<float> labelStrip, juce::Rectangle<float> plot);
    void paintCompressorPage (juce::Graphics& g, juce::Rectangle<float> bounds, bool enabled);
    void paintSaturationPage (juce::Graphics& g, juce::Rectangle<float> plot, bool enabled);

    // The saturation page's parts: style chips, lane, handles, read-outs.
    struct SatReadout
    {
        const char* label;
        juce::String text;
        float fraction;
        bool bipolar;
    };
    void paintSatStyleChips (juce::Graphics& g, juce::Rectangle<float> chipRow, int selectedBand);
    void paintSatLaneScales (juce::Graphics& g, juce::Rectangle<float> lane, bool enabled);
    void paintSatCrossoverMarker (juce::Graphics& g, juce::Rectangle<float> lane, float frequencyHz, int index);
    void paintSatLevelHandle (juce::Graphics& g, juce::Rectangle<float> lane, juce::Rectangle<float> bandArea, int band);
    void paintSatBandCountButtons (juce::Graphics& g, juce::Rectangle<float> lane, int count);
    void paintSatReadouts (juce::Graphics& g, juce::Rectangle<float> readoutRow, int selectedBand);
    void paintSatReadout (juce::Graphics& g, juce::Rectangle<float> column, const SatReadout& readout, juce::Colour barColour, bool narrow);
    void paintImagingPage (juce::Graphics& g, bool enabled);

    // The imaging page's parts: band strip, width cards, vectorscope.
    struct ImagerReadings;
    ImagerReadings readImager (const ModuleDisplayState::MeterReadings& meters, bool enabled) const;
    void advanceImagingFrame (const ModuleDisplayState::MeterReadings& before, bool enabled, juce::RectangleList<int>& changed);
    bool isImagerBandHot (int band) const noexcept;
    void paintImagerBandStrip (juce::Graphics& g, const ImagerReadings& readings);
    void paintImagerBandBadges (juce::Graphics& g, int band, float x, float y, bool soloed);
    void paintImagerBandLane (juce::Graphics& g, int band, float left, float right, float top, float bottom, float width);
    void paintImagerCrossover (juce::Graphics& g, juce::Rectangle<float> strip, float x, float frequencyHz, bool hot);
    void paintImagerWidthPanel (juce::Graphics& g, const ImagerReadings& readings);
    void paintImagerWidthCard (juce::Graphics& g, int band, juce::Rectangle<float> column, float width);
    void drawImagerWidthPanel (juce::Graphics& g, juce::Rectangle<float> panel, const ImagerReadings& readings);
    void paintStereoizeRow (juce::Graphics& g, juce::Rectangle<float> row, float stereoize);
    void paintVectorscopePanel (juce::Graphics& g);
    void paintLimiterPage (juce::Graphics& g, juce::Rectangle<float> plot, bool enabled);

    // The limiter page's parts: gain fader, ceiling panel, output meters.
    struct LimiterReadings;
    LimiterReadings readLimiter (const ModuleDisplayState::MeterReadings& meters, bool enabled) const;
    void advanceLimiterFrame (const ModuleDisplayState::MeterReadings& before, bool enabled, juce::RectangleList<int>& changed);
    void paintLimiterGainFader (juce::Graphics& g, const LimiterReadings& readings);
    void paintLimiterCeilingPanel (juce::Graphics& g, const LimiterReadings& readings);
    void paintLimiterOutputPanel (juce::Graphics& g, const LimiterReadings& readings);
    struct LimiterOutputLayout;
    void paintLimiterReductionMeter (juce::Graphics& g, const LimiterOutputLayout& layout, const LimiterReadings& readings);
    void paintLimiterFrame (juce::Graphics& g);

    bool pressOnEqPage (const juce::MouseEvent& e, juce::Point<float> p);
    bool pressOnSaturationPage (const juce::MouseEvent& e, juce::Point<float> p);
    bool pressOnImagingPage (const juce::MouseEvent& e, juce::Point<float> p);
    bool pressOnSatStyleChip (juce::Point<float> p);
    bool pressOnSatBandCountButtons (juce::Point<float> p, juce::Rectangle<float> bandArea, int count);
    void pressOnImagerBandStrip (juce::Point<float> p, juce::Rectangle<float> strip, bool single);
    bool pressOnImagerWidthPanel (juce::Point<float> p, juce::Rectangle<float> panel, bool single);
    void startImagerWidthDrag (int band, bool fromStrip, bool single, juce::Point<float> p);
    bool hoverOnSaturationPage (const juce::MouseEvent& e, juce::Point<float> p);
    bool hoverOnImagingPage (const juce::MouseEvent& e, juce::Point<float> p, int previousImagerBand);

    CorvaneAudioProcessor& processor;
    const corvane::params::Handles& handles;
    const std::array<const corvane::params::BoolHandle*, corvane::params::moduleSwitches.size()> pageSwitches;
    const std::array<const corvane::params::FloatHandle*, corvane::params::imageCrossovers.size()> imagerCrossovers;
    EditorServices services;
    ModuleDisplayState state;
    juce::MouseCursor::StandardCursorType lastCursor = juce::MouseCursor::NormalCursor;

    // The EQ curve as it was last worked out, and for what.
    struct EqCurve
    {
        static constexpr int points = 420;
        bool valid = false;
        corvane::EqBandArray bands {};
        double sampleRate = 0.0;
        std::array<float, points> responsesDb {};
    };
    EqCurve eqCurve;

    // What the last frame showed of the parts that move on their own.
    int framePage = -1;
    juce::Rectangle<float> frameArea;
    std::vector<float> shownSatSpectrum, satSpectrumNow; // the lane's spectrum as last shown, and as read this frame

    // What the imaging page's width panel shows.
    struct WidthPanelKey
    {
        std::array<float, (size_t) corvane::params::imageBands.count> widths;
        float stereoize;
        int selectedBand, hoveredBand;
        bool operator== (const WidthPanelKey&) const = default;
    };
    veldra::KeptCanvas keptCanvas; // the parts of pages that change seldom
    Vectorscope vectorscope { processor, state.heatMapScale, keptCanvas }; // its running level lies in the state
    veldra::KeptCanvas::Part<WidthPanelKey> widthPanel;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ModuleDisplay)
};
