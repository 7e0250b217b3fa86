/*
 * Checks how the editor binds its shared row of page knobs to parameters for each page and
 * selected band, how module switches disable and dim controls, and how knob values are turned into
 * text. Tests set parameters with setPlain and call showPage to rebind, then read boundId,
 * attachment, enabled state and alpha8 opacity. The static formatting helpers are called directly
 * on the editor class.
 */
#include "CorvaneEditorTestSupport.h"

using corvane::test::alpha8;
using corvane::test::boundId;
using corvane::test::EditorFixture;
using corvane::test::handleWithId;

using CorvaneEditorPage = EditorFixture;
using Editor = CorvaneAudioProcessorEditor;

TEST_F (CorvaneEditorPage, EqPageWithoutASelectedBandBindsBandOneDisabledAndEndsSolo)
{
    // Solo is switched on first so the test can show that opening the EQ page with no selected
    // band turns it off.
    setPlain ("eqSoloOn", 1.0f);
    editor->showPage (0);

    const char* ids[] { "eqB1Freq", "eqB1Gain", "eqB1Q", "eqB1Type", "eqB1Slope" };
    for (int i = 0; i < 5; ++i)
    {
        auto& knob = editor->getPageKnob (i);
        EXPECT_EQ (boundId (knob), ids[i]);
        EXPECT_NE (knob.attachment, nullptr);
        EXPECT_TRUE (knob.slider.isVisible());
        EXPECT_FALSE (knob.slider.isEnabled());
        // Disabled knobs draw at alpha 89 of 255, about 35%, and their captions at 115, about 45%.
        EXPECT_EQ (alpha8 (knob.slider), 89);
        EXPECT_EQ (alpha8 (knob.captionLabel), 115);
    }
    EXPECT_EQ (editor->getPageKnob (3).captionLabel.getText(), "SHAPE");
    // Knob 5 has no parameter on the EQ page, so it has no bound id and no attachment.
    EXPECT_TRUE (boundId (editor->getPageKnob (5)).isEmpty());
    EXPECT_EQ (editor->getPageKnob (5).attachment, nullptr);
    EXPECT_FLOAT_EQ (plain ("eqSoloOn"), 0.0f);
}

TEST_F (CorvaneEditorPage, SelectedEqBandRebindsTheKnobsAndSolosThatBand)
{
    setPlain ("eqB3On", 1.0f);
    setPlain ("eqB3Freq", 1200.0f);
    // Band index 2 is zero-based, so it selects band 3's parameters. The solo band is written as
    // the same index, 2.
    editor->getModuleDisplay().eq().setSelectedBand (2);
    editor->showPage (0);

    const char* ids[] { "eqB3Freq", "eqB3Gain", "eqB3Q", "eqB3Type", "eqB3Slope" };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (boundId (editor->getPageKnob (i)), ids[i]);
        EXPECT_TRUE (editor->getPageKnob (i).slider.isEnabled());
        EXPECT_EQ (alpha8 (editor->getPageKnob (i).slider), 255);
    }
    EXPECT_FLOAT_EQ (plain ("eqSoloBand"), 2.0f);
    // The rebound slider takes band 3's current 1200 Hz value, and its label shows it with one
    // decimal.
    EXPECT_NEAR (editor->getPageKnob (0).slider.getValue(), 1200.0, 0.01);
    EXPECT_EQ (editor->getPageKnob (0).valueLabel.getText(), "1200.0 Hz");

    // The knob drives the bound band's parameter.
    editor->getPageKnob (1).slider.setValue (4.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (plain ("eqB3Gain"), 4.5f);
    EXPECT_FLOAT_EQ (plain ("eqB1Gain"), 0.0f);
}

TEST_F (CorvaneEditorPage, SaturationBandIsClampedToTheBandCountAndImagerSoloEndsOffItsPage)
{
    // Band index 2 is beyond the saturation band count, so showing the page resets the selection
    // to 0 and binds band 1.
    editor->getModuleDisplay().saturation().setSelectedBand (2);
    editor->showPage (2);
    EXPECT_EQ (editor->getModuleDisplay().saturation().selectedBand(), 0);
    EXPECT_EQ (boundId (editor->getPageKnob (0)), "satB1Mix");
    EXPECT_EQ (boundId (editor->getPageKnob (9)), "satOutput");

    // Imaging solo survives showing its own page 3 but is cleared when page 4 is shown.
    setPlain ("imageSoloOn", 1.0f);
    editor->showPage (3);
    EXPECT_FLOAT_EQ (plain ("imageSoloOn"), 1.0f);
    editor->showPage (4);
    EXPECT_FLOAT_EQ (plain ("imageSoloOn"), 0.0f);
    EXPECT_EQ (boundId (editor->getPageKnob (6)), "ceiling");
}

TEST_F (CorvaneEditorPage, SwitchedOffModuleDisablesItsKnobsBlanksTheFooterAndDimsItsControls)
{
    setPlain ("compEnabled", 0.0f);
    editor->showPage (1);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_FALSE (editor->getPageKnob (i).slider.isEnabled());
        // Knobs of a switched-off module draw at alpha 61, with value labels at 71, which is
        // dimmer than the 89 used for an unselected EQ band.
        EXPECT_EQ (alpha8 (editor->getPageKnob (i).slider), 61);
        EXPECT_EQ (alpha8 (editor->getPageKnob (i).valueLabel), 71);
    }
    EXPECT_TRUE (editor->getFooterReadoutLabel().getText().isEmpty());
    EXPECT_EQ (editor->getModuleButton (1).getButtonText(), "OFF");
    EXPECT_EQ (alpha8 (editor->getModuleButton (1)), 158);
    EXPECT_EQ (alpha8 (editor->getPageTab (1)), 115);
    EXPECT_EQ (alpha8 (editor->getPageTab (0)), 255);
    EXPECT_FALSE (editor->isPageModuleEnabled (1));
    // Page 7 is not a module page, and isPageModuleEnabled reports true for it.
    EXPECT_TRUE (editor->isPageModuleEnabled (7));

    // Turning the module back on takes effect on the next timer tick, and the footer then shows
    // the readout with no signal as -inf.
    setPlain ("compEnabled", 1.0f);
    editor->timerCallback();
    EXPECT_TRUE (editor->getPageKnob (0).slider.isEnabled());
    EXPECT_EQ (editor->getModuleButton (1).getButtonText(), "ON");
    EXPECT_EQ (editor->getFooterReadoutLabel().getText(), "IN -inf    OUT -inf    GR 0.0 dB");
}

TEST_F (CorvaneEditorPage, ParameterWritesSnapToTheRangeAndSkipValuesThatAreNotFinite)
{
    namespace params = corvane::params;
    // Attack 2.4 snaps to 2, ceiling 5 is brought down to 0, and a NaN write is skipped, leaving
    // ceiling at 0.
    editor->setParameterValue (processor.handles.of<params::compAttack>(), 2.4f);
    EXPECT_FLOAT_EQ (plain ("compAttack"), 2.0f);
    editor->setParameterValue (processor.handles.of<params::ceiling>(), 5.0f);
    EXPECT_FLOAT_EQ (plain ("ceiling"), 0.0f);
    editor->setParameterValue (processor.handles.of<params::ceiling>(), std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (plain ("ceiling"), 0.0f);
}

// Each page's knobs read their values in the page's own texts.
TEST_F (CorvaneEditorPage, KnobValueTexts)
{
    struct Case
    {
        int page;
        const char* caption;
        double value;
        const char* text;
    };
    // Some values are shown changed: THRESHOLD 12 reads -12.0 dB, SC HP 4 reads OFF, and RATIO 2
    // reads 10:1. Frequencies read in Hz below 1000 and in kHz with two decimals from 1000.
    const Case cases[] {
        { 1, "THRESHOLD", 0.04, "0.0 dB" },
        { 1, "THRESHOLD", 12.0, "-12.0 dB" },
        { 1, "SC HP", 4.0, "OFF" },
        { 1, "SC HP", 5.0, "5 Hz" },
        { 3, "X1", 999.0, "999 Hz" },
        { 3, "X2", 1000.0, "1.00 kHz" },
        { 3, "B1 WIDTH", 0.0, "0.0" },
        { 3, "B2 WIDTH", 25.0, "+25.0" },
        { 3, "B3 WIDTH", -40.0, "-40.0" },
        { 3, "B4 WIDTH", 10.0, "+10.0" },
        { 3, "X3", 12000.0, "12.00 kHz" },
        { 2, "BASS", 0.0, "+0.00 dB" },
        { 2, "MID", -3.25, "-3.25 dB" },
        { 2, "PRESENCE", 1.5, "+1.50 dB" },
        { 2, "OUTPUT", 1.5, "+1.5 dB" },
        { 2, "MIX", 55.5, "55.5%" },
        { 2, "DRIVE", 19.1, "19.1%" },
        { 2, "FREQ", 250.0, "250 Hz" },
        { 2, "FREQ", 2000.0, "2.00 kHz" },
        { 2, "FREQ", 500.0, "500 Hz" },
        { 2, "DYNAMICS", 0.25, "0.250" },
        { 1, "ATTACK", 3.0, "1 ms" },
        { 1, "RELEASE", 6.0, "AUTO" },
        { 1, "RATIO", 2.0, "10:1" },
        { 4, "STYLE", 1.0, "Transparent" },
        { 4, "LOOKAHEAD", 0.18, "0.180 ms" },
        { 4, "RELEASE", 1200.0, "1.2 s" },
        { 0, "Q", 1.0, "1.00" },
        { 0, "GAIN", -2.0, "-2.0 dB" },
        { 3, "TRIM", 1.0, "1.0 dB" },
        { 0, "SHAPE", 2.0, "Bell" },
        { 0, "SLOPE", 2.0, "24 dB/oct" },
    };
    for (const auto& c : cases)
    {
        const auto row = editor->knobSpecsForPage (c.page);
        const auto spec = std::find_if (row.begin(), row.end(), [&c] (const KnobSpec& s)
                                        { return s.caption == c.caption; });
        ASSERT_NE (spec, row.end()) << c.caption;
        // A standalone knob gets the page's spec and a ±20000 slider range, so no test value is
        // clamped before formatting.
        PageKnob knob;
        knob.spec = *spec;
        knob.slider.setRange (-20000.0, 20000.0);
        knob.slider.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (editor->formatKnobValue (knob), juce::String (c.text)) << c.caption << " at " << c.value;
    }
}

TEST_F (CorvaneEditorPage, SharedValueTextFunctions)
{
    // Levels at -99 dB read -inf, while -98.96 rounds to -99.0 dB rather than -inf.
    EXPECT_EQ (Editor::formatDb (-99.0f), "-inf");
    EXPECT_EQ (Editor::formatDb (-98.96f), "-99.0 dB");
    EXPECT_EQ (Editor::formatDb (-3.04f), "-3.0 dB");
    EXPECT_EQ (Editor::formatLevelNumber (-80.0f), "0.0");
    EXPECT_EQ (Editor::formatLevelNumber (0.00005f), "0.0");
    EXPECT_EQ (Editor::formatLevelNumber (-12.34f), "-12.3");
    EXPECT_EQ (Editor::compReleaseText (6.4f), "AUTO");
    EXPECT_EQ (Editor::compReleaseText (-1.0f), ".1 s");
    EXPECT_EQ (Editor::compAttackText (0.5f), ".1 ms");
    EXPECT_EQ (Editor::compRatioText (9.0f), "10:1");
    EXPECT_EQ (Editor::limiterStyleName (3.0f), "Safe");
    EXPECT_EQ (Editor::formatLookahead (2.5f), "2.50 ms");
    EXPECT_EQ (Editor::formatLimiterTime (275.0f), "275 ms");
    // 2.5 rounds up to index 3, and -0.5 gives index 0.
    EXPECT_EQ (Editor::roundedIndex (2.5f, 9), 3);
    EXPECT_EQ (Editor::roundedIndex (-0.5f, 9), 0);
    // -30 dB fills half the meter, while -75 and +3 are held at 0 and 1.
    EXPECT_FLOAT_EQ (Editor::meterFraction (-30.0f), 0.5f);
    EXPECT_FLOAT_EQ (Editor::meterFraction (-75.0f), 0.0f);
    EXPECT_FLOAT_EQ (Editor::meterFraction (3.0f), 1.0f);
    EXPECT_EQ (Editor::moduleTitle (1), "MORRAN - stereo bus compressor");
    // Indices outside the module range give empty titles and help, and pageSwitch gives null for
    // page 5.
    EXPECT_TRUE (Editor::moduleTitle (5).isEmpty());
    EXPECT_TRUE (Editor::moduleHelp (-1).isEmpty());
    ASSERT_NE (editor->pageSwitch (4), nullptr);
    EXPECT_EQ (editor->pageSwitch (4)->id(), "limEnabled");
    EXPECT_EQ (editor->pageSwitch (5), nullptr);
    for (const auto& row : editor->knobSpecsForPage (7))
        EXPECT_EQ (row.parameter, nullptr);
}
