#include "CorvaneEditorTestSupport.h"

using corvane::test::alpha8;
using corvane::test::boundId;
using corvane::test::EditorFixture;
using corvane::test::handleWithId;

using CorvaneEditorPage = EditorFixture;
using Editor = CorvaneAudioProcessorEditor;

TEST_F (CorvaneEditorPage, EqPageWithoutASelectedBandBindsBandOneDisabledAndEndsSolo)
{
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
        EXPECT_EQ (alpha8 (knob.slider), 89);
        EXPECT_EQ (alpha8 (knob.captionLabel), 115);
    }
    EXPECT_EQ (editor->getPageKnob (3).captionLabel.getText(), "SHAPE");
    EXPECT_TRUE (boundId (editor->getPageKnob (5)).isEmpty());
    EXPECT_EQ (editor->getPageKnob (5).attachment, nullptr);
    EXPECT_FLOAT_EQ (plain ("eqSoloOn"), 0.0f);
}

TEST_F (CorvaneEditorPage, SelectedEqBandRebindsTheKnobsAndSolosThatBand)
{
    setPlain ("eqB3On", 1.0f);
    setPlain ("eqB3Freq", 1200.0f);
    editor->displayState().selectedEqBand = 2;
    editor->showPage (0);

    const char* ids[] { "eqB3Freq", "eqB3Gain", "eqB3Q", "eqB3Type", "eqB3Slope" };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (boundId (editor->getPageKnob (i)), ids[i]);
        EXPECT_TRUE (editor->getPageKnob (i).slider.isEnabled());
        EXPECT_EQ (alpha8 (editor->getPageKnob (i).slider), 255);
    }
    EXPECT_FLOAT_EQ (plain ("eqSoloBand"), 2.0f);
    EXPECT_NEAR (editor->getPageKnob (0).slider.getValue(), 1200.0, 0.01);
    EXPECT_EQ (editor->getPageKnob (0).valueLabel.getText(), "1200.0 Hz");

    // The knob drives the bound band's parameter.
    editor->getPageKnob (1).slider.setValue (4.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (plain ("eqB3Gain"), 4.5f);
    EXPECT_FLOAT_EQ (plain ("eqB1Gain"), 0.0f);
}

TEST_F (CorvaneEditorPage, SaturationBandIsClampedToTheBandCountAndImagerSoloEndsOffItsPage)
{
    editor->displayState().selectedSatBand = 2;
    editor->showPage (2);
    EXPECT_EQ (editor->displayState().selectedSatBand, 0);
    EXPECT_EQ (boundId (editor->getPageKnob (0)), "satB1Mix");
    EXPECT_EQ (boundId (editor->getPageKnob (9)), "satOutput");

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
        EXPECT_EQ (alpha8 (editor->getPageKnob (i).slider), 61);
        EXPECT_EQ (alpha8 (editor->getPageKnob (i).valueLabel), 71);
    }
    EXPECT_TRUE (editor->getFooterReadoutLabel().getText().isEmpty());
    EXPECT_EQ (editor->getModuleButton (1).getButtonText(), "OFF");
    EXPECT_EQ (alpha8 (editor->getModuleButton (1)), 158);
    EXPECT_EQ (alpha8 (editor->getPageTab (1)), 115);
    EXPECT_EQ (alpha8 (editor->getPageTab (0)), 255);
    EXPECT_FALSE (editor->isPageModuleEnabled (1));
    EXPECT_TRUE (editor->isPageModuleEnabled (7));

    setPlain ("compEnabled", 1.0f);
    editor->timerCallback();
    EXPECT_TRUE (editor->getPageKnob (0).slider.isEnabled());
    EXPECT_EQ (editor->getModuleButton (1).getButtonText(), "ON");
    EXPECT_EQ (editor->getFooterReadoutLabel().getText(), "IN -inf    OUT -inf    GR 0.0 dB");
}

TEST_F (CorvaneEditorPage, ParameterWritesSnapToTheRangeAndSkipValuesThatAreNotFinite)
{
    namespace params = corvane::params;
    editor->setParameterValue (processor.handles.of<params::compAttack>(), 2.4f);
    EXPECT_FLOAT_EQ (plain ("compAttack"), 2.0f);
    editor->setParameterValue (processor.handles.of<params::ceiling>(), 5.0f);
    EXPECT_FLOAT_EQ (plain ("ceiling"), 0.0f);
    editor->setParameterValue (processor.handles.of<params::ceiling>(), std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (plain ("ceiling"), 0.0f);
}

TEST_F (CorvaneEditorPage, KnobValueTexts)
{
    struct Case
    {
        const char* id;
        const char* caption;
        const char* unit;
        int decimals;
        double value;
        const char* text;
    };
    const Case cases[] {
        { "compThreshold", "THRESHOLD", " dB", 1, 0.04, "0.0 dB" },
        { "compThreshold", "THRESHOLD", " dB", 1, 12.0, "-12.0 dB" },
        { "compSidechainHP", "SC HP", " Hz", 0, 4.0, "OFF" },
        { "compSidechainHP", "SC HP", " Hz", 0, 5.0, "5 Hz" },
        { "imageCross1", "X1", " Hz", 0, 999.0, "999 Hz" },
        { "imageCross2", "X2", " Hz", 0, 1000.0, "1.00 kHz" },
        { "imageB1Width", "B1 WIDTH", "", 1, 0.0, "0.0" },
        { "imageB2Width", "B2 WIDTH", "", 1, 25.0, "+25.0" },
        { "imageB3Width", "B3 WIDTH", "", 1, -40.0, "-40.0" },
        { "imageB4Width", "B4 WIDTH", "", 1, 10.0, "+10.0" },
        { "imageCross3", "X3", " Hz", 0, 12000.0, "12.00 kHz" },
        { "satB1Bass", "BASS", " dB", 2, 0.0, "+0.00 dB" },
        { "satB2Mid", "MID", " dB", 2, -3.25, "-3.25 dB" },
        { "satB3Presence", "PRESENCE", " dB", 2, 1.5, "+1.50 dB" },
        { "satB3Level", "LEVEL", " dB", 1, 2.0, "+2.0 dB" },
        { "satOutput", "OUTPUT", " dB", 1, 1.5, "+1.5 dB" },
        { "satB1Mix", "MIX", "%", 0, 55.5, "55.5%" },
        { "satB1Drive", "DRIVE", "%", 1, 19.1, "19.1%" },
        { "satB1FeedbackFreq", "FREQ", " Hz", 0, 250.0, "250 Hz" },
        { "satB1FeedbackFreq", "FREQ", " Hz", 0, 2000.0, "2.00 kHz" },
        { "satB3FeedbackFreq", "FREQ", " Hz", 0, 500.0, "500 Hz" },
        { "satB1Dynamics", "DYNAMICS", "", 3, 0.25, "0.250" },
        { "compAttack", "ATTACK", "", 0, 3.0, "1 ms" },
        { "compRelease", "RELEASE", "", 0, 6.0, "AUTO" },
        { "compRatio", "RATIO", "", 0, 2.0, "10:1" },
        { "limiterStyle", "STYLE", "", 0, 1.0, "Transparent" },
        { "limiterLookahead", "LOOKAHEAD", " ms", 3, 0.18, "0.180 ms" },
        { "limiterRelease", "RELEASE", "", 0, 1200.0, "1.2 s" },
        { "eqB1Q", "Q", "", 2, 1.0, "1.00" },
        { "eqB1Gain", "GAIN", " dB", 1, -2.0, "-2.0 dB" },
        { "imageTrim", "TRIM", " dB", 1, 1.0, "1.0 dB" },
    };
    for (const auto& c : cases)
    {
        PageKnob knob;
        knob.slider.setRange (-20000.0, 20000.0);
        knob.slider.setValue (c.value, juce::dontSendNotification);
        knob.parameter = handleWithId (processor, c.id);
        ASSERT_NE (knob.parameter, nullptr) << c.id;
        knob.caption = c.caption;
        knob.unitSuffix = c.unit;
        knob.decimals = c.decimals;
        EXPECT_EQ (editor->formatKnobValue (knob), juce::String (c.text)) << c.id << " at " << c.value;
    }

    PageKnob slope;
    slope.slider.setRange (0.0, 3.0);
    slope.slider.setValue (1.6);
    slope.parameter = handleWithId (processor, "satSlope");
    EXPECT_EQ (editor->formatKnobValue (slope), CorvaneAudioProcessor::getSatSlopeName (2));

    PageKnob shape;
    shape.slider.setRange (0.0, 9.0);
    shape.slider.setValue (2.0);
    shape.parameter = handleWithId (processor, "eqB1Type");
    shape.caption = "SHAPE";
    EXPECT_EQ (editor->formatKnobValue (shape), CorvaneAudioProcessor::getEqTypeName (2));
}

TEST_F (CorvaneEditorPage, SharedValueTextFunctions)
{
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
    EXPECT_EQ (Editor::roundedIndex (2.5f, 9), 3);
    EXPECT_EQ (Editor::roundedIndex (-0.5f, 9), 0);
    EXPECT_FLOAT_EQ (Editor::meterFraction (-30.0f), 0.5f);
    EXPECT_FLOAT_EQ (Editor::meterFraction (-75.0f), 0.0f);
    EXPECT_FLOAT_EQ (Editor::meterFraction (3.0f), 1.0f);
    EXPECT_EQ (Editor::moduleTitle (1), "MORRAN - stereo bus compressor");
    EXPECT_TRUE (Editor::moduleTitle (5).isEmpty());
    EXPECT_TRUE (Editor::moduleHelp (-1).isEmpty());
    ASSERT_NE (editor->pageSwitch (4), nullptr);
    EXPECT_EQ (editor->pageSwitch (4)->id(), "limEnabled");
    EXPECT_EQ (editor->pageSwitch (5), nullptr);
    for (const auto& row : editor->knobSpecsForPage (7))
        EXPECT_EQ (row.parameter, nullptr);
}
