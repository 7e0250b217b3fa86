/*
 * Opens real editors on hub and channel processors and checks their layout, page switching,
 * commands, meter refresh timing, value text and painted pixels. Each test drives the editor by
 * hand: tick() stands in for the timer, the inspector reaches private controls and onClick, and
 * ManualClock moves scan time. Bounds are in the editor's 980 by 720 design units, and the scale
 * tests show how the window maps them. Paint checks compare single pixels of a snapshot with
 * colours built by layering the same fills.
 */
#include "BrevantEditorTestSupport.h"
#include "EditorFrame.h"
#include "Platform.h"
#include "ScaledRendering.h"

#include <algorithm>

using namespace brevant;
using namespace brevant::test;

namespace
{
using BrevantEditorPages = BrevantEditorTest;
using BrevantEditorCommands = BrevantEditorTest;
using BrevantEditorPaint = BrevantEditorTest;

const juce::Colour frameFill = argb (0xFF080808);
// The panel's translucent colour composited over the frame fill, as it appears on screen.
const juce::Colour panel = layered ({ frameFill, argb (0xF510100D) });

// Lists each item as "id text", so one string compares ids and labels together.
juce::StringArray itemsOf (juce::ComboBox& box)
{
    juce::StringArray items;
    for (int i = 0; i < box.getNumItems(); ++i)
        items.add (juce::String (box.getItemId (i)) + " " + box.getItemText (i));
    return items;
}
}

TEST_F (BrevantEditorPages, ChannelEditorShowsTheChannelFormWithItsControlsSetUp)
{
    auto channel = makeChannel ("Bass Gtr", ChannelRole::bass);
    auto ui = open (*channel);

    EXPECT_EQ (ui.editor().getWidth(), 980);
    EXPECT_EQ (ui.editor().getHeight(), 720);
    EXPECT_FALSE (ui.editor().isResizable());
    EXPECT_NE (dynamic_cast<BrevantLookAndFeel*> (&ui.editor().getLookAndFeel()), nullptr);
    // The fixture's 60 Hz monitor gives a 16 ms timer (1000 / 60, truncated).
    EXPECT_EQ (ui.timerInterval(), 16);

    struct ButtonCase
    {
        juce::TextButton* button;
        const char* name;
        const char* text;
        const char* tooltip;
    };
    // Refresh buttons share the "scale" component name with the size buttons, as refresh (0) and
    // (3) show.
    for (const auto& c : { ButtonCase { &ui.series(), "veldra", "VELDRA", "Veldra plugins by Vask" },
                           ButtonCase { &ui.settings(), "settings", "", "Open settings." },
                           ButtonCase { &ui.back(), "back", "BACK", "Return to BREVANT." },
                           ButtonCase { &ui.scale (0), "scale", "90%", "Set GUI size to 90%." },
                           ButtonCase { &ui.refresh (0), "scale", "AUTO", "Follow the monitor refresh rate." },
                           ButtonCase { &ui.refresh (3), "scale", "240", "Lock BREVANT meters to 240 Hz." },
                           ButtonCase { &ui.reset(), "reset", "RESET", "Reset BREVANT gain and hub moves." },
                           ButtonCase { &ui.scan(), "ghost", "SCAN MIX", "Read all connected BREVANT channel instances." },
                           ButtonCase { &ui.apply(), "primary", "APPLY BALANCE", "Apply the selected mix target plus safe role-based gain moves. DNA is bypassed in v5.0." },
                           ButtonCase { &ui.undo(), "ghost", "UNDO", "Undo the last Apply Balance, Reset, or manual Mix Gain move." },
                           ButtonCase { &ui.report(), "ghost", "FULL REPORT", "Open the full structured BREVANT scan report." } })
    {
        EXPECT_EQ (c.button->getName(), c.name) << c.text;
        EXPECT_EQ (c.button->getButtonText(), c.text) << c.name;
        EXPECT_EQ (c.button->getTooltip(), c.tooltip) << c.text;
    }
    // Refresh buttons do not toggle themselves on click; the editor sets their toggle states.
    EXPECT_FALSE (ui.refresh (1).getClickingTogglesState());

    // Hovering shows those tooltips: the editor holds a tooltip window, on the surface so that tips scale too.
    const auto& surfaceChildren = ui.editor().getDesignSurface().getChildren();
    EXPECT_EQ (std::count_if (surfaceChildren.begin(), surfaceChildren.end(), [] (juce::Component* c)
                              { return dynamic_cast<juce::TooltipWindow*> (c) != nullptr; }),
               1);

    // The mode box's item ids start at 1.
    EXPECT_EQ (itemsOf (ui.modeBox()).joinIntoString ("|"), "1 CHANNEL|2 HUB");
    EXPECT_EQ (ui.roleBox().getNumItems(), 8);
    EXPECT_EQ (ui.roleBox().getText(), "BASS");
    EXPECT_EQ (ui.targetBox().getItemText (6), "REFERENCE MATCH");

    // The attachments replace the set-up's 0 with the parameters' defaults.
    EXPECT_EQ (ui.mixGainKnob().getDoubleClickReturnValue(), 0.0);
    EXPECT_EQ (ui.balanceKnob().getDoubleClickReturnValue(), 65.0);
    EXPECT_EQ (ui.balanceKnob().getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_NEAR (ui.balanceKnob().getRotaryParameters().startAngleRadians, 3.8397f, 1.0e-4f);
    EXPECT_NEAR (ui.balanceKnob().getRotaryParameters().endAngleRadians, 8.7266f, 1.0e-4f);

    // The channel form: MODE, ROLE, MIX GAIN and its lines; the hub's controls hidden or disabled.
    for (juce::Component* shown : { (juce::Component*) &ui.modeBox(), (juce::Component*) &ui.roleBox(), (juce::Component*) &ui.mixGainKnob(), (juce::Component*) &ui.level(), (juce::Component*) &ui.sync(), (juce::Component*) &ui.report(), (juce::Component*) &ui.scan(), (juce::Component*) &ui.reset(), (juce::Component*) &ui.settings() })
        EXPECT_TRUE (shown->isVisible()) << shown->getName();
    for (juce::Component* hidden : { (juce::Component*) &ui.targetBox(), (juce::Component*) &ui.balanceKnob(), (juce::Component*) &ui.count(), (juce::Component*) &ui.reportView(), (juce::Component*) &ui.back(), (juce::Component*) &ui.scale (1), (juce::Component*) &ui.rowSlider (0) })
        EXPECT_FALSE (hidden->isVisible());
    EXPECT_FALSE (ui.scan().isEnabled());
    EXPECT_FALSE (ui.report().isEnabled());
    EXPECT_TRUE (ui.mixGainKnob().isEnabled());
    EXPECT_EQ (ui.modeBox().getBounds(), juce::Rectangle<int> (100, 322, 108, 32));
    // A hidden control is parked in a 1 by 1 rectangle at the origin rather than kept at its hub
    // position.
    EXPECT_EQ (ui.targetBox().getBounds(), juce::Rectangle<int> (0, 0, 1, 1));
    EXPECT_EQ (ui.status().getText(), "LOAD BREVANT ON CHANNELS, SET MASTER TO HUB");

    // The series button opens the maker's site; a desktop without a browser changes nothing.
    juce::StringArray launched;
    // The launcher is swapped for one that records its arguments and reports failure, so nothing
    // opens.
    veldra::platform::setLauncherForTesting ([&launched] (const juce::StringArray& arguments)
                                             {
                                                 launched = arguments;
                                                 return false; });
    ui.series().onClick();
    veldra::platform::setLauncherForTesting (nullptr);
    // The site opens through xdg-open with the encoded address as its one argument.
    EXPECT_EQ (launched, juce::StringArray (juce::String ("xdg-open"), juce::URL (veldra::makerWebsiteAddress()).toString (true)));
    // A failed launch leaves the status and the page as they were.
    EXPECT_EQ (ui.status().getText(), "LOAD BREVANT ON CHANNELS, SET MASTER TO HUB");
    EXPECT_FALSE (ui.settingsShown());
}

TEST_F (BrevantEditorPages, ModeIsReadOnEveryTickWithTheRoleForcedAndTheFormLaidOutAgain)
{
    auto hub = makeHub();
    setParameter (*hub, "role", (float) toIndex (ChannelRole::kick));
    auto ui = open (*hub);

    // Opening on a hub makes it the MASTER at once.
    EXPECT_EQ (hub->getRoleIndex(), toIndex (ChannelRole::master));
    // The hub form uses other bounds than the channel form checked later in this test.
    EXPECT_EQ (ui.modeBox().getBounds(), juce::Rectangle<int> (164, 310, 112, 32));
    EXPECT_EQ (ui.balanceKnob().getBounds(), juce::Rectangle<int> (188, 502, 62, 62));
    EXPECT_TRUE (ui.targetBox().isVisible());
    EXPECT_FALSE (ui.roleBox().isVisible());
    EXPECT_FALSE (ui.mixGainKnob().isVisible());
    EXPECT_TRUE (ui.scan().isEnabled());

    setParameter (*hub, "instanceMode", (float) toIndex (InstanceMode::channel));
    // The mode is read on each tick: switching to channel moves the role off MASTER to OTHER and
    // lays the channel form out again.
    ui.tick();
    EXPECT_EQ (hub->getRoleIndex(), toIndex (ChannelRole::other));
    EXPECT_EQ (ui.modeBox().getBounds(), juce::Rectangle<int> (100, 322, 108, 32));
    EXPECT_EQ (ui.balanceKnob().getBounds(), juce::Rectangle<int> (0, 0, 1, 1));
    EXPECT_EQ (ui.mixGainKnob().getBounds(), juce::Rectangle<int> (173, 422, 92, 92));
    EXPECT_TRUE (ui.roleBox().isVisible());
    EXPECT_FALSE (ui.targetBox().isVisible());
    EXPECT_FALSE (ui.scan().isEnabled());

    // Any role other than MASTER stays on a channel.
    setParameter (*hub, "role", (float) toIndex (ChannelRole::vocal));
    ui.tick();
    // Only MASTER is replaced; a vocal role survives the tick.
    EXPECT_EQ (hub->getRoleIndex(), toIndex (ChannelRole::vocal));
}

TEST_F (BrevantEditorPages, SettingsPageSwapsTheControlsAndTheTimerKeepsScanning)
{
    auto hub = makeHub();
    auto channel = makeChannel ("Kick", ChannelRole::kick);
    ManualClock clock;
    hub->setClockForTesting (clock.function());
    auto ui = open (*hub);

    // The scan starts a 4 s countdown measured on the manual clock.
    ui.scan().onClick();
    EXPECT_EQ (ui.status().getText(), "Scanning... 4.0s. Keep the busiest drop/chorus playing.");

    ui.settings().onClick();
    EXPECT_TRUE (ui.settingsShown());
    for (juce::Component* shown : { (juce::Component*) &ui.series(), (juce::Component*) &ui.back(), (juce::Component*) &ui.scale (0), (juce::Component*) &ui.refresh (3) })
        EXPECT_TRUE (shown->isVisible());
    for (juce::Component* hidden : { (juce::Component*) &ui.settings(), (juce::Component*) &ui.reset(), (juce::Component*) &ui.modeBox(), (juce::Component*) &ui.balanceKnob(), (juce::Component*) &ui.scan(), (juce::Component*) &ui.status(), (juce::Component*) &ui.count(), (juce::Component*) &ui.rowSlider (0) })
        EXPECT_FALSE (hidden->isVisible());
    EXPECT_EQ (ui.back().getBounds(), juce::Rectangle<int> (866, 82, 78, 32));
    EXPECT_EQ (ui.refresh (2).getBounds(), juce::Rectangle<int> (490, 474, 78, 32));
    // AUTO is the refresh choice selected by default.
    EXPECT_TRUE (ui.refresh (0).getToggleState());

    clock.nowMs += 1500.0;
    ui.tick();
    // 1.5 s into the 4 s scan leaves 2.5 s, and the tick still copies the status even though the
    // settings page is showing.
    EXPECT_EQ (hub->getStatusText(), "Scanning... 2.5s left. Keep the busiest drop/chorus playing.");
    EXPECT_EQ (ui.status().getText(), hub->getStatusText());
    EXPECT_FALSE (ui.modeBox().isVisible()); // the tick changes no visibility on the settings page

    clock.nowMs += 2500.0;
    ui.tick();
    // After 4 s in all the scan ends, holding two rows: the hub's own and the kick channel's.
    EXPECT_FALSE (hub->isScanRunning());
    EXPECT_EQ (hub->getLastScanRows().size(), 2u);

    ui.back().onClick();
    EXPECT_FALSE (ui.settingsShown());
    EXPECT_TRUE (ui.modeBox().isVisible());
    EXPECT_FALSE (ui.back().isVisible());
    EXPECT_FALSE (ui.refresh (0).isVisible());
}

TEST_F (BrevantEditorPages, ReportViewTakesTheTablesPlaceAndClosesWhenTheHubBecomesAChannel)
{
    auto hub = makeHub();
    auto channels = makeChannels (2);
    ManualClock clock;
    hub->setClockForTesting (clock.function());
    auto ui = open (*hub);
    ui.tick();

    ui.scan().onClick();
    // Exactly 4 s after the click, the tick finishes the scan and builds the report.
    clock.nowMs += 4000.0;
    ui.tick();
    const auto report = hub->getReportText();
    ASSERT_TRUE (report.startsWith ("BREVANT FULL SCAN REPORT")) << report;

    ui.report().onClick();
    EXPECT_TRUE (ui.reportShown());
    EXPECT_EQ (ui.report().getButtonText(), "CLOSE REPORT");
    EXPECT_EQ (ui.reportView().getText(), report);
    EXPECT_TRUE (ui.reportView().isVisible());
    EXPECT_TRUE (ui.reportView().isReadOnly());
    // When open, the report view takes a wide area in place of the tables; once closed it keeps a
    // smaller rectangle while hidden.
    EXPECT_EQ (ui.reportView().getBounds(), juce::Rectangle<int> (106, 340, 768, 228));
    for (juce::Component* hidden : { (juce::Component*) &ui.modeBox(), (juce::Component*) &ui.targetBox(), (juce::Component*) &ui.balanceKnob(), (juce::Component*) &ui.count(), (juce::Component*) &ui.rowSlider (0) })
        EXPECT_FALSE (hidden->isVisible());

    ui.report().onClick();
    EXPECT_EQ (ui.report().getButtonText(), "FULL REPORT");
    EXPECT_FALSE (ui.reportView().isVisible());
    EXPECT_EQ (ui.reportView().getBounds(), juce::Rectangle<int> (414, 350, 466, 208));
    EXPECT_TRUE (ui.rowSlider (0).isVisible());

    // The report is reopened, so the switch to channel must close it on the next tick.
    ui.report().onClick();
    setParameter (*hub, "instanceMode", (float) toIndex (InstanceMode::channel));
    ui.tick();
    EXPECT_FALSE (ui.reportShown());
    EXPECT_EQ (ui.report().getButtonText(), "FULL REPORT");
    EXPECT_FALSE (ui.reportView().isVisible());
    EXPECT_TRUE (ui.modeBox().isVisible());
}

TEST_F (BrevantEditorPages, GuiSizeScalesEveryBoundAndOnlyTheEditorSetsTheToggles)
{
    auto hub = makeHub();
    auto ui = open (*hub);
    // The 100% size, button 1, is selected when the editor opens.
    EXPECT_TRUE (ui.scale (1).getToggleState());

    struct SizeCase
    {
        float scale;
        int width, height, buttonOn;
    };
    // Requested scales snap to the four sizes: 0.5 gives 90%, 882 by 648, and 9.0 gives 150%, 1470
    // by 1080. Each time only the matching button is on, so setUiScale alone sets the toggles.
    for (auto [scale, width, height, buttonOn] : { SizeCase { 0.5f, 882, 648, 0 }, SizeCase { 1.25f, 1225, 900, 2 }, SizeCase { 9.0f, 1470, 1080, 3 }, SizeCase { 1.0f, 980, 720, 1 } })
    {
        ui.editor().setUiScale (scale);
        EXPECT_EQ (ui.editor().getWidth(), width) << scale;
        EXPECT_EQ (ui.editor().getHeight(), height) << scale;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (ui.scale (i).getToggleState(), i == buttonOn) << scale << " button " << i;
    }

    ui.scale (3).onClick();
    ui.scale (3).onClick(); // a click on the selected size leaves it selected
    EXPECT_TRUE (ui.scale (3).getToggleState());

    // The layout keeps its design units; the window shows them at 1.5 times.
    EXPECT_EQ (ui.balanceKnob().getBounds(), juce::Rectangle<int> (188, 502, 62, 62));
    EXPECT_EQ (ui.rowSlider (9).getBounds(), juce::Rectangle<int> (724, 545, 130, 20));
    const auto onScreen = [&ui] (juce::Component& c)
    { return ui.editor().getLocalArea (&c, c.getLocalBounds()); };
    // The design bounds 188, 502, 62, 62 times 1.5 give 282, 753, 93, 93.
    EXPECT_EQ (onScreen (ui.balanceKnob()), juce::Rectangle<int> (282, 753, 93, 93));
    EXPECT_EQ (onScreen (ui.series()), juce::Rectangle<int> (108, 126, 198, 45));
}

TEST_F (BrevantEditorPages, EveryScaleDrawsTheDesignScaledAndClicksReachTheControls)
{
    auto hub = makeHub();
    auto channels = makeChannels (3);
    auto ui = open (*hub);
    ui.tick();
    // Every scale the editor offers is drawn and clicked.
    const std::vector<float> scales (BrevantAudioProcessorEditor::uiScales.begin(), BrevantAudioProcessorEditor::uiScales.end());
    veldra::test::expectEveryScaleDrawsAndTakesClicks (ui.editor(), "BREVANT", scales, [&ui] (veldra::test::DesktopWindow& window, float scale)
                                                       {
        // Each scale's round starts from the main page. It then clicks at the scaled centre of
        // several controls, opens settings with the gear, picks 120 Hz and leaves with BACK.
        ui.editor().showMainPage();
        ui.tick();
        for (juce::Component* c : { (juce::Component*) &ui.balanceKnob(), (juce::Component*) &ui.rowSlider (0), (juce::Component*) &ui.rowSlider (2), (juce::Component*) &ui.reset(), (juce::Component*) &ui.undo() })
            window.expectClickAtScaledCentreReaches (*c, scale, c->getBounds().toString());
        window.expectClickAtScaledCentreReaches (ui.settings(), scale, "gear");
        ASSERT_TRUE (ui.settingsShown());
        window.expectClickAtScaledCentreReaches (ui.refresh (2), scale, "120 Hz");
        EXPECT_EQ (ui.refreshHz(), 120);
        window.expectClickAtScaledCentreReaches (ui.back(), scale, "BACK");
        EXPECT_FALSE (ui.settingsShown()); });
}

TEST_F (BrevantEditorPages, MeterRefreshFollowsTheMonitorWithinBoundsOrALockedRate)
{
    auto channel = makeChannel ("Pad");
    double reportedHz = 60.0;
    BrevantAudioProcessorEditor::setMonitorRateQueryForTesting ([&reportedHz]
                                                                { return reportedHz; });

    struct RateCase
    {
        double reported;
        int choice, hz, intervalMs;
    };
    // AUTO takes the monitor rate between 60 and 240 Hz: 144 stays 144 with a 6 ms timer, and 300
    // is held at 240, while 25, 0 and 400 all fall back to 60. Choices 1 to 3 lock 60, 120 and 240
    // whatever the monitor reports, and each interval is 1000 / hz truncated.
    for (auto [reported, choice, hz, intervalMs] : { RateCase { 144.0, 0, 144, 6 }, RateCase { 300.0, 0, 240, 4 }, RateCase { 25.0, 0, 60, 16 }, RateCase { 0.0, 0, 60, 16 }, RateCase { 400.0, 0, 60, 16 }, RateCase { 144.0, 1, 60, 16 }, RateCase { 144.0, 2, 120, 8 }, RateCase { 144.0, 3, 240, 4 } })
    {
        reportedHz = reported;
        // A fresh editor for each case, so AUTO at construction reads that case's reported rate.
        auto ui = open (*channel);
        if (choice == 0)
        {
            EXPECT_EQ (ui.refreshHz(), hz) << "at construction, " << reported << " Hz";
        }
        ui.refresh (choice).onClick();
        EXPECT_EQ (ui.refreshHz(), hz) << reported << " Hz, choice " << choice;
        EXPECT_EQ (ui.timerInterval(), intervalMs) << reported << " Hz, choice " << choice;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (ui.refresh (i).getToggleState(), i == choice);
    }

    // The monitor is asked again whenever AUTO is chosen.
    auto ui = open (*channel);
    reportedHz = 120.0;
    // The same editor asks the monitor again: 120 Hz gives an 8 ms timer.
    ui.refresh (0).onClick();
    EXPECT_EQ (ui.timerInterval(), 8);
}

TEST_F (BrevantEditorPages, FormattersAndMeterSmoothing)
{
    struct TextCase
    {
        float value;
        const char* gain;
        const char* level;
    };
    // Gain text rounds to 0.1 dB with a plus sign on positive results (0.05 gives +0.1, but 0.004
    // gives 0.0 with no sign). Level text rounds to 0.5 dB steps with no sign (-18.26 gives -18.5,
    // -18.24 gives -18.0). It reads -INF from -72 down, though -71.9 still rounds to -72.0.
    for (auto [value, gain, level] : { TextCase { 0.004f, "0.0 dB", "0.0 dB" }, TextCase { 0.05f, "+0.1 dB", "0.0 dB" }, TextCase { -3.0f, "-3.0 dB", "-3.0 dB" }, TextCase { 1.5f, "+1.5 dB", "1.5 dB" }, TextCase { -18.26f, "-18.3 dB", "-18.5 dB" }, TextCase { -18.24f, "-18.2 dB", "-18.0 dB" }, TextCase { -71.9f, "-71.9 dB", "-72.0 dB" }, TextCase { -72.0f, "-72.0 dB", "-INF dB" }, TextCase { -100.0f, "-100.0 dB", "-INF dB" } })
    {
        EXPECT_EQ (BrevantAudioProcessorEditor::formatGainDb (value), gain) << value;
        EXPECT_EQ (BrevantAudioProcessorEditor::formatLevelDb (value), level) << value;
    }

    auto channel = makeChannel ("Pad");
    auto ui = open (*channel);
    struct SmoothCase
    {
        int choice;
        float shown, target, next;
    };
    // Rises move further than falls, and further per tick at 60 Hz than at 240 Hz. From -20 toward
    // -10 the meter moves 1.4 dB at choice 1 and 0.35 at choice 3; from -10 toward -20 it moves
    // 0.28 and 0.07. From -100 up it lands at once, and from -76.5 toward -100 it lands at once
    // too, while from -60 toward -120 it falls only 1.12.
    for (auto [choice, shown, target, next] : { SmoothCase { 1, -100.0f, -20.0f, -20.0f }, SmoothCase { 1, -20.0f, -10.0f, -18.6f }, SmoothCase { 1, -10.0f, -20.0f, -10.28f }, SmoothCase { 3, -20.0f, -10.0f, -19.65f }, SmoothCase { 3, -10.0f, -20.0f, -10.07f }, SmoothCase { 1, -76.5f, -100.0f, -100.0f }, SmoothCase { 1, -60.0f, -120.0f, -61.12f }, SmoothCase { 2, -30.0f, -30.0f, -30.0f } })
    {
        // Smoothing depends on the refresh rate, so each case first selects its refresh choice.
        ui.refresh (choice).onClick();
        EXPECT_NEAR (ui.editor().smoothMeterDb (shown, target), next, 1.0e-3f) << "choice " << choice << " from " << shown << " to " << target;
    }
}

TEST_F (BrevantEditorPages, ValueLabelsFollowTheParameters)
{
    auto hub = makeHub();
    auto channel = makeChannel ("Lead", ChannelRole::vocal);
    setParameter (*hub, "gain", 6.0f);
    setParameter (*hub, "hubGain", -3.0f);
    setParameter (*hub, "finish", 72.5f);
    setParameter (*hub, "targetProfile", 2.0f);

    auto ui = open (*hub);
    ui.tick();
    // The hub's gain of 6 is the target-stage text, and a finish of 72.5 shows rounded as 73%.
    EXPECT_EQ (ui.targetStage().getText(), "6.0 dB");
    EXPECT_EQ (ui.balanceValue().getText(), "73%");
    EXPECT_EQ (ui.targetDescription().getText(), "AMBREL K-12 / LEVEL-MATCHED DNA");
    EXPECT_EQ (ui.mixGainValue().getText(), "-3.0 dB");
    EXPECT_EQ (ui.sync().getText(), "TOTAL +6.0 dB");

    setParameter (*channel, "hubGain", 1.5f);
    playAt (*channel, -18.0f);
    // Assigning closes the hub's editor before the channel's editor is used.
    ui = open (*channel);
    ui.tick();
    EXPECT_EQ (ui.mixGainValue().getText(), "+1.5 dB");
    EXPECT_EQ (ui.sync().getText(), "SYNCED WITH HUB");
    // The channel's own level, after its +1.5 dB, jumps in from silence.
    EXPECT_EQ (ui.level().getText(), "LEVEL -16.5 dB");
}

//==============================================================================
TEST_F (BrevantEditorCommands, ResetZeroesEveryGainAndUndoBringsTheChannelsBack)
{
    auto hub = makeHub();
    auto channels = makeChannels (3);
    const float before[] = { -2.0f, 3.5f, 1.0f };
    for (size_t i = 0; i < 3; ++i)
        channels[i]->setHubGain (before[i]);
    hub->setGain (2.0f);
    setParameter (*hub, "finish", 30.0f);

    auto ui = open (*hub);
    // Reset writes at once; the first status text is the editor's own, and the next tick replaces
    // it with the processor's.
    ui.reset().onClick();
    for (auto& channel : channels)
        EXPECT_FLOAT_EQ (channel->getHubGain(), 0.0f);
    EXPECT_FLOAT_EQ (hub->getGain(), 0.0f);
    // finish goes back to 65 as well.
    EXPECT_FLOAT_EQ (raw (*hub, "finish"), 65.0f);
    EXPECT_EQ (ui.status().getText(), "RESET COMPLETE");
    ui.tick();
    EXPECT_EQ (ui.status().getText(), "ALL CHANNEL MIX GAINS + TARGET STAGE RESET - UNDO AVAILABLE");

    ui.undo().onClick();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ (channels[i]->getHubGain(), before[i]);
    // The hub's gain was already 0 when the reset recorded its undo.
    EXPECT_FLOAT_EQ (hub->getGain(), 0.0f);
    EXPECT_FLOAT_EQ (raw (*hub, "finish"), 65.0f);
    // Three channels plus the hub make four restored.
    EXPECT_EQ (ui.status().getText(), "UNDO COMPLETE - Reset All Mix Gains / 4 CHANNELS RESTORED");

    ui.undo().onClick();
    // A second undo finds the store empty.
    EXPECT_EQ (ui.status().getText(), "NOTHING TO UNDO");
}

TEST_F (BrevantEditorCommands, ScanAndApplyShowTheProcessorsTexts)
{
    auto hub = makeHub();
    auto ui = open (*hub);

    ui.apply().onClick();
    EXPECT_EQ (ui.status().getText(), "SCAN MIX FIRST - APPLY NEEDS A FRESH 4-SECOND SCAN");

    ui.scan().onClick();
    // With no channel to read, the scan ends at once: it is no longer running and the report is
    // already in the view.
    EXPECT_EQ (ui.status().getText(), "NO CHANNEL INSTANCES FOUND");
    EXPECT_TRUE (ui.reportView().getText().startsWith ("BREVANT FULL SCAN REPORT"));
    EXPECT_FALSE (hub->isScanRunning());

    // A channel's own editor cannot scan: the processor says so if asked.
    auto channel = makeChannel ("Kick", ChannelRole::kick);
    auto channelUi = open (*channel);
    // A channel's scan button is disabled, so its onClick is called directly.
    channelUi.scan().onClick();
    EXPECT_EQ (channelUi.status().getText(), "SET THIS INSTANCE TO HUB ON THE MASTER");
}

TEST_F (BrevantEditorCommands, DoubleClickReturnsEachKnobToItsDefault)
{
    auto hub = makeHub();
    setParameter (*hub, "finish", 20.0f);
    setParameter (*hub, "hubGain", 5.0f);
    auto ui = open (*hub);

    // Sends a made-up mouse event with a click count of 2 straight to the component.
    const auto doubleClick = [] (juce::Component& target)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now, {}, now, 2, false);
        target.mouseDoubleClick (event);
    };

    doubleClick (ui.balanceKnob());
    // The balance knob returns finish from 20 to its default of 65.
    EXPECT_FLOAT_EQ (raw (*hub, "finish"), 65.0f);

    setParameter (*hub, "instanceMode", (float) toIndex (InstanceMode::channel));
    ui.tick();
    // The mix gain knob, shown once the instance is a channel, returns hubGain from 5 to 0.
    doubleClick (ui.mixGainKnob());
    EXPECT_FLOAT_EQ (raw (*hub, "hubGain"), 0.0f);
}

TEST_F (BrevantEditorCommands, MixGainKnobRecordsUndoWhenADragStarts)
{
    auto channel = makeChannel ("Vox", ChannelRole::vocal);
    auto other = makeChannel ("Pad");
    other->setHubGain (-1.0f);
    auto ui = open (*channel);

    // Undo is recorded when the drag starts, before the value moves, and covers every channel:
    // Pad's -1 is captured, so its later change to +2 is undone too.
    ui.mixGainKnob().onDragStart();
    ui.mixGainKnob().setValue (4.0, juce::sendNotificationSync);
    other->setHubGain (2.0f);
    EXPECT_FLOAT_EQ (channel->getHubGain(), 4.0f);

    channel->undoLastMove();
    // Both processors take part, so two channels are restored.
    EXPECT_EQ (channel->getStatusText(), "UNDO COMPLETE - Manual Mix Gain / 2 CHANNELS RESTORED");
    EXPECT_FLOAT_EQ (channel->getHubGain(), 0.0f);
    EXPECT_FLOAT_EQ (other->getHubGain(), -1.0f);
}

//==============================================================================
TEST_F (BrevantEditorPaint, HubMainPageDrawsGoldFrameHubBadgeAndTwoPanels)
{
    auto hub = makeHub();
    auto ui = open (*hub);
    // One tick fills the hub page before the snapshot is taken.
    ui.tick();
    const auto image = ui.snapshot();
    // Writes the image to disk when the run asks for snapshots.
    veldra::test::saveSnapshotIfAsked (image, "brevant-hub-empty");

    expectColourNear (image.getPixelAt (30, 360), frameFill, "frame fill");
    expectColourNear (image.getPixelAt (376, 450), frameFill, "gap between the panels");
    expectColourNear (image.getPixelAt (80, 450), panel, "left panel");
    expectColourNear (image.getPixelAt (395, 450), panel, "right panel");
    expectColourNear (image.getPixelAt (410, 216), layered ({ frameFill, argb (0xFFFFC233).withAlpha (0.92f) }), "hub badge");
    // The background gradient spans the full 720 rows; row 716 is sampled at its centre, 716.5 /
    // 720.
    expectColourNear (image.getPixelAt (5, 716), juce::ColourGradient (argb (0xFF050505), 0, 0, argb (0xFF241600), 0, 720, false).getColourAtPosition (716.5 / 720.0), "gradient near the bottom");
    const auto outline = image.getPixelAt (22, 360);
    // The hub outline is strongly red, with red well above blue.
    EXPECT_GT (outline.getRed(), 150) << outline.toDisplayString (true);
    EXPECT_GT (outline.getRed(), outline.getBlue() + 100) << outline.toDisplayString (true);

    // No channel yet: the invitation to load some.
    expectColourNear (image.getPixelAt (500, 480), layered ({ panel, juce::Colours::black.withAlpha (0.48f), argb (0xFF12110D).withAlpha (0.96f) }), "empty-table note");
    EXPECT_EQ (ui.count().getText(), "0 CONNECTED  /  0 ACTIVE");
    // With no rows the page label is empty.
    EXPECT_EQ (ui.page().getText(), "");
}

TEST_F (BrevantEditorPaint, ChannelPageDrawsSlateFrameChannelBadgeAndTheSyncNote)
{
    auto hub = makeHub();
    auto ui = open (*hub);
    setParameter (*hub, "instanceMode", (float) toIndex (InstanceMode::channel));
    // The switch comes after opening; the tick repaints the channel page.
    ui.tick();
    const auto image = ui.snapshot();
    veldra::test::saveSnapshotIfAsked (image, "brevant-channel");

    expectColourNear (image.getPixelAt (80, 450), panel, "left panel");
    expectColourNear (image.getPixelAt (410, 216), layered ({ frameFill, argb (0xFF232A31).withAlpha (0.88f) }), "channel badge");
    expectColourNear (image.getPixelAt (5, 716), juce::ColourGradient (argb (0xFF050505), 0, 0, argb (0xFF071016), 0, 720, false).getColourAtPosition (716.5 / 720.0), "gradient near the bottom");
    expectColourNear (image.getPixelAt (520, 465), layered ({ panel, juce::Colours::black.withAlpha (0.2f), argb (0xFF0C0D0D).withAlpha (0.88f) }), "channel note");
    const auto outline = image.getPixelAt (22, 360);
    // The channel outline is weakly red and bluer than red, the opposite of the hub's.
    EXPECT_LT (outline.getRed(), 80) << outline.toDisplayString (true);
    EXPECT_GT (outline.getBlue(), outline.getRed()) << outline.toDisplayString (true);
}

TEST_F (BrevantEditorPaint, ReportAndSettingsPagesDrawTheirOwnPanels)
{
    auto hub = makeHub();
    auto ui = open (*hub);
    // The report opens on the hub before any scan.
    ui.report().onClick();
    auto image = ui.snapshot();
    veldra::test::saveSnapshotIfAsked (image, "brevant-hub-report");
    // One wide panel covers the point that showed the gap between two panels on the main page.
    expectColourNear (image.getPixelAt (376, 596), panel, "one wide panel");
    expectColourNear (image.getPixelAt (100, 450), layered ({ panel, juce::Colours::black.withAlpha (0.22f), argb (0xFF080805).withAlpha (0.96f) }), "report backdrop");

    ui.settings().onClick();
    image = ui.snapshot();
    veldra::test::saveSnapshotIfAsked (image, "brevant-settings");
    // On the settings page the gap point and the left-panel point both show bare frame fill.
    expectColourNear (image.getPixelAt (376, 596), frameFill, "no panels on the settings page");
    expectColourNear (image.getPixelAt (80, 450), frameFill, "no left panel");
    // The outline keeps the hub's red on the settings page.
    EXPECT_GT (image.getPixelAt (22, 360).getRed(), 150);

    // The selected GUI size and meter rate look pressed.
    expectColourNear (image.getPixelAt (402 + 8, 330 + 16), argb (0xFF4A3710), "100% button on");
    expectColourNear (image.getPixelAt (314 + 8, 330 + 16), argb (0xFF0D0D0B), "90% button off");

    // At 150% the snapshot is in window pixels: (120, 675) is the design point (80, 450), the
    // left-panel point used above.
    ui.editor().setUiScale (1.5f);
    image = ui.snapshot();
    expectColourNear (image.getPixelAt (120, 675), frameFill, "frame fill at 150%");
    ui.back().onClick();
    image = ui.snapshot();
    // BACK returns to the main page, where that point shows the panel again.
    expectColourNear (image.getPixelAt (120, 675), panel, "left panel at 150%");
}
