/*
 * Drives the module display's EQ band menu, EQ range menu and saturation slope menu as a user's
 * pick would, and checks both sides of each menu: the items built from the current parameter
 * state, and the parameter writes made when a chosen id is handled. Each test builds a menu,
 * flattens it with itemsOf, looks items up by id with find, then passes ids to the matching
 * handle...Result method and reads the parameters back through the fixture. Band numbers given to
 * the display are zero-based while parameter ids are one-based, so band 4 is read back through
 * eqB5.
 */
#include "ModuleDisplayTestSupport.h"

using namespace corvane::test;

namespace
{
// One menu entry, cut down to what the tests compare: its id, its label, and its enabled and
// ticked flags.
struct MenuItemView
{
    int id;
    juce::String text;
    bool enabled, ticked;
};

// The items of a menu, sub-menus flattened in place (their own entries carry id 0).
std::vector<MenuItemView> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuItemView> items;
    // The true argument makes the iterator walk into sub-menus, so type, slope and stereo choices
    // land in the same flat list as the top-level items; separators are skipped because they carry
    // nothing to check.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();
        if (! item.isSeparator)
            items.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked });
    }
    return items;
}

// Returns the first item with the id, or nullptr when none has it; the pointer points into the
// vector, so it is only usable while that vector lives.
const MenuItemView* find (const std::vector<MenuItemView>& items, int id)
{
    for (const auto& item : items)
        if (item.id == id)
            return &item;
    return nullptr;
}
} // namespace

TEST_F (ModuleDisplayTest, BandMenuOffersWhatTheBandCanDo)
{
    // Band index 4 maps to the prefix eqB5; type 5 is Notch in the type choice list, which the
    // ticked 1005 item below confirms.
    setBand (4, 5, 1000.0f, 0.0f); // a Notch
    set ("eqB5Slope", 3.0f);
    set ("eqB5Stereo", 2.0f);
    auto items = itemsOf (display.eq().buildBandMenu (4));

    // Entries with id 0 are the sub-menu headers, so they are left out of the order check.
    std::vector<int> ids;
    for (const auto& item : items)
        if (item.id != 0)
            ids.push_back (item.id);
    // The ids follow the choice lists: 1000 plus a type index (ten types), 1100 plus a slope index
    // (nine slopes), and 1200 plus a stereo index (three placements); the slope 3 and stereo 2 set
    // above therefore show up ticked as 1103 and 1202.
    const std::vector<int> expectedIds { 9, 10, 11, 12, 13, 1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1100, 1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1200, 1201, 1202, 20, 21 };
    EXPECT_EQ (ids, expectedIds);

    EXPECT_EQ (find (items, 9)->text, "Solo Band");
    EXPECT_FALSE (find (items, 11)->enabled); // a Notch has no gain to invert or reset
    EXPECT_FALSE (find (items, 20)->enabled);
    EXPECT_FALSE (find (items, 13)->enabled);
    EXPECT_FALSE (find (items, 12)->ticked);
    EXPECT_TRUE (find (items, 1005)->ticked);
    EXPECT_EQ (find (items, 1005)->text, "Notch");
    EXPECT_TRUE (find (items, 1103)->ticked);
    EXPECT_EQ (find (items, 1108)->text, "Brickwall");
    EXPECT_TRUE (find (items, 1202)->ticked);
    EXPECT_EQ (find (items, 1202)->text, "Side");

    // Made dynamic, the item shows ticked the next time.
    display.eq().handleBandMenuResult (4, 12);
    // Choosing id 12 writes a Dyn of -2 and a Range of 40 to the band.
    EXPECT_FLOAT_EQ (get ("eqB5Dyn"), -2.0f);
    EXPECT_FLOAT_EQ (get ("eqB5Range"), 40.0f);
    items = itemsOf (display.eq().buildBandMenu (4));
    EXPECT_TRUE (find (items, 12)->ticked);
}

TEST_F (ModuleDisplayTest, BandMenuShapesChangeGainAndQAsTheTypeNeeds)
{
    struct ShapeCase
    {
        int item;
        float gain, q;
    };
    // Each case starts from a 6 dB band with Q 3. Type 4 (High Cut) zeroes the gain and sets Q to
    // 1, type 5 (Notch) zeroes the gain but keeps Q, and type 7 keeps both.
    const ShapeCase cases[] = { { 1004, 0.0f, 1.0f }, { 1005, 0.0f, 3.0f }, { 1007, 6.0f, 3.0f } };
    for (const auto& c : cases)
    {
        setBand (1, 2, 1000.0f, 6.0f);
        set ("eqB2Q", 3.0f);
        display.eq().handleBandMenuResult (1, c.item);
        // The written type is the item id minus 1000; for example, 1007 gives 7.
        EXPECT_FLOAT_EQ (get ("eqB2Type"), (float) (c.item - 1000));
        EXPECT_FLOAT_EQ (get ("eqB2Gain"), c.gain) << c.item;
        EXPECT_NEAR (get ("eqB2Q"), c.q, 0.005f) << c.item;
    }

    setBand (1, 2, 1000.0f, 4.5f);
    // Id 11 negates the gain, turning 4.5 into -4.5; 1102 writes slope 2, 1201 writes stereo 1,
    // and 20 sets the gain back to 0.
    display.eq().handleBandMenuResult (1, 11);
    EXPECT_FLOAT_EQ (get ("eqB2Gain"), -4.5f);
    display.eq().handleBandMenuResult (1, 1102);
    EXPECT_FLOAT_EQ (get ("eqB2Slope"), 2.0f);
    display.eq().handleBandMenuResult (1, 1201);
    EXPECT_FLOAT_EQ (get ("eqB2Stereo"), 1.0f);
    display.eq().handleBandMenuResult (1, 20);
    EXPECT_FLOAT_EQ (get ("eqB2Gain"), 0.0f);

    // Dismissed: nothing at all, not even the selection.
    writes.clear();
    // The selection is moved to 7 first, so the checks can show that a result of 0 leaves the
    // selection alone as well as writing nothing.
    display.eq().setSelectedBand (7);
    display.eq().handleBandMenuResult (1, 0);
    EXPECT_TRUE (writes.empty());
    EXPECT_EQ (display.eq().selectedBand(), 7);
}

TEST_F (ModuleDisplayTest, BandMenuSoloToggleAndDelete)
{
    setBand (2, 2, 1000.0f, 0.0f);
    setBand (5, 2, 3000.0f, 0.0f);

    // Id 9 on a band that is not soloed turns solo on and stores that band's index; on the band
    // already soloed it turns solo off.
    display.eq().handleBandMenuResult (2, 9);
    EXPECT_FLOAT_EQ (get ("eqSoloOn"), 1.0f);
    EXPECT_FLOAT_EQ (get ("eqSoloBand"), 2.0f);
    // Index 0 of the flattened menu is the solo item, which is ticked now that band 2 is soloed.
    EXPECT_TRUE (itemsOf (display.eq().buildBandMenu (2))[0].ticked);
    display.eq().handleBandMenuResult (5, 9); // another band takes the solo over
    EXPECT_FLOAT_EQ (get ("eqSoloOn"), 1.0f);
    EXPECT_FLOAT_EQ (get ("eqSoloBand"), 5.0f);
    display.eq().handleBandMenuResult (5, 9); // the soloed band switches it off
    EXPECT_FLOAT_EQ (get ("eqSoloOn"), 0.0f);

    // Deleting a band that is not soloed still ends the solo, and drops the selection.
    set ("eqSoloOn", 1.0f);
    set ("eqSoloBand", 5.0f);
    // Reset so that the count shows exactly one selection notice from the delete.
    selectionChanges = 0;
    // Id 21 on zero-based band 2 switches eqB3On off.
    display.eq().handleBandMenuResult (2, 21);
    EXPECT_FLOAT_EQ (get ("eqB3On"), 0.0f);
    EXPECT_FLOAT_EQ (get ("eqSoloOn"), 0.0f);
    EXPECT_EQ (display.eq().selectedBand(), -1);
    EXPECT_EQ (selectionChanges, 1);
}

TEST_F (ModuleDisplayTest, EqRangeMenuSetsTheRangeAndTheButtonText)
{
    auto items = itemsOf (display.eq().buildRangeMenu());
    // The flattened list holds exactly the four range entries.
    ASSERT_EQ (items.size(), 4u);
    EXPECT_EQ (items[0].id, 2003);
    EXPECT_EQ (items[3].text, "30 dB");
    EXPECT_TRUE (find (items, 2012)->ticked);

    juce::TextButton button ("12 dB");
    // An id of 2000 plus a dB value sets that display range and relabels the button, so 2006 gives
    // a range of 6 and the text "6 dB".
    display.eq().handleRangeMenuResult (2006, &button);
    EXPECT_EQ (display.eq().displayRange(), 6);
    EXPECT_EQ (button.getButtonText(), "6 dB");
    // 0 is the dismissed result and 2002 is not an entry of the menu; neither may change the range
    // or the label.
    for (const auto ignored : { 0, 2002 })
    {
        display.eq().handleRangeMenuResult (ignored, &button);
        EXPECT_EQ (display.eq().displayRange(), 6);
        EXPECT_EQ (button.getButtonText(), "6 dB");
    }
    EXPECT_TRUE (find (itemsOf (display.eq().buildRangeMenu()), 2006)->ticked);
}

TEST_F (ModuleDisplayTest, SaturationSlopeMenuTicksAndWritesTheSlope)
{
    // satSlope 2 is the third choice, 24 dB/oct, so items[2] is the ticked one.
    set ("satSlope", 2.0f);
    const auto items = itemsOf (display.saturation().buildSlopeMenu());
    ASSERT_EQ (items.size(), 4u);
    EXPECT_EQ (items[2].text, "24 dB/oct");
    EXPECT_TRUE (items[2].ticked);
    EXPECT_FALSE (items[0].ticked);

    // Handling 3000 writes slope index 0.
    display.saturation().handleSlopeMenuResult (3000);
    EXPECT_FLOAT_EQ (get ("satSlope"), 0.0f);
    writes.clear();
    // 3004 lies past the four slope choices and 0 is a dismissal, so neither writes anything.
    display.saturation().handleSlopeMenuResult (3004);
    display.saturation().handleSlopeMenuResult (0);
    EXPECT_TRUE (writes.empty());
}

TEST_F (ModuleDisplayTest, MasterSetAndForgetWritesTheFixedSetupAndManualNothing)
{
    // Three bands and a selection of band 2 are set first, so the checks show that applySetup(2)
    // resets both.
    set ("satBandCount", 3.0f);
    display.saturation().setSelectedBand (2);
    display.saturation().applySetup (2);

    // The expected write count is 16 plus 11 for each of two bands, and the band count is the
    // first parameter written.
    EXPECT_EQ (writes.size(), 16u + 2u * 11u);
    EXPECT_EQ (writes.front(), "satBandCount");
    EXPECT_FLOAT_EQ (get ("satBandCount"), 1.0f);
    EXPECT_FLOAT_EQ (get ("satSlope"), 2.0f);
    EXPECT_FLOAT_EQ (get ("satB1Style"), 5.0f);
    EXPECT_NEAR (get ("satB1Dynamics"), 0.055f, 1.0e-4f);
    EXPECT_NEAR (get ("satB1Drive"), 19.1f, 1.0e-4f);
    EXPECT_NEAR (get ("satB1Mid"), 1.41f, 1.0e-4f);
    EXPECT_FLOAT_EQ (get ("satB2FeedbackFreq"), 4000.0f);
    EXPECT_FLOAT_EQ (get ("satB3FeedbackFreq"), 10000.0f);
    EXPECT_FLOAT_EQ (get ("satB3Mix"), 100.0f);
    EXPECT_EQ (display.saturation().selectedBand(), 0);

    writes.clear();
    // Setup 1 writes nothing, so the values left by setup 2 stay in place.
    display.saturation().applySetup (1);
    EXPECT_TRUE (writes.empty());
    EXPECT_FLOAT_EQ (get ("satB1Style"), 5.0f);
}
