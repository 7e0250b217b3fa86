/*
 * Turns pointer events on the imaging page into parameter writes, with the drag kept in the
 * display state between events. A press records what is dragged, the press position and the value
 * at that moment. Each later drag event computes the new value from the total offset since the
 * press, not from the previous event. While the page's module is disabled, presses and drags
 * cancel every drag and hover clears. Hover only tracks the band under the pointer and the cursor,
 * and repaints when these change.
 */
#include "ModuleDisplay.h"

#include "CorvaneParameters.h"

#include <cmath>

// What the pointer does on the module display: hover and cursors, presses,
// drags and the wheel. Every edit is written through the editor's
// setParameterValue, without change gestures.

namespace params = corvane::params;

using namespace corvane::display;

namespace
{
// Band 0 to 3 from three ascending boundaries; x exactly on a boundary belongs to the band right
// of it. E.g. boundaries 100, 200, 300 and x 150 give 1.
int bandUnderX (float x, float x1, float x2, float x3)
{
    return x < x1 ? 0 : (x < x2 ? 1 : (x < x3 ? 2 : 3));
}

// The width panel's parts, laid out by one function for both hover and press so that both hit the
// same areas.
struct WidthPanelLayout
{
    juce::Rectangle<float> columns, row;
    juce::Point<float> knobCentre;
    juce::Rectangle<float> slider;
};

// Below a 24 px title, a 38 px bottom row holds the stereoize knob 16 px in and a 20 px slider
// from 94 px in, 130 px shorter than the row, centred on the knob's height. The band columns fill
// the rest above a 6 px gap.
WidthPanelLayout widthPanelLayout (juce::Rectangle<float> panel)
{
    WidthPanelLayout layout;
    auto c = panel.reduced (14.0f, 10.0f);
    c.removeFromTop (24.0f);
    layout.row = c.removeFromBottom (38.0f);
    c.removeFromBottom (6.0f);
    layout.columns = c;
    layout.knobCentre = { layout.row.getX() + 16.0f, layout.row.getY() + 0.45f * layout.row.getHeight() };
    layout.slider = { layout.row.getX() + 94.0f, layout.knobCentre.y - 10.0f, layout.row.getWidth() - 130.0f, 20.0f };
    return layout;
}

// Column k of an equal split, narrowed 8 px per side then grown 4 px sideways and 2 px vertically.
// E.g. columns 400 wide with four bands: column 1 spans 104 to 196 from the left.
juce::Rectangle<float> widthColumn (juce::Rectangle<float> columns, int k)
{
    constexpr auto bands = (float) params::imageBands.count;
    return juce::Rectangle<float> (columns.getX() + (float) k * columns.getWidth() / bands, columns.getY(), columns.getWidth() / bands, columns.getHeight())
        .reduced (8.0f, 0.0f)
        .expanded (4.0f, 2.0f);
}
}

// Clears every drag marker, on this state and on each page object, so a later drag event finds
// nothing to move.
void ModuleDisplay::cancelDrags() noexcept
{
    state.draggedBand = -1;
    for (auto* page : pages)
        if (page != nullptr)
            page->cancelDrags();
    state.draggedImagerCrossover = -1;
    state.draggedImagerWidthBand = -1;
    state.draggingStereoize = false;
}

//==============================================================================
void ModuleDisplay::legacyMouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position;
    // The hover before this move; repaintIfChanged compares against it.
    const auto previousBand = state.hoveredBand;
    const auto previousImagerBand = state.hoveredImagerBand;
    const auto previousInside = state.eqHoverInside;
    const auto previousPos = state.hoverPos;
    const auto bounds = state.displayBounds.toFloat();
    const auto inside = bounds.contains (p);
    const auto page = state.currentPage;

    const auto repaintIfChanged = [&]
    {
        // A move of 2 px or less that changes nothing else does not repaint.
        if (state.hoveredBand != previousBand || state.hoveredImagerBand != previousImagerBand || state.eqHoverInside != previousInside
            || state.hoverPos.getDistanceFrom (previousPos) > 2.0f)
            requestRepaint();
    };

    // Reset first so that a band stays hovered only while a hit test below sets it again.
    state.hoveredImagerBand = -1;

    // Over a disabled module's display, nothing is hovered and the cursor stays normal.
    if (! isPageModuleEnabled (page) && inside)
    {
        state.hoveredBand = -1;
        state.eqHoverInside = false;
        state.hoverPos = p;
        setCursor (e, juce::MouseCursor::NormalCursor);
        repaintIfChanged();
        return;
    }

    state.hoveredBand = -1;
    state.eqHoverInside = false;
    state.hoverPos = p;

    // When the imaging hover takes the pointer, it has already set the cursor and repainted, so
    // the fallback below is skipped.
    if (page == Page::imaging && inside && hoverOnImagingPage (e, p, previousImagerBand))
        return;

    setCursor (e, juce::MouseCursor::NormalCursor);
    repaintIfChanged();
}

// The cursor and the hovered band over the imaging page's band strip and width
// panel. Returns true when the pointer is over either.
bool ModuleDisplay::hoverOnImagingPage (const juce::MouseEvent& e, juce::Point<float> p, int previousImagerBand)
{
    const auto strip = imagerBandStripBounds();
    const auto panel = imagerWidthPanelBounds();
    if (strip.contains (p))
    {
        const auto x1 = frequencyToX (strip, imagerCrossovers[0]->get());
        const auto x2 = frequencyToX (strip, imagerCrossovers[1]->get());
        const auto x3 = frequencyToX (strip, imagerCrossovers[2]->get());
        // Within 12 px of a crossover, no band is hovered, because a press there drags the
        // crossover.
        if (std::abs (p.x - x1) <= 12.0f || std::abs (p.x - x2) <= 12.0f || std::abs (p.x - x3) <= 12.0f)
        {
            setCursor (e, juce::MouseCursor::LeftRightResizeCursor);
        }
        else
        {
            // This uses the same band split as pressOnImagerBandStrip.
            state.hoveredImagerBand = bandUnderX (p.x, x1, x2, x3);
            setCursor (e, juce::MouseCursor::UpDownResizeCursor);
        }
        if (state.hoveredImagerBand != previousImagerBand)
            requestRepaint();
        return true;
    }
    if (panel.contains (p))
    {
        const auto layout = widthPanelLayout (panel);
        // Over the knob or the slider, a press changes stereoize rather than a band, so no band is
        // hovered.
        if (p.getDistanceFrom (layout.knobCentre) < 12.0f || layout.slider.contains (p))
        {
            setCursor (e, juce::MouseCursor::PointingHandCursor);
        }
        else
        {
            auto cursor = juce::MouseCursor::NormalCursor;
            for (int k = 0; k < params::imageBands.count; ++k)
                if (widthColumn (layout.columns, k).contains (p))
                {
                    state.hoveredImagerBand = k;
                    cursor = juce::MouseCursor::UpDownResizeCursor;
                    break;
                }
            setCursor (e, cursor);
        }
        if (state.hoveredImagerBand != previousImagerBand)
            requestRepaint();
        return true;
    }
    return false;
}

// A single press on a band starts a width drag from the band's width; a double
// press puts the width back to 0.
void ModuleDisplay::startImagerWidthDrag (int band, bool fromStrip, bool single, juce::Point<float> p)
{
    const auto& width = handles.of<params::imageBand::width>()[(size_t) band];
    // A single press records the width at the press. Later drag events offset from this value and
    // from dragStartPos.
    if (single)
    {
        state.draggedImagerWidthBand = band;
        state.widthDragFromStrip = fromStrip;
        state.dragStartPos = p;
        state.dragStartValue = width.get();
    }
    else
    {
        // A double press starts no drag.
        write (width, 0.0f);
    }
}

// The band strip: solo badges, crossover handles, and the bands' widths.
void ModuleDisplay::pressOnImagerBandStrip (juce::Point<float> p, juce::Rectangle<float> strip, bool single)
{
    // The left edges of the four band lanes: the strip's start, then the three crossover
    // positions.
    const float xs[] = { strip.getX(), frequencyToX (strip, imagerCrossovers[0]->get()), frequencyToX (strip, imagerCrossovers[1]->get()), frequencyToX (strip, imagerCrossovers[2]->get()) };

    const auto& soloOn = handles.of<params::imageSoloOn>();
    const auto& soloBand = handles.of<params::imageSoloBand>();
    bool handled = false;
    for (int k = 0; k < params::imageBands.count && ! handled; ++k)
    {
        // The solo badge is 29 by 27 px, 33 px in and 20 px down from the lane's left edge. It is
        // tested before the crossovers, so a badge near a handle wins.
        if (juce::Rectangle<float> (xs[k] + 33.0f, strip.getY() + 20.0f, 29.0f, 27.0f).contains (p))
        {
            // Pressing the soloed band's badge turns solo off; any other badge moves solo to its
            // band.
            const auto wasSoloed = soloOn.get() && soloBand.get() == k;
            state.selectedImagerBand = k;
            write (soloBand, (float) k);
            write (soloOn, wasSoloed ? 0.0f : 1.0f);
            handled = true;
        }
    }

    if (! handled)
    {
        // The first crossover within 12 px takes the press, and its frequency at the press is kept
        // for the drag.
        for (int l = 0; l < (int) imagerCrossovers.size(); ++l)
        {
            if (std::abs (p.x - xs[l + 1]) <= 12.0f)
            {
                state.draggedImagerCrossover = l;
                state.dragStartPos = p;
                state.dragStartValue = imagerCrossovers[(size_t) l]->get();
                return;
            }
        }
        // Elsewhere on the strip, the band under x is selected and hovered and its width drag
        // begins.
        const auto band = bandUnderX (p.x, xs[1], xs[2], xs[3]);
        state.selectedImagerBand = band;
        state.hoveredImagerBand = band;
        startImagerWidthDrag (band, true, single, p);
    }

    requestRepaint();
}

// The width panel: the stereoize switch and slider, and the four width columns.
bool ModuleDisplay::pressOnImagerWidthPanel (juce::Point<float> p, juce::Rectangle<float> panel, bool single)
{
    const auto layout = widthPanelLayout (panel);
    const auto& stereoize = handles.of<params::imageStereoize>();
    if (p.getDistanceFrom (layout.knobCentre) <= 12.0f)
    {
        // A value above 0.5 goes to 0, else it goes to 50.
        write (stereoize, stereoize.get() > 0.5f ? 0.0f : 50.0f);
        requestRepaint();
        return true;
    }
    if (layout.slider.contains (p))
    {
        // The slider writes nothing on the press; only the drag moves it.
        state.draggingStereoize = true;
        state.dragStartPos = p;
        state.dragStartValue = stereoize.get();
        requestRepaint();
        return true;
    }
    for (int k = 0; k < params::imageBands.count; ++k)
    {
        if (widthColumn (layout.columns, k).contains (p))
        {
            state.selectedImagerBand = k;
            state.hoveredImagerBand = k;
            startImagerWidthDrag (k, false, single, p);
            requestRepaint();
            return true;
        }
    }
    // A press on the panel outside its knob, slider and columns is left unhandled.
    return false;
}

bool ModuleDisplay::pressOnImagingPage (const juce::MouseEvent& e, juce::Point<float> p)
{
    // Presses on the vectorscope are taken without any effect.
    if (vectorscopeBounds().contains (p))
        return true;

    // A second click counts as a double press, which resets a band's width.
    const auto single = e.getNumberOfClicks() < 2;
    const auto strip = imagerBandStripBounds();
    if (strip.contains (p))
    {
        pressOnImagerBandStrip (p, strip, single);
        return true;
    }

    const auto panel = imagerWidthPanelBounds();
    return panel.contains (p) && pressOnImagerWidthPanel (p, panel, single);
}

void ModuleDisplay::legacyMouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const auto inside = state.displayBounds.toFloat().contains (p);
    const auto page = state.currentPage;

    // Pressing a disabled module's display ends any drag.
    if (! isPageModuleEnabled (page) && inside)
    {
        cancelDrags();
        requestRepaint();
        return;
    }

    if (inside)
    {
        if (page == Page::imaging && pressOnImagingPage (e, p))
            return;
    }

    // Any press that the imaging page does not take clears the band drag and the band hover.
    state.draggedBand = -1;
    state.hoveredBand = -1;
}

void ModuleDisplay::legacyMouseDrag (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const auto page = state.currentPage;
    // Holding shift scales every drag offset by 0.28.
    const auto fine = e.mods.isShiftDown() ? 0.28f : 1.0f;

    // If the module becomes disabled during a drag, the drag is dropped.
    if (! isPageModuleEnabled (page))
    {
        cancelDrags();
        return;
    }

    if (page == Page::imaging && state.draggingStereoize)
    {
        const auto& stereoize = handles.of<params::imageStereoize>();
        // Each pixel to the right adds 0.18: 100 px from 20 gives 38, held to the declared range.
        write (stereoize, stereoize.declaration.clamp (state.dragStartValue + (p.x - state.dragStartPos.x) * 0.18f * fine));
    }
    else if (page == Page::imaging && state.draggedImagerWidthBand >= 0)
    {
        // Held to the last band so that the index stays inside the width array.
        const auto k = std::min (state.draggedImagerWidthBand, params::imageBands.count - 1);
        // Moving up raises the width, by 0.48 per pixel from the strip and 0.55 from the panel: 50
        // px up on the strip adds 24.
        const auto s = state.widthDragFromStrip ? 0.48f : 0.55f;
        const auto& width = handles.of<params::imageBand::width>()[(size_t) k];
        write (width, width.declaration.clamp (state.dragStartValue - s * (p.y - state.dragStartPos.y) * fine));
        state.selectedImagerBand = k;
        state.hoveredImagerBand = k;
    }
    else if (page == Page::imaging && state.draggedImagerCrossover >= 0)
    {
        // The display width less the 14 px inset on each side used by imagerRows.
        const auto w = std::max ((float) state.displayBounds.getWidth() - 28.0f, 0.0f);
        // The start frequency as a log position from 20 Hz to 20 kHz, plus the offset over 1.9
        // widths. E.g. 1 kHz gives about 0.566; with w 500, +95 px adds 0.1 to reach 0.666, about
        // 1.99 kHz.
        const auto t = std::log (juce::jlimit (20.0f, 20000.0f, state.dragStartValue) / 20.0f) / std::log (1000.0f)
                       + (p.x - state.dragStartPos.x) / std::max (1.9f * w, 1.0f) * fine;
        const auto f = 20.0f * std::pow (1000.0f, juce::jlimit (0.0f, 1.0f, t));
        // Each crossover stays in its range and its least distance from the next.
        const auto& [cross1, cross2, cross3] = imagerCrossovers;
        if (state.draggedImagerCrossover == 0)
        {
            const auto& range = cross1->declaration;
            // The upper bound is the next crossover less its gap, kept no lower than the range
            // minimum so that jlimit's bounds stay ordered.
            write (*cross1, juce::jlimit (range.minimum, std::max (std::min (cross2->get() - imagerCrossoverGapsHz[0], range.maximum), range.minimum), f));
        }
        else if (state.draggedImagerCrossover == 1)
        {
            const auto& range = cross2->declaration;
            const auto lo = std::max (cross1->get() + imagerCrossoverGapsHz[0], range.minimum);
            // hi is kept at or above lo; when the neighbours are too close, the result is lo.
            const auto hi = std::max (std::min (cross3->get() - imagerCrossoverGapsHz[1], range.maximum), lo);
            write (*cross2, juce::jlimit (lo, hi, f));
        }
        else
        {
            const auto& range = cross3->declaration;
            // Only the lower bound here depends on a neighbour.
            write (*cross3, juce::jlimit (std::max (cross2->get() + imagerCrossoverGapsHz[1], range.minimum), range.maximum, f));
        }
    }
    else
    {
        // With no imaging drag active, the display repaints only when a band drag is marked.
        if (state.draggedBand >= 0)
            requestRepaint();
        return;
    }

    requestRepaint();
}
