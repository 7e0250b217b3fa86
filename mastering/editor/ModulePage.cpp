#include "ModulePage.h"

#include "DisplayDrawing.h"

using namespace corvane::display;

PageArea::PageArea (juce::Rectangle<float> pageBounds, const PageStyle& style)
    : bounds (pageBounds)
{
    if (style.fillsPage)
    {
        plot = bounds.reduced (10.0f, 8.0f);
        body = plot;
    }
    else
    {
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

PageArea ModulePage::layOut (juce::Rectangle<float> bounds)
{
    const PageArea area (bounds, style);
    if (style.hasDisplay)
        state.displayBounds = area.plot.toNearestInt();
    return area;
}

void ModulePage::paintFramed (juce::Graphics& g, const PageArea& area)
{
    const auto bounds = area.bounds;
    // The plot's opaque fill covers the middle of the pages drawn on one.
    g.setColour (juce::Colour (palette::background));
    if (style.onPlot)
        fillRoundedRectangleUnder (g, bounds, 14.0f, { coveredInterior (area.plot, 10.0f) });
    else
        g.fillRoundedRectangle (bounds, 14.0f);
    g.setColour (juce::Colour (palette::outline));
    g.drawRoundedRectangle (bounds, 14.0f, 1.0f);

    if (style.titled)
    {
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
    paintFrame (g, area);
}

void ModulePage::write (const veldra::param::ParameterAccess& parameter, float plainValue) const
{
    if (services.setParameterValue != nullptr)
        services.setParameterValue (parameter, plainValue);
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
    if (dragHandle (p))
        requestRepaint();
}

void ModulePage::pointerMoved (const juce::MouseEvent& e, bool enabled)
{
    const auto p = e.position;
    const auto before = state;
    const auto inside = state.displayBounds.toFloat().contains (p);
    // While the module is off, the display rectangle has no handles and follows no pointer.
    const auto live = enabled || ! inside;

    state.hoveredImagerBand = -1;
    state.hoveredBand = live ? hitTestHandle (p) : -1;
    state.eqHoverInside = live && inside && style.followsPointer;
    state.hoverPos = p;
    if (live && inside && hover (e, p, before))
        return;

    if (state.hoveredBand >= 0)
        setCursor (e, juce::MouseCursor::DraggingHandCursor);
    else if (state.eqHoverInside)
        setCursor (e, juce::MouseCursor::CrosshairCursor);
    else
        setCursor (e, juce::MouseCursor::NormalCursor);
    if (state.hoveredBand != before.hoveredBand || state.hoveredImagerBand != before.hoveredImagerBand || state.eqHoverInside != before.eqHoverInside
        || state.hoverPos.getDistanceFrom (before.hoverPos) > 2.0f)
        requestRepaint();
}

void ModulePage::pointerLeft (const juce::MouseEvent& e)
{
    state.hoveredBand = -1;
    state.hoveredImagerBand = -1;
    state.eqHoverInside = false;
    setCursor (e, juce::MouseCursor::NormalCursor);
    requestRepaint();
}

void ModulePage::pointerPressed (const juce::MouseEvent& e)
{
    const auto p = e.position;
    if (state.displayBounds.toFloat().contains (p) && press (e, p))
        return;

    // Elsewhere a press takes the handle under it, which moves to the pointer.
    const auto handle = hitTestHandle (p);
    state.draggedBand = handle;
    state.hoveredBand = handle;
    if (handle >= 0)
    {
        grabHandle (handle);
        moveHandle (p);
    }
}

void ModulePage::pointerDragged (const juce::MouseEvent& e)
{
    const auto p = e.position;
    if (drag (e, p, e.mods.isShiftDown() ? 0.28f : 1.0f))
        requestRepaint();
    else if (state.draggedBand >= 0)
        moveHandle (p);
}

float ModulePage::displayXToNorm (float x) const noexcept
{
    const auto b = state.displayBounds.toFloat();
    if (b.getWidth() <= 1.0f)
        return 0.0f;
    return juce::jlimit (0.0f, 1.0f, (x - b.getX()) / b.getWidth());
}

float ModulePage::displayYToNorm (float y) const noexcept
{
    const auto b = state.displayBounds.toFloat();
    if (b.getHeight() <= 1.0f)
        return 0.0f;
    return juce::jlimit (0.0f, 1.0f, (y - b.getY()) / b.getHeight());
}
