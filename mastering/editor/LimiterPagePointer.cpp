#include "LimiterPage.h"

// What the pointer does on the limiter page: the fader and the ceiling line
// it drags, each taken where the page draws it. Every edit is written through
// the editor's setParameterValue, without change gestures.

namespace params = corvane::params;

int LimiterPage::handleAt (juce::Point<float> p) const
{
    const Layout l (displayBounds());
    if (l.reachesFader (p))
        return gainHandle;
    if (l.reachesCeiling (p, handles.of<params::ceiling>().inRange()))
        return ceilingHandle;
    return -1;
}

juce::Point<float> LimiterPage::handleCentre (int handle) const
{
    const Layout l (displayBounds());
    if (handle == gainHandle)
        return l.thumb (handles.of<params::limiterGain>().inRange()).getCentre();
    const auto ceiling = handles.of<params::ceiling>().inRange();
    return { l.tag (ceiling).getCentreX(), l.ceilingLine.yOf (ceiling) };
}

bool LimiterPage::isOnDrawnHandle (int handle, juce::Point<float> p) const
{
    const Layout l (displayBounds());
    if (handle == gainHandle)
        return l.thumb (handles.of<params::limiterGain>().inRange()).contains (p);
    return l.isOnCeiling (p, handles.of<params::ceiling>().inRange());
}

// The fader's value follows the pointer along its track, the ceiling's
// along the box its line is drawn in.
bool LimiterPage::dragHandle (juce::Point<float> p)
{
    const Layout l (displayBounds());
    if (pointer().draggedHandle == gainHandle)
        write (handles.of<params::limiterGain>(), l.fader.gainAt (p.y));
    else if (pointer().draggedHandle == ceilingHandle)
        write (handles.of<params::ceiling>(), l.ceilingLine.ceilingAt (p.y));
    return true;
}
