/*
 * Checks the hub editor's channel table, which lists every connected channel except the hubs as a
 * row with a name, a meter level, a gain readout and a gain slider, and shows ten rows at a time.
 * Each test builds hubs and channels, opens an editor on one hub and calls tick() to refresh the
 * table before reading its labels, sliders or a rendered snapshot. Wheel turns, slider gestures
 * and undo clicks go through the editor harness so that scrolling, per-step gain writes and undo
 * records can be traced against the live channels.
 */
#include "BrevantEditorTestSupport.h"
#include "BrevantHubTable.h"

using namespace brevant;
using namespace brevant::test;

namespace
{
using BrevantHubTable = BrevantEditorTest;

// Expected panel background, built by layering its two colours; the pixel checks below layer
// stripes and the scroll track on top of it.
const juce::Colour panel = layered ({ argb (0xFF080808), argb (0xF510100D) });
const juce::Colour meterTrack = argb (0xFF252015);

// Counts parameter-change callbacks from a channel so a test can prove that a refresh wrote
// nothing back; whole-processor changes are ignored.
struct ChangeCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    int changes = 0;
};
}

TEST_F (BrevantHubTable, FourteenChannelsScrollOneRowPerWheelEventWithinTheRightPanel)
{
    auto hub = makeHub();
    auto otherHub = makeHub();
    auto channels = makeChannels (14);
    for (size_t i = 0; i < 9; ++i)
        playAt (*channels[i], -30.0f);

    auto ui = open (*hub);
    ui.tick();
    // Nine of the fourteen channels play at -30 dB and count as active; the two hubs appear in
    // neither figure.
    EXPECT_EQ (ui.count().getText(), "14 CONNECTED  /  9 ACTIVE"); // neither hub is a row
    EXPECT_EQ (ui.page().getText(), "1-10 OF 14");
    EXPECT_EQ (ui.rowName (0).getText(), "Track 1");

    // Outside the right-hand panel the wheel does nothing.
    turnWheel (ui.editor(), ui.editor(), { 380.0f, 400.0f }, -1.0f);
    // Both points lie outside the right-hand panel, one below it at the panel's x and one at the
    // left, so the page stays at 1-10.
    turnWheel (ui.editor(), ui.editor(), { 600.0f, 610.0f }, -1.0f);
    EXPECT_EQ (ui.page().getText(), "1-10 OF 14");

    // Four very small downward turns still scroll one row each: the first row moves from 1 to 5,
    // the last offset fourteen rows allow with ten visible.
    for (int step = 0; step < 4; ++step)
        turnWheel (ui.editor(), ui.editor(), { 600.0f, 400.0f }, -0.02f * (float) (step + 1));
    EXPECT_EQ (ui.page().getText(), "5-14 OF 14");
    EXPECT_EQ (ui.rowName (0).getText(), "Track 5");
    // Another point outside the panel; even at the bottom limit the page must not change.
    turnWheel (ui.editor(), ui.editor(), { 908.0f, 606.0f }, -1.0f);
    EXPECT_EQ (ui.page().getText(), "5-14 OF 14");

    // Over a row slider the wheel scrolls the table and leaves the slider alone.
    auto& slider = ui.rowSlider (3);
    const auto before = slider.getValue();
    turnWheel (ui.editor(), slider, slider.getBounds().getCentre().toFloat(), 1.0f);
    EXPECT_EQ (ui.page().getText(), "4-13 OF 14");
    EXPECT_EQ (slider.getValue(), before);
    // Zero vertical delta is treated like an upward turn: 4-13 becomes 3-12.
    turnWheel (ui.editor(), ui.editor(), { 600.0f, 400.0f }, 0.0f); // a purely sideways turn moves up
    EXPECT_EQ (ui.page().getText(), "3-12 OF 14");

    // Removing channels while scrolled down moves the view up by itself.
    turnWheel (ui.editor(), ui.editor(), { 600.0f, 400.0f }, -1.0f);
    turnWheel (ui.editor(), ui.editor(), { 600.0f, 400.0f }, -1.0f);
    // Two downward turns took the view back to 5-14; removing Track 1 to 3 leaves eleven rows, so
    // the first row can be at most 2, and row 0 is now Track 5.
    channels.erase (channels.begin(), channels.begin() + 3);
    ui.tick();
    EXPECT_EQ (ui.page().getText(), "2-11 OF 11");
    EXPECT_EQ (ui.rowName (0).getText(), "Track 5");

    // With ten rows or fewer the wheel has nothing to scroll.
    channels.erase (channels.begin());
    ui.tick();
    turnWheel (ui.editor(), ui.editor(), { 600.0f, 400.0f }, -1.0f);
    EXPECT_EQ (ui.page().getText(), "1-10 OF 10");
}

TEST_F (BrevantHubTable, RowsShowNamesLevelsAndGainsAndEmptySlotsAreHidden)
{
    auto hub = makeHub();
    auto longName = makeChannel ("Lead Vocal Double Left");
    auto exactName = makeChannel ("Synth Pad Stereo 2");
    auto clipping = makeChannel ("Drum Bus");
    auto unnamed = makeChannel ("", ChannelRole::bass);
    exactName->setHubGain (2.0f);
    clipping->setHubGain (-3.5f);
    playAt (*longName, -18.26f);
    prepare (*clipping, 48000.0, 512);
    runBlocks (*clipping, 4, 512, [] (int, juce::int64 frame)
               { return frame % 100 == 0 ? 2.0f : 0.1f; });

    auto ui = open (*hub);
    ui.tick();

    struct RowCase
    {
        const char* name;
        const char* level;
        const char* gain;
        double slider;
    };
    // Expected rows in table order: the long name is cut with an ellipsis, the 18-character name
    // fits, an unnamed channel shows its role, and the channel fed 2.0 samples reads CLIP instead
    // of a level.
    const RowCase rows[] = { { "Lead Vocal Double...", "-18.5 dB", "0.0", 0.0 },
                             { "Synth Pad Stereo 2", "-INF dB", "2.0", 2.0 },
                             { "Drum Bus", "CLIP", "-3.5", -3.5 },
                             { "BASS", "-INF dB", "0.0", 0.0 } };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (ui.rowName (i).getText(), rows[i].name);
        EXPECT_EQ (ui.rowLevel (i).getText(), rows[i].level) << rows[i].name;
        EXPECT_EQ (ui.rowGain (i).getText(), rows[i].gain) << rows[i].name;
        EXPECT_DOUBLE_EQ (ui.rowSlider (i).getValue(), rows[i].slider) << rows[i].name;
        EXPECT_TRUE (ui.rowSlider (i).isVisible()) << rows[i].name;
    }
    // Only the two channels that were given signal count as active.
    EXPECT_EQ (ui.count().getText(), "4 CONNECTED  /  2 ACTIVE");
    EXPECT_EQ (ui.page().getText(), "1-4 OF 4");

    // Slot 4 is the first unused row: its id is 0, its labels read "-", and it is hidden with the
    // rest of its controls, as is the last slot's gain label.
    EXPECT_EQ (ui.rowId (4), 0u);
    EXPECT_EQ (ui.rowName (4).getText(), "-");
    EXPECT_EQ (ui.rowLevel (4).getText(), "-");
    for (juce::Component* hidden : { (juce::Component*) &ui.rowName (4), (juce::Component*) &ui.rowLevel (4), (juce::Component*) &ui.rowSlider (4), (juce::Component*) &ui.rowGain (9) })
        EXPECT_FALSE (hidden->isVisible());

    auto& slider = ui.rowSlider (0);
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (slider.getMinimum(), -24.0);
    EXPECT_EQ (slider.getMaximum(), 24.0);
    EXPECT_EQ (slider.getInterval(), 0.1);
    EXPECT_FALSE (slider.isScrollWheelEnabled());
    EXPECT_EQ (slider.getDoubleClickReturnValue(), 0.0);
    // Rows are 22 pixels apart; the snapshot checks below sample row 1 at 357 + 22.
    EXPECT_EQ (slider.getBounds(), juce::Rectangle<int> (724, 347, 130, 20));
    EXPECT_EQ (ui.rowName (9).getBounds(), juce::Rectangle<int> (414, 544, 154, 22));
}

TEST_F (BrevantHubTable, RowSliderWritesItsChannelAtEveryStepAndUndoRestoresTheGainFromBeforeTheDrag)
{
    auto hub = makeHub();
    auto first = makeChannel ("Kick", ChannelRole::kick);
    auto second = makeChannel ("Bass", ChannelRole::bass);
    second->setHubGain (-2.0f);
    auto ui = open (*hub);
    ui.tick();

    // Refreshing the table never writes the displayed values back into the channels.
    ChangeCounter counter;
    first->addListener (&counter);
    second->addListener (&counter);
    second->setHubGain (-1.0f);
    counter.changes = 0;
    ui.tick();
    EXPECT_EQ (counter.changes, 0);
    EXPECT_DOUBLE_EQ (ui.rowSlider (1).getValue(), -1.0);

    auto& slider = ui.rowSlider (0);
    slider.onDragStart();
    // Each intermediate slider value reaches the first channel immediately, not only when the drag
    // ends, and the other channel keeps its gain.
    for (double value : { 0.5, 1.0, 1.7, 2.5 })
    {
        slider.setValue (value, juce::sendNotificationSync);
        EXPECT_NEAR (first->getHubGain(), value, 1.0e-5) << value;
    }
    EXPECT_EQ (ui.rowGain (0).getText(), "2.5");
    EXPECT_FLOAT_EQ (second->getHubGain(), -1.0f);
    first->removeListener (&counter);
    second->removeListener (&counter);

    // Undo restores 0.0, the gain captured at onDragStart, not any of the intermediate steps.
    ui.undo().onClick();
    EXPECT_FLOAT_EQ (first->getHubGain(), 0.0f);
    EXPECT_EQ (ui.status().getText(), "UNDO COMPLETE - Manual Mix Gain / 3 CHANNELS RESTORED");

    // A double-click is a gesture of its own: undo is recorded first, then the gain goes to 0.
    first->setHubGain (3.0f);
    ui.tick();
    const auto now = juce::Time::getCurrentTime();
    // A synthetic two-click event sent straight to the slider; it resets to the double-click value
    // 0.0, and undo returns the 3.0 that was set before.
    slider.mouseDoubleClick (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &slider, &slider, now, {}, now, 2, false));
    EXPECT_FLOAT_EQ (first->getHubGain(), 0.0f);
    ui.undo().onClick();
    EXPECT_FLOAT_EQ (first->getHubGain(), 3.0f);

    // A channel that goes away between a refresh and a slider move is skipped.
    second.reset();
    // The second channel has been destroyed but its row still points at it; moving its slider must
    // be ignored, and the next tick removes the row.
    ui.rowSlider (1).setValue (5.0, juce::sendNotificationSync);
    ui.tick();
    EXPECT_EQ (ui.rowId (1), 0u);
    EXPECT_FALSE (ui.rowSlider (1).isVisible());
    EXPECT_EQ (ui.page().getText(), "1-1 OF 1");
}

TEST_F (BrevantHubTable, TableDrawsMeterBarsForFilledRowsAndAScrollBarBeyondTenRows)
{
    auto hub = makeHub();
    auto channels = makeChannels (10);
    // At -30 dB the bar reaches the sampled point at x 650 but not x 700.
    playAt (*channels[0], -30.0f); // half a bar: empty at -60 dB, full at 0 dB
    auto ui = open (*hub);
    ui.tick();
    auto image = ui.snapshot();
    veldra::test::saveSnapshotIfAsked (image, "brevant-hub-table");

    const auto bar = layered ({ meterTrack, argb (0xFFFFC233).withAlpha ((juce::uint8) 224) });
    expectColourNear (image.getPixelAt (650, 357), bar, "row 0 bar");
    expectColourNear (image.getPixelAt (700, 357), meterTrack, "row 0 beyond its level");
    expectColourNear (image.getPixelAt (650, 357 + 22), meterTrack, "silent row 1");
    // With exactly ten rows the scroll bar column shows only the panel.
    expectColourNear (image.getPixelAt (896, 400), panel, "no scroll bar with ten rows");
    expectColourNear (image.getPixelAt (407, 357), layered ({ panel, juce::Colours::white.withAlpha ((juce::uint8) 10) }), "even stripe");
    expectColourNear (image.getPixelAt (407, 357 + 22), layered ({ panel, juce::Colours::white.withAlpha ((juce::uint8) 5) }), "odd stripe");

    // Four more channels make fourteen rows, so the scroll bar appears with its thumb at the top,
    // covering 348 to 503, which includes y 400 but not 540.
    for (int i = 0; i < 4; ++i)
        channels.push_back (makeChannel ("More " + juce::String (i)));
    ui.tick();
    image = ui.snapshot();
    const auto track = layered ({ panel, juce::Colours::white.withAlpha ((juce::uint8) 20) });
    const auto thumb = layered ({ track, argb (0xD1FFC233) });
    // Fourteen rows: the thumb is 155 long and travels from 348 to 410.
    expectColourNear (image.getPixelAt (896, 400), thumb, "thumb at the top");
    expectColourNear (image.getPixelAt (896, 540), track, "track below the thumb");
    // Four rows down is the last offset; the thumb then covers 410 to 565, so y 380 is bare track
    // and 540 is thumb, 62 pixels of travel at 15.5 per row.
    for (int step = 0; step < 4; ++step)
        turnWheel (ui.editor(), ui.editor(), { 600.0f, 400.0f }, -1.0f);
    image = ui.snapshot();
    veldra::test::saveSnapshotIfAsked (image, "brevant-hub-table-scrolled");
    expectColourNear (image.getPixelAt (896, 380), track, "track above the moved thumb");
    expectColourNear (image.getPixelAt (896, 540), thumb, "thumb at the bottom");

    const auto geometry = hubtable::scrollThumb (4, 14);
    EXPECT_FLOAT_EQ (geometry.length, 155.0f);
    EXPECT_FLOAT_EQ (geometry.top, 410.0f);
    // Even with a hundred rows the thumb stays 28 long.
    EXPECT_FLOAT_EQ (hubtable::scrollThumb (0, 100).length, 28.0f);
}
