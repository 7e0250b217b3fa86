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
