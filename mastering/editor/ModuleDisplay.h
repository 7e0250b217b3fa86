#pragma once

#include "CompressorPage.h"
#include "CorvaneAudioProcessor.h"
#include "CorvaneParameters.h"
#include "DisplayScale.h"
#include "EqPage.h"
#include "KeptImage.h"
#include "LimiterPage.h"
#include "ModuleDisplayState.h"
#include "ModulePage.h"
#include "SaturationPage.h"
#include "Vectorscope.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

// The large framed area in the middle of CORVANE's editor, in which each module
// page draws its instrument (EQ curve and analyser, compressor strip, saturation
// lanes, imager lanes and vectorscope, limiter fader and meters) and which the
// pointer edits. The editor owns one, forwards its paint and pointer events to
// it, and keeps the display's state in it.
class ModuleDisplay
{
public:
    ModuleDisplay (CorvaneAudioProcessor& processor, DisplayServices services);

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
    // What the frame shows besides the page and its area.
    PageFrameState frameState (juce::Rectangle<float> pageArea) const;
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

    //==============================================================================
    // Mappings between the display and the parameters, shared by painter and pointer.
    bool isPageModuleEnabled (int page) const;
    // The on/off switch of a module page; null for a page without one.
    const corvane::params::BoolHandle* pageSwitch (int page) const noexcept;

    // The parts into which the saturation, imaging and limiter pages divide the display.
    juce::Rectangle<float> imagerBandStripBounds() const;
    juce::Rectangle<float> imagerWidthPanelBounds() const;
    juce::Rectangle<float> vectorscopeBounds() const;

    // The least distance the editor keeps between neighbouring crossovers: the
    // imager's first and second, its second and third, and the saturation's two.
    static constexpr std::array<float, 2> imagerCrossoverGapsHz { 80.0f, 160.0f };

    // How the display frames a page and what the editor shows around it; for
    // a number that is no page, no title, plot or display.
    static const PageStyle& styleOf (int page) noexcept;
    static juce::String moduleTitle (int page);
    static juce::String moduleHelp (int page);

    // The pages, for what only one of them has.
    EqPage& eq() noexcept { return eqPage; }
    CompressorPage& compressor() noexcept { return compressorPage; }
    SaturationPage& saturation() noexcept { return saturationPage; }
    LimiterPage& limiter() noexcept { return limiterPage; }

    // The mouse cursor the last pointer move chose.
    juce::MouseCursor::StandardCursorType getLastCursor() const noexcept { return lastCursor; }

private:
    // Writes a plain value through the editor.
    // The page object of a page number; a blank one for no page.
    ModulePage& pageAt (int page) const noexcept;
    // Whether a page is still served by the display's own code.
    bool isLegacy (int page) const noexcept;
    void legacyMouseMove (const juce::MouseEvent& e);
    void legacyMouseDown (const juce::MouseEvent& e);
    void legacyMouseDrag (const juce::MouseEvent& e);
    void repaintIfHoverMoved (const ModuleDisplayState& before);
    void dragHandle (ModulePage& page, juce::Point<float> p);

    void write (const veldra::param::ParameterAccess& parameter, float plainValue);
    void notifySelectionChanged();
    void requestRepaint();
    void setCursor (const juce::MouseEvent& e, juce::MouseCursor::StandardCursorType cursor);
    void cancelDrags() noexcept;
    // A float parameter's value, held to its declared range.
    static float valueInRange (const corvane::params::FloatHandle& parameter) noexcept { return parameter.declaration.clamp (parameter.get()); }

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

    bool pressOnImagingPage (const juce::MouseEvent& e, juce::Point<float> p);
    void pressOnImagerBandStrip (juce::Point<float> p, juce::Rectangle<float> strip, bool single);
    bool pressOnImagerWidthPanel (juce::Point<float> p, juce::Rectangle<float> panel, bool single);
    void startImagerWidthDrag (int band, bool fromStrip, bool single, juce::Point<float> p);
    bool hoverOnImagingPage (const juce::MouseEvent& e, juce::Point<float> p, int previousImagerBand);

    CorvaneAudioProcessor& processor;
    const corvane::params::Handles& handles;
    const std::array<const corvane::params::BoolHandle*, corvane::params::moduleSwitches.size()> pageSwitches;
    const std::array<const corvane::params::FloatHandle*, corvane::params::imageCrossovers.size()> imagerCrossovers;
    DisplayServices services;
    ModuleDisplayState state;
    juce::MouseCursor::StandardCursorType lastCursor = juce::MouseCursor::NormalCursor;
    // What the last frame showed: the page and its area.
    int framePage = -1;
    juce::Rectangle<float> frameArea;

    BlankPage blankPage;
    EqPage eqPage;
    CompressorPage compressorPage;
    SaturationPage saturationPage;
    LimiterPage limiterPage;
    const std::array<ModulePage*, Page::count + 1> pages; // the five pages and the blank one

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
