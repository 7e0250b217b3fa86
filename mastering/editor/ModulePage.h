#pragma once

#include "CorvaneAudioProcessor.h"
#include "CorvaneParameters.h"
#include "ModuleDisplayState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <initializer_list>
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

// What a module page needs of the editor.
struct DisplayServices
{
    // Writes a parameter's plain value with host notification (the editor's setParameterValue).
    std::function<void (const veldra::param::ParameterAccess& parameter, float plainValue)> setParameterValue;
    // The selected EQ or saturation band, the saturation set-up or the page changed:
    // the editor re-binds its knobs.
    std::function<void()> selectionChanged;
    // Repaints the editor.
    std::function<void()> repaint;
};

// What the kept frame shows besides the page and its area: on the EQ page, the
// display range of its scale and whether the pointer lights its 0 dB line.
struct PageFrameState
{
    int eqDisplayRangeDb = 0;
    bool eqZeroLineLit = false;
    bool operator== (const PageFrameState&) const = default;
};

// How the display frames a page and what the editor shows around it.
struct PageStyle
{
    const char* title = "";
    const char* help = "";
    // Whether the page lies on a plot of its own, and whether the title and
    // help line head it; how much of that line's right end the page's own
    // buttons take.
    bool onPlot = true;
    bool titled = true;
    float helpLineInset = 0.0f;
    // The limiter's plot fills the page; the others' lie under the title row.
    bool fillsPage = false;
    // Whether the page's plot is the display rectangle that the pointer maps
    // to; the compressor's strip is not.
    bool hasDisplay = true;
    // Whether the editor shows the knob row, the footer and the input meters under the page.
    bool knobRow = false;
    // Whether the pointer over the plot is followed (the EQ's crosshair and add cursor).
    bool followsPointer = false;
};

// The parts of the module area a page draws in: the whole page, the part
// under its title row, its plot and the strip of frequency labels under the plot.
struct PageArea
{
    juce::Rectangle<float> bounds, body, plot, labelStrip;

    PageArea (juce::Rectangle<float> pageBounds, const PageStyle& style);
};

// What every page shares: the processor and its parameter handles, the
// display's state (the page shown, the selection, the pointer, the meters),
// the editor's services, the cursor last chosen and the page the last frame showed.
struct PageContext
{
    CorvaneAudioProcessor& processor;
    DisplayServices& services;
    ModuleDisplayState& state;
    juce::MouseCursor::StandardCursorType& lastCursor;
    const int& framePage;
};

// One page of the module display: it owns what it shows, how a timer tick
// moves it on and which area that changed, its paint, its pointer and wheel
// handling and its caches. The display holds the five pages, picks the
// current one and hands every call to it.
class ModulePage
{
public:
    ModulePage (PageContext context, int page, const PageStyle& pageStyle);
    virtual ~ModulePage() = default;

    const PageStyle& style;

    // The page's parts in the module area; a page with a display rectangle
    // makes its plot the one the pointer maps to.
    PageArea layOut (juce::Rectangle<float> bounds);
    // The display's frame of the page (its fill and outline, its title and
    // help line) and the page's own frame over it.
    void paintFramed (juce::Graphics& g, const PageArea& area);

    // One timer tick, after the display has read the meters: moves on what
    // the page shows by itself and adds the areas whose pixels that changed.
    virtual void advance (const PageArea&, bool /*enabled*/, const ModuleDisplayState::MeterReadings& /*before*/, juce::RectangleList<int>& /*changed*/) {}

    // The page's part of the kept frame, over the display's fill and title,
    // and what is drawn over the frame.
    virtual void paintFrame (juce::Graphics&, const PageArea&) {}
    virtual void paintContent (juce::Graphics& g, const PageArea& area, bool enabled) = 0;
    virtual PageFrameState frameState (const PageArea&) const { return {}; }
    // Where the content covers the frame with opaque pixels of its own.
    virtual juce::Rectangle<int> opaquelyCoveredArea() const { return {}; }

    // The handles that the pointer drags (EQ nodes, the limiter's fader and
    // ceiling): which one a point hits (-1: none).
    int hitTestHandle (juce::Point<float> p) const { return state.displayBounds.toFloat().contains (p) ? handleAt (p) : -1; }
    // A press took a handle, before it moves to the pointer.
    virtual void grabHandle (int) {}
    // Moves the dragged handle to a point; false when there was nothing to
    // move and so nothing to repaint.
    virtual bool dragHandle (juce::Point<float>) { return true; }

    // The pointer over the page, in editor coordinates, by the rules every
    // page shares: a move follows the pointer and picks the cursor, a press
    // takes the handle under it, a drag moves the dragged handle; while the
    // page's module is off, the display rectangle takes no part in them.
    void pointerMoved (const juce::MouseEvent& e, bool enabled);
    void pointerLeft (const juce::MouseEvent& e);
    void pointerPressed (const juce::MouseEvent& e);
    void pointerDragged (const juce::MouseEvent& e);

    // What a page adds to those rules while its module is on. hover (over
    // the display) returns true when it chose the cursor itself, given the
    // display's state before the move; press (in the display) when it took
    // the press; drag when it moved a part of its own, not a handle.
    virtual bool hover (const juce::MouseEvent&, juce::Point<float>, const ModuleDisplayState& /*before*/) { return false; }
    virtual bool press (const juce::MouseEvent&, juce::Point<float>) { return false; }
    virtual bool drag (const juce::MouseEvent&, juce::Point<float>, float /*fine*/) { return false; }
    virtual void wheel (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}
    // Ends the page's own drags.
    virtual void cancelDrags() noexcept {}

    // Where a point lies across and down the display rectangle, from 0 to 1.
    float displayXToNorm (float x) const noexcept;
    float displayYToNorm (float y) const noexcept;

protected:
    // The handle at a point inside the display rectangle (-1: none).
    virtual int handleAt (juce::Point<float>) const { return -1; }

    // Whether the last frame showed this page.
    bool isFramed() const noexcept { return framePage == pageNumber; }

    void write (const veldra::param::ParameterAccess& parameter, float plainValue) const;
    void notifySelectionChanged() const;
    void requestRepaint() const;
    void setCursor (const juce::MouseEvent& e, juce::MouseCursor::StandardCursorType cursor) const;
    // Moves the dragged handle to a point, and repaints when it moved.
    void moveHandle (juce::Point<float> p);

    // The plot's opaque fill and outline, but for the areas that fills drawn after it cover.
    static void paintPlot (juce::Graphics& g, juce::Rectangle<float> plot, std::initializer_list<juce::Rectangle<int>> coveredAfter = {});

    CorvaneAudioProcessor& processor;
    const corvane::params::Handles& handles;
    ModuleDisplayState& state;

private:
    DisplayServices& services;
    juce::MouseCursor::StandardCursorType& lastCursor;
    const int& framePage;
    const int pageNumber;
};

// What the display shows for a number that is no page: nothing.
class BlankPage : public ModulePage
{
public:
    static constexpr PageStyle pageStyle { .onPlot = false, .titled = false };

    explicit BlankPage (PageContext context)
        : ModulePage (context, -1, pageStyle) {}

    void paintContent (juce::Graphics&, const PageArea&, bool) override {}
};
