#include "EqPage.h"

#include "DisplayScale.h"

#include <algorithm>
#include <cmath>

// What the pointer does on the EQ page: the band nodes it drags, the presses
// that add, reset and open a band, and the wheel. Every edit is written
// through the editor's setParameterValue, without change gestures.

namespace params = corvane::params;
namespace eq = params::eqBand;

using namespace corvane::display;

void EqPage::selectBand (int band)
{
    selected = band;
    write (handles.of<params::eqSoloBand>(), (float) band);
}

EqNodeScale EqPage::nodeScale() const noexcept
{
    return { displayBounds().toFloat(), displayRangeDb() };
}

juce::Point<float> EqPage::handleCentre (int index) const
{
    const auto band = juce::jlimit (0, params::eqBands.count - 1, index);
    const auto gain = typeHasGain (processor.getEqBandType (band)) ? processor.getEqBandGain (band) : 0.0f;
    return nodeScale().pointOf (processor.getEqBandFreq (band), gain);
}

float EqPage::nodeRadius (int band) const noexcept
{
    return band == selected ? 11.0f : (band == pointer().hoveredHandle ? 9.5f : 8.2f);
}

// The node drawn on top at the point (bands are drawn in order), or else
// the nearest within 48 pixels, the lower band on a tie.
int EqPage::handleAt (juce::Point<float> p) const
{
    for (int band = params::eqBands.count; --band >= 0;)
        if (processor.isEqBandOn (band) && isOnDrawnHandle (band, p))
            return band;

    int best = -1;
    float bestDistance = 0.0f;
    for (int band = 0; band < params::eqBands.count; ++band)
    {
        if (! processor.isEqBandOn (band))
            continue;
        const auto distance = p.getDistanceFrom (handleCentre (band));
        if (best < 0 || distance < bestDistance)
        {
            best = band;
            bestDistance = distance;
        }
    }
    return (best >= 0 && bestDistance <= 48.0f) ? best : -1;
}

bool EqPage::isOnDrawnHandle (int band, juce::Point<float> p) const
{
    return p.getDistanceFrom (handleCentre (band)) <= nodeRadius (band);
}

// A node grabbed where it is drawn stays where it is: the knobs follow the
// band it selected. Grabbed beside it, it moves to the pointer at once.
void EqPage::grabHandle (int band, bool inPlace)
{
    selectBand (band);
    if (inPlace)
        notifySelectionChanged();
}

// The node moves in frequency, and in gain where its shape has one.
bool EqPage::dragHandle (juce::Point<float> p)
{
    const auto scale = nodeScale();
    const auto band = std::min (pointer().draggedHandle, params::eqBands.count - 1);
    selectBand (band);
    if (! processor.isEqBandOn (band))
        return false;
    const auto& freq = handles.of<eq::freq>()[(size_t) band];
    write (freq, freq.declaration.clamp (scale.frequencyAt (p.x)));
    if (typeHasGain (processor.getEqBandType (band)))
    {
        const auto& gain = handles.of<eq::gain>()[(size_t) band];
        write (gain, gain.declaration.clamp (scale.gainAt (p.y)));
    }
    notifySelectionChanged();
    return true;
}

bool EqPage::addBandAt (juce::Point<float> p)
{
    if (! displayBounds().toFloat().contains (p))
        return false;

    int band = -1;
    for (int i = 0; i < params::eqBands.count && band < 0; ++i)
        if (! processor.isEqBandOn (i))
            band = i;
    if (band < 0)
        return false;

    const auto b = (size_t) band;
    const auto& gainOf = handles.of<eq::gain>()[b];
    const auto scale = nodeScale();
    const auto nx = displayXToNorm (p.x);
    auto gain = gainOf.declaration.clamp (scale.gainAt (p.y));
    int type = corvane::bell;
    if (nx <= 0.14f)
    {
        type = corvane::lowCut;
        gain = 0.0f;
    }
    else if (nx >= 0.86f)
    {
        type = corvane::highCut;
        gain = 0.0f;
    }

    // The new band starts from the declared defaults of what the press does not choose.
    const auto writeDefault = [this] (const auto& parameter)
    { write (parameter, params::defaultPlainValue (parameter.declaration)); };
    const auto& freq = handles.of<eq::freq>()[b];
    write (handles.of<eq::type>()[b], (float) type);
    writeDefault (handles.of<eq::slope>()[b]);
    writeDefault (handles.of<eq::stereo>()[b]);
    write (freq, freq.declaration.clamp (scale.frequencyAt (p.x)));
    write (gainOf, gain);
    writeDefault (handles.of<eq::q>()[b]);
    writeDefault (handles.of<eq::dyn>()[b]);
    writeDefault (handles.of<eq::range>()[b]);
    write (handles.of<eq::on>()[b], 1.0f);

    selectBand (band);
    pointer().draggedHandle = band;
    pointer().hoveredHandle = band;
    notifySelectionChanged();
    return true;
}

// A right-click on a node opens its menu; a double-click on one sets its
// gain to 0 dB, elsewhere it adds a band.
bool EqPage::press (const juce::MouseEvent& e, juce::Point<float> p)
{
    const auto band = hitTestHandle (p);

    if (e.mods.isPopupMenu())
    {
        if (band >= 0)
        {
            selectBand (band);
            showBandMenu (band, e.eventComponent, e.getScreenPosition());
        }
        return true;
    }

    if (e.getNumberOfClicks() >= 2)
    {
        if (band >= 0)
        {
            selectBand (band);
            write (handles.of<eq::gain>()[(size_t) band], 0.0f);
            notifySelectionChanged();
            requestRepaint();
            return true;
        }
        if (addBandAt (p))
            return true;
    }

    return false;
}

// The wheel over a node, or else the selected band, changes a cut's slope or
// another shape's Q (a cut's too, with a modifier key).
void EqPage::wheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto hit = hitTestHandle (e.position);
    const auto band = hit >= 0 ? hit : selected;
    if (band < 0 || band >= params::eqBands.count || ! processor.isEqBandOn (band))
        return;

    selectBand (band);
    pointer().hoveredHandle = band;

    const auto type = processor.getEqBandType (band);
    const auto modified = e.mods.isShiftDown() || e.mods.isCtrlDown() || e.mods.isAltDown();
    if (isCutShape (type) && ! modified)
    {
        const auto& slope = handles.of<eq::slope>()[(size_t) band];
        write (slope, (float) slope.declaration.clamp (slope.get() + (wheel.deltaY >= 0.0f ? 1 : -1)));
    }
    else
    {
        const auto& q = handles.of<eq::q>()[(size_t) band];
        write (q, q.declaration.clamp (q.get() * std::pow (1.2f, 10.0f * wheel.deltaY)));
    }

    notifySelectionChanged();
    requestRepaint();
}
