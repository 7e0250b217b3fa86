#pragma once

#include "CompressorPage.h"
#include "EqPage.h"
#include "ImagingPage.h"
#include "LimiterPage.h"
#include "ModuleDisplayState.h"
#include "ModulePage.h"
#include "SaturationPage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The large framed area in the middle of CORVANE's editor, in which each module
// page draws its instrument and which the pointer edits. The editor owns one,
// forwards its paint and pointer events to it, and keeps the display's state in
// it. The display holds the five pages and the state they share, frames the
// page shown and hands every call to it.
class ModuleDisplay
{
public:
    ModuleDisplay (CorvaneAudioProcessor& processor, DisplayServices services);

    ModuleDisplayState& getState() noexcept { return state; }
    const ModuleDisplayState& getState() const noexcept { return state; }

    // Moves the display on by one timer tick: reads the processor's meters and
    // moves the current page on. Returns the areas (editor coordinates) whose
    // pixels the new frame changes on the current page; none when nothing moved.
    juce::RectangleList<int> advanceFrame (juce::Rectangle<float> pageArea);

    // Draws the display of the current page into the page area (editor
    // coordinates), as the last advanceFrame left it; a paint changes nothing
    // that the next paint would draw differently.
    void paintModulePage (juce::Graphics& g, juce::Rectangle<float> pageArea);
    // The two layers of paintModulePage: what changes only with the page, its
    // area and the frame state (fill, outline, title, the page's own frame),
    // and what is drawn over it.
    void paintModuleFrame (juce::Graphics& g, juce::Rectangle<float> pageArea);
    void paintModuleContent (juce::Graphics& g, juce::Rectangle<float> pageArea);
    // What the frame shows besides the page and its area.
    PageFrameState frameState (juce::Rectangle<float> pageArea);
    // Lays the current page out in the page area, and its display rectangle,
    // which the pointer maps to (empty on a page without one).
    void layOut (juce::Rectangle<float> pageArea);
    juce::Rectangle<int> displayBounds() const noexcept { return currentPage().displayBounds(); }
    // A tick while the current page's module is off: the EQ analyser and
    // the vectorscope start their levels afresh.
    void restartLevels() noexcept;
    // Where the content covers the frame with opaque pixels of its own (the
    // vectorscope's plot), so that the frame need not be drawn there first.
    juce::Rectangle<int> opaquelyCoveredArea() const;

    // Pointer events in editor coordinates, passed on by the editor while the module page shows.
    void mouseMove (const juce::MouseEvent& e);
    void mouseExit (const juce::MouseEvent& e);
    void mouseDown (const juce::MouseEvent& e);
    void mouseDrag (const juce::MouseEvent& e);
    void mouseUp (const juce::MouseEvent& e);
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel);

    bool isPageModuleEnabled (int page) const;
    // The on/off switch of a module page; null for a page without one.
    const corvane::params::BoolHandle* pageSwitch (int page) const noexcept;

    // How the display frames a page and what the editor shows around it; for
    // a number that is no page, no title, plot or display.
    static const PageStyle& styleOf (int page) noexcept;
    static juce::String moduleTitle (int page) { return styleOf (page).title; }
    static juce::String moduleHelp (int page) { return styleOf (page).help; }

    // The page shown; the blank one for a number that is no page.
    ModulePage& currentPage() const noexcept;

    // The pages, for what only one of them has, and all of them in page order.
    EqPage& eq() noexcept { return eqPage; }
    CompressorPage& compressor() noexcept { return compressorPage; }
    SaturationPage& saturation() noexcept { return saturationPage; }
    ImagingPage& imaging() noexcept { return imagingPage; }
    LimiterPage& limiter() noexcept { return limiterPage; }
    // The page of a number; the blank one for a number that is no page.
    ModulePage& pageAt (int page) const noexcept;

    // The mouse cursor the last pointer move chose.
    juce::MouseCursor::StandardCursorType getLastCursor() const noexcept { return lastCursor; }

private:
    void requestRepaint();
    void cancelDrags() noexcept;

    CorvaneAudioProcessor& processor;
    const std::array<const corvane::params::BoolHandle*, corvane::params::moduleSwitches.size()> pageSwitches;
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
    ImagingPage imagingPage;
    LimiterPage limiterPage;
    const std::array<ModulePage*, Page::count + 1> pages; // in page order, and the blank one
};
