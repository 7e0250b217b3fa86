/*
 * Checks that the editor's partial repaints are both correct and small. Window pairs an editor
 * inspector with a RepaintingWindow that redraws only the regions the editor asks for, so a
 * missing repaint request shows up as stale pixels. The first test compares the window's image
 * with a whole snapshot of the same state after each change, at every GUI scale. The second test
 * checks that idle ticks request no repaint, and that a moving meter or the scan countdown asks
 * only for an area inside its own row or status line. A ManualClock drives the scan countdown, so
 * the timing never depends on real time.
 */
#include "BrevantEditorTestSupport.h"
#include "RepaintingWindow.h"

#include <functional>

using namespace brevant;
using namespace brevant::test;

namespace
{
using BrevantRepaint = BrevantEditorTest;

// The editor in a window that repaints only what the editor asks for.
struct Window
{
    explicit Window (BrevantEditorInspector& inspector)
        : ui (inspector)
        , screen (inspector.editor())
    {
        // The first full paint gives later partial repaints a complete image to build on.
        screen.paintRequested();
    }

    // One timer tick and the window's repaint that follows it.
    void tick()
    {
        // Order matters: the tick makes the editor request repaints, and paintRequested then draws
        // exactly those regions.
        ui.tick();
        screen.paintRequested();
    }

    // What the window shows equals one whole repaint of the same state in a window opened now.
    void expectShowsWholeRepaint (const juce::String& what)
    {
        // Dropping the kept pixels first makes the snapshot a whole repaint, the same as a newly
        // opened window.
        ui.dropKeptPixels();
        const auto whole = ui.snapshot();
        // Only the first differing pixel is reported, with both colours, which keeps the failure
        // message short.
        if (const auto at = veldra::test::firstDifferentPixel (screen.image(), whole))
            ADD_FAILURE() << what << ": at " << at->toString() << " the window shows " << screen.image().getPixelAt (at->x, at->y).toDisplayString (true)
                          << ", a whole repaint " << whole.getPixelAt (at->x, at->y).toDisplayString (true);
    }

    BrevantEditorInspector& ui;
    veldra::test::RepaintingWindow screen;
};

// The area of a design rectangle in the window's pixels at a GUI scale, with a pixel to spare.
juce::Rectangle<int> inPixels (juce::Rectangle<float> design, float scale)
{
    // Worked example: at scale 1.5, design x 406 with width 482 covers pixels 609 to 1332;
    // rounding outward and growing by one pixel gives 608 to 1333.
    return (design * scale).getSmallestIntegerContainer().expanded (1);
}
}

// Meters, the scan countdown, label texts, table rows and the mode change from
// tick to tick, at every GUI size; after every step the window, which repaints
// only what the editor asked for, shows exactly what a whole repaint shows.
TEST_F (BrevantRepaint, EveryTickLeavesTheWindowAsAWholeRepaintWouldDrawIt)
{
    // Each GUI scale gets a new hub, clock, editor and window, so no state carries over between
    // scales.
    for (const auto scale : BrevantAudioProcessorEditor::uiScales)
    {
        auto hub = makeHub();
        ManualClock clock;
        hub->setClockForTesting (clock.function());
        std::vector<std::unique_ptr<BrevantAudioProcessor>> channels;
        auto ui = open (*hub);
        ui.editor().setUiScale (scale);
        Window window (ui);

        // The wheel turns at design point (600, 400), scaled to window pixels, so the same design
        // spot is hit at every scale.
        const auto wheel = [&ui, scale] (float deltaY)
        { turnWheel (ui.editor(), ui.editor(), juce::Point<float> (600.0f, 400.0f) * scale, deltaY); };

        struct Step
        {
            const char* what;
            std::function<void()> change;
        };
        // The steps run in order and build on one another: channels[11] is only indexed once
        // twelve channels exist; resize(4) and clear() destroy processors so their rows leave; and
        // the clock moves 1000, 1300 and then 2000 ms to walk the scan through its countdown to
        // completion.
        const std::vector<Step> steps {
            { "opened without channels", [] {} },
            { "three channels connect", [&]
              {
                  channels.push_back (makeChannel ("Kick", ChannelRole::kick));
                  channels.push_back (makeChannel ("Bass", ChannelRole::bass));
                  channels.push_back (makeChannel ("Lead Vocal Double Left", ChannelRole::vocal));
              } },
            { "two meters jump to their levels", [&]
              {
                  playAt (*channels[0], -18.0f);
                  playAt (*channels[1], -31.0f);
              } },
            { "a meter starts to fall", [&]
              { playAt (*channels[0], -40.0f); } },
            { "the meter keeps falling", [] {} },
            { "another meter rises", [&]
              { playAt (*channels[2], -9.0f); } },
            { "a track is renamed", [&]
              { setTrackName (*channels[1], "Bass DI"); } },
            { "a row's gain moves", [&]
              { setParameter (*channels[2], "hubGain", 3.5f); } },
            { "a scan starts", [&]
              { ui.scan().onClick(); } },
            { "the countdown runs", [&]
              { clock.nowMs += 1000.0; } },
            { "the countdown runs on", [&]
              { clock.nowMs += 1300.0; } },
            { "the scan completes", [&]
              { clock.nowMs += 2000.0; } },
            { "the report opens", [&]
              { ui.report().onClick(); } },
            { "the report closes", [&]
              { ui.report().onClick(); } },
            { "nine more channels connect", [&]
              {
                  for (int i = 0; i < 9; ++i)
                      channels.push_back (makeChannel ("Perc " + juce::String (i + 1)));
              } },
            { "the wheel scrolls the table down", [&]
              { wheel (-1.0f); } },
            { "and down again", [&]
              { wheel (-1.0f); } },
            { "a scrolled-in meter moves", [&]
              { playAt (*channels[11], -24.0f); } },
            { "eight channels leave", [&]
              { channels.resize (4); } },
            { "the hub becomes a channel", [&]
              { setParameter (*hub, "instanceMode", (float) toIndex (InstanceMode::channel)); } },
            { "its own level moves", [&]
              { playAt (*hub, -14.0f); } },
            { "its mix gain moves", [&]
              { setParameter (*hub, "hubGain", -2.0f); } },
            { "the settings page opens", [&]
              { ui.settings().onClick(); } },
            { "the meter rate is locked", [&]
              { ui.refresh (2).onClick(); } },
            { "the main page returns", [&]
              { ui.back().onClick(); } },
            { "it becomes the hub again", [&]
              { setParameter (*hub, "instanceMode", (float) toIndex (InstanceMode::hub)); } },
            { "every channel leaves", [&]
              { channels.clear(); } },
        };

        for (const auto& step : steps)
        {
            // The scale is added to the label, so a failure names the GUI size.
            const auto what = juce::String (step.what) + " at " + juce::String (scale);
            step.change();
            window.screen.paintRequested(); // a window may repaint between an event and the next tick
            window.tick();
            window.expectShowsWholeRepaint (what);
        }
    }
}

// At rest nothing is repainted; a moving meter or the scan countdown asks
// only for its own row or line.
TEST_F (BrevantRepaint, ATickRepaintsOnlyWhatChanged)
{
    auto hub = makeHub();
    ManualClock clock;
    hub->setClockForTesting (clock.function());
    // Twelve channels are created so the first situation shows a table that scrolls.
    auto channels = makeChannels (12);
    playAt (*channels[0], -20.0f);
    auto ui = open (*hub);
    Window window (ui);

    struct Situation
    {
        const char* what;
        std::function<void()> enter;
    };
    // The situations are entered in turn, each starting from the state the one before it left.
    for (const auto& situation : { Situation { "a scrolling table", [] {} },
                                   Situation { "the report", [&]
                                               { ui.report().onClick(); } },
                                   Situation { "the settings page", [&]
                                               { ui.settings().onClick(); } },
                                   Situation { "a channel instance", [&]
                                               {
                                                   ui.back().onClick();
                                                   setParameter (*hub, "instanceMode", (float) toIndex (InstanceMode::channel));
                                               } },
                                   Situation { "a hub with ten rows", [&]
                                               {
                                                   setParameter (*hub, "instanceMode", (float) toIndex (InstanceMode::hub));
                                                   channels.resize (10);
                                               } },
                                   Situation { "a hub without channels", [&]
                                               { channels.clear(); } } })
    {
        situation.enter();
        // Two full ticks let each change from entering the situation be drawn; the bare ui.tick()
        // that follows collects one idle tick's requests without painting them, and those must be
        // empty.
        window.tick();
        window.tick();
        ui.tick();
        EXPECT_TRUE (window.screen.requested().isEmpty()) << situation.what << ": " << window.screen.requested().getBounds().toString();
        // Painting here consumes the collected requests before the next situation begins.
        window.screen.paintRequested();
    }

    // The assignment destroys the previous channels and creates three new ones; channels[1] then
    // plays at -20 dB and gets two ticks to settle.
    channels = makeChannels (3);
    playAt (*channels[1], -20.0f);
    window.tick();
    window.tick();
    // The ASSERT stops the test if the editor still asks for repaints at rest, because the area
    // checks below would then prove nothing.
    ASSERT_TRUE (window.screen.requested().isEmpty());

    for (const auto scale : { 1.0f, 1.5f })
    {
        // One tick draws the scale change before the meter is moved.
        ui.editor().setUiScale (scale);
        window.tick();

        // A falling meter repaints its bar and its level text, nothing outside its row.
        playAt (*channels[1], -30.0f);
        ui.tick();
        const auto requested = window.screen.requested();
        EXPECT_FALSE (requested.isEmpty());
        // The allowed area is the design rectangle at x 406, width 482, y 368 (346 + 22) and
        // height 22, scaled and padded by inPixels; the whole requested region must fit inside it.
        EXPECT_TRUE (inPixels ({ 406.0f, 346.0f + 22.0f, 482.0f, 22.0f }, scale).contains (requested.getBounds())) << requested.getBounds().toString() << " at " << scale;
        window.screen.paintRequested();
        window.expectShowsWholeRepaint ("a falling meter at " + juce::String (scale));
    }

    // The countdown of a running scan repaints the status line alone.
    channels = makeChannels (3);
    window.tick();
    window.tick();
    ASSERT_TRUE (window.screen.requested().isEmpty());
    // Pressing scan and then one tick draws the start of the scan; the clock then advances 500 ms,
    // so the next tick sees only the countdown change.
    ui.scan().onClick();
    window.tick();
    clock.nowMs += 500.0;
    ui.tick();
    EXPECT_FALSE (window.screen.requested().isEmpty());
    // The loop above leaves the UI at scale 1.5, so the status line rectangle is checked at that
    // scale.
    EXPECT_TRUE (inPixels ({ 646.0f, 628.0f, 242.0f, 28.0f }, 1.5f).contains (window.screen.requested().getBounds())) << window.screen.requested().getBounds().toString();
    window.screen.paintRequested();
    window.expectShowsWholeRepaint ("the countdown");
}
