/*
 * Tests pointer handling on the module display through the ModuleDisplayTest fixture. set, get and
 * setBand write and read parameters by id, and layOut picks a page: 0 is the EQ, 2 saturation, 3
 * imaging and 4 the limiter. press, drag, release and event build mouse events, while writes,
 * repaints and selectionChanges record what each gesture caused. Geometry exists only after a
 * layout, so tests lay out before hit-testing. Band indices are zero-based while parameter ids
 * count from one, so band 2 is written through eqB3….
 */
#include "ModuleDisplayTestSupport.h"

#include <cmath>

using namespace corvane::test;

namespace
{
// The shift set also carries the left button, so a drag with it is still a left drag. alt has no
// button flag and is used only for wheel events.
const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);
const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier);
}

TEST_F (ModuleDisplayTest, FrequencyAxisIsLogarithmicFromTwentyHertzToTwentyKilohertz)
{
    // normToFrequency is 20·1000^norm, so 0.5 gives 20·√1000 ≈ 632.456. A norm of 2.0 is clamped
    // to 20 kHz.
    EXPECT_FLOAT_EQ (corvane::display::normToFrequency (0.0f), 20.0f);
    EXPECT_NEAR (corvane::display::normToFrequency (0.5f), 632.456f, 0.01f);
    EXPECT_NEAR (corvane::display::normToFrequency (2.0f), 20000.0f, 0.01f);
    // log10(2000/20)/3 = 2/3. Frequencies below 20 Hz clamp to 0.
    EXPECT_NEAR (corvane::display::frequencyToNorm (2000.0f), 2.0f / 3.0f, 1.0e-5f);
    EXPECT_FLOAT_EQ (corvane::display::frequencyToNorm (5.0f), 0.0f);

    // Before the first layout nothing maps and nothing is hit.
    EXPECT_FLOAT_EQ (display.eq().displayXToNorm (500.0f), 0.0f);
    EXPECT_EQ (display.eq().hitTestHandle ({ 500.0f, 400.0f }), -1);
}

TEST_F (ModuleDisplayTest, EqHitTestPicksTheNearestBandWithinFortyEightPixels)
{
    // Bands 5 and 1 share a frequency and gain, so their handles sit on the same spot.
    setBand (5, 2, 1000.0f, 0.0f);
    setBand (1, 2, 1000.0f, 0.0f);
    layOut (0);
    const auto node = display.eq().handleCentre (1);
    EXPECT_EQ (display.eq().hitTestHandle (node.translated (0.0f, 48.0f)), 1); // a tie goes to the lower band
    // The hit radius is inclusive at exactly 48 px. 0.1 px further misses.
    EXPECT_EQ (display.eq().hitTestHandle (node.translated (0.0f, 48.1f)), -1);
    set ("eqB2On", 0.0f);
    // With band 1 switched off (eqB2On), the same spot belongs to band 5 alone.
    EXPECT_EQ (display.eq().hitTestHandle (node.translated (30.0f, 0.0f)), 5);
}

TEST_F (ModuleDisplayTest, PressOnANodeMovesTheBandToThePointer)
{
    setBand (2, 2, 1000.0f, 0.0f);
    setBand (0, 0, 100.0f, 5.0f);
    layOut (0);
    const auto b = display.displayBounds().toFloat();

    const auto target = display.eq().handleCentre (2).translated (20.0f, -30.0f);
    // One press selects the band, starts its drag, solos it through eqSoloBand and moves it
    // straight to the pointer.
    press (target, left);
    EXPECT_EQ (display.eq().selectedBand(), 2);
    EXPECT_EQ (display.currentPage().pointer().draggedHandle, 2);
    EXPECT_FLOAT_EQ (get ("eqSoloBand"), 2.0f);
    const auto nx = (target.x - b.getX()) / b.getWidth();
    const auto ny = (target.y - b.getY()) / b.getHeight();
    EXPECT_NEAR (get ("eqB3Freq"), corvane::display::normToFrequency (nx), 0.02f);
    // Gain runs linearly from +12 dB at the top to -12 dB at the bottom. At ny = 0.25 that is 6
    // dB.
    EXPECT_NEAR (get ("eqB3Gain"), 12.0f - 24.0f * ny, 0.051f);
    release (target);

    // A Low Cut moves in frequency only.
    press (display.eq().handleCentre (0).translated (15.0f, -40.0f), left);
    // Band 0 has type 0, and its gain of 5 stays put while its frequency follows the pointer.
    EXPECT_FLOAT_EQ (get ("eqB1Gain"), 5.0f);
    EXPECT_GT (get ("eqB1Freq"), 100.0f);
}

TEST_F (ModuleDisplayTest, DraggingABellStopsAtTheDisplayRange)
{
    for (const auto range : { 6, 30 })
    {
        setBand (2, 2, 1000.0f, 0.0f);
        // Dragging 50 px above the top must stop at ±range, both for a narrow 6 dB range and a
        // wide 30 dB one.
        display.eq().setDisplayRange (range);
        layOut (0);
        const auto b = display.displayBounds().toFloat();
        const auto node = display.eq().handleCentre (2);
        press (node, left);
        drag ({ node.x, b.getY() - 50.0f }, left);
        EXPECT_NEAR (get ("eqB3Gain"), (float) range, 1.0e-4f) << range;
        release (node);
    }
}

TEST_F (ModuleDisplayTest, DoubleClickAddsABandShapedByWhereItLands)
{
    layOut (0);
    const auto b = display.displayBounds().toFloat();
    setBand (0, 2, 1000.0f, 0.0f); // band 1 is taken; the next free one is band 2

    struct AddCase
    {
        float xFraction, yFraction;
        int type;
        float gain;
    };
    // Left, mid-upper and right-lower landings give types 0, 2 and 4. Only the upper-middle one
    // gets a gain, 12 - 24·0.25 = 6 dB.
    const AddCase cases[] = { { 0.10f, 0.25f, 0, 0.0f }, { 0.50f, 0.25f, 2, 6.0f }, { 0.90f, 0.75f, 4, 0.0f } };
    int band = 1;
    for (const auto& c : cases)
    {
        const juce::Point<float> p (b.getX() + c.xFraction * b.getWidth(), b.getY() + c.yFraction * b.getHeight());
        // A click count of 2 makes this a double-click.
        press (p, left, 2);
        const auto prefix = "eqB" + juce::String (band + 1);
        EXPECT_FLOAT_EQ (get (prefix + "On"), 1.0f) << c.xFraction;
        EXPECT_FLOAT_EQ (get (prefix + "Type"), (float) c.type) << c.xFraction;
        EXPECT_NEAR (get (prefix + "Gain"), c.gain, 0.051f) << c.xFraction;
        EXPECT_FLOAT_EQ (get (prefix + "Q"), 1.0f);
        EXPECT_FLOAT_EQ (get (prefix + "Slope"), 0.0f);
        EXPECT_NEAR (get (prefix + "Freq"), corvane::display::normToFrequency (c.xFraction), 0.02f);
        EXPECT_EQ (display.eq().selectedBand(), band);
        EXPECT_EQ (display.currentPage().pointer().draggedHandle, band);
        release (p);
        ++band;
    }

    // With every band on, a double-click on empty space changes nothing.
    for (int i = 0; i < 12; ++i)
        setBand (i, 2, 20.0f + 1000.0f * (float) i, 0.0f);
    writes.clear();
    press ({ b.getX() + 0.95f * b.getWidth(), b.getY() + 10.0f }, left, 2);
    EXPECT_TRUE (writes.empty());
}

TEST_F (ModuleDisplayTest, DoubleClickOnANodeResetsItsGainWhateverItsType)
{
    // Band 3 is type 4, and its gain is then set to 5 so the reset has something to undo.
    setBand (3, 4, 8000.0f, 0.0f);
    set ("eqB4Gain", 5.0f);
    layOut (0);
    press (display.eq().handleCentre (3), left, 2);
    EXPECT_FLOAT_EQ (get ("eqB4Gain"), 0.0f);
    EXPECT_EQ (display.eq().selectedBand(), 3);
    EXPECT_GT (selectionChanges, 0);
}

TEST_F (ModuleDisplayTest, WheelStepsCutSlopesAndScalesQ)
{
    struct WheelCase
    {
        int type;
        float slope, q, delta;
        juce::ModifierKeys mods;
        float expectedSlope, expectedQ;
    };
    // Slope steps by one and stops at 8. A zero deltaY counts as upward. With alt, a 0.1 step
    // scales Q by 1.2. For type 2, Q stays clamped at 24 and 0.1.
    const WheelCase cases[] = {
        { 0, 8.0f, 1.0f, 0.1f, {}, 8.0f, 1.0f }, // steepest stays steepest
        { 4, 3.0f, 1.0f, 0.0f, {}, 4.0f, 1.0f }, // no vertical movement steps up
        { 0, 3.0f, 1.0f, -0.1f, {}, 2.0f, 1.0f },
        { 0, 3.0f, 1.0f, 0.1f, alt, 3.0f, 1.2f }, // a modifier scales Q instead
        { 2, 0.0f, 24.0f, 0.5f, {}, 0.0f, 24.0f },
        { 2, 0.0f, 0.1f, -0.5f, {}, 0.0f, 0.1f },
    };
    layOut (0);
    for (const auto& c : cases)
    {
        setBand (6, c.type, 1000.0f, 0.0f);
        set ("eqB7Slope", c.slope);
        set ("eqB7Q", c.q);
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = c.delta;
        display.mouseWheelMove (event (display.eq().handleCentre (6), c.mods), wheel);
        EXPECT_FLOAT_EQ (get ("eqB7Slope"), c.expectedSlope) << c.type << " " << c.delta;
        EXPECT_NEAR (get ("eqB7Q"), c.expectedQ, 0.006f) << c.type << " " << c.delta;
        EXPECT_EQ (display.eq().selectedBand(), 6);
    }

    // Switched off, the wheel does nothing.
    set ("eqEnabled", 0.0f);
    writes.clear();
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.3f;
    display.mouseWheelMove (event (display.eq().handleCentre (6)), wheel);
    EXPECT_TRUE (writes.empty());
}

TEST_F (ModuleDisplayTest, HoverTracksNodesAndRepaintsOnlyOnChange)
{
    setBand (2, 2, 1000.0f, 0.0f);
    layOut (0);
    const auto node = display.eq().handleCentre (2);
    const auto empty = node.translated (-200.0f, 60.0f);

    display.mouseMove (event (empty));
    EXPECT_TRUE (display.eq().pointer().followed);
    EXPECT_EQ (display.currentPage().pointer().hoveredHandle, -1);
    EXPECT_EQ (display.getLastCursor(), juce::MouseCursor::CrosshairCursor);
    // The first move into empty space starts following the pointer and repaints. A second move
    // that changes no hover state must not repaint again.
    const auto afterFirst = repaints;
    EXPECT_GT (afterFirst, 0);
    display.mouseMove (event (empty.translated (1.0f, 1.0f)));
    EXPECT_EQ (repaints, afterFirst);

    display.mouseMove (event (node));
    EXPECT_EQ (display.currentPage().pointer().hoveredHandle, 2);
    EXPECT_EQ (display.getLastCursor(), juce::MouseCursor::DraggingHandCursor);

    // Leaving the display clears the hover and stops following.
    display.mouseExit (event (node));
    EXPECT_EQ (display.currentPage().pointer().hoveredHandle, -1);
    EXPECT_FALSE (display.eq().pointer().followed);
}

TEST_F (ModuleDisplayTest, PressesOnEmptyOrInactiveDisplaysChangeNothing)
{
    layOut (0);
    const auto b = display.displayBounds().toFloat();
    // A right-button press on empty EQ space opens nothing and selects nothing.
    press (b.getCentre(), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE (writes.empty());
    EXPECT_EQ (display.eq().selectedBand(), -1);

    // The compressor page ignores the pointer.
    display.getState().currentPage = 1;
    press (b.getCentre(), left);
    drag (b.getCentre().translated (30.0f, 30.0f), left);
    EXPECT_TRUE (writes.empty());

    // A press inside a switched-off page ends the drag under way.
    layOut (4);
    const auto thumb = display.limiter().layout().gain.getCentre();
    press (thumb, left);
    // Handle 0 on the limiter page is the gain thumb.
    ASSERT_EQ (display.currentPage().pointer().draggedHandle, 0);
    set ("limEnabled", 0.0f);
    writes.clear();
    // Once limEnabled is off, a new press cancels the drag, and the later drag writes nothing.
    press (thumb, left);
    drag (thumb.translated (0.0f, -40.0f), left);
    EXPECT_EQ (display.currentPage().pointer().draggedHandle, -1);
    EXPECT_TRUE (writes.empty());
}

TEST_F (ModuleDisplayTest, LimiterHandlesFollowTheirTrackAndLine)
{
    layOut (4);
    const auto gain = display.limiter().layout().gain;
    press (gain.getCentre(), left);
    // A press on the thumb centre jumps to mid-track, 15 dB. A drag far above the track clamps at
    // 30 dB.
    EXPECT_NEAR (get ("limiterGain"), 15.0f, 0.051f);
    drag ({ gain.getCentreX(), gain.getY() - 100.0f }, left);
    EXPECT_FLOAT_EQ (get ("limiterGain"), 30.0f);
    release (gain.getCentre());

    set ("ceiling", -3.0f);
    const auto line = display.limiter().layout();
    // The ceiling handle sits at the tag's x and at the line's y for -3 dB.
    const juce::Point<float> handle (line.tag (-3.0f).getCentreX(), line.ceilingLine.yOf (-3.0f));
    // The hit zone follows the line horizontally, so 100 px left still hits. Vertically it reaches
    // 17 px but not 19 px.
    EXPECT_EQ (display.limiter().hitTestHandle (handle.translated (-100.0f, 17.0f)), 1);
    EXPECT_EQ (display.limiter().hitTestHandle (handle.translated (-100.0f, 19.0f)), -1);
    press (handle, left);
    EXPECT_EQ (display.currentPage().pointer().draggedHandle, 1);
    drag ({ handle.x, gain.getBottom() + 50.0f }, left);
    // A drag below the gain track pins the ceiling at -12 dB.
    EXPECT_FLOAT_EQ (get ("ceiling"), -12.0f);
}

TEST_F (ModuleDisplayTest, SaturationCrossoverDragsStopAtTheirNeighbours)
{
    for (const auto count : { 2, 3 })
    {
        set ("satBandCount", (float) count);
        set ("satCross1", 250.0f);
        set ("satCross2", 3000.0f);
        layOut (2);
        const auto a = display.saturation().layout().lane;
        const auto x1 = corvane::display::frequencyToX (a, 250.0f);
        press ({ x1, a.getY() + 60.0f }, left);
        EXPECT_EQ (display.saturation().draggedCrossover(), 0);
        drag ({ a.getRight() - 5.0f, a.getY() + 60.0f }, left);
        // With three bands, crossover 1 stops at 2900 Hz, 100 Hz short of crossover 2. With two
        // bands it reaches 4000 Hz.
        EXPECT_NEAR (get ("satCross1"), count == 3 ? 2900.0f : 4000.0f, 0.5f) << count;
        release ({});
    }
}

TEST_F (ModuleDisplayTest, SaturationLevelHandleAndBandCountButtons)
{
    set ("satBandCount", 2.0f);
    layOut (2);
    const auto a = display.saturation().layout().lane;

    // The "+" button adds a band, the "-" left of it removes one.
    press ({ a.getRight() - 16.0f, a.getY() + 16.0f }, left);
    EXPECT_FLOAT_EQ (get ("satBandCount"), 3.0f);
    display.saturation().setSelectedBand (2);
    press ({ a.getRight() - 16.0f, a.getY() + 16.0f }, left);
    EXPECT_FLOAT_EQ (get ("satBandCount"), 2.0f);
    // Removing the selected top band moves the selection down to the new top band.
    EXPECT_EQ (display.saturation().selectedBand(), 1);

    // Band 1's level handle, dragged a quarter of the height down from the top.
    const auto x1 = corvane::display::frequencyToX (a, processor->getSatCrossoverFreq (false));
    // The midpoint between the lane's left edge and the first crossover lies inside band 0.
    const auto centre = (a.getX() + x1) / 2.0f;
    press ({ centre, a.getCentreY() }, left);
    EXPECT_EQ (display.saturation().draggedLevelBand(), 0);
    EXPECT_EQ (display.saturation().selectedBand(), 0);
    drag ({ centre, a.getY() + 0.25f * a.getHeight() }, left);
    // A drag to a quarter of the lane height from the top reads 6 dB.
    EXPECT_NEAR (get ("satB1Level"), 6.0f, 0.051f);
}

TEST_F (ModuleDisplayTest, ImagingCrossoverDragsKeepTheirOrderAndRange)
{
    layOut (3);
    const auto s = display.imaging().bandStripBounds();
    const auto pressCrossover = [&] (int index)
    {
        const auto f = get ("imageCross" + juce::String (index + 1));
        // Crossovers are grabbed 10 px above the strip's bottom edge, at their frequency's x.
        press ({ corvane::display::frequencyToX (s, f), s.getBottom() - 10.0f }, left);
        EXPECT_EQ (display.imaging().draggedCrossover(), index);
    };

    set ("imageCross1", 140.0f);
    pressCrossover (1);
    drag ({ s.getX() - 2000.0f, s.getBottom() - 10.0f }, left);
    // With imageCross1 at 140 Hz, crossover 2 stops at a 250 Hz floor.
    EXPECT_NEAR (get ("imageCross2"), 250.0f, 0.5f);
    release ({});

    set ("imageCross1", 400.0f);
    set ("imageCross2", 2000.0f);
    pressCrossover (1);
    drag ({ s.getX() - 2000.0f, s.getBottom() - 10.0f }, left);
    // With imageCross1 at 400 Hz, crossover 2 stops at 480 Hz, 1.2 times its neighbour.
    EXPECT_NEAR (get ("imageCross2"), 480.0f, 0.5f);
    release ({});

    pressCrossover (2);
    drag ({ s.getRight() + 4000.0f, s.getBottom() - 10.0f }, left);
    // The top crossover is capped at 18 kHz however far it is dragged.
    EXPECT_NEAR (get ("imageCross3"), 18000.0f, 0.5f);
}

TEST_F (ModuleDisplayTest, ImagingWidthDragIsFinerWithShift)
{
    layOut (3);
    const auto s = display.imaging().bandStripBounds();
    const auto x1 = corvane::display::frequencyToX (s, get ("imageCross1"));
    const auto x2 = corvane::display::frequencyToX (s, get ("imageCross2"));
    const juce::Point<float> start ((x1 + x2) / 2.0f, s.getBottom() - 20.0f);

    // 100 px up gives 48 with a plain drag. With shift it gives 13.44, 0.28 times as much.
    for (const auto& [mods, expected] : { std::pair { left, 48.0f }, std::pair { shift, 13.44f } })
    {
        set ("imageB2Width", 0.0f);
        // The press is always a plain left press, so only the drag's modifiers decide the scale.
        press (start, left);
        EXPECT_EQ (display.imaging().draggedWidthBand(), 1);
        EXPECT_EQ (display.imaging().selectedBand(), 1);
        drag (start.translated (0.0f, -100.0f), mods);
        EXPECT_NEAR (get ("imageB2Width"), expected, 0.051f);
        release (start);
    }

    // A double-click in the lane sets the band's width back to 0.
    press (start, left, 2);
    EXPECT_FLOAT_EQ (get ("imageB2Width"), 0.0f);
}

TEST_F (ModuleDisplayTest, ImagingSoloBoxTogglesTheBandSolo)
{
    layOut (3);
    const auto s = display.imaging().bandStripBounds();
    const auto x2 = corvane::display::frequencyToX (s, get ("imageCross2"));
    // 40 px right of crossover 2 and 30 px below the strip top falls in band 2's solo box.
    const juce::Point<float> box (x2 + 40.0f, s.getY() + 30.0f);
    press (box, left);
    EXPECT_FLOAT_EQ (get ("imageSoloOn"), 1.0f);
    EXPECT_FLOAT_EQ (get ("imageSoloBand"), 2.0f);
    EXPECT_EQ (display.imaging().selectedBand(), 2);
    // A second press on the same box switches the solo off again.
    press (box, left);
    EXPECT_FLOAT_EQ (get ("imageSoloOn"), 0.0f);
}
