/*
 * Holds what every module page shares: how its style splits the page area into body, plot and
 * label strip, the frame drawn under its content, and parameter writes through the editor's
 * services. A press inside the display goes first to the page's own press; otherwise it picks a
 * handle and either keeps the handle's offset from the pointer or makes the handle jump to it.
 * Later drags pass through moveHandle to the page's dragHandle. Each service runs only when the
 * editor has set it.
 */
#include "ModulePage.h"

#include "DisplayDrawing.h"
#include "DisplayScale.h"

using namespace corvane::display;

PageArea::PageArea (juce::Rectangle<float> pageBounds, const PageStyle& style)
    : bounds (pageBounds)
{
    // On a page that fills its area, body and plot are the same rectangle and labelStrip stays
    // empty.
    if (style.fillsPage)
    {
        plot = bounds.reduced (10.0f, 8.0f);
        body = plot;
    }
    else
    {
        // A 400 by 300 page at 0,0: body becomes 28,56,344,224; plot is 28,56,344,194; the label
        // strip is 28,254,344,26.
        body = bounds.reduced (28.0f, 20.0f);
        body.removeFromTop (36.0f);
        plot = body;
        labelStrip = plot.removeFromBottom (30.0f);
        labelStrip.removeFromTop (4.0f);
    }
}

ModulePage::ModulePage (PageContext context, int page, const PageStyle& pageStyle)
    : style (pageStyle)
    , processor (context.processor)
    , handles (context.processor.handles)
    , state (context.state)
    , services (context.services)
    , lastCursor (context.lastCursor)
    , framePage (context.framePage)
    , pageNumber (page)
{
}

juce::String KnobSpec::textOf (float value) const
{
    // A page-supplied text function takes precedence over the unit and the decimals.
    if (text != nullptr)
        return text (value, *this);
    // The "%" unit always prints whole numbers, whatever decimals says.
    if (unitSuffix == "%")
        return juce::String (value, 0) + "%";
    return juce::String (value, decimals) + unitSuffix;
}

void ModulePage::placeControls (PageControls& controls, juce::Rectangle<int>) const
{
    // The module area goes unused here; only the knob row is placed, and only when the style asks
    // for it.
    if (style.knobRow)
        controls.layOutKnobRow();
}

const PageArea& ModulePage::layOut (juce::Rectangle<float> bounds)
{
    // Replaced on every call; displayBounds, area and the pointer methods read this copy until the
    // next layout.
    laidOut = PageArea (bounds, style);
    return laidOut;
}

void ModulePage::paintFramed (juce::Graphics& g)
{
    const auto bounds = laidOut.bounds;
    // The plot's opaque fill covers the middle of the pages drawn on one.
    g.setColour (juce::Colour (palette::background));
    if (style.onPlot)
        fillRoundedRectangleUnder (g, bounds, 14.0f, { coveredInterior (laidOut.plot, 10.0f) });
    else
        g.fillRoundedRectangle (bounds, 14.0f);
    g.setColour (juce::Colour (palette::outline));
    g.drawRoundedRectangle (bounds, 14.0f, 1.0f);

    if (style.titled)
    {
        // The title row is 26 pixels high and inset 24 by 14; the title takes the left 420 pixels
        // and the help line the rest, less helpLineInset, right-aligned.
        auto row = bounds.reduced (24.0f, 14.0f).removeFromTop (26.0f);
        const auto titleBox = row.removeFromLeft (420.0f);
        auto helpBox = row;
        helpBox.removeFromRight (style.helpLineInset);

        g.setColour (juce::Colour (palette::text));
        g.setFont (font (15.0f, true));
        drawText (g, style.title, titleBox, juce::Justification::centredLeft);
        g.setColour (juce::Colour (palette::dimText));
        g.setFont (font (12.0f, false));
        drawText (g, style.help, helpBox, juce::Justification::centredRight);
    }
    // The page's own frame goes last, over the display's fill, outline and title.
    paintFrame (g);
}

void ModulePage::write (const veldra::param::ParameterAccess& parameter, float plainValue) const
{
    // Does nothing when the editor has set no setParameterValue.
    if (services.setParameterValue != nullptr)
        services.setParameterValue (parameter, plainValue);
}

void ModulePage::correct (const veldra::param::ParameterAccess& parameter, float corrected, float tolerance) const
{
    // With tolerance 0.0001, a plain value of 2.99995 corrected to 3 writes nothing, while 2.6
    // writes 3.
    if (std::abs (parameter.plain() - corrected) > tolerance)
        write (parameter, corrected);
}

void ModulePage::notifySelectionChanged() const
{
    if (services.selectionChanged != nullptr)
        services.selectionChanged();
}

void ModulePage::requestRepaint() const
{
    if (services.repaint != nullptr)
        services.repaint();
}

void ModulePage::setCursor (const juce::MouseEvent& e, juce::MouseCursor::StandardCursorType cursor) const
{
    // Stored even when the event has no component, so getLastCursor still reports the choice.
    lastCursor = cursor;
    if (e.eventComponent != nullptr)
        e.eventComponent->setMouseCursor (cursor);
}

void ModulePage::paintPlot (juce::Graphics& g, juce::Rectangle<float> plot, std::initializer_list<juce::Rectangle<int>> coveredAfter)
{
    g.setColour (juce::Colour (palette::plotFill));
    fillRoundedRectangleUnder (g, plot, 10.0f, coveredAfter);
    g.setColour (juce::Colour (palette::outline));
    g.drawRoundedRectangle (plot, 10.0f, 1.0f);
}

void ModulePage::moveHandle (juce::Point<float> p)
{
    // With the centre at y 100 grabbed at y 103, the offset is -3, so a pointer at y 120 hands
    // dragHandle y 117.
    if (dragHandle (p + pointerState.grabOffset))
        requestRepaint();
}

void ModulePage::pointerMoved (const juce::MouseEvent& e, bool enabled)
{
    const auto p = e.position;
    const auto before = pointerState;
    // Read before unlight clears the page's light, so the page can compare it with the light after
    // this move.
    const auto litBefore = litByPointer();
    const auto inside = displayBounds().toFloat().contains (p);
    // While the module is off, the display rectangle has no handles and follows no pointer.
    const auto live = enabled || ! inside;

    unlight();
    pointerState.hoveredHandle = live ? hitTestHandle (p) : -1;
    pointerState.followed = live && inside && style.followsPointer;
    pointerState.position = p;
    // When the page's hover picks the cursor itself, the cursor choice and the repaint check below
    // are skipped.
    if (live && inside && hover (e, p, litBefore))
        return;

    if (pointerState.hoveredHandle >= 0)
        setCursor (e, juce::MouseCursor::DraggingHandCursor);
    else if (pointerState.followed)
        setCursor (e, juce::MouseCursor::CrosshairCursor);
    else
        setCursor (e, juce::MouseCursor::NormalCursor);
    // Small moves of 2 pixels or less with nothing else changed cause no repaint.
    if (pointerState.hoveredHandle != before.hoveredHandle || litByPointer() != litBefore || pointerState.followed != before.followed
        || pointerState.position.getDistanceFrom (before.position) > 2.0f)
        requestRepaint();
}

void ModulePage::pointerLeft (const juce::MouseEvent& e)
{
    pointerState.hoveredHandle = -1;
    pointerState.followed = false;
    unlight();
    setCursor (e, juce::MouseCursor::NormalCursor);
    requestRepaint();
}

void ModulePage::pointerPressed (const juce::MouseEvent& e)
{
    const auto p = e.position;
    // The page's own press wins inside the display rectangle; handles are tried only when it
    // declines.
    if (displayBounds().toFloat().contains (p) && press (e, p))
        return;

    // Elsewhere a press takes the handle under it. Grabbed where it is
    // drawn, the handle keeps its place and its offset from the pointer;
    // grabbed beside it, it jumps to the pointer.
    const auto handle = hitTestHandle (p);
    pointerState.draggedHandle = handle;
    pointerState.hoveredHandle = handle;
    // Cleared before the hit test, so a missed press or a jump never reuses an old offset.
    pointerState.grabOffset = {};
    if (handle < 0)
        return;
    const auto inPlace = isOnDrawnHandle (handle, p);
    grabHandle (handle, inPlace);
    if (inPlace)
    {
        // The offset keeps the handle's drawn centre where it was when the pointer moves.
        pointerState.grabOffset = handleCentre (handle) - p;
        requestRepaint();
    }
    else
    {
        // With a zero offset, the handle's centre jumps straight to the pointer.
        moveHandle (p);
    }
}

void ModulePage::pointerDragged (const juce::MouseEvent& e)
{
    const auto p = e.position;
    // Holding shift passes 0.28 as the fine factor to the page's own drag.
    if (drag (e, p, e.mods.isShiftDown() ? 0.28f : 1.0f))
        requestRepaint();
    else if (pointerState.draggedHandle >= 0)
        moveHandle (p);
}

void ModulePage::cancelDrags() noexcept
{
    pointerState.draggedHandle = -1;
    pointerState.grabOffset = {};
    // The shared pointer state is cleared before the page ends its own drags.
    cancelPageDrags();
}

float ModulePage::displayXToNorm (float x) const noexcept
{
    const auto b = displayBounds().toFloat();
    return normAlong (b.getX(), b.getWidth(), x);
}

float ModulePage::displayYToNorm (float y) const noexcept
{
    const auto b = displayBounds().toFloat();
    return normAlong (b.getY(), b.getHeight(), y);
}
