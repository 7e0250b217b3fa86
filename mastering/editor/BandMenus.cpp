/*
 * Builds the popup menus for an EQ band, the EQ display range and the saturation slope, and
 * applies the item the user picks by writing parameters through write. Each show function builds
 * its menu, gives it the parent's look and feel, shows it asynchronously and, in the callback,
 * calls the matching handle function through a WeakReference, so a display destroyed while the
 * menu was open is skipped. Every handler ignores id 0, the dismissed menu. Every handler except
 * the range handler finishes with a repaint. The band handler also notifies a selection change.
 * applySaturationSetup writes a fixed set of saturation values and selects band 0.
 */
#include "ModuleDisplay.h"

#include "CorvaneParameters.h"

#include <cmath>

// The EQ band menu, the EQ display range menu, the saturation slope menu and
// the fixed saturation set-up. Item ids are grouped in hundreds per sub-menu.

namespace params = corvane::params;
namespace eq = params::eqBand;

namespace
{
// The menu is anchored to screenArea, in screen coordinates. A null parent leaves it as a
// top-level menu.
juce::PopupMenu::Options menuOptions (juce::Component* parent, juce::Rectangle<int> screenArea, int minimumWidth)
{
    auto options = juce::PopupMenu::Options().withTargetScreenArea (screenArea).withMinimumWidth (minimumWidth);
    if (parent != nullptr)
        options = options.withParentComponent (parent);
    return options;
}

// The first item ids of the band menu's shape, slope and stereo placement
// sub-menus and of the saturation slope menu: one item per text, in order.
constexpr int shapeItems = 1000, slopeItems = 1100, placementItems = 1200, satSlopeItems = 3000;

// Whether an item id is one of the count items from first.
bool isItemOf (int itemId, int first, int count)
{
    // The range is half-open. With first 1000 and count 5, ids 1000 to 1004 match and 1005 does
    // not.
    return itemId >= first && itemId < first + count;
}

// A menu takes no look and feel from its parent component by itself; given the
// parent's (the editor's), it and its sub-menus draw in the editor's style, and
// as the parent's child it scales with the editor's design surface.
juce::PopupMenu styledFor (juce::PopupMenu menu, juce::Component* parent)
{
    if (parent != nullptr)
        menu.setLookAndFeel (&parent->getLookAndFeel());
    return menu;
}
}

juce::PopupMenu ModuleDisplay::buildBandMenu (int band) const
{
    const auto type = processor.getEqBandType (band);
    const auto slope = processor.getEqBandSlope (band);
    const auto stereo = processor.getEqBandStereoMode (band);
    // A band counts as soloed only while solo is on and the solo band is this one.
    const auto soloed = handles.of<params::eqSoloOn>().get() && handles.of<params::eqSoloBand>().get() == band;
    const auto b = (size_t) band;
    // The range check guards the per-band array indexing. A band is shown as dynamic once either
    // dyn's magnitude or range exceeds 0.01.
    const auto dynamic = juce::isPositiveAndBelow (band, params::eqBands.count)
                         && (std::abs (handles.of<eq::dyn>()[b].get()) > 0.01f || handles.of<eq::range>()[b].get() > 0.01f);

    juce::PopupMenu menu;
    menu.addItem (9, "Solo Band", true, soloed);
    menu.addSeparator();
    menu.addItem (10, "Disable");
    // Invert Gain and Reset Gain are greyed out for shapes without gain.
    menu.addItem (11, "Invert Gain", typeHasGain (type));
    menu.addItem (12, "Make Dynamic", true, dynamic);
    menu.addItem (13, "Make Spectral", false);
    menu.addSeparator();

    juce::PopupMenu shape, slopes, placement;
    // The ticked item in each sub-menu is the band's current value. Each item's id is its index
    // plus the sub-menu's first id.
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

void ModuleDisplay::handleBandMenuResult (int band, int itemId)
{
    // A dismissed menu and a band outside the EQ band count change nothing.
    if (itemId == 0 || band < 0 || band >= params::eqBands.count)
        return;

    const auto b = (size_t) band;
    const auto& soloOn = handles.of<params::eqSoloOn>();
    const auto& soloBand = handles.of<params::eqSoloBand>();
    const auto& gain = handles.of<eq::gain>()[b];
    state.selectedEqBand = band;

    if (itemId == 9)
    {
        // This toggles solo. If band 2 is soloed, choosing Solo on band 2 turns solo off. Choosing
        // it on band 3 moves solo to band 3 and keeps it on.
        const auto soloed = soloOn.get() && soloBand.get() == band;
        write (soloBand, (float) band);
        write (soloOn, soloed ? 0.0f : 1.0f);
    }
    else if (itemId == 10 || itemId == 21)
    {
        // Disable and Delete do the same thing: the band is switched off, and solo is cleared
        // whichever band held it.
        write (handles.of<eq::on>()[b], 0.0f);
        write (soloOn, 0.0f);
    }
    else if (itemId == 11)
    {
        write (gain, -gain.get());
    }
    else if (itemId == 12)
    {
        // Make Dynamic writes fixed values, dyn -2 and range 40, which satisfy the dynamic test of
        // the band menu.
        write (handles.of<eq::dyn>()[b], -2.0f);
        write (handles.of<eq::range>()[b], 40.0f);
    }
    else if (itemId == 20)
    {
        write (gain, 0.0f);
    }
    else if (isItemOf (itemId, shapeItems, eq::type.field.count()))
    {
        // The shape index is the item id minus 1000. A shape without gain zeroes the gain.
        const auto type = itemId - shapeItems;
        write (handles.of<eq::type>()[b], (float) type);
        if (! typeHasGain (type))
            write (gain, 0.0f);
        // A cut starts from the declared Q.
        if (isCutShape (type))
        {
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

    // A band left off, for example after Disable, is deselected.
    if (! processor.isEqBandOn (band))
        state.selectedEqBand = -1;

    notifySelectionChanged();
    requestRepaint();
}

void ModuleDisplay::showBandMenu (int band, juce::Component* parent, juce::Point<int> screenPosition)
{
    // The callback runs after this call returns, possibly after the display is gone. The weak
    // reference then reads null and the result is dropped.
    juce::WeakReference<ModuleDisplay> display (this);
    // The menu opens at a 1 by 1 pixel area at the click point, at least 210 pixels wide.
    styledFor (buildBandMenu (band), parent).showMenuAsync (menuOptions (parent, { screenPosition.x, screenPosition.y, 1, 1 }, 210), [display, band] (int result)
                                                            {
                                            if (display != nullptr)
                                                display->handleBandMenuResult (band, result); });
}

juce::PopupMenu ModuleDisplay::buildEqRangeMenu() const
{
    juce::PopupMenu menu;
    // Item ids are 2000 plus the dB value: 2003, 2006, 2012 and 2030. The current range is ticked.
    for (const auto value : { 3, 6, 12, 30 })
        menu.addItem (2000 + value, juce::String (value) + " dB", true, value == state.eqDisplayRangeDb);
    return menu;
}

void ModuleDisplay::handleEqRangeMenuResult (int itemId, juce::Button* rangeButton)
{
    // Every item id is at least 2003, so this rejects only the dismissed menu. For example, id
    // 2012 sets a 12 dB range.
    if (itemId < 2003)
        return;
    state.eqDisplayRangeDb = itemId - 2000;
    if (rangeButton != nullptr)
        rangeButton->setButtonText (juce::String (state.eqDisplayRangeDb) + " dB");
    requestRepaint();
}

void ModuleDisplay::showEqRangeMenu (juce::Component& targetButton)
{
    juce::WeakReference<ModuleDisplay> display (this);
    // The pointer is null if the target is not a Button or has been deleted. The handler then
    // leaves the button text alone.
    juce::Component::SafePointer<juce::Button> button (dynamic_cast<juce::Button*> (&targetButton));
    // The target's parent supplies the style, the menu opens over the button's screen bounds, and
    // it is at least 105 pixels wide.
    styledFor (buildEqRangeMenu(), targetButton.getParentComponent()).showMenuAsync (menuOptions (targetButton.getParentComponent(), targetButton.getScreenBounds(), 105), [display, button] (int result)
                                                                                     {
                                          if (display != nullptr)
                                              display->handleEqRangeMenuResult (result, button.getComponent()); });
}

juce::PopupMenu ModuleDisplay::buildSatSlopeMenu() const
{
    const auto& slope = handles.of<params::satSlope>();
    const auto current = slope.get();
    juce::PopupMenu menu;
    for (int i = 0; i < slope.declaration.count(); ++i)
        menu.addItem (satSlopeItems + i, slope.declaration.texts[(size_t) i], true, i == current);
    return menu;
}

void ModuleDisplay::handleSatSlopeMenuResult (int itemId)
{
    const auto& slope = handles.of<params::satSlope>();
    // This rejects the dismissed menu and any id outside this menu's block.
    if (! isItemOf (itemId, satSlopeItems, slope.declaration.count()))
        return;
    write (slope, (float) (itemId - satSlopeItems));
    requestRepaint();
}

void ModuleDisplay::showSatSlopeMenu (juce::Component* parent, juce::Point<int> screenPosition)
{
    juce::WeakReference<ModuleDisplay> display (this);
    styledFor (buildSatSlopeMenu(), parent).showMenuAsync (menuOptions (parent, { screenPosition.x, screenPosition.y, 1, 1 }, 130), [display] (int result)
                                                           {
                                           if (display != nullptr)
                                               display->handleSatSlopeMenuResult (result); });
}

void ModuleDisplay::applySaturationSetup (int itemId)
{
    // Only item id 2 applies the set-up. Every other id leaves all parameters untouched.
    if (itemId != 2)
        return;

    namespace sat = params::satBand;
    using Setting = std::pair<const veldra::param::ParameterAccess*, float>;
    // These are the settings shared by the whole module, followed by band 0's values. A band count
    // of 1 is written alongside the two crossovers.
    const Setting common[] = {
        { &handles.of<params::satBandCount>(), 1.0f },
        { &handles.of<params::satSlope>(), 2.0f },
        { &handles.of<params::satCross1>(), 250.0f },
        { &handles.of<params::satCross2>(), 4000.0f },
        { &handles.of<params::satOutput>(), 0.0f },
        { &handles.of<sat::style>()[0], 5.0f },
        { &handles.of<sat::mix>()[0], 50.0f },
        { &handles.of<sat::feedback>()[0], 0.0f },
        { &handles.of<sat::feedbackFreq>()[0], 250.0f },
        { &handles.of<sat::dynamics>()[0], 0.055f },
        { &handles.of<sat::drive>()[0], 19.1f },
        { &handles.of<sat::level>()[0], 0.0f },
        { &handles.of<sat::bass>()[0], 0.0f },
        { &handles.of<sat::mid>()[0], 1.41f },
        { &handles.of<sat::treble>()[0], 2.2f },
        { &handles.of<sat::presence>()[0], 0.0f },
    };
    // Each value is written in array order.
    for (const auto& [parameter, value] : common)
        write (*parameter, value);

    // Every band after the first is a clean full-mix band.
    for (size_t band = 1; band < (size_t) params::satBands.count; ++band)
    {
        const Setting fields[] = {
            { &handles.of<sat::style>()[band], 5.0f },
            { &handles.of<sat::drive>()[band], 0.0f },
            { &handles.of<sat::mix>()[band], 100.0f },
            { &handles.of<sat::level>()[band], 0.0f },
            { &handles.of<sat::feedback>()[band], 0.0f },
            { &handles.of<sat::feedbackFreq>()[band], band == 1 ? 4000.0f : 10000.0f },
            { &handles.of<sat::dynamics>()[band], 0.0f },
            { &handles.of<sat::bass>()[band], 0.0f },
            { &handles.of<sat::mid>()[band], 0.0f },
            { &handles.of<sat::treble>()[band], 0.0f },
            { &handles.of<sat::presence>()[band], 0.0f },
        };
        for (const auto& [parameter, value] : fields)
            write (*parameter, value);
    }

    // Selecting band 0 puts the freshly set band in front.
    state.selectedSatBand = 0;
    notifySelectionChanged();
    requestRepaint();
}
