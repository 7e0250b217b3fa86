/*
 * Exercises the Corvane editor's frame through the shared EditorFixture, which supplies `editor`,
 * `processor` and helpers such as setPlain, plain and choosersLaunched. Each test drives the
 * editor through public calls such as showPage, setUiScale, button onClick handlers and
 * timerCallback, then checks bounds, visibility, toggle states, texts or parameter values. The
 * expected rectangles pin the 1080 x 840 design layout. Bounds differ per page, so layout checks
 * first call showPage. Scale tests expect the window size to change while child bounds stay in
 * design coordinates.
 */
#include "CorvaneEditorTestSupport.h"
#include "EditorFrame.h"
#include "Platform.h"
#include "ScaledRendering.h"

using corvane::test::EditorFixture;
using corvane::test::expectBounds;

using CorvaneEditorFrame = EditorFixture;

TEST_F (CorvaneEditorFrame, OpensOnTheEqPageAtDesignSizeWithTheHeaderTabsAndAreas)
{
    // A freshly constructed editor is expected at the 1080 x 840 design size, on page 0, with
    // settings closed and the analyser at 60 fps on a 16 ms timer.
    EXPECT_EQ (editor->getWidth(), 1080);
    EXPECT_EQ (editor->getHeight(), 840);
    EXPECT_EQ (editor->getCurrentPage(), 0);
    EXPECT_FALSE (editor->isSettingsShown());
    EXPECT_EQ (editor->getAnalyserFps(), 60);
    EXPECT_EQ (editor->getTimerIntervalMs(), 16);
    EXPECT_TRUE (editor->getPageTab (0).getToggleState());
    EXPECT_FALSE (editor->getPageTab (1).getToggleState());

    expectBounds (editor->getSeriesButton(), { 36, 34, 156, 36 }, "series");
    expectBounds (editor->getBypassButton(), { 834, 36, 82, 34 }, "bypass");
    expectBounds (editor->getResetButton(), { 926, 36, 82, 34 }, "reset");
    expectBounds (editor->getSettingsButton(), { 1022, 36, 38, 34 }, "settings");
    expectBounds (editor->getTargetBox(), { 52, 129, 176, 30 }, "target box");
    expectBounds (editor->getAutoMasterButton(), { 146, 163, 142, 25 }, "auto-master");
    expectBounds (editor->getReferenceStatusLabel(), { 386, 162, 624, 14 }, "status");
    expectBounds (editor->getEqRangeButton(), { 958, 254, 72, 26 }, "eq range");
    expectBounds (editor->getWorkflowLabel(), { 0, 804, 1080, 18 }, "workflow");
    EXPECT_EQ (editor->getWorkflowLabel().getText(), "BREVANT PREP  |  REFERENCE MATCH  |  FINAL FINISH");
    EXPECT_EQ (editor->getTitleLabel().getText(), "CORVANE");

    // Tab i starts at x 44 + 200 * i, so tab 4 spans 844 to 982. Each 20 px module toggle starts
    // 144 px right of its tab's x, which is 6 px past the 138 px tab, and 5 px lower, centring it
    // in the 30 px tab height.
    for (int i = 0; i < 5; ++i)
    {
        expectBounds (editor->getPageTab (i), { 44 + 200 * i, 204, 138, 30 }, "tab");
        expectBounds (editor->getModuleButton (i), { 188 + 200 * i, 209, 44, 20 }, "module toggle");
        EXPECT_EQ (editor->getModuleButton (i).getButtonText(), "ON");
    }

    EXPECT_EQ (editor->getReferencePanelBounds(), juce::Rectangle<int> (370, 110, 656, 72));
    EXPECT_EQ (editor->getModuleAreaBounds(), juce::Rectangle<int> (30, 244, 1020, 348));
    // The display rectangle is the page's plot, above the strip of frequency labels.
    EXPECT_EQ (editor->getDisplayBounds(), juce::Rectangle<int> (58, 300, 964, 242));
    // The footer spans y 732 to 776, below the EQ module area that ends at 244 + 348 = 592.
    EXPECT_EQ (editor->getFooterBounds(), juce::Rectangle<int> (30, 732, 1020, 44));
    expectBounds (editor->getFooterReadoutLabel(), { 550, 742, 470, 24 }, "footer readout");

    // On the EQ page only the EQ range control is shown. The saturation, compressor and
    // settings-only controls stay hidden.
    EXPECT_TRUE (editor->getEqRangeButton().isVisible());
    EXPECT_FALSE (editor->getSatModeBox().isVisible());
    EXPECT_FALSE (editor->getCompInButton().isVisible());
    EXPECT_FALSE (editor->getAutoReleaseButton().isVisible());
    EXPECT_FALSE (editor->getBackButton().isVisible());
    // Series and the page tabs do not toggle on click, while bypass does. Tab 0's toggle state is
    // therefore set by the editor, not by a click.
    EXPECT_FALSE (editor->getSeriesButton().getClickingTogglesState());
    EXPECT_TRUE (editor->getBypassButton().getClickingTogglesState());
    EXPECT_FALSE (editor->getPageTab (2).getClickingTogglesState());
    EXPECT_TRUE (editor->getSeriesButton().getTooltip().isEmpty());
}

TEST_F (CorvaneEditorFrame, GuiScaleResizesTheWindowAndScalesTheWholeDesign)
{
    struct Case
    {
        float scale;
        int w, h;
    };
    // Each size is 1080 x 840 times the scale, so 1.25 gives 1350 x 1050. Requests outside 0.75 to
    // 1.5 land on the nearest end, so 0.5 gives the 0.75 size and 3.0 the 1.5 size. The final 1.0
    // case restores the design size.
    for (auto [scale, w, h] : { Case { 0.75f, 810, 630 }, Case { 1.25f, 1350, 1050 }, Case { 1.5f, 1620, 1260 }, Case { 0.5f, 810, 630 }, Case { 3.0f, 1620, 1260 }, Case { 1.0f, 1080, 840 } })
    {
        editor->setUiScale (scale);
        EXPECT_EQ (editor->getWidth(), w) << scale;
        EXPECT_EQ (editor->getHeight(), h) << scale;
    }

    // Every scale lays out the 1080 x 840 design; the surface's transform scales it.
    editor->getScaleButton (3).onClick();
    // After scale button 3 is clicked, the test expects none of the four scale buttons, including
    // the clicked one, to report a toggle state.
    EXPECT_FLOAT_EQ (editor->getUiScale(), 1.5f);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE (editor->getScaleButton (i).getToggleState());
    expectBounds (editor->getPageTab (1), { 244, 204, 138, 30 }, "tab 1 at 150%");
    expectBounds (editor->getBypassButton(), { 834, 36, 82, 34 }, "bypass at 150%");
    EXPECT_EQ (editor->getReferencePanelBounds(), juce::Rectangle<int> (370, 110, 656, 72));
    // Mapped into editor coordinates through the 1.5 transform, bypass (834, 36, 82, 34) becomes
    // (1251, 54, 123, 51), with 834 * 1.5 = 1251 and 82 * 1.5 = 123. Series (36, 34, 156, 36)
    // becomes (54, 51, 234, 54).
    EXPECT_EQ (editor->getLocalArea (&editor->getBypassButton(), editor->getBypassButton().getLocalBounds()), juce::Rectangle<int> (1251, 54, 123, 51));
    EXPECT_EQ (editor->getLocalArea (&editor->getSeriesButton(), editor->getSeriesButton().getLocalBounds()), juce::Rectangle<int> (54, 51, 234, 54));

    // The page 3 module area is 550 tall, reaching y 794, instead of the EQ page's 348.
    editor->showPage (3);
    EXPECT_EQ (editor->getModuleAreaBounds(), juce::Rectangle<int> (30, 244, 1020, 550));

    // Dropping to 0.75 and returning to page 0 must restore the EQ layout, so the taller page 3
    // area does not carry over.
    editor->getScaleButton (0).onClick();
    editor->showPage (0);
    EXPECT_EQ (editor->getModuleAreaBounds(), juce::Rectangle<int> (30, 244, 1020, 348));
    EXPECT_EQ (editor->getFooterBounds().getY(), 732);
    expectBounds (editor->getWorkflowLabel(), { 0, 804, 1080, 18 }, "workflow at 75%");
}

TEST_F (CorvaneEditorFrame, EveryScaleDrawsTheDesignScaledAndClicksReachTheControls)
{
    // The lambda runs once per listed scale with a desktop window. Each click is aimed at a
    // control's centre scaled by that factor, so it only reaches the control when drawing and hit
    // testing agree.
    veldra::test::expectEveryScaleDrawsAndTakesClicks (*editor, "CORVANE", { 0.75f, 1.0f, 1.25f, 1.5f }, [this] (veldra::test::DesktopWindow& window, float scale)
                                                       {
        // Pages are visited from 4 down to 0, so each click changes the page and the loop ends on
        // page 0, whose knobs the next loop clicks.
        for (int page = 4; page >= 0; --page)
        {
            window.expectClickAtScaledCentreReaches (editor->getPageTab (page), scale, "tab " + juce::String (page));
            EXPECT_EQ (editor->getCurrentPage(), page);
        }
        // Only knobs with non-empty bounds are clicked, because knobs beyond the page's bound
        // count are laid out with empty bounds.
        for (int i = 0; i < CorvaneAudioProcessorEditor::numKnobs; ++i)
            if (! editor->getPageKnob (i).slider.getBounds().isEmpty())
                window.expectClickAtScaledCentreReaches (editor->getPageKnob (i).slider, scale, "EQ knob " + juce::String (i));
        // The COMP toggle is clicked twice so the module ends in its starting state.
        window.expectClickAtScaledCentreReaches (editor->getModuleButton (1), scale, "COMP toggle");
        window.expectClickAtScaledCentreReaches (editor->getModuleButton (1), scale, "COMP toggle again");
        window.expectClickAtScaledCentreReaches (editor->getSettingsButton(), scale, "gear");
        // ASSERT stops here if settings failed to open, because the next two clicks target
        // controls shown only in settings.
        ASSERT_TRUE (editor->isSettingsShown());
        window.expectClickAtScaledCentreReaches (editor->getFpsButton (1), scale, "120 FPS");
        EXPECT_EQ (editor->getAnalyserFps(), 120);
        window.expectClickAtScaledCentreReaches (editor->getBackButton(), scale, "BACK");
        EXPECT_FALSE (editor->isSettingsShown()); });
}

TEST_F (CorvaneEditorFrame, KnobRowSizeFollowsTheNumberOfBoundKnobs)
{
    struct Case
    {
        // The fields are the page, the number of bound knobs, the knob diameter, the slot width,
        // the gap between slots and the first slot's x.
        int page, bound, knob, slot, gap, startX;
    };
    // Every row is centred on x 540. Page 0 spans 5 * 120 + 4 * 26 = 704 px from 188, page 4 spans
    // 8 * 100 + 7 * 12 = 884 px from 98, and page 2 spans 10 * 84 + 9 * 8 = 912 px from 84.
    for (auto c : { Case { 0, 5, 60, 120, 26, 188 }, Case { 4, 8, 52, 100, 12, 98 }, Case { 2, 10, 46, 84, 8, 84 } })
    {
        editor->showPage (c.page);
        for (int i = 0; i < CorvaneAudioProcessorEditor::numKnobs; ++i)
        {
            auto& knob = editor->getPageKnob (i);
            if (i >= c.bound)
            {
                EXPECT_TRUE (knob.slider.getBounds().isEmpty()) << "page " << c.page << " knob " << i;
                continue;
            }
            const auto x = c.startX + i * (c.slot + c.gap);
            expectBounds (knob.captionLabel, { x, 626, c.slot, 14 }, "caption");
            // The slider is centred in its slot and in a 60 px band starting at y 640. On page 4,
            // 52 px knobs sit at x + 24 and y 644.
            expectBounds (knob.slider, { x + c.slot / 2 - c.knob / 2, 640 + (60 - c.knob) / 2, c.knob, c.knob }, "slider");
            expectBounds (knob.valueLabel, { x, 700, c.slot, 14 }, "value");
            EXPECT_TRUE (knob.slider.isVisible());
        }
    }
    // Page 2 is still shown after the loop. It keeps the 348 px module area and is the page that
    // shows the saturation mode box.
    EXPECT_EQ (editor->getModuleAreaBounds().getHeight(), 348);
    EXPECT_TRUE (editor->getSatModeBox().isVisible());
    expectBounds (editor->getSatModeBox(), { 804, 256, 216, 28 }, "sat mode box");

    editor->showPage (4);
    // The page 4 display is wider and taller than the EQ page's plot at (58, 300, 964, 242).
    EXPECT_EQ (editor->getDisplayBounds(), juce::Rectangle<int> (40, 252, 1000, 332));
}

TEST_F (CorvaneEditorFrame, CompressorPageUsesThreeColumnsAndImagingPageHidesEveryKnob)
{
    editor->showPage (1);
    // On page 1 the module area ends at 244 + 528 = 772. The footer collapses to zero height at y
    // 782 and its readout is hidden.
    EXPECT_EQ (editor->getModuleAreaBounds(), juce::Rectangle<int> (30, 244, 1020, 528));
    EXPECT_EQ (editor->getFooterBounds(), juce::Rectangle<int> (30, 782, 1020, 0));
    EXPECT_FALSE (editor->getFooterReadoutLabel().isVisible());

    // Columns of 307 x 338 px at x 58, 387 and 715, from y 394.
    auto& threshold = editor->getPageKnob (0);
    // Each 70 px top knob is centred in its column. Threshold's centre at 177 + 35 = 212 matches
    // 58 + 307 / 2 = 211.5, range's 541 matches 540.5, and makeup's 869 matches 868.5.
    expectBounds (threshold.slider, { 177, 474, 70, 70 }, "threshold");
    expectBounds (threshold.captionLabel, { 134, 452, 156, 16 }, "threshold caption");
    expectBounds (threshold.valueLabel, { 134, 552, 156, 17 }, "threshold value");
    expectBounds (editor->getPageKnob (3).slider, { 120, 614, 54, 54 }, "attack");
    expectBounds (editor->getPageKnob (1).slider, { 506, 474, 70, 70 }, "range");
    expectBounds (editor->getPageKnob (4).slider, { 436, 616, 50, 50 }, "ratio");
    expectBounds (editor->getPageKnob (6).slider, { 595, 616, 50, 50 }, "mix");
    expectBounds (editor->getPageKnob (2).slider, { 834, 474, 70, 70 }, "makeup");
    expectBounds (editor->getCompInButton(), { 220, 626, 118, 31 }, "comp in");
    expectBounds (editor->getPeakClipButton(), { 877, 626, 118, 31 }, "peak clip");
    EXPECT_TRUE (editor->getCompInButton().isVisible());
    EXPECT_FALSE (editor->getAutoReleaseButton().isVisible());
    EXPECT_TRUE (editor->getAutoReleaseButton().getBounds().isEmpty());
    // Knobs 8 and 9 have no role on page 1, so they are hidden and given empty bounds.
    for (int i : { 8, 9 })
    {
        EXPECT_FALSE (editor->getPageKnob (i).slider.isVisible());
        EXPECT_TRUE (editor->getPageKnob (i).slider.getBounds().isEmpty());
    }

    // Page 3 hides every knob and value label, yet knob 0 is still bound to a parameter, so
    // binding does not depend on visibility.
    editor->showPage (3);
    EXPECT_EQ (editor->getModuleAreaBounds(), juce::Rectangle<int> (30, 244, 1020, 550));
    for (int i = 0; i < CorvaneAudioProcessorEditor::numKnobs; ++i)
    {
        EXPECT_FALSE (editor->getPageKnob (i).slider.isVisible()) << i;
        EXPECT_FALSE (editor->getPageKnob (i).valueLabel.isVisible()) << i;
    }
    EXPECT_EQ (corvane::test::boundId (editor->getPageKnob (0)), "imageB1Width");
}

TEST_F (CorvaneEditorFrame, SettingsPageHidesTheModuleViewAndBackReturnsToThePage)
{
    editor->showPage (1);
    // The tab bounds are captured before settings open, to show that hiding the tab leaves its
    // layout untouched.
    const auto tabBounds = editor->getPageTab (1).getBounds();
    // The gear is pressed twice and settings are still expected to be shown, so a second press
    // does not close them.
    editor->getSettingsButton().onClick();
    editor->getSettingsButton().onClick();
    ASSERT_TRUE (editor->isSettingsShown());

    for (juce::Component* hidden : std::initializer_list<juce::Component*> { &editor->getSeriesButton(), &editor->getResetButton(), &editor->getBypassButton(), &editor->getTargetBox(), &editor->getTitleLabel(), &editor->getPageTab (1), &editor->getModuleButton (0), &editor->getCompInButton(), &editor->getPageKnob (0).slider, &editor->getLoadReferenceButton() })
        EXPECT_FALSE (hidden->isVisible());
    EXPECT_EQ (editor->getPageTab (1).getBounds(), tabBounds);
    EXPECT_TRUE (editor->getBackButton().isVisible());
    expectBounds (editor->getBackButton(), { 925, 36, 90, 34 }, "back");
    // Scale buttons step 92 px and refresh buttons step 108 px along their rows.
    for (int i = 0; i < 4; ++i)
        expectBounds (editor->getScaleButton (i), { 362 + 92 * i, 345, 80, 34 }, "scale button");
    for (int i = 0; i < 3; ++i)
        expectBounds (editor->getFpsButton (i), { 384 + 108 * i, 455, 96, 34 }, "refresh button");

    // BACK returns to the page shown before settings, here page 1, and restores its controls.
    editor->getBackButton().onClick();
    EXPECT_FALSE (editor->isSettingsShown());
    EXPECT_EQ (editor->getCurrentPage(), 1);
    EXPECT_TRUE (editor->getPageKnob (0).slider.isVisible());
    EXPECT_TRUE (editor->getCompInButton().isVisible());
    EXPECT_FALSE (editor->getBackButton().isVisible());
    EXPECT_FALSE (editor->getScaleButton (0).isVisible());
}

TEST_F (CorvaneEditorFrame, RefreshChoiceSetsTheTimerAndTheToggleStates)
{
    struct Case
    {
        int button, interval;
        bool on60, on120, onMax;
    };
    // 120 fps and max both give a 13 ms interval, and returning to 60 gives 16 ms. Exactly one
    // refresh button is lit in each case.
    for (auto c : { Case { 1, 13, false, true, false }, Case { 2, 13, false, false, true }, Case { 0, 16, true, false, false } })
    {
        editor->getFpsButton (c.button).onClick();
        EXPECT_EQ (editor->getTimerIntervalMs(), c.interval) << c.button;
        EXPECT_EQ (editor->getFpsButton (0).getToggleState(), c.on60);
        EXPECT_EQ (editor->getFpsButton (1).getToggleState(), c.on120);
        EXPECT_EQ (editor->getFpsButton (2).getToggleState(), c.onMax);
    }
    // Requested rates are kept within 30 to 144. A request of 5 gives 30 fps on a 33 ms timer, and
    // 500 gives 144, which lights the max button.
    editor->setAnalyserFps (5);
    EXPECT_EQ (editor->getAnalyserFps(), 30);
    EXPECT_EQ (editor->getTimerIntervalMs(), 33);
    editor->setAnalyserFps (500);
    EXPECT_EQ (editor->getAnalyserFps(), 144);
    EXPECT_TRUE (editor->getFpsButton (2).getToggleState());
}

TEST_F (CorvaneEditorFrame, TicksCountOnlyWhileThePageModuleIsOnAndResetTheDisplayLevelsOtherwise)
{
    // The tick counter is static, so ticks from a second editor on the same processor add to the
    // same total: three callbacks give start + 3.
    CorvaneAudioProcessorEditor second (processor);
    const auto start = CorvaneAudioProcessorEditor::spectrumTickCounter;
    editor->timerCallback();
    second.timerCallback();
    editor->timerCallback();
    EXPECT_EQ (CorvaneAudioProcessorEditor::spectrumTickCounter, start + 3);

    // With the imaging module off on page 3, a tick is not counted and the display levels fall
    // back to an analyser level of 0 and a heat-map scale of 1.
    editor->showPage (3);
    setPlain ("imgEnabled", 0.0f);
    editor->getModuleDisplay().eq().setAnalyserLevel (0.7f);
    editor->getModuleDisplay().imaging().heatMapScale() = 4.0f;
    editor->timerCallback();
    EXPECT_EQ (CorvaneAudioProcessorEditor::spectrumTickCounter, start + 3);
    EXPECT_FLOAT_EQ (editor->getModuleDisplay().eq().analyserLevel(), 0.0f);
    EXPECT_FLOAT_EQ (editor->getModuleDisplay().imaging().heatMapScale(), 1.0f);
}

TEST_F (CorvaneEditorFrame, ResetReturnsEveryParameterToItsDefaultWithOneNotificationEach)
{
    setPlain ("bypass", 1.0f);
    setPlain ("target", 3.0f);
    setPlain ("compEnabled", 0.0f);
    setPlain ("eqB4Gain", 7.5f);
    setPlain ("limiterGain", 12.0f);

    // The counter should record exactly one change per parameter and no gestures for the whole
    // reset.
    corvane::test::HostNotificationCounter counter (processor);
    editor->getResetButton().onClick();
    EXPECT_EQ (counter.changes, processor.getParameters().size());
    EXPECT_EQ (counter.gestures, 0);

    EXPECT_FLOAT_EQ (plain ("bypass"), 0.0f);
    EXPECT_FLOAT_EQ (plain ("target"), 1.0f);
    EXPECT_FLOAT_EQ (plain ("compEnabled"), 1.0f);
    EXPECT_FLOAT_EQ (plain ("eqB4Gain"), 0.0f);
    EXPECT_FLOAT_EQ (plain ("limiterGain"), 0.0f);
    EXPECT_EQ (editor->getModuleButton (1).getButtonText(), "ON");
    EXPECT_FALSE (editor->getBypassButton().getToggleState());
}

TEST_F (CorvaneEditorFrame, AttachedControlsWriteTheirParameters)
{
    // Item id 4 writes a plain target of 3. The same choice also writes compIn to 0.
    editor->getTargetBox().setSelectedId (4, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (plain ("target"), 3.0f);
    EXPECT_FLOAT_EQ (plain ("compIn"), 0.0f);
    // The description label is expected to be refreshed by the next timer tick, not by the combo
    // change.
    editor->timerCallback();
    EXPECT_EQ (editor->getTargetDescriptionLabel().getText(), "Loud DJ finish. Watch limiter GR.");

    editor->getBypassButton().setToggleState (true, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (plain ("bypass"), 1.0f);
    editor->getModuleButton (3).setToggleState (false, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (plain ("imgEnabled"), 0.0f);
    editor->getAutoReleaseButton().setToggleState (true, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (plain ("compAutoRelease"), 1.0f);

    // This checks the reverse direction: a parameter change must reach the attached button's
    // toggle state.
    setPlain ("compPeakClip", 1.0f);
    EXPECT_TRUE (editor->getPeakClipButton().getToggleState());
}

TEST_F (CorvaneEditorFrame, SeriesButtonOpensTheMakersPageThroughTheDesktop)
{
    juce::StringArray launched;
    // The launcher is replaced with a recorder that joins each call's arguments with "|". It is
    // cleared afterwards so later tests get the default launcher.
    veldra::platform::setLauncherForTesting ([&launched] (const juce::StringArray& arguments)
                                             {
                                                 launched.add (arguments.joinIntoString ("|"));
                                                 return false; });
    editor->getSeriesButton().onClick();
    veldra::platform::setLauncherForTesting ({});

    // A single press launches exactly once, with the desktop opener as the first argument and the
    // maker address among the arguments.
    ASSERT_EQ (launched.size(), 1);
    EXPECT_TRUE (launched[0].startsWith ("xdg-open|")) << launched[0];
    EXPECT_TRUE (launched[0].contains (veldra::makerWebsiteAddress())) << launched[0];
}

TEST_F (CorvaneEditorFrame, LoadReferenceCreatesANewChooserOnEveryPress)
{
    // The fixture's choosersLaunched count rises with each press, and a chooser is present after
    // each press.
    editor->getLoadReferenceButton().onClick();
    auto* first = editor->getReferenceChooser();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (choosersLaunched, 1);

    editor->getLoadReferenceButton().onClick();
    EXPECT_EQ (choosersLaunched, 2);
    ASSERT_NE (editor->getReferenceChooser(), nullptr);
}

TEST_F (CorvaneEditorFrame, SaturationModeWritesTheSetUpOnlyWhenChosenAgainAfterManual)
{
    // Choosing mode 2 writes its set-up of one band at a 50% band 1 mix. Choosing mode 1 leaves
    // the band count at 3. Choosing mode 2 again after manual rewrites the set-up.
    editor->showPage (2);
    setPlain ("satBandCount", 3.0f);
    editor->getSatModeBox().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (plain ("satBandCount"), 1.0f);
    EXPECT_FLOAT_EQ (plain ("satB1Mix"), 50.0f);

    setPlain ("satBandCount", 3.0f);
    editor->getSatModeBox().setSelectedId (1, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (plain ("satBandCount"), 3.0f);
    editor->getSatModeBox().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (plain ("satBandCount"), 1.0f);
    EXPECT_EQ (editor->getSatModeBox().getText(), "Master Set & Forget");
}
