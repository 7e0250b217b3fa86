#pragma once

#include "CorvaneAudioProcessor.h"
#include "CorvaneParameters.h"
#include "DspMath.h"
#include "ModuleDisplayState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cmath>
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

    PageArea() = default;
    PageArea (juce::Rectangle<float> pageBounds, const PageStyle& style);
};

// One of the editor's ten page knobs as a page binds it: the parameter, its
// caption, unit and decimals, and how its value reads.
struct KnobSpec
{
    const veldra::param::ParameterAccess* parameter = nullptr; // null: no knob
    juce::String caption;
    juce::String unitSuffix;
    int decimals = 1;
    // The value text; null for the number with its decimals and unit.
    juce::String (*text) (float value, const KnobSpec& spec) = nullptr;

    // The knob's value as its text reads it.
    juce::String textOf (float value) const;
};

inline constexpr int knobsPerPage = 10;
using KnobRow = std::array<KnobSpec, (size_t) knobsPerPage>;

// The editor's controls that a page places in or under the module area.
class PageControls
{
public:
    // The buttons and boxes that belong to one page each.
    enum class Own
    {
        eqRange,
        satMode,
        compIn,
        peakClip
    };

    virtual ~PageControls() = default;
    // The knobs that the page binds, in one row under the module area.
    virtual void layOutKnobRow() = 0;
    // The point at a share of a column's width and height, each rounded half
    // away from zero: where a knob or a switch is centred.
    static juce::Point<int> pointAt (juce::Rectangle<int> column, double fx, double fy) noexcept
    {
        return { column.getX() + (int) std::lround (column.getWidth() * fx), column.getY() + (int) std::lround (column.getHeight() * fy) };
    }
    // One knob centred at a share of a column, at a size.
    virtual void placeKnob (int knob, juce::Rectangle<int> column, double fx, double fy, int size) = 0;
    // One of the page's own controls, shown at these bounds.
    virtual void place (Own control, juce::Rectangle<int> bounds) = 0;
};

// What every page shares: the processor and its parameter handles, the
// display's state (the page shown, the meters), the editor's services, the
// cursor last chosen and the page the last frame showed.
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
// handling and its caches, and what the editor shows and binds for it: its
// knobs, its own controls, its module area and its footer read-out. The
// display holds the five pages, picks the current one and hands every call to it.
class ModulePage
{
public:
    ModulePage (PageContext context, int page, const PageStyle& pageStyle);
    virtual ~ModulePage() = default;

    const PageStyle& style;

    //==============================================================================
    // What the editor shows for the page. The module area's height in an
    // editor of a height; the editor's knobs and the page's own controls in
    // and under that area.
    virtual int moduleAreaHeight (int /*editorHeight*/) const { return 348; }
    virtual void placeControls (PageControls& controls, juce::Rectangle<int> moduleArea) const;
    // The knobs the page binds, from the first; whether they take the pointer.
    virtual KnobRow knobRow() const { return {}; }
    virtual bool knobsLive() const { return true; }
    // The page was chosen (shown) or another one was: what the switch writes.
    virtual void switchedTo (bool /*shown*/) {}
    // Brings the page up to date with its parameters while it is shown,
    // keeping the values its controls step through whole.
    virtual void syncFromParameters (bool /*enabled*/) {}
    // What the footer reads out for the page after the input and output peaks.
    virtual juce::String footerReadout() const { return {}; }

    //==============================================================================
    // The page's parts in the module area, kept for the pointer until the
    // next layout; the display rectangle is the plot, rounded, of a page that has one.
    const PageArea& layOut (juce::Rectangle<float> bounds);
    juce::Rectangle<int> displayBounds() const noexcept { return style.hasDisplay ? laidOut.plot.toNearestInt() : juce::Rectangle<int>(); }
    // The display's frame of the page (its fill and outline, its title and
    // help line) and the page's own frame over it.
    void paintFramed (juce::Graphics& g);

    // One timer tick, after the display has read the meters: moves on what
    // the page shows by itself and adds the areas whose pixels that changed.
    virtual void advance (bool /*enabled*/, const ModuleDisplayState::MeterReadings& /*before*/, juce::RectangleList<int>& /*changed*/) {}

    // The page's part of the kept frame, over the display's fill and title,
    // and what is drawn over the frame.
    virtual void paintFrame (juce::Graphics&) {}
    virtual void paintContent (juce::Graphics& g, bool enabled) = 0;
    virtual PageFrameState frameState() const { return {}; }
    // Where the content covers the frame with opaque pixels of its own.
    virtual juce::Rectangle<int> opaquelyCoveredArea() const { return {}; }

    //==============================================================================
    // Where the pointer is and what it holds: the handle under it and the
    // one it drags (EQ nodes, the limiter's fader and ceiling; -1: none),
    // whether the page follows it over the display, and where it last moved.
    struct Pointer
    {
        int hoveredHandle = -1, draggedHandle = -1;
        bool followed = false;
        juce::Point<float> position;
        // How far the dragged handle lies from the pointer: kept from the
        // press when the handle was grabbed where it is drawn.
        juce::Point<float> grabOffset;
    };
    Pointer& pointer() noexcept { return pointerState; }
    const Pointer& pointer() const noexcept { return pointerState; }

    // The handles that the pointer drags: which one a point hits (-1: none),
    // and where a handle's centre is drawn.
    int hitTestHandle (juce::Point<float> p) const { return displayBounds().toFloat().contains (p) ? handleAt (p) : -1; }
    virtual juce::Point<float> handleCentre (int) const { return {}; }

    // The pointer over the page, in editor coordinates, by the rules every
    // page shares: a move follows the pointer and picks the cursor, a press
    // takes the handle under it, a drag moves the dragged handle; while the
    // page's module is off, the display rectangle takes no part in them.
    void pointerMoved (const juce::MouseEvent& e, bool enabled);
    void pointerLeft (const juce::MouseEvent& e);
    void pointerPressed (const juce::MouseEvent& e);
    void pointerDragged (const juce::MouseEvent& e);
    // Ends every drag of the page.
    void cancelDrags() noexcept;

    // What a page adds to those rules while its module is on. hover (over
    // the display) returns true when it chose the cursor itself, given what
    // of the page the pointer lit before the move; press (in the display)
    // when it took the press; drag when it moved a part of its own, not a handle.
    virtual bool hover (const juce::MouseEvent&, juce::Point<float>, int /*litBefore*/) { return false; }
    virtual bool press (const juce::MouseEvent&, juce::Point<float>) { return false; }
    virtual bool drag (const juce::MouseEvent&, juce::Point<float>, float /*fine*/) { return false; }
    virtual void wheel (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}

    // Where a point lies across and down the display rectangle, from 0 to 1.
    float displayXToNorm (float x) const noexcept;
    float displayYToNorm (float y) const noexcept;

protected:
    // The handle at a point inside the display rectangle (-1: none), and
    // whether the point lies on what is drawn of it.
    virtual int handleAt (juce::Point<float>) const { return -1; }
    virtual bool isOnDrawnHandle (int, juce::Point<float>) const { return false; }
    // A press took a handle: where it is drawn (in place), or beside it,
    // before it moves to the pointer.
    virtual void grabHandle (int /*handle*/, bool /*inPlace*/) {}
    // Moves the dragged handle's centre to a point; false when there was
    // nothing to move and so nothing to repaint.
    virtual bool dragHandle (juce::Point<float>) { return true; }
    // What the pointer lights of the page besides its handles (-1: nothing),
    // and the end of that light when the pointer moves on or leaves.
    virtual int litByPointer() const { return -1; }
    virtual void unlight() {}
    // Ends the page's own drags.
    virtual void cancelPageDrags() noexcept {}

    // Whether the last frame showed this page.
    bool isFramed() const noexcept { return framePage == pageNumber; }
    const PageArea& area() const noexcept { return laidOut; }

    void write (const veldra::param::ParameterAccess& parameter, float plainValue) const;
    // Writes the value a parameter should have when it lies further than a tolerance from it.
    void correct (const veldra::param::ParameterAccess& parameter, float corrected, float tolerance) const;
    // Holds a stepped parameter (a float stepping through its table from 0,
    // or a choice) on its nearest whole step.
    template <typename Handle>
    void keepOnStep (const Handle& parameter) const
    {
        correct (parameter, (float) corvane::roundToIndex (parameter.plain(), lastStep (parameter.declaration)), 0.0001f);
    }
    void notifySelectionChanged() const;
    void requestRepaint() const;
    void setCursor (const juce::MouseEvent& e, juce::MouseCursor::StandardCursorType cursor) const;
    // Moves the dragged handle with the pointer, at the offset it was grabbed
    // with, and repaints when it moved.
    void moveHandle (juce::Point<float> p);

    // The plot's opaque fill and outline, but for the areas that fills drawn after it cover.
    static void paintPlot (juce::Graphics& g, juce::Rectangle<float> plot, std::initializer_list<juce::Rectangle<int>> coveredAfter = {});

    CorvaneAudioProcessor& processor;
    const corvane::params::Handles& handles;
    ModuleDisplayState& state;

private:
    static int lastStep (const corvane::params::Float& p) noexcept { return (int) p.maximum; }
    static int lastStep (const corvane::params::Choice& p) noexcept { return p.count() - 1; }

    DisplayServices& services;
    juce::MouseCursor::StandardCursorType& lastCursor;
    const int& framePage;
    const int pageNumber;
    PageArea laidOut;
    Pointer pointerState;
};

// What the display shows for a number that is no page: nothing.
class BlankPage : public ModulePage
{
public:
    static constexpr PageStyle pageStyle { .onPlot = false, .titled = false };

    explicit BlankPage (PageContext context)
        : ModulePage (context, -1, pageStyle) {}

    void paintContent (juce::Graphics&, bool) override {}
};
