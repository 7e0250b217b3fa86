/*
 * Pixel tests for the mastering editor's drawing. Most render the editor through the fixture's
 * snapshot and check colours at fixed points; others call look-and-feel drawing methods directly
 * onto small images. Several tests build a fresh editor on the same processor and require zero
 * differing pixels against the long-lived editor, which keeps frames or panels from earlier
 * paints, after changes of page, parameter, selection, UI scale or pixel scale. Parameters change
 * through the fixture's setPlain, and timerCallback is called by hand so the editor picks up
 * levels and switches before a snapshot. The menu tests open real popup menus over the design
 * surface inside a desktop window and find them by name.
 */
#include "CorvaneEditorTestSupport.h"
#include "CorvaneParameters.h"
#include "CorvaneTestSupport.h"
#include "RepaintingWindow.h"
#include "ScaledRendering.h"

#include <cmath>
#include <functional>

using corvane::test::EditorFixture;
using corvane::test::expectColour;
using veldra::test::differingPixels;

using CorvaneEditorPaint = EditorFixture;

namespace
{
// Sum of the three colour channels, 0 to 765, with alpha ignored; it is used only to judge one
// pixel lighter or darker than another.
int brightness (juce::Colour c)
{
    return c.getRed() + c.getGreen() + c.getBlue();
}

// Moves the tolerance to the end of the shared helper's argument list and selects that helper's
// colour-channel comparison.
void expectNear (juce::Colour actual, juce::Colour expected, int tolerance, const juce::String& where)
{
    veldra::test::expectColourNear (actual, expected, where, tolerance, veldra::test::ChannelsCompared::colour);
}
}

TEST_F (CorvaneEditorPaint, ModuleViewPanelsAndEmptyMeters)
{
    // The editor as constructed, before any audio has played, shows the EQ page with every meter
    // at rest.
    const auto image = snapshot ("corvane-eq-page");
    expectColour (image.getPixelAt (350, 120), 0xff222527, "header panel");
    expectColour (image.getPixelAt (375, 150), 0xff111314, "reference panel");
    expectColour (image.getPixelAt (35, 219), 0xff1b1e1f, "tab strip");
    expectColour (image.getPixelAt (35, 670), 0xff111314, "knob panel");
    expectColour (image.getPixelAt (40, 754), 0xff222527, "footer");
    // No input: the meter boxes are empty.
    expectColour (image.getPixelAt (300, 746), 0xff111314, "left meter bar");
    expectColour (image.getPixelAt (300, 761), 0xff111314, "right meter bar");

    // The other four pages are rendered without pixel checks, which still runs each page's paint
    // path.
    editor->showPage (1);
    snapshot ("corvane-compressor-page");
    editor->showPage (2);
    snapshot ("corvane-saturation-page");
    editor->showPage (3);
    snapshot ("corvane-imaging-page");
    editor->showPage (4);
    snapshot ("corvane-limiter-page");
}

TEST_F (CorvaneEditorPaint, InputMetersShowTheProcessorLevels)
{
    // One 4800-sample block at 48 kHz lasts 100 ms, so a single processBlock call carries 100
    // cycles of the 1 kHz sine.
    processor.setPlayConfigDetails (2, 2, 48000.0, 4800);
    processor.prepareToPlay (48000.0, 4800);
    auto audio = corvane::test::makeSine (4800, 48000.0, 1000.0, 1.0f);
    juce::MidiBuffer midi;
    processor.processBlock (audio, midi);
    // A full-scale sine peaks near 0 dB. Without this guard, the pixel checks would run against
    // meters that never received a signal.
    ASSERT_GT (processor.getInputLeftPeakDb(), -1.0f);

    // No timer runs in the test, so the tick is called by hand to let the meters take the
    // processor's new levels before drawing.
    editor->timerCallback();
    const auto image = snapshot ("corvane-meters");
    // Bars start at x 80 and run 434 px for 0 dB; the peak line is rows 745-747.
    expectColour (image.getPixelAt (300, 746), 0xffc4d3dc, "left peak line");
    expectColour (image.getPixelAt (300, 761), 0xffc4d3dc, "right peak line");
    // Three rows above the peak line, the RMS bar still covers x 300.
    expectColour (image.getPixelAt (300, 743), 0xff4e575c, "left rms bar");

    // No timerCallback follows, yet the pixel on the peak line must come out darker than the empty
    // meter colour once the EQ is off.
    setPlain ("eqEnabled", 0.0f);
    const auto off = snapshot();
    EXPECT_LT (brightness (off.getPixelAt (300, 746)), brightness (juce::Colour (0xff111314)));
}

TEST_F (CorvaneEditorPaint, LevelMeterFillsLinearlyFromMinusSixtyDb)
{
    struct Case
    {
        // The peak given to drawLevelMeter, in dB.
        float peakDb;
        // Expected x of the last lit pixel on row 6, or -1 when nothing should be lit.
        int lastLit;
    };
    // In a 470 px meter the bar starts at x 28 and spans 434 px at 0 dB, filling linearly from -60
    // dB. So -30 dB is halfway, 217 px, and the last lit pixel is 28 + 217 - 2 = 243. +6 dB clamps
    // to the full 434 px, and -60 dB lights nothing.
    for (auto [peakDb, lastLit] : { Case { -30.0f, 28 + 217 - 2 }, Case { 0.0f, 28 + 434 - 2 }, Case { 6.0f, 28 + 434 - 2 }, Case { -60.0f, -1 } })
    {
        juce::Image image (juce::Image::ARGB, 470, 13, true);
        {
            juce::Graphics g (image);
            // An RMS of -100 dB is below the -60 dB floor, so only the peak line can appear.
            editor->drawLevelMeter (g, { 0.0f, 0.0f, 470.0f, 13.0f }, "L", peakDb, -100.0f);
        }
        // Skipped for -60 dB, whose lastLit of -1 marks no lit pixel.
        if (lastLit > 0)
            expectColour (image.getPixelAt (lastLit, 6), 0xffc4d3dc, "peak line end at " + juce::String (peakDb));
        // Four pixels past the end must be unlit. jmax moves the -60 dB case to x 32, four pixels
        // past where the bar would begin.
        expectColour (image.getPixelAt (juce::jmax (lastLit, 28) + 4, 6), 0xff111314, "beyond the line at " + juce::String (peakDb));
        // Row 3 at x 300 must stay empty in every case, because the -100 dB RMS draws no bar.
        expectColour (image.getPixelAt (300, 3), 0xff111314, "no rms bar");
    }
}

TEST_F (CorvaneEditorPaint, VeilCoversASwitchedOffModuleWithItsKnobPanelAndFooter)
{
    // Taken before the switch so the footer's brightness has something to compare against.
    const auto on = snapshot();
    setPlain ("eqEnabled", 0.0f);
    // The tick lets the editor register the switched-off module before the second snapshot.
    editor->timerCallback();
    const auto off = snapshot ("corvane-eq-off");

    // Expected veil: the knob panel colour with (5, 7, 8) laid over it at alpha 143 of 255. A
    // tolerance of 2 absorbs rounding in the blend.
    const auto veiled = juce::Colour (0xff111314).overlaidWith (juce::Colour (5, 7, 8).withAlpha ((juce::uint8) 143));
    expectNear (off.getPixelAt (35, 670), veiled, 2, "knob panel under the veil");
    // Unlike the knob panel's exact blend, the footer only has to come out darker.
    EXPECT_LT (brightness (off.getPixelAt (40, 754)), brightness (on.getPixelAt (40, 754)));
    // Areas above the module page must stay unveiled.
    expectColour (off.getPixelAt (350, 120), 0xff222527, "header stays clear");
    expectColour (off.getPixelAt (35, 219), 0xff1b1e1f, "tab strip stays clear");
}

// The frame under the module page is kept between paints; at another pixel
// scale or size it must be drawn afresh, as a new editor draws it.
TEST_F (CorvaneEditorPaint, KeptFrameFollowsThePixelScaleAndTheSize)
{
    // Renders any component at a chosen pixel scale, independently of the fixture's snapshot.
    const auto scaled = [] (juce::Component& c, float scale)
    { return c.createComponentSnapshot (c.getLocalBounds(), true, scale); };

    const auto first = snapshot();
    const auto large = scaled (*editor, 1.5f);
    // The 1.5 render in between must not leave the kept frame at the wrong scale: a second 1.0
    // snapshot has to match the first exactly.
    EXPECT_EQ (differingPixels (snapshot(), first), 0);

    // A new editor on the same processor has kept nothing yet, so its render serves as the
    // baseline.
    CorvaneAudioProcessorEditor fresh (processor);
    EXPECT_EQ (differingPixels (large, scaled (fresh, 1.5f)), 0);

    // Both editors get the same UI scale; only the long-lived one has a kept frame that must be
    // redrawn at the new size.
    editor->setUiScale (1.25f);
    fresh.setUiScale (1.25f);
    // A width of 1350 px at 1.25 means an unscaled width of 1080 px.
    EXPECT_EQ (editor->getWidth(), 1350);
    EXPECT_EQ (differingPixels (snapshot(), scaled (fresh, 1.0f)), 0);
}

// The imaging page keeps its width panel and the scope's backdrop between
// paints; after every change of what they show, of the page or of the scale
// the page must look as a new editor draws it.
TEST_F (CorvaneEditorPaint, KeptImagingPartsFollowWhatTheyShow)
{
    const auto scaled = [] (juce::Component& c, float scale)
    { return c.createComponentSnapshot (c.getLocalBounds(), true, scale); };
    struct Step
    {
        const char* what;
        std::function<void (float)> change; // given the pass's own value
        int selectedBand, hoveredBand;
        float uiScale;
    };
    // Parameter changes accumulate across steps. Band selection, hover and UI scale are set afresh
    // on both editors at every step.
    const Step steps[] {
        { "as opened", [] (float) {}, 0, -1, 1.0f },
        { "band width", [this] (float v)
          { setPlain (veldra::param::bandParameterId (corvane::params::imageBand::width, 1), 40.0f * v); },
          0,
          -1,
          1.0f },
        { "stereoize", [this] (float v)
          { setPlain ("imageStereoize", 55.0f * v); },
          0,
          -1,
          1.0f },
        { "hovered band", [] (float) {}, 0, 1, 1.0f },
        { "selected band", [] (float) {}, 2, 1, 1.0f },
        { "width changed on another page", [this] (float v)
          {
              // Showing and drawing the EQ page first means the imaging width change happens while
              // page 3 is hidden.
              editor->showPage (0);
              snapshot();
              setPlain (veldra::param::bandParameterId (corvane::params::imageBand::width, 3), -70.0f * v);
              editor->showPage (3);
          },
          2,
          1,
          1.0f },
        { "interface scale", [] (float) {}, 2, 1, 1.25f },
    };

    // One pass at each pixel scale, each with its own parameter values.
    editor->showPage (3);
    for (const auto scale : { 1.0f, 1.5f })
        for (const auto& step : steps)
        {
            // Passes 1 at pixel scale 1 and about 0.667 at 1.5, so the second pass sets new values
            // (band width 40, then about 26.7) rather than repeating the first pass's values,
            // which would leave nothing to redraw.
            step.change (1.0f / scale);
            // Built after the change, so it starts from the processor's current values with
            // nothing kept.
            CorvaneAudioProcessorEditor fresh (processor);
            fresh.showPage (3);
            // Selection, hover and UI scale are applied to each editor in turn rather than through
            // the processor.
            for (auto* e : { editor.get(), &fresh })
            {
                e->setUiScale (step.uiScale);
                e->getModuleDisplay().imaging().setSelectedBand (step.selectedBand);
                e->getModuleDisplay().imaging().setHoveredBand (step.hoveredBand);
            }
            // Both are rendered at this pass's pixel scale, so any kept part drawn at another
            // scale or with older values shows up as differing pixels.
            EXPECT_EQ (differingPixels (scaled (*editor, scale), scaled (fresh, scale)), 0) << step.what << " at " << scale;
        }
}

TEST_F (CorvaneEditorPaint, DropHighlightChangesOnlyTheReferencePanelOutline)
{
    const auto idle = snapshot();
    // The drag enters at a point over the reference panel, which lights the drop highlight.
    editor->fileDragEnter ({ "/music/a.wav" }, 400, 150);
    const auto lit = snapshot ("corvane-drop-highlight");

    // x 370 lies on the panel outline, whose red channel rises above 0xa0 when lit. The panel
    // interior at x 375 and the point (700, 130) must not change.
    EXPECT_GT (lit.getPixelAt (370, 150).getRed(), 0xa0);
    EXPECT_LT (idle.getPixelAt (370, 150).getRed(), 0x60);
    EXPECT_EQ (lit.getPixelAt (375, 150), idle.getPixelAt (375, 150));
    EXPECT_EQ (lit.getPixelAt (700, 130), idle.getPixelAt (700, 130));
}

TEST_F (CorvaneEditorPaint, SettingsPageDrawsOnlyItsPanel)
{
    // onClick is called directly to open the settings page without any mouse event.
    editor->getSettingsButton().onClick();
    const auto image = snapshot ("corvane-settings");
    expectColour (image.getPixelAt (100, 300), 0xff222527, "settings panel");
    // The tab strip and knob panel colours must not appear at their usual points.
    EXPECT_NE (image.getPixelAt (35, 219).getARGB(), 0xff1b1e1fu);
    EXPECT_NE (image.getPixelAt (35, 670).getARGB(), 0xff111314u);
}

//==============================================================================
TEST_F (CorvaneEditorPaint, ButtonsDrawTheirStateAndTheSeriesButtonHasNoBackground)
{
    auto& lnf = editor->getCorvaneLookAndFeel();
    // Draws only the button background into an image of the button's own 82 by 34 size, so text
    // plays no part.
    const auto render = [&lnf] (juce::TextButton& button, bool highlighted, bool down)
    {
        button.setSize (82, 34);
        juce::Image image (juce::Image::ARGB, 82, 34, true);
        juce::Graphics g (image);
        lnf.drawButtonBackground (g, button, {}, highlighted, down);
        return image;
    };

    juce::TextButton reset ("RESET");
    // Each state gets its own image, so one render cannot leak into the next.
    expectColour (render (reset, false, false).getPixelAt (6, 17), 0xff16181a, "idle");
    expectColour (render (reset, true, false).getPixelAt (6, 17), 0xff2a2e31, "hovered");
    expectColour (render (reset, false, true).getPixelAt (6, 17), 0xff4b5257, "down");
    reset.setToggleState (true, juce::dontSendNotification);
    // Once toggled on, hovering shows the on colour, but pressing still shows the down colour, so
    // down wins over on.
    expectColour (render (reset, true, false).getPixelAt (6, 17), 0xff40464a, "on");
    expectColour (render (reset, false, true).getPixelAt (6, 17), 0xff4b5257, "on and down");

    // The toggled button with text VELDRA is drawn hovered and pressed at once, yet must leave no
    // background.
    juce::TextButton series ("VELDRA");
    series.setToggleState (true, juce::dontSendNotification);
    const auto logo = render (series, true, true);
    // The left edge, a corner and the top middle must all stay fully transparent.
    for (auto [x, y] : { std::pair { 6, 17 }, std::pair { 1, 1 }, std::pair { 41, 2 } })
        EXPECT_EQ (logo.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;
}

TEST_F (CorvaneEditorPaint, RotaryKnobValueArc)
{
    auto& lnf = editor->getCorvaneLookAndFeel();
    // The knob sweeps from 1.25π to 2.75π, so the middle of its travel, 2π, points straight up.
    const auto start = 1.25f * juce::MathConstants<float>::pi;
    const auto end = 2.75f * juce::MathConstants<float>::pi;
    // A point on the 18 px arc of a 60 px knob, centred at (30, 30).
    const auto arcPixel = [] (juce::Image& image, float angle)
    {
        // Angles run clockwise from the top: x grows with sin and y shrinks with cos, so an angle
        // of 2π maps to (30, 12).
        return image.getPixelAt (juce::roundToInt (30.0f + 18.0f * std::sin (angle)), juce::roundToInt (30.0f - 18.0f * std::cos (angle)));
    };
    // The slider only supplies its range; the drawn value comes from position, a fraction from 0
    // to 1 of the sweep.
    const auto render = [&] (double minimum, double maximum, float position)
    {
        juce::Slider slider;
        slider.setRange (minimum, maximum);
        juce::Image image (juce::Image::ARGB, 60, 60, true);
        juce::Graphics g (image);
        lnf.drawRotarySlider (g, 0, 0, 60, 60, position, start, end, slider);
        return image;
    };

    // This point lies 0.3 rad clockwise of the top, within the arc's reach for position 0.75,
    // whose angle is 1.25π + 0.75 × 1.5π = 2.375π.
    const auto rightOfTop = 2.0f * juce::MathConstants<float>::pi + 0.3f;
    // A range from -10 to 10 is drawn bipolar from the top. At position 0.5 the value sits exactly
    // on the top, so only the track shows.
    auto centred = render (-10.0, 10.0, 0.5f);
    expectColour (arcPixel (centred, rightOfTop), 0xff2b3135, "bipolar at centre: track only");
    // Position 0.503 puts the value at about 2.0045π, just past the top, and 0.2 rad past the top
    // must still show only track.
    auto centreWithin = render (-10.0, 10.0, 0.503f);
    expectColour (arcPixel (centreWithin, 2.0f * juce::MathConstants<float>::pi + 0.2f), 0xff2b3135, "bipolar within 0.004");
    auto raised = render (-10.0, 10.0, 0.75f);
    expectColour (arcPixel (raised, rightOfTop), 0xffc4d3dc, "bipolar raised");
    // start + 0.3 lies before the top, where a raised bipolar arc does not reach.
    expectColour (arcPixel (raised, start + 0.3f), 0xff2b3135, "bipolar arc starts at the middle");

    // A 0-to-1 range fills from the start. Position 0.003 reaches only about 0.014 rad, well short
    // of start + 0.3.
    auto low = render (0.0, 1.0, 0.003f);
    expectColour (arcPixel (low, start + 0.3f), 0xff2b3135, "unipolar near zero");
    // Halfway fills up to the top, lighting start + 0.3 but not 0.3 rad past the top.
    auto half = render (0.0, 1.0, 0.5f);
    expectColour (arcPixel (half, start + 0.3f), 0xffc4d3dc, "unipolar half");
    expectColour (arcPixel (half, rightOfTop), 0xff2b3135, "unipolar beyond its value");
}

TEST_F (CorvaneEditorPaint, PopupMenuItemsDrawTicksArrowsSeparatorsAndHighlight)
{
    auto& lnf = editor->getCorvaneLookAndFeel();
    // Flags follow drawPopupMenuItem's order: separator, active, highlighted, ticked, sub-menu.
    // The text is "Item", with no shortcut, icon or text colour.
    const auto render = [&lnf] (bool separator, bool active, bool highlighted, bool ticked, bool subMenu)
    {
        juce::Image image (juce::Image::ARGB, 200, 24, true);
        juce::Graphics g (image);
        lnf.drawPopupMenuItem (g, { 0, 0, 200, 24 }, separator, active, highlighted, ticked, subMenu, "Item", {}, nullptr, nullptr);
        return image;
    };

    // This item is inactive yet highlighted, ticked and has a sub-menu. The tick keeps its full
    // colour, the arrow is dimmed and no highlight is drawn.
    auto inactive = render (false, false, true, true, true);
    expectColour (inactive.getPixelAt (15, 12), 0xffc4d3dc, "tick of an inactive item");
    const auto arrow = inactive.getPixelAt (181, 12);
    // Alpha near 140 of 255 and red near 0x9c show that the arrow is blended partly transparent
    // rather than drawn solid.
    EXPECT_NEAR (arrow.getAlpha(), 140, 3);
    EXPECT_NEAR (arrow.getRed(), 0x9c, 4);
    EXPECT_EQ (inactive.getPixelAt (8, 3).getAlpha(), 0) << "no highlight while inactive";

    auto active = render (false, true, true, false, true);
    expectColour (active.getPixelAt (8, 3), 0xff383e42, "highlight");
    expectColour (active.getPixelAt (181, 12), 0xffc4d3dc, "arrow of an active item");

    // With every flag set, the separator wins: a line on row 12, a clear row 11, and no tick or
    // highlight.
    auto line = render (true, true, true, true, true);
    expectColour (line.getPixelAt (100, 12), 0xff363c40, "separator");
    EXPECT_EQ (line.getPixelAt (100, 11).getAlpha(), 0);
    EXPECT_EQ (line.getPixelAt (15, 9).getAlpha(), 0) << "a separator draws no tick";
    EXPECT_EQ (line.getPixelAt (8, 3).getAlpha(), 0) << "nor a highlight";
}

namespace
{
// The one menu window open over the editor's design surface.
juce::Component* openMenuWindow (CorvaneAudioProcessorEditor& editor)
{
    // Searches only the design surface's children, so it finds only menus opened with that surface
    // as parent. It returns the first visible child named "menu", or nullptr.
    auto& surface = editor.getDesignSurface();
    for (auto* child : surface.getChildren())
        if (child->getName() == "menu" && child->isVisible())
            return child;
    return nullptr;
}
}

TEST_F (CorvaneEditorPaint, EveryMenuIsDrawnInTheEditorsStyleAndScalesWithIt)
{
    veldra::test::DesktopWindow window (*editor, editor->getDesignSurface());
    const auto accent = juce::Colour (corvane::palette::accent);
    const auto body = juce::Colour (0xFF171A1C);

    struct MenuCase
    {
        const char* name;
        std::function<void()> open;
        // Child index of the item expected to carry the tick, and of the item with a sub-menu
        // arrow, or -1 for none.
        int tickedItem, subMenuItem;
    };
    auto& surface = editor->getDesignSurface();
    const auto pressPoint = [&surface]
    { return surface.localPointToGlobal (juce::Point<int> (300, 300)); };
    const MenuCase cases[] {
        { "eq-range", [this]
          { editor->getEqRangeButton().onClick(); },
          2,
          -1 },
        { "band", [&]
          { editor->getModuleDisplay().eq().showBandMenu (0, &surface, pressPoint()); },
          0,
          7 },
        { "slope", [&]
          { editor->getModuleDisplay().saturation().showSlopeMenu (&surface, pressPoint()); },
          2,
          -1 },
    };
    // These settings give each menu a ticked item at its tickedItem index.
    setPlain ("eqSoloOn", 1.0f);
    setPlain ("eqSoloBand", 0.0f);
    setPlain ("satSlope", 2.0f);

    for (const auto scale : { 1.0f, 1.5f })
        for (const auto& menuCase : cases)
        {
            const juce::String where = juce::String (menuCase.name) + " at " + juce::String (scale);
            // The scale is set before each menu opens, so the menu's size must follow the current
            // scale.
            editor->setUiScale (scale);
            menuCase.open();
            auto* menu = openMenuWindow (*editor);
            ASSERT_NE (menu, nullptr) << where;
            // The menu must use the editor's own look-and-feel object.
            EXPECT_EQ (&menu->getLookAndFeel(), &editor->getCorvaneLookAndFeel()) << where;

            // The menu is drawn at the editor's scale.
            const auto onScreen = editor->getLocalArea (menu, menu->getLocalBounds());
            // The menu's width in editor coordinates must equal its own width times the scale,
            // within a pixel of rounding.
            EXPECT_NEAR (onScreen.getWidth(), (float) menu->getWidth() * scale, 1.0) << where;

            // The menu is read from the editor's snapshot, clipped to its on-screen area, so the
            // check covers what the editor actually composes.
            const auto image = snapshot().getClippedImage (onScreen);
            veldra::test::writeRender (image, "CORVANE-menu-" + juce::String (menuCase.name) + "-" + juce::String (juce::roundToInt (scale * 100)));
            // Maps a point in the menu's own coordinates to a pixel of the clipped image.
            const auto pixel = [&] (juce::Point<float> menuPoint)
            {
                const auto p = editor->getLocalPoint (menu, menuPoint).toInt() - onScreen.getPosition();
                return image.getPixelAt (p.x, p.y);
            };
            const auto itemArea = [&] (int index)
            { return menu->getChildComponent (index)->getBoundsInParent().toFloat(); };

            // The point 24 px in from the left and 8 px above the centre of item 1 must be plain
            // body.
            expectColour (pixel ({ 24.0f, itemArea (1).getCentreY() - 8.0f }), body.getARGB(), where + ": body");
            // The 1 px outline, spread over two rows of pixels at some scales and positions.
            auto outline = juce::Colours::black;
            // Of the two rows sampled at mid width, the brighter one is taken as the outline.
            for (const auto y : { 1.0f, 1.5f })
                if (const auto c = pixel ({ (float) menu->getWidth() / 2.0f, y }); brightness (c) > brightness (outline))
                    outline = c;
            // The tolerance is wider at scale 1.
            expectNear (outline, juce::Colour (corvane::palette::frame), scale > 1.0f ? 32 : 48, where + ": outline");
            // The top-left pixel must differ from the body because the corner is rounded.
            EXPECT_NE (pixel ({ 0.0f, 0.0f }), body) << where << ": rounded corner";

            const auto ticked = itemArea (menuCase.tickedItem);
            // The tick is drawn as an accent dot 15 px in from the item's left edge.
            expectNear (pixel ({ ticked.getX() + 15.0f, ticked.getCentreY() }), accent, 4, where + ": tick dot");
            if (menuCase.subMenuItem >= 0)
            {
                const auto sub = itemArea (menuCase.subMenuItem);
                // The sub-menu triangle sits 18 px in from the item's right edge.
                expectNear (pixel ({ sub.getRight() - 18.0f, sub.getCentreY() }), accent, 4, where + ": sub-menu triangle");
            }
            // Closing the menu keeps openMenuWindow from finding it again in the next case.
            juce::PopupMenu::dismissAllActiveMenus();
        }
}

// The band menu's Shape sub-menu, shown as the menu shows it (no minimum
// width), gives every name its full width between the insets that the item
// drawing leaves, at every GUI scale.
TEST_F (CorvaneEditorPaint, ShapeNamesStandAtFullWidthAtEveryScale)
{
    veldra::test::DesktopWindow window (*editor, editor->getDesignSurface());
    auto& surface = editor->getDesignSurface();
    auto& lnf = editor->getCorvaneLookAndFeel();

    // The menu is built without being shown, so its Shape sub-menu can be copied out and shown
    // alone, with no minimum width.
    const auto bandMenu = editor->getModuleDisplay().eq().buildBandMenu (0);
    juce::PopupMenu shape;
    for (juce::PopupMenu::MenuItemIterator items (bandMenu); items.next();)
        if (items.getItem().text == "Shape")
            shape = *items.getItem().subMenu;
    // There must be ten shapes, matched by index to getEqTypeName below.
    ASSERT_EQ (shape.getNumItems(), 10);
    // The copied sub-menu takes the editor's look-and-feel, whose popup font is used to measure
    // the names.
    shape.setLookAndFeel (&lnf);

    for (const auto scale : { 0.75f, 1.0f, 1.25f, 1.5f })
    {
        editor->setUiScale (scale);
        const auto at = surface.localPointToGlobal (juce::Point<int> (300, 300));
        // The target is a 1 by 1 area at the surface point. showMenuAsync returns at once, leaving
        // the window for openMenuWindow to find.
        shape.showMenuAsync (juce::PopupMenu::Options().withParentComponent (&surface).withTargetScreenArea ({ at.x, at.y, 1, 1 }));
        auto* menu = openMenuWindow (*editor);
        ASSERT_NE (menu, nullptr) << scale;
        // Each item is its own child component, so child i holds shape i.
        ASSERT_EQ (menu->getNumChildComponents(), 10) << scale;
        for (int i = 0; i < 10; ++i)
        {
            const auto name = CorvaneAudioProcessor::getEqTypeName (i);
            juce::GlyphArrangement line;
            line.addLineOfText (lnf.getPopupMenuFont(), name, 0.0f, 0.0f);
            // Width of the name as laid out in the popup menu font, taken from its glyph bounds.
            const auto textWidth = line.getBoundingBox (0, -1, false).getWidth();
            // The item width minus the text inset on both sides must hold the whole name.
            const auto room = menu->getChildComponent (i)->getWidth() - 2 * CorvaneLookAndFeel::popupMenuTextInset;
            EXPECT_GE ((float) room, textWidth) << name << " at " << scale;
        }
        juce::PopupMenu::dismissAllActiveMenus();
    }
}
