/*
 * Fills the slope menu from the satSlope declaration's texts, shows it asynchronously, writes the
 * chosen index back to satSlope, and writes a fixed parameter set when the mode box picks item 2.
 * Menu item ids are the text index offset by satSlopeItems, so a chosen id maps straight back to a
 * value. The asynchronous callback holds only a weak reference to the page, so a page destroyed
 * while the menu is open drops the result. applySetup writes the shared and band-0 values first,
 * then each later band, and only then resets the selection.
 */
#include "SaturationPage.h"

#include "CorvaneParameters.h"
#include "PopupMenus.h"

#include <cmath>

// The saturation slope menu and the fixed set-up of the editor's mode box.

namespace params = corvane::params;

using namespace corvane::display;

namespace
{
// The first item id of the saturation slope menu: one item per text, in order.
constexpr int satSlopeItems = 3000;
} // namespace

// Each text becomes item satSlopeItems + i, ticked when i equals the current value; with three
// texts the ids are 3000, 3001 and 3002.
juce::PopupMenu SaturationPage::buildSlopeMenu() const
{
    const auto& slope = handles.of<params::satSlope>();
    const auto current = slope.get();
    juce::PopupMenu menu;
    for (int i = 0; i < slope.declaration.count(); ++i)
        menu.addItem (satSlopeItems + i, slope.declaration.texts[(size_t) i], true, i == current);
    return menu;
}

// Maps an item id back to a slope index, so item 3002 writes 2.0; ids that isItemOf rejects for
// the slope's count write nothing and skip the repaint.
void SaturationPage::handleSlopeMenuResult (int itemId)
{
    const auto& slope = handles.of<params::satSlope>();
    if (! isItemOf (itemId, satSlopeItems, slope.declaration.count()))
        return;
    write (slope, (float) (itemId - satSlopeItems));
    requestRepaint();
}

void SaturationPage::showSlopeMenu (juce::Component* parent, juce::Point<int> screenPosition)
{
    // The callback runs after this call returns, so it checks that the page still exists before
    // touching it.
    juce::WeakReference<SaturationPage> page (this);
    // The menu is anchored to a 1 by 1 rectangle at the given screen position.
    styledFor (buildSlopeMenu(), parent).showMenuAsync (menuOptions (parent, { screenPosition.x, screenPosition.y, 1, 1 }, 130), [page] (int result)
                                                        {
                                           if (page != nullptr)
                                               page->handleSlopeMenuResult (result); });
}

void SaturationPage::applySetup (int itemId)
{
    // Any other id, including 1 ("Manual"), leaves every parameter as it is.
    if (itemId != 2)
        return;

    namespace sat = params::satBand;
    using Setting = std::pair<const veldra::param::ParameterAccess*, float>;
    // Band count, slope, both crossovers and output, plus all of band 0's fields; the band count
    // written here is 1.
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
    for (const auto& [parameter, value] : common)
        write (*parameter, value);

    // Every band after the first is a clean full-mix band.
    for (size_t band = 1; band < (size_t) params::satBands.count; ++band)
    {
        // Bands after the first differ only in feedbackFreq: 4000 Hz for band 1 and 10000 Hz for
        // every later one.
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

    // The written band count is 1, so band 0 is the only selection left in range.
    selected = 0;
    notifySelectionChanged();
    requestRepaint();
}
