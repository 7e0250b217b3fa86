#include "ImagingPage.h"

#include "DisplayScale.h"

#include <algorithm>
#include <cmath>

// What the pointer does on the imaging page: the band strip's solo badges,
// crossovers and band widths, and the width panel's columns and stereoize
// switch and slider. Every edit is written through the editor's
// setParameterValue, without change gestures.

namespace params = corvane::params;

using namespace corvane::display;

// The cursor and the hovered band over the band strip and the width panel.
bool ImagingPage::hover (const juce::MouseEvent& e, juce::Point<float> p, int litBefore)
{
    const auto strip = bandStripBounds();
    const auto panel = widthPanelBounds();
    if (strip.contains (p))
    {
        const auto layout = stripLayout();
        const auto target = layout.targetAt (p);
        if (target.kind == StripLayout::Target::crossover)
        {
            setCursor (e, juce::MouseCursor::LeftRightResizeCursor);
        }
        else
        {
            hovered = target.kind == StripLayout::Target::band ? target.index : layout.bandAt (p);
            setCursor (e, juce::MouseCursor::UpDownResizeCursor);
        }
        if (hovered != litBefore)
            requestRepaint();
        return true;
    }
    if (panel.contains (p))
    {
        const WidthPanelLayout layout (panel);
        if (layout.reachesSwitch (p) || layout.sliderReach().contains (p))
        {
            setCursor (e, juce::MouseCursor::PointingHandCursor);
        }
        else
        {
            auto cursor = juce::MouseCursor::NormalCursor;
            for (int k = 0; k < params::imageBands.count; ++k)
                if (layout.columnReach (k).contains (p))
                {
                    hovered = k;
                    cursor = juce::MouseCursor::UpDownResizeCursor;
                    break;
                }
            setCursor (e, cursor);
        }
        if (hovered != litBefore)
            requestRepaint();
        return true;
    }
    return false;
}

// A single press on a band starts a width drag from the band's width; a double
// press puts the width back to 0.
void ImagingPage::startWidthDrag (int band, bool fromStrip, bool single, juce::Point<float> p)
{
    const auto& width = handles.of<params::imageBand::width>()[(size_t) band];
    if (single)
    {
        widthBandDragged = band;
        widthDragFromStrip = fromStrip;
        dragStartPos = p;
        dragStartValue = width.get();
    }
    else
    {
        write (width, 0.0f);
    }
}

// The band strip: solo badges, crossover handles, and the bands' widths.
void ImagingPage::pressOnBandStrip (juce::Point<float> p, bool single)
{
    const auto target = stripLayout().targetAt (p);
    const auto k = target.index;
    if (target.kind == StripLayout::Target::crossover)
    {
        crossoverDragged = k;
        dragStartPos = p;
        dragStartValue = crossovers[(size_t) k]->get();
        return;
    }

    if (target.kind == StripLayout::Target::solo)
    {
        const auto& soloOn = handles.of<params::imageSoloOn>();
        const auto& soloBand = handles.of<params::imageSoloBand>();
        const auto wasSoloed = soloOn.get() && soloBand.get() == k;
        selected = k;
        write (soloBand, (float) k);
        write (soloOn, wasSoloed ? 0.0f : 1.0f);
    }
    else
    {
        selected = k;
        hovered = k;
        startWidthDrag (k, true, single, p);
    }
    requestRepaint();
}

// The width panel: the stereoize switch, which turns off while it is drawn
// on and on while it is drawn off, its slider, and the four width columns.
bool ImagingPage::pressOnWidthPanel (juce::Point<float> p, juce::Rectangle<float> panel, bool single)
{
    const WidthPanelLayout layout (panel);
    const auto& stereoize = handles.of<params::imageStereoize>();
    if (layout.reachesSwitch (p))
    {
        write (stereoize, isStereoizeOn (stereoize.get()) ? 0.0f : 50.0f);
        requestRepaint();
        return true;
    }
    if (layout.sliderReach().contains (p))
    {
        draggingStereoize = true;
        dragStartPos = p;
        dragStartValue = stereoize.get();
        requestRepaint();
        return true;
    }
    for (int k = 0; k < params::imageBands.count; ++k)
    {
        if (layout.columnReach (k).contains (p))
        {
            selected = k;
            hovered = k;
            startWidthDrag (k, false, single, p);
            requestRepaint();
            return true;
        }
    }
    return false;
}

// The vectorscope takes a press and does nothing with it.
bool ImagingPage::press (const juce::MouseEvent& e, juce::Point<float> p)
{
    if (vectorscopeBounds().contains (p))
        return true;

    const auto single = e.getNumberOfClicks() < 2;
    if (bandStripBounds().contains (p))
    {
        pressOnBandStrip (p, single);
        return true;
    }

    const auto panel = widthPanelBounds();
    return panel.contains (p) && pressOnWidthPanel (p, panel, single);
}

bool ImagingPage::drag (const juce::MouseEvent&, juce::Point<float> p, float fine)
{
    if (draggingStereoize)
    {
        const auto& stereoize = handles.of<params::imageStereoize>();
        write (stereoize, stereoize.declaration.clamp (dragStartValue + (p.x - dragStartPos.x) * 0.18f * fine));
    }
    else if (widthBandDragged >= 0)
    {
        const auto k = std::min (widthBandDragged, params::imageBands.count - 1);
        const auto s = widthDragFromStrip ? 0.48f : 0.55f;
        const auto& width = handles.of<params::imageBand::width>()[(size_t) k];
        write (width, width.declaration.clamp (dragStartValue - s * (p.y - dragStartPos.y) * fine));
        selected = k;
        hovered = k;
    }
    else if (crossoverDragged >= 0)
    {
        // The crossover moves across the strip's frequency scale at about half the pointer's speed.
        const auto w = bandStripBounds().getWidth();
        const auto t = frequencyToNorm (dragStartValue) + (p.x - dragStartPos.x) / std::max (1.9f * w, 1.0f) * fine;
        const auto f = normToFrequency (t);
        // Each crossover stays in its range and its least distance from the next.
        const auto& [cross1, cross2, cross3] = crossovers;
        if (crossoverDragged == 0)
        {
            const auto& range = cross1->declaration;
            write (*cross1, juce::jlimit (range.minimum, std::max (std::min (cross2->get() - crossoverGapsHz[0], range.maximum), range.minimum), f));
        }
        else if (crossoverDragged == 1)
        {
            const auto& range = cross2->declaration;
            const auto lo = std::max (cross1->get() + crossoverGapsHz[0], range.minimum);
            const auto hi = std::max (std::min (cross3->get() - crossoverGapsHz[1], range.maximum), lo);
            write (*cross2, juce::jlimit (lo, hi, f));
        }
        else
        {
            const auto& range = cross3->declaration;
            write (*cross3, juce::jlimit (std::max (cross2->get() + crossoverGapsHz[1], range.minimum), range.maximum, f));
        }
    }
    else
    {
        return false;
    }
    return true;
}

void ImagingPage::cancelPageDrags() noexcept
{
    crossoverDragged = -1;
    widthBandDragged = -1;
    draggingStereoize = false;
    widthDragFromStrip = false;
}
