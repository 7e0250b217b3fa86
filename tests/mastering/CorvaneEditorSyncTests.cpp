/*
 * Checks that one editor tick brings knobs, selected bands and the footer, target and reference
 * labels into line with the processor's parameters, and that it sends the host only the changes it
 * must. Each test builds on EditorFixture. It writes plain values with setPlain, picks a page with
 * showPage, then calls timerCallback or syncControlsFromParameters. It then reads labels and band
 * selections, and uses a HostNotificationCounter to count the parameter changes the tick itself
 * caused.
 */
#include "CorvaneEditorTestSupport.h"

using corvane::test::EditorFixture;

using CorvaneEditorSync = EditorFixture;

// Each stepped parameter is set to its top value. A tick on any page must not write it back, so
// the host sees no change.
TEST_F (CorvaneEditorSync, SteppedIndicesAtTheirLimitsAreLeftAlone)
{
    setPlain ("compAttack", 6.0f);
    setPlain ("compRelease", 6.0f);
    setPlain ("compRatio", 2.0f);
    setPlain ("limiterStyle", 3.0f);
    setPlain ("satSlope", 3.0f);

    for (int page : { 1, 4, 2 })
    {
        editor->showPage (page);
        // The counter is created after showPage and before the tick, so it counts only the tick's
        // own notifications on that page.
        corvane::test::HostNotificationCounter counter (processor);
        editor->timerCallback();
        EXPECT_EQ (counter.changes, 0) << "page " << page;
    }
    EXPECT_FLOAT_EQ (plain ("compRatio"), 2.0f);
    EXPECT_FLOAT_EQ (plain ("compAttack"), 6.0f);
    EXPECT_FLOAT_EQ (plain ("limiterStyle"), 3.0f);
    editor->showPage (1);
    // With compRatio at index 2 and compRelease at index 6, page 1's fourth and fifth knobs are
    // expected to read these texts.
    EXPECT_EQ (editor->getPageKnob (4).valueLabel.getText(), "10:1");
    EXPECT_EQ (editor->getPageKnob (5).valueLabel.getText(), "AUTO");
}

TEST_F (CorvaneEditorSync, TickKeepsTheImagerCrossoversInOrder)
{
    editor->showPage (3);
    // The crossovers are set out of order (the second lies below the first) and the selected band
    // lies past the last one.
    setPlain ("imageCross1", 900.0f);
    setPlain ("imageCross2", 700.0f);
    setPlain ("imageCross3", 1100.0f);
    editor->getModuleDisplay().imaging().setSelectedBand (7);

    corvane::test::HostNotificationCounter counter (processor);
    editor->timerCallback();
    // After one tick the first crossover is unchanged, the second is raised to 980 and the third
    // to 1140. That makes exactly two parameter changes, and the selection is pulled back to band
    // 3.
    EXPECT_NEAR (plain ("imageCross1"), 900.0f, 0.01f);
    EXPECT_NEAR (plain ("imageCross2"), 980.0f, 0.01f);
    EXPECT_NEAR (plain ("imageCross3"), 1140.0f, 0.01f);
    EXPECT_EQ (counter.changes, 2);
    EXPECT_EQ (editor->getModuleDisplay().imaging().selectedBand(), 3);

    // A second tick finds the crossovers already ordered, so the change count stays at 2.
    editor->timerCallback();
    EXPECT_EQ (counter.changes, 2);
}

TEST_F (CorvaneEditorSync, SaturationBandFollowsTheBandCountIntoTheFooter)
{
    setPlain ("satBandCount", 3.0f);
    editor->getModuleDisplay().saturation().setSelectedBand (2);
    editor->showPage (2);
    ASSERT_EQ (editor->getModuleDisplay().saturation().selectedBand(), 2);

    // Dropping to two bands moves selection 2 down to 1. The footer counts bands from one, so it
    // reads BAND 2.
    setPlain ("satBandCount", 2.0f);
    editor->timerCallback();
    EXPECT_EQ (editor->getModuleDisplay().saturation().selectedBand(), 1);
    EXPECT_EQ (editor->getFooterReadoutLabel().getText(),
               "IN -inf    OUT -inf    BAND 2    SLOPE " + CorvaneAudioProcessor::getSatSlopeName (2));
}

TEST_F (CorvaneEditorSync, FooterTargetAndReferenceTextsWithoutReference)
{
    // With no audio processed yet both meters read -inf, and the EQ page footer counts the twelve
    // bands.
    EXPECT_EQ (editor->getFooterReadoutLabel().getText(), "IN -inf    OUT -inf    EQ BANDS 12");
    EXPECT_EQ (editor->getTargetDescriptionLabel().getText(), "Balanced streaming master. Safe ceiling.");
    EXPECT_EQ (editor->getReferenceSummaryLabel().getText(), "No reference loaded. Drop WAV/AIFF/FLAC here or press LOAD REF.");
    EXPECT_EQ (editor->getReferenceStatusLabel().getText(), "Reference match: loudness, tone, width, correlation.");

    struct Case
    {
        float target;
        const char* text;
    };
    // For each target value, one tick is expected to replace the description text.
    for (auto [target, text] : { Case { 0.0f, "Clean, open finish. Minimal processing." }, Case { 2.0f, "Club weight, punch and width." }, Case { 4.0f, "Bright, vocal-forward radio polish." } })
    {
        setPlain ("target", target);
        editor->timerCallback();
        EXPECT_EQ (editor->getTargetDescriptionLabel().getText(), text);
    }

    editor->showPage (4);
    // The limiter page's footer shows gain reduction. The imager page's footer is checked only for
    // its fixed prefix and its CORR field.
    EXPECT_EQ (editor->getFooterReadoutLabel().getText(), "IN -inf    OUT -inf    LIM GR 0.0 dB");
    editor->showPage (3);
    EXPECT_TRUE (editor->getFooterReadoutLabel().getText().startsWith ("IN -inf    OUT -inf    BAND 1    WIDTH "));
    EXPECT_TRUE (editor->getFooterReadoutLabel().getText().contains ("%    CORR "));
}

TEST_F (CorvaneEditorSync, ImagerSwitchedOffResetsTheVectorscopeLevelOnEveryTick)
{
    editor->showPage (3);
    setPlain ("imgEnabled", 0.0f);
    for (int tick = 0; tick < 2; ++tick)
    {
        // The scale is forced to 3 before each sync. While the imager is off, every sync is
        // expected to put it back to 1, not only the first.
        editor->getModuleDisplay().imaging().heatMapScale() = 3.0f;
        editor->syncControlsFromParameters();
        EXPECT_FLOAT_EQ (editor->getModuleDisplay().imaging().heatMapScale(), 1.0f);
    }
    // With the imager switched off, page 3 is expected to show no footer readout.
    EXPECT_TRUE (editor->getFooterReadoutLabel().getText().isEmpty());
}
