#include "SaturationPage.h"

#include "DisplayScale.h"

#include <algorithm>
#include <cmath>

// What the pointer does on the saturation page: the style chips, the
// crossover dividers and level handles it drags, the band count buttons and
// the slope menu, each where the page draws it. Every edit is written
// through the editor's setParameterValue, without change gestures.

namespace params = corvane::params;

using namespace corvane::display;

namespace
{
// The band whose level handle's box (as drawn, or its reach) holds a point; -1 for none.
int levelHandleAt (const SaturationPage::Layout& layout, const CorvaneAudioProcessor& processor, juce::Point<float> p, juce::Rectangle<float> (SaturationPage::Layout::*box) (int, float) const noexcept)
{
    for (int k = 0; k < layout.count; ++k)
        if ((layout.*box) (k, processor.getSatBandLevel (k)).contains (p))
            return k;
    return -1;
}

// What of the lane a press at a point takes: a level handle or a crossover
// where it is drawn, before either where it only reaches.
struct LaneTarget
{
    int crossover = -1, levelBand = -1;
};

LaneTarget laneTargetAt (const SaturationPage::Layout& layout, const CorvaneAudioProcessor& processor, juce::Point<float> p)
{
    if (const auto band = levelHandleAt (layout, processor, p, &SaturationPage::Layout::levelHandle); band >= 0)
        return { -1, band };
    if (const auto crossover = layout.crossoverDrawnAt (p); crossover >= 0)
        return { crossover, -1 };
    if (const auto crossover = layout.crossoverAt (p); crossover >= 0)
        return { crossover, -1 };
    return { -1, levelHandleAt (layout, processor, p, &SaturationPage::Layout::levelReach) };
}
} // namespace

// The cursor over the crossovers, the level handles and the band area.
bool SaturationPage::hover (const juce::MouseEvent& e, juce::Point<float> p, int)
{
    const auto l = layout();
    const auto target = laneTargetAt (l, processor, p);
    if (target.crossover >= 0)
    {
        setCursor (e, juce::MouseCursor::LeftRightResizeCursor);
        return true;
    }
    if (target.levelBand >= 0)
    {
        setCursor (e, juce::MouseCursor::UpDownResizeCursor);
        return true;
    }
    if (l.lane.contains (p))
    {
        setCursor (e, juce::MouseCursor::PointingHandCursor);
        return true;
    }
    return false;
}

// The style chips along the top of the page set the selected band's style.
bool SaturationPage::pressOnStyleChip (const Layout& l, juce::Point<float> p)
{
    const auto& styles = handles.of<params::satBand::style>();
    for (int i = 0; i < params::satBand::style.field.count(); ++i)
    {
        if (l.chip (i).contains (p))
        {
            if (juce::isPositiveAndBelow (selected, (int) styles.size()))
                write (styles[(size_t) selected], (float) i);
            requestRepaint();
            return true;
        }
    }
    return false;
}

// The + and - boxes in the band area's top right corner add or remove a band.
bool SaturationPage::pressOnBandCountButtons (const Layout& l, juce::Point<float> p)
{
    const auto changeCount = [&] (int newCount, int largestSelection)
    {
        write (handles.of<params::satBandCount>(), (float) newCount);
        selected = std::min (selected, largestSelection);
        notifySelectionChanged();
        requestRepaint();
    };
    if (l.addBox().contains (p))
    {
        changeCount (l.count + 1, l.count);
        return true;
    }
    if (l.removeBox().contains (p))
    {
        changeCount (l.count - 1, l.count - 2);
        return true;
    }
    return false;
}

// The boxes take presses before the lane's handles, and a crossover or a
// level handle keeps its offset from the pointer while it is dragged.
bool SaturationPage::press (const juce::MouseEvent& e, juce::Point<float> p)
{
    if (e.mods.isPopupMenu())
    {
        showSlopeMenu (e.eventComponent, e.getScreenPosition());
        return true;
    }

    const auto l = layout();
    if (pressOnStyleChip (l, p) || pressOnBandCountButtons (l, p))
        return true;

    const auto target = laneTargetAt (l, processor, p);
    if (target.crossover >= 0)
    {
        crossoverDragged = target.crossover;
        grabOffset = l.crossoverX (target.crossover) - p.x;
        return true;
    }

    const auto handle = target.levelBand;
    if (handle >= 0)
    {
        selected = handle;
        levelBandDragged = handle;
        grabOffset = l.levelHandle (handle, processor.getSatBandLevel (handle)).getCentreY() - p.y;
        notifySelectionChanged();
        requestRepaint();
        return true;
    }

    if (l.lane.contains (p))
    {
        selected = l.bandAt (p.x);
        notifySelectionChanged();
        requestRepaint();
    }
    // Presses elsewhere in the display go on to the general rule, which finds no handle here.
    return l.lane.contains (p);
}

bool SaturationPage::drag (const juce::MouseEvent&, juce::Point<float> p, float)
{
    const auto l = layout();
    if (levelBandDragged >= 0)
    {
        const auto k = juce::jlimit (0, std::max (processor.getSatBandCount() - 1, 0), levelBandDragged);
        write (handles.of<params::satBand::level>()[(size_t) k], satLevelAt (l.lane, p.y + grabOffset));
        selected = k;
        return true;
    }
    if (crossoverDragged >= 0)
    {
        const auto f = frequencyAtX (l.lane, p.x + grabOffset);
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

void SaturationPage::cancelPageDrags() noexcept
{
    crossoverDragged = -1;
    levelBandDragged = -1;
    grabOffset = 0.0f;
}
