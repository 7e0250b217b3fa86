#include "ModuleDisplay.h"

#include "CorvaneParameters.h"

#include <cmath>

// What the pointer does on the module display: hover and cursors, presses,
// drags and the wheel. Every edit is written through the editor's
// setParameterValue, without change gestures.

namespace params = corvane::params;
namespace eq = params::eqBand;

namespace
{
// The id of a field of an equaliser band counted from 0.
template <typename Declaration>
juce::String bandId (int band, const params::BandField<Declaration>& field)
{
    return corvane::bandParameterId (field, band + 1);
}

float satLevelHandleTop (juce::Rectangle<float> area, float level)
{
    return area.getY() + area.getHeight() * (12.0f - juce::jlimit (-12.0f, 12.0f, level)) / 24.0f - 14.0f;
}

// The span of saturation band k inside the band area.
juce::Range<float> satBandSpan (juce::Rectangle<float> area, int count, int k, float x1, float x2)
{
    if (count <= 1)
        return { area.getX(), area.getRight() };
    if (k == 0)
        return { area.getX(), x1 };
    if (k == 1)
        return { x1, count == 3 ? x2 : area.getRight() };
    return { x2, area.getRight() };
}

int bandUnderX (float x, float x1, float x2, float x3)
{
    return x < x1 ? 0 : (x < x2 ? 1 : (x < x3 ? 2 : 3));
}

struct WidthPanelLayout
{
    juce::Rectangle<float> columns, row;
    juce::Point<float> knobCentre;
    juce::Rectangle<float> slider;
};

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

juce::Rectangle<float> widthColumn (juce::Rectangle<float> columns, int k)
{
    return juce::Rectangle<float> (columns.getX() + (float) k * columns.getWidth() / 4.0f, columns.getY(), columns.getWidth() / 4.0f, columns.getHeight())
        .reduced (8.0f, 0.0f)
        .expanded (4.0f, 2.0f);
}
}

void ModuleDisplay::setCursor (const juce::MouseEvent& e, juce::MouseCursor::StandardCursorType cursor)
{
    lastCursor = cursor;
    if (e.eventComponent != nullptr)
        e.eventComponent->setMouseCursor (cursor);
}

void ModuleDisplay::cancelDrags() noexcept
{
    state.draggedBand = -1;
    state.draggedSatCrossover = -1;
    state.draggedSatLevelBand = -1;
    state.draggedImagerCrossover = -1;
    state.draggedImagerWidthBand = -1;
    state.draggingStereoize = false;
}

//==============================================================================
void ModuleDisplay::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const auto previousBand = state.hoveredBand;
    const auto previousImagerBand = state.hoveredImagerBand;
    const auto previousInside = state.eqHoverInside;
    const auto previousPos = state.hoverPos;
    const auto bounds = state.displayBounds.toFloat();
    const auto inside = bounds.contains (p);
    const auto page = state.currentPage;

    const auto repaintIfChanged = [&]
    {
        if (state.hoveredBand != previousBand || state.hoveredImagerBand != previousImagerBand || state.eqHoverInside != previousInside
            || state.hoverPos.getDistanceFrom (previousPos) > 2.0f)
            requestRepaint();
    };

    state.hoveredImagerBand = -1;

    if (! isPageModuleEnabled (page) && inside)
    {
        state.hoveredBand = -1;
        state.eqHoverInside = false;
        state.hoverPos = p;
        setCursor (e, juce::MouseCursor::NormalCursor);
        repaintIfChanged();
        return;
    }

    state.hoveredBand = hitTestBand (p);
    state.eqHoverInside = page == Page::eq && inside;
    state.hoverPos = p;

    if (page == Page::saturation && inside && hoverOnSaturationPage (e, p))
        return;
    if (page == Page::imaging && inside && hoverOnImagingPage (e, p, previousImagerBand))
        return;

    if (state.hoveredBand >= 0)
        setCursor (e, juce::MouseCursor::DraggingHandCursor);
    else if (state.eqHoverInside)
        setCursor (e, juce::MouseCursor::CrosshairCursor);
    else
        setCursor (e, juce::MouseCursor::NormalCursor);
    repaintIfChanged();
}

// The cursor over the saturation page: crossovers, level handles, band area.
// Returns true when it chose one.
bool ModuleDisplay::hoverOnSaturationPage (const juce::MouseEvent& e, juce::Point<float> p)
{
    const auto count = processor.getSatBandCount();
    const auto a = satBandAreaBounds();
    const auto x1 = frequencyToX (a, processor.getSatCrossoverFreq (false));
    const auto x2 = frequencyToX (a, processor.getSatCrossoverFreq (true));
    if ((count >= 2 && std::abs (p.x - x1) < 12.0f) || (count == 3 && std::abs (p.x - x2) < 12.0f))
    {
        setCursor (e, juce::MouseCursor::LeftRightResizeCursor);
        return true;
    }
    for (int k = 0; k < count; ++k)
    {
        const auto span = satBandSpan (a, count, k, x1, x2);
        const juce::Rectangle<float> handle (span.getStart() + span.getLength() / 2.0f - 27.0f, satLevelHandleTop (a, processor.getSatBandLevel (k)), 54.0f, 28.0f);
        if (handle.contains (p))
        {
            setCursor (e, juce::MouseCursor::UpDownResizeCursor);
            return true;
        }
    }
    if (a.contains (p))
    {
        setCursor (e, juce::MouseCursor::PointingHandCursor);
        return true;
    }
    return false;
}

// The cursor and the hovered band over the imaging page's band strip and width
// panel. Returns true when the pointer is over either.
bool ModuleDisplay::hoverOnImagingPage (const juce::MouseEvent& e, juce::Point<float> p, int previousImagerBand)
{
    const auto strip = imagerBandStripBounds();
    const auto panel = imagerWidthPanelBounds();
    if (strip.contains (p))
    {
        const auto x1 = frequencyToX (strip, param (params::imageCross1.id));
        const auto x2 = frequencyToX (strip, param (params::imageCross2.id));
        const auto x3 = frequencyToX (strip, param (params::imageCross3.id));
        if (std::abs (p.x - x1) <= 12.0f || std::abs (p.x - x2) <= 12.0f || std::abs (p.x - x3) <= 12.0f)
        {
            setCursor (e, juce::MouseCursor::LeftRightResizeCursor);
        }
        else
        {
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
        if (p.getDistanceFrom (layout.knobCentre) < 12.0f || layout.slider.contains (p))
        {
            setCursor (e, juce::MouseCursor::PointingHandCursor);
        }
        else
        {
            auto cursor = juce::MouseCursor::NormalCursor;
            for (int k = 0; k < 4; ++k)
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

void ModuleDisplay::mouseExit (const juce::MouseEvent& e)
{
    state.hoveredBand = -1;
    state.hoveredImagerBand = -1;
    state.eqHoverInside = false;
    setCursor (e, juce::MouseCursor::NormalCursor);
    requestRepaint();
}

//==============================================================================
bool ModuleDisplay::addEqBandAt (juce::Point<float> p)
{
    if (state.currentPage != Page::eq || ! state.displayBounds.toFloat().contains (p))
        return false;

    int band = -1;
    for (int i = 0; i < 12 && band < 0; ++i)
        if (! processor.isEqBandOn (i))
            band = i;
    if (band < 0)
        return false;

    const auto nx = displayXToNorm (p.x);
    const auto ny = displayYToNorm (p.y);
    const auto range = getEqDisplayRangeDb();
    auto gain = juce::jlimit (-30.0f, 30.0f, range - 2.0f * range * ny);
    int type = 2;
    if (nx <= 0.14f)
    {
        type = 0;
        gain = 0.0f;
    }
    else if (nx >= 0.86f)
    {
        type = 4;
        gain = 0.0f;
    }

    setParam (bandId (band, eq::type), (float) type);
    setParam (bandId (band, eq::slope), 0.0f);
    setParam (bandId (band, eq::stereo), 0.0f);
    setParam (bandId (band, eq::freq), juce::jlimit (20.0f, 20000.0f, normToFrequency (nx)));
    setParam (bandId (band, eq::gain), gain);
    setParam (bandId (band, eq::q), 1.0f);
    setParam (bandId (band, eq::dyn), 0.0f);
    setParam (bandId (band, eq::range), 0.0f);
    setParam (bandId (band, eq::on), 1.0f);

    state.selectedEqBand = band;
    setParam (params::eqSoloBand.id, (float) band);
    state.draggedBand = band;
    state.hoveredBand = band;
    notifySelectionChanged();
    return true;
}

void ModuleDisplay::applyHandleDrag (juce::Point<float> p)
{
    if (state.draggedBand < 0)
        return;

    const auto nx = displayXToNorm (p.x);
    const auto ny = displayYToNorm (p.y);

    if (state.currentPage == Page::eq)
    {
        const auto band = std::min (state.draggedBand, 11);
        state.selectedEqBand = band;
        setParam (params::eqSoloBand.id, (float) band);
        if (! processor.isEqBandOn (band))
            return;
        setParam (bandId (band, eq::freq), juce::jlimit (20.0f, 20000.0f, normToFrequency (nx)));
        if (typeHasGain (processor.getEqBandType (band)))
        {
            const auto range = getEqDisplayRangeDb();
            setParam (bandId (band, eq::gain), juce::jlimit (-30.0f, 30.0f, range - 2.0f * range * ny));
        }
        notifySelectionChanged();
    }
    else if (state.currentPage == Page::limiter)
    {
        const auto column = limiterGainBounds();
        const auto t = juce::jlimit (0.0f, 1.0f, (p.y - column.getY()) / std::max (column.getHeight(), 1.0f));
        if (state.draggedBand == 0)
            setParam (params::limiterGain.id, 30.0f * (1.0f - t));
        else if (state.draggedBand == 1)
            setParam (params::ceiling.id, -12.0f * t);
    }

    requestRepaint();
}

bool ModuleDisplay::pressOnEqPage (const juce::MouseEvent& e, juce::Point<float> p)
{
    const auto band = hitTestBand (p);

    if (e.mods.isPopupMenu())
    {
        if (band >= 0)
        {
            state.selectedEqBand = band;
            setParam (params::eqSoloBand.id, (float) band);
            showBandMenu (band, e.eventComponent, e.getScreenPosition());
        }
        return true;
    }

    if (e.getNumberOfClicks() >= 2)
    {
        if (band >= 0)
        {
            state.selectedEqBand = band;
            setParam (params::eqSoloBand.id, (float) band);
            setParam (bandId (band, eq::gain), 0.0f);
            notifySelectionChanged();
            requestRepaint();
            return true;
        }
        if (addEqBandAt (p))
            return true;
    }

    return false;
}

// The style chips along the top of the saturation page set the selected band's style.
bool ModuleDisplay::pressOnSatStyleChip (juce::Point<float> p)
{
    const auto inner = state.displayBounds.toFloat().reduced (16.0f, 12.0f);
    const auto rowHeight = std::min (inner.getHeight(), 32.0f);
    for (int i = 0; i < 6; ++i)
    {
        const juce::Rectangle<float> chip (inner.getCentreX() - 237.0f + (float) i * 80.0f, inner.getY(), 74.0f, rowHeight);
        if (chip.contains (p))
        {
            setParam (corvane::bandParameterId (params::satBand::style, state.selectedSatBand + 1), (float) i);
            requestRepaint();
            return true;
        }
    }
    return false;
}

// The + and - boxes in the band area's top right corner add or remove a band.
bool ModuleDisplay::pressOnSatBandCountButtons (juce::Point<float> p, juce::Rectangle<float> a, int count)
{
    const auto countBox = [&a] (float x)
    { return juce::Rectangle<float> (x, a.getY() + 6.0f, 20.0f, 20.0f); };
    const auto changeCount = [&] (int newCount, int largestSelection)
    {
        setParam (params::satBandCount.id, (float) newCount);
        state.selectedSatBand = std::min (state.selectedSatBand, largestSelection);
        notifySelectionChanged();
        requestRepaint();
    };
    if (count < 3 && countBox (a.getRight() - 26.0f).contains (p))
    {
        changeCount (count + 1, count);
        return true;
    }
    if (count > 1 && countBox (a.getRight() - (count == 2 ? 56.0f : 26.0f)).contains (p))
    {
        changeCount (count - 1, count - 2);
        return true;
    }
    return false;
}

bool ModuleDisplay::pressOnSaturationPage (const juce::MouseEvent& e, juce::Point<float> p)
{
    if (e.mods.isPopupMenu())
    {
        showSatSlopeMenu (e.eventComponent, e.getScreenPosition());
        return true;
    }

    if (pressOnSatStyleChip (p))
        return true;

    const auto count = processor.getSatBandCount();
    const auto a = satBandAreaBounds();
    const auto x1 = frequencyToX (a, processor.getSatCrossoverFreq (false));
    const auto x2 = frequencyToX (a, processor.getSatCrossoverFreq (true));

    if (count >= 2 && std::abs (p.x - x1) < 12.0f)
    {
        state.draggedSatCrossover = 0;
        return true;
    }
    if (count == 3 && std::abs (p.x - x2) < 12.0f)
    {
        state.draggedSatCrossover = 1;
        return true;
    }

    if (pressOnSatBandCountButtons (p, a, count))
        return true;

    for (int k = 0; k < count; ++k)
    {
        const auto span = satBandSpan (a, count, k, x1, x2);
        const juce::Rectangle<float> handle (span.getStart() + span.getLength() / 2.0f - 27.0f, satLevelHandleTop (a, processor.getSatBandLevel (k)), 54.0f, 28.0f);
        if (handle.contains (p))
        {
            state.selectedSatBand = k;
            state.draggedSatLevelBand = k;
            notifySelectionChanged();
            requestRepaint();
            return true;
        }
    }

    if (a.contains (p))
    {
        if (count <= 1 || p.x < x1)
            state.selectedSatBand = 0;
        else if (count == 3 && p.x >= x2)
            state.selectedSatBand = 2;
        else
            state.selectedSatBand = std::min (1, count - 1);
        notifySelectionChanged();
        requestRepaint();
    }
    // Presses elsewhere in the display go on to the general rule, which finds no handle here.
    return a.contains (p);
}

// A single press on a band starts a width drag from the band's width; a double
// press puts the width back to 0.
void ModuleDisplay::startImagerWidthDrag (int band, bool fromStrip, bool single, juce::Point<float> p)
{
    const auto id = corvane::bandParameterId (params::imageBand::width, band + 1);
    if (single)
    {
        state.draggedImagerWidthBand = band;
        state.widthDragFromStrip = fromStrip;
        state.dragStartPos = p;
        state.dragStartValue = param (id);
    }
    else
    {
        setParam (id, 0.0f);
    }
}

// The band strip: solo badges, crossover handles, and the bands' widths.
void ModuleDisplay::pressOnImagerBandStrip (juce::Point<float> p, juce::Rectangle<float> strip, bool single)
{
    const float xs[] = { strip.getX(), frequencyToX (strip, param (params::imageCross1.id)), frequencyToX (strip, param (params::imageCross2.id)), frequencyToX (strip, param (params::imageCross3.id)) };

    bool handled = false;
    for (int k = 0; k < 4 && ! handled; ++k)
    {
        if (juce::Rectangle<float> (xs[k] + 33.0f, strip.getY() + 20.0f, 29.0f, 27.0f).contains (p))
        {
            const auto wasSoloed = param (params::imageSoloOn.id) > 0.5f && (int) std::lround (param (params::imageSoloBand.id)) == k;
            state.selectedImagerBand = k;
            setParam (params::imageSoloBand.id, (float) k);
            setParam (params::imageSoloOn.id, wasSoloed ? 0.0f : 1.0f);
            handled = true;
        }
    }

    if (! handled)
    {
        for (int l = 0; l < 3; ++l)
        {
            if (std::abs (p.x - xs[l + 1]) <= 12.0f)
            {
                state.draggedImagerCrossover = l;
                state.dragStartPos = p;
                state.dragStartValue = param (params::imageCrossovers[(size_t) l]->id);
                return;
            }
        }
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
    if (p.getDistanceFrom (layout.knobCentre) <= 12.0f)
    {
        setParam (params::imageStereoize.id, param (params::imageStereoize.id) > 0.5f ? 0.0f : 50.0f);
        requestRepaint();
        return true;
    }
    if (layout.slider.contains (p))
    {
        state.draggingStereoize = true;
        state.dragStartPos = p;
        state.dragStartValue = param (params::imageStereoize.id);
        requestRepaint();
        return true;
    }
    for (int k = 0; k < 4; ++k)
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
    return false;
}

bool ModuleDisplay::pressOnImagingPage (const juce::MouseEvent& e, juce::Point<float> p)
{
    if (vectorscopeBounds().contains (p))
        return true;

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

void ModuleDisplay::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const auto inside = state.displayBounds.toFloat().contains (p);
    const auto page = state.currentPage;

    if (! isPageModuleEnabled (page) && inside)
    {
        cancelDrags();
        requestRepaint();
        return;
    }

    if (inside)
    {
        if (page == Page::eq && pressOnEqPage (e, p))
            return;
        if (page == Page::saturation && pressOnSaturationPage (e, p))
            return;
        if (page == Page::imaging && pressOnImagingPage (e, p))
            return;
    }

    const auto band = hitTestBand (p);
    state.draggedBand = band;
    state.hoveredBand = band;
    if (page == Page::eq && band >= 0)
    {
        state.selectedEqBand = band;
        setParam (params::eqSoloBand.id, (float) band);
    }
    if (state.draggedBand >= 0)
        applyHandleDrag (p);
}

void ModuleDisplay::mouseDrag (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const auto page = state.currentPage;
    const auto fine = e.mods.isShiftDown() ? 0.28f : 1.0f;

    if (! isPageModuleEnabled (page))
    {
        cancelDrags();
        return;
    }

    if (page == Page::imaging && state.draggingStereoize)
    {
        setParam (params::imageStereoize.id, juce::jlimit (0.0f, 100.0f, state.dragStartValue + (p.x - state.dragStartPos.x) * 0.18f * fine));
    }
    else if (page == Page::imaging && state.draggedImagerWidthBand >= 0)
    {
        const auto k = std::min (state.draggedImagerWidthBand, 3);
        const auto s = state.widthDragFromStrip ? 0.48f : 0.55f;
        setParam (corvane::bandParameterId (params::imageBand::width, k + 1), juce::jlimit (-100.0f, 100.0f, state.dragStartValue - s * (p.y - state.dragStartPos.y) * fine));
        state.selectedImagerBand = k;
        state.hoveredImagerBand = k;
    }
    else if (page == Page::imaging && state.draggedImagerCrossover >= 0)
    {
        const auto w = std::max ((float) state.displayBounds.getWidth() - 28.0f, 0.0f);
        const auto t = std::log (juce::jlimit (20.0f, 20000.0f, state.dragStartValue) / 20.0f) / std::log (1000.0f)
                       + (p.x - state.dragStartPos.x) / std::max (1.9f * w, 1.0f) * fine;
        const auto f = 20.0f * std::pow (1000.0f, juce::jlimit (0.0f, 1.0f, t));
        if (state.draggedImagerCrossover == 0)
        {
            setParam (params::imageCross1.id, juce::jlimit (30.0f, std::max (std::min (param (params::imageCross2.id) - 80.0f, 1000.0f), 30.0f), f));
        }
        else if (state.draggedImagerCrossover == 1)
        {
            const auto lo = std::max (param (params::imageCross1.id) + 80.0f, 250.0f);
            const auto hi = std::max (std::min (param (params::imageCross3.id) - 160.0f, 6000.0f), lo);
            setParam (params::imageCross2.id, juce::jlimit (lo, hi, f));
        }
        else
        {
            setParam (params::imageCross3.id, juce::jlimit (std::max (param (params::imageCross2.id) + 160.0f, 1000.0f), 18000.0f, f));
        }
    }
    else if (page == Page::saturation && state.draggedSatLevelBand >= 0)
    {
        const auto a = satBandAreaBounds();
        const auto count = processor.getSatBandCount();
        const auto k = juce::jlimit (0, std::max (count - 1, 0), state.draggedSatLevelBand);
        setParam (corvane::bandParameterId (params::satBand::level, k + 1), 12.0f - 24.0f * juce::jlimit (0.0f, 1.0f, (p.y - a.getY()) / std::max (a.getHeight(), 1.0f)));
        state.selectedSatBand = k;
    }
    else if (page == Page::saturation && state.draggedSatCrossover >= 0)
    {
        const auto a = satBandAreaBounds();
        const auto f = 20.0f * std::pow (1000.0f, juce::jlimit (0.0f, 1.0f, (p.x - a.getX()) / std::max (a.getWidth(), 1.0f)));
        if (state.draggedSatCrossover == 1)
        {
            setParam (params::satCross2.id, juce::jlimit (std::max (processor.getSatCrossoverFreq (false) + 100.0f, 1000.0f), 18000.0f, f));
        }
        else
        {
            const auto hi = processor.getSatBandCount() == 3 ? std::min (processor.getSatCrossoverFreq (true) - 100.0f, 4000.0f) : 4000.0f;
            setParam (params::satCross1.id, f < 40.0f ? 40.0f : (f > hi ? hi : f));
        }
    }
    else
    {
        if (state.draggedBand >= 0)
            applyHandleDrag (p);
        return;
    }

    requestRepaint();
}

void ModuleDisplay::mouseUp (const juce::MouseEvent&)
{
    cancelDrags();
    state.widthDragFromStrip = false;
    requestRepaint();
}

void ModuleDisplay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto p = e.position;
    if (state.currentPage != Page::eq || ! isPageModuleEnabled (Page::eq) || ! state.displayBounds.toFloat().contains (p))
        return;

    const auto hit = hitTestBand (p);
    const auto band = hit >= 0 ? hit : state.selectedEqBand;
    if (band < 0 || band > 11 || ! processor.isEqBandOn (band))
        return;

    state.selectedEqBand = band;
    setParam (params::eqSoloBand.id, (float) band);
    state.hoveredBand = band;

    const auto type = processor.getEqBandType (band);
    const auto modified = e.mods.isShiftDown() || e.mods.isCtrlDown() || e.mods.isAltDown();
    if ((type == 0 || type == 4) && ! modified)
    {
        const auto slope = juce::jlimit (0, 8, (int) std::lround (param (bandId (band, eq::slope))));
        setParam (bandId (band, eq::slope), (float) juce::jlimit (0, 8, slope + (wheel.deltaY >= 0.0f ? 1 : -1)));
    }
    else
    {
        setParam (bandId (band, eq::q), juce::jlimit (0.1f, 24.0f, param (bandId (band, eq::q)) * std::pow (1.2f, 10.0f * wheel.deltaY)));
    }

    notifySelectionChanged();
    requestRepaint();
}
