/*
 * Tests the editor's reference-track handling: which dragged paths are accepted, the drop
 * highlight, loading of the first dropped path, and how the summary and status labels read
 * afterwards. Loads also come through loadReferenceFile and the file chooser's result, and a press
 * on or near the status line opens a report. The fixture supplies the editor and its processor,
 * writeWav for audio files, pressAt for mouse events, and reportsShown, which collects each report
 * text.
 */
#include "CorvaneEditorTestSupport.h"

using corvane::test::EditorFixture;

using CorvaneEditorReference = EditorFixture;

TEST_F (CorvaneEditorReference, DragAcceptanceLooksAtTheFileNameExtension)
{
    struct Case
    {
        juce::StringArray paths;
        bool accepted;
    };
    // Acceptance ignores case and needs only one listed path with an accepted extension. The
    // extension is read from the last path component, so a folder named like a WAV file does not
    // count, and an empty list is refused.
    const Case cases[] {
        { { "/music/master.WAV" }, true },
        { { "/music/notes.txt" }, false },
        { { "/music/notes.txt", "/music/take.flac" }, true },
        { { "/music/a.aif" }, true },
        { { "/music/a.AIFF" }, true },
        { { "/music/a.mp3" }, true },
        { { "/music/noextension" }, false },
        { { "/music/folder.wav/inside" }, false },
        { { "/music/a.wave" }, false },
        { {}, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (editor->isInterestedInFileDrag (c.paths), c.accepted) << c.paths.joinIntoString (", ");
}

TEST_F (CorvaneEditorReference, DragHighlightAndDropOfTheFirstPath)
{
    // A real WAV file and a text file, so a drop can pair a loadable file with one that is not
    // audio.
    const auto wav = writeWav ("mastered.wav");
    const auto text = veldra::test::sandboxFolder().getChildFile ("notes.txt");
    text.replaceWithText ("not audio");

    // Entering and then leaving toggles the highlight without loading anything.
    editor->fileDragEnter ({ wav.getFullPathName() }, 400, 150);
    EXPECT_TRUE (editor->isDropHighlighted());
    editor->fileDragExit ({ wav.getFullPathName() });
    EXPECT_FALSE (editor->isDropHighlighted());

    editor->fileDragEnter ({ wav.getFullPathName() }, 400, 150);
    // The WAV file is first in the list, so the load succeeds and the text file after it plays no
    // part.
    editor->filesDropped ({ wav.getFullPathName(), text.getFullPathName() }, 400, 150);
    EXPECT_FALSE (editor->isDropHighlighted());
    ASSERT_TRUE (processor.hasReferenceAnalysis());
    const auto summary = editor->getReferenceSummaryLabel().getText();
    // The summary begins with the reference's name, followed by fields separated by two spaces.
    EXPECT_TRUE (summary.startsWith (processor.getReferenceAnalysis().name + "  |  LUFS ")) << summary;
    EXPECT_TRUE (summary.contains ("  Peak ") && summary.contains ("  RMS ") && summary.contains ("%  Corr ")) << summary;

    const auto status = editor->getReferenceStatusLabel().getText();
    EXPECT_FALSE (status.containsChar ('\n'));
    // The status stays on one line of at most 126 characters, ending with an ellipsis when the
    // full text does not fit.
    EXPECT_LE (status.length(), 126);
    EXPECT_TRUE (status.endsWith ("  |  CLICK FOR FULL REPORT") || (status.length() == 126 && status.endsWith ("..."))) << status;

    // A failed load keeps the earlier reference on show.
    editor->filesDropped ({ text.getFullPathName(), wav.getFullPathName() }, 400, 150);
    EXPECT_TRUE (processor.hasReferenceAnalysis());
    EXPECT_FALSE (processor.getReferenceError().isEmpty());
    EXPECT_EQ (editor->getReferenceSummaryLabel().getText(), summary);

    editor->fileDragEnter ({ wav.getFullPathName() }, 400, 150);
    // An empty drop still clears the highlight.
    editor->filesDropped ({}, 0, 0);
    EXPECT_FALSE (editor->isDropHighlighted());
}

TEST_F (CorvaneEditorReference, QuietReferenceShowsItsRmsInTheLoudnessPlace)
{
    // Far below the loudness gate, so the analysis has no loudness reading.
    editor->loadReferenceFile (writeWav ("quiet.wav", 0.00002f));
    // A level of 0.00002 is about -94 dBFS; the summary then shows the RMS, to one decimal place,
    // after "LUFS".
    const auto reference = processor.getReferenceAnalysis();
    ASSERT_TRUE (reference.valid);
    ASSERT_LE (reference.loudnessLufs, -90.0f);
    EXPECT_TRUE (editor->getReferenceSummaryLabel().getText().contains ("LUFS " + juce::String (reference.rmsDb, 1) + "  Peak "))
        << editor->getReferenceSummaryLabel().getText();
}

TEST_F (CorvaneEditorReference, ChooserResultLoadsOnlyAnExistingFile)
{
    // An empty file, a folder and a missing file are each ignored, without setting an error or
    // changing the summary.
    editor->referenceChooserFinished ({});
    editor->referenceChooserFinished (veldra::test::sandboxFolder());
    editor->referenceChooserFinished (veldra::test::sandboxFolder().getChildFile ("gone.wav"));
    EXPECT_FALSE (processor.hasReferenceAnalysis());
    EXPECT_TRUE (processor.getReferenceError().isEmpty());
    EXPECT_EQ (editor->getReferenceSummaryLabel().getText(), "No reference loaded. Drop WAV/AIFF/FLAC here or press LOAD REF.");

    // An existing file loads, and the summary begins with the file's name.
    editor->referenceChooserFinished (writeWav ("chosen.wav"));
    EXPECT_TRUE (processor.hasReferenceAnalysis());
    EXPECT_TRUE (editor->getReferenceSummaryLabel().getText().startsWith ("chosen"));
}

TEST_F (CorvaneEditorReference, StatusLineClickOpensTheReportOnlyWithAValidReference)
{
    // Label bounds in editor coordinates, used to aim presses on and around the label.
    const auto status = editor->getReferenceStatusLabel().getBounds();
    const auto onStatus = status.getCentre();

    // Without a reference, a press opens nothing.
    editor->mouseDown (pressAt (onStatus));
    EXPECT_TRUE (reportsShown.isEmpty());

    ASSERT_TRUE (editor->loadReferenceFile (writeWav ("mastered.wav")));
    editor->mouseDown (pressAt (onStatus));
    ASSERT_EQ (reportsShown.size(), 1);
    // The shown text is a title line followed by the processor's report.
    EXPECT_EQ (reportsShown[0], "CORVANE Reference Report\n" + processor.buildReferenceReport());

    // The press area reaches 3 px left of the label but not 5 px, and at least 5 px below it.
    editor->mouseDown (pressAt ({ status.getX() - 3, onStatus.y }));
    EXPECT_EQ (reportsShown.size(), 2);
    editor->mouseDown (pressAt ({ status.getX() - 5, onStatus.y }));
    EXPECT_EQ (reportsShown.size(), 2);
    editor->mouseDown (pressAt ({ onStatus.x, status.getBottom() + 5 }));
    EXPECT_EQ (reportsShown.size(), 3);

    // On the settings page, the same press opens nothing.
    editor->getSettingsButton().onClick();
    editor->mouseDown (pressAt (onStatus));
    EXPECT_EQ (reportsShown.size(), 3);
}
