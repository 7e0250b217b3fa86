/*
 * Builds the right-click menu of an EQ band node and the page's display range menu, and turns the
 * item a user picks into parameter writes. Each build method reads the current band or range state
 * to tick and enable its items. Each show method opens its menu asynchronously and passes the
 * chosen id to the matching handler through a weak reference, so a page destroyed while its menu
 * is open receives nothing. The band handler decodes the shape, slope and placement blocks by
 * subtracting their base ids. It then reselects the band, or clears the selection if the band is
 * now off, and repaints.
 */
#include "EqPage.h"

#include "CorvaneParameters.h"
#include "PopupMenus.h"

#include <cmath>

// The band menu of an EQ node and the EQ display range menu. Item ids are
// grouped in hundreds per sub-menu.

namespace params = corvane::params;
namespace eq = params::eqBand;

using namespace corvane::display;

namespace
{
// The first item ids of the band menu's shape, slope and stereo placement
// sub-menus: one item per text, in order.
constexpr int shapeItems = 1000, slopeItems = 1100, placementItems = 1200;
// The range menu's item ids: this plus each range in decibels.
constexpr int rangeItems = 2000;
} // namespace

juce::PopupMenu EqPage::buildBandMenu (int band) const
{
    const auto type = processor.getEqBandType (band);
    const auto slope = processor.getEqBandSlope (band);
    const auto stereo = processor.getEqBandStereoMode (band);
    // The band counts as soloed only when the solo switch is on and the solo band parameter names
    // this band; either alone leaves "Solo Band" unticked.
    const auto soloed = handles.of<params::eqSoloOn>().get() && handles.of<params::eqSoloBand>().get() == band;
    const auto b = (size_t) band;
    // The range check comes first, so the short-circuit keeps an out-of-range band from indexing
    // the per-band arrays. A band counts as dynamic when its dyn value is more than 0.01 away from
    // zero, or its range is above 0.01.
    const auto dynamic = juce::isPositiveAndBelow (band, params::eqBands.count)
                         && (std::abs (handles.of<eq::dyn>()[b].get()) > 0.01f || handles.of<eq::range>()[b].get() > 0.01f);

    juce::PopupMenu menu;
    // The fixed ids 9 to 13, 20 and 21 sit below shapeItems. handleBandMenuResult matches the same
    // literal numbers, so renumbering one means changing both places.
    menu.addItem (9, "Solo Band", true, soloed);
    menu.addSeparator();
    menu.addItem (10, "Disable");
    menu.addItem (11, "Invert Gain", typeHasGain (type));
    menu.addItem (12, "Make Dynamic", true, dynamic);
    // Added disabled, and handleBandMenuResult has no branch for id 13.
    menu.addItem (13, "Make Spectral", false);
    menu.addSeparator();

    juce::PopupMenu shape, slopes, placement;
    // Each shape item's id is shapeItems plus its index, and it is ticked when that index is the
    // band's current type. For example, type 2 gives id 1002, which the handler turns back into 2
    // by subtraction.
    for (int i = 0; i < eq::type.field.count(); ++i)
        shape.addItem (shapeItems + i, CorvaneAudioProcessor::getEqTypeName (i), true, i == type);
    for (int i = 0; i < eq::slope.field.count(); ++i)
        slopes.addItem (slopeItems + i, CorvaneAudioProcessor::getEqSlopeName (i), true, i == slope);
    for (int i = 0; i < eq::stereo.field.count(); ++i)
        placement.addItem (placementItems + i, CorvaneAudioProcessor::getStereoModeName (i), true, i == stereo);
    menu.addSubMenu ("Shape", shape);
    menu.addSubMenu ("Slope", slopes);
    menu.addSubMenu ("Stereo Placement", placement);
    menu.addSeparator();

    menu.addItem (20, "Reset Gain", typeHasGain (type));
    menu.addItem (21, "Delete");
    return menu;
}

void EqPage::handleBandMenuResult (int band, int itemId)
{
    // A menu dismissed without a choice reports id 0. A band outside the parameter arrays returns
    // here, before any handle is indexed.
    if (itemId == 0 || band < 0 || band >= params::eqBands.count)
        return;

    const auto b = (size_t) band;
    const auto& soloOn = handles.of<params::eqSoloOn>();
    const auto& soloBand = handles.of<params::eqSoloBand>();
    const auto& gain = handles.of<eq::gain>()[b];
    // Every chosen item selects the band first. The check after the branches may clear the
    // selection again.
    selected = band;

    if (itemId == 9)
    {
        const auto soloed = soloOn.get() && soloBand.get() == band;
        // The band is written before the switch. If this band was already soloed, the switch goes
        // off; otherwise solo moves to this band, whichever band held it before.
        write (soloBand, (float) band);
        write (soloOn, soloed ? 0.0f : 1.0f);
    }
    else if (itemId == 10 || itemId == 21)
    {
        // Disable and Delete both switch the band off and turn solo off for any band, so a removed
        // band cannot stay soloed.
        write (handles.of<eq::on>()[b], 0.0f);
        write (soloOn, 0.0f);
    }
    else if (itemId == 11)
    {
        // Negates the current gain, so +3 dB becomes -3 dB and 0 dB stays 0 dB.
        write (gain, -gain.get());
    }
    else if (itemId == 12)
    {
        // These values make buildBandMenu tick "Make Dynamic" next time, since |-2| > 0.01 and 40
        // > 0.01.
        write (handles.of<eq::dyn>()[b], -2.0f);
        write (handles.of<eq::range>()[b], 40.0f);
    }
    else if (itemId == 20)
    {
        write (gain, 0.0f);
    }
    else if (isItemOf (itemId, shapeItems, eq::type.field.count()))
    {
        const auto type = itemId - shapeItems;
        write (handles.of<eq::type>()[b], (float) type);
        if (! typeHasGain (type))
            write (gain, 0.0f);
        // A cut starts from the declared Q.
        if (isCutShape (type))
        {
            // Resets Q to its declared default, as the comment above says for a cut shape.
            const auto& q = handles.of<eq::q>()[b];
            write (q, params::defaultPlainValue (q.declaration));
        }
    }
    else if (isItemOf (itemId, slopeItems, eq::slope.field.count()))
    {
        write (handles.of<eq::slope>()[b], (float) (itemId - slopeItems));
    }
    else if (isItemOf (itemId, placementItems, eq::stereo.field.count()))
    {
        write (handles.of<eq::stereo>()[b], (float) (itemId - placementItems));
    }

    // After Disable or Delete the band is off, so nothing stays selected on it.
    if (! processor.isEqBandOn (band))
        selected = -1;

    notifySelectionChanged();
    requestRepaint();
}

void EqPage::showBandMenu (int band, juce::Component* parent, juce::Point<int> screenPosition)
{
    juce::WeakReference<EqPage> page (this);
    // The screen position becomes a 1 x 1 target rectangle for the menu. The band is captured by
    // value, so the handler acts on the band the menu was opened for.
    styledFor (buildBandMenu (band), parent).showMenuAsync (menuOptions (parent, { screenPosition.x, screenPosition.y, 1, 1 }, 210), [page, band] (int result)
                                                            {
                                            // The weak reference is null once the page is gone,
                                            // and the result is then dropped.
                                            if (page != nullptr)
                                                page->handleBandMenuResult (band, result); });
}

juce::PopupMenu EqPage::buildRangeMenu() const
{
    juce::PopupMenu menu;
    for (const auto& range : displayRanges)
        menu.addItem (rangeItems + range.db, rangeText (range.db), true, range.db == rangeDb);
    return menu;
}

void EqPage::handleRangeMenuResult (int itemId, juce::Button* rangeButton)
{
    // An id that matches no range, including 0 for a dismissed menu, leaves rangeDb and the button
    // unchanged.
    for (const auto& range : displayRanges)
    {
        if (itemId == rangeItems + range.db)
        {
            rangeDb = range.db;
            if (rangeButton != nullptr)
                rangeButton->setButtonText (rangeText (rangeDb));
            requestRepaint();
        }
    }
}

void EqPage::showRangeMenu (juce::Component& targetButton)
{
    juce::WeakReference<EqPage> page (this);
    // dynamic_cast gives null when the target is not a Button. The SafePointer also turns null if
    // the button is deleted while the menu is open, and the handler then skips the button text.
    juce::Component::SafePointer<juce::Button> button (dynamic_cast<juce::Button*> (&targetButton));
    styledFor (buildRangeMenu(), targetButton.getParentComponent()).showMenuAsync (menuOptions (targetButton.getParentComponent(), targetButton.getScreenBounds(), 105), [page, button] (int result)
                                                                                   {
                                          if (page != nullptr)
                                              page->handleRangeMenuResult (result, button.getComponent()); });
}
