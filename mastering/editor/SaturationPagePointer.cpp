#include "SaturationPage.h"

#include "DisplayScale.h"

#include <algorithm>
#include <cmath>

// What the pointer does on the saturation page: the style chips, the
// crossover dividers and level handles it drags, the band count buttons and
// the slope menu. Every edit is written through the editor's
// setParameterValue, without change gestures.

namespace params = corvane::params;

using namespace corvane::display;

// The lane of the display rectangle, its crossovers' places, and which of
// them and of the bands' level handles lie under a point.
struct SaturationPage::LaneHits
{
    explicit LaneHits (const SaturationPage& page)
        : processor (page.processor)
        , count (page.processor.getSatBandCount())
        , area (page.bandAreaBounds())
        , x1 (frequencyToX (area, page.processor.getSatCrossoverFreq (false)))
        , x2 (frequencyToX (area, page.processor.getSatCrossoverFreq (true)))
    {
    }

    int crossoverAt (juce::Point<float> p) const
    {
        if (count >= 2 && std::abs (p.x - x1) < 12.0f)
            return 0;
        if (count == params::satBandCount.maximum && std::abs (p.x - x2) < 12.0f)
            return 1;
        return -1;
    }

    // A band's handle takes a press a little beyond what is drawn of it.
    int levelHandleAt (juce::Point<float> p) const
    {
        for (int k = 0; k < count; ++k)
        {
            const auto span = bandSpan (area, count, x1, x2, k);
            const juce::Rectangle<float> handle (span.getStart() + span.getLength() / 2.0f - 27.0f, satLevelY (area, processor.getSatBandLevel (k)) - 14.0f, 54.0f, 28.0f);
            if (handle.contains (p))
                return k;
        }
        return -1;
    }

    const CorvaneAudioProcessor& processor;
    const int count;
    const juce::Rectangle<float> area;
    const float x1, x2;
};

// The cursor over the crossovers, the level handles and the band area.
bool SaturationPage::hover (const juce::MouseEvent& e, juce::Point<float> p, const ModuleDisplayState&)
{
    const LaneHits lane (*this);
    if (lane.crossoverAt (p) >= 0)
    {
        setCursor (e, juce::MouseCursor::LeftRightResizeCursor);
        return true;
    }
    if (lane.levelHandleAt (p) >= 0)
    {
        setCursor (e, juce::MouseCursor::UpDownResizeCursor);
        return true;
    }
    if (lane.area.contains (p))
    {
        setCursor (e, juce::MouseCursor::PointingHandCursor);
        return true;
    }
    return false;
}

// The style chips along the top of the page set the selected band's style.
bool SaturationPage::pressOnStyleChip (juce::Point<float> p)
{
    const auto chipRow = rowsOf (state.displayBounds.toFloat()).chips;
    const auto& styles = handles.of<params::satBand::style>();
    for (int i = 0; i < params::satBand::style.field.count(); ++i)
    {
        if (styleChip (chipRow, i).contains (p))
        {
            if (juce::isPositiveAndBelow (state.selectedSatBand, (int) styles.size()))
                write (styles[(size_t) state.selectedSatBand], (float) i);
            requestRepaint();
            return true;
        }
    }
    return false;
}

// The + and - boxes in the band area's top right corner add or remove a band.
bool SaturationPage::pressOnBandCountButtons (juce::Point<float> p, juce::Rectangle<float> a, int count)
{
    const auto changeCount = [&] (int newCount, int largestSelection)
    {
        write (handles.of<params::satBandCount>(), (float) newCount);
        state.selectedSatBand = std::min (state.selectedSatBand, largestSelection);
        notifySelectionChanged();
        requestRepaint();
    };
    if (count < params::satBandCount.maximum && bandCountButton (a, a.getRight() - 26.0f).contains (p))
    {
        changeCount (count + 1, count);
        return true;
    }
    if (count > params::satBandCount.minimum && bandCountButton (a, a.getRight() - (count == 2 ? 56.0f : 26.0f)).contains (p))
    {
        changeCount (count - 1, count - 2);
        return true;
    }
    return false;
}

bool SaturationPage::press (const juce::MouseEvent& e, juce::Point<float> p)
{
    if (e.mods.isPopupMenu())
    {
        showSlopeMenu (e.eventComponent, e.getScreenPosition());
        return true;
    }

    if (pressOnStyleChip (p))
        return true;

    const LaneHits lane (*this);
    const auto a = lane.area;
    const auto crossover = lane.crossoverAt (p);
    if (crossover >= 0)
    {
        crossoverDragged = crossover;
        return true;
    }

    if (pressOnBandCountButtons (p, a, lane.count))
        return true;

    const auto handle = lane.levelHandleAt (p);
    if (handle >= 0)
    {
        state.selectedSatBand = handle;
        levelBandDragged = handle;
        notifySelectionChanged();
        requestRepaint();
        return true;
    }

    if (a.contains (p))
    {
        if (lane.count <= 1 || p.x < lane.x1)
            state.selectedSatBand = 0;
        else if (lane.count == params::satBandCount.maximum && p.x >= lane.x2)
            state.selectedSatBand = 2;
        else
            state.selectedSatBand = std::min (1, lane.count - 1);
        notifySelectionChanged();
        requestRepaint();
    }
    // Presses elsewhere in the display go on to the general rule, which finds no handle here.
    return a.contains (p);
}

bool SaturationPage::drag (const juce::MouseEvent&, juce::Point<float> p, float)
{
    if (levelBandDragged >= 0)
    {
        const auto a = bandAreaBounds();
        const auto count = processor.getSatBandCount();
        const auto k = juce::jlimit (0, std::max (count - 1, 0), levelBandDragged);
        const auto& level = handles.of<params::satBand::level>()[(size_t) k];
        const auto t = juce::jlimit (0.0f, 1.0f, (p.y - a.getY()) / std::max (a.getHeight(), 1.0f));
        write (level, level.declaration.maximum - (level.declaration.maximum - level.declaration.minimum) * t);
        state.selectedSatBand = k;
        return true;
    }
    if (crossoverDragged >= 0)
    {
        const auto a = bandAreaBounds();
        const auto f = normToFrequency ((p.x - a.getX()) / std::max (a.getWidth(), 1.0f));
        // Each crossover stays in its range and the least distance from the other.
        if (crossoverDragged == 1)
        {
            const auto& cross2 = handles.of<params::satCross2>();
            const auto& range = cross2.declaration;
            write (cross2, juce::jlimit (std::max (processor.getSatCrossoverFreq (false) + crossoverGapHz, range.minimum), range.maximum, f));
        }
        else
        {
            const auto& cross1 = handles.of<params::satCross1>();
            const auto& range = cross1.declaration;
            const auto hi = processor.getSatBandCount() == params::satBandCount.maximum ? std::min (processor.getSatCrossoverFreq (true) - crossoverGapHz, range.maximum) : range.maximum;
            write (cross1, f < range.minimum ? range.minimum : (f > hi ? hi : f));
        }
        return true;
    }
    return false;
}

void SaturationPage::cancelDrags() noexcept
{
    crossoverDragged = -1;
    levelBandDragged = -1;
}
