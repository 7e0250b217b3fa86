/*
 * Handles the editor's commands and input: resetting every parameter to its default, loading a
 * reference track from a file chooser or a drop, showing the reference report, and forwarding
 * mouse events to the module display. Every load ends in loadReferenceFile, which loads through
 * the processor, then resyncs the controls and repaints.
 */
#include "CorvaneEditor.h"

namespace
{
// A reference track's extension, taken from the file name only.
bool hasReferenceExtension (const juce::String& path)
{
    // The dot must lie after the last slash or backslash, so a dot in a folder name does not
    // count: "C:\mix.v2\track" has no extension, while "/a/b.Mix.FLAC" lowercases to ".flac" and
    // passes.
    const auto dot = path.lastIndexOfChar ('.');
    const auto separator = juce::jmax (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/'));
    if (dot < 0 || dot < separator)
        return false;
    const auto extension = path.substring (dot).toLowerCase();
    return extension == ".wav" || extension == ".aiff" || extension == ".aif" || extension == ".flac" || extension == ".mp3";
}
}

//==============================================================================
void CorvaneAudioProcessorEditor::resetAllParameters()
{
    for (auto* parameter : audioProcessor.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
    syncControlsFromParameters();
}

void CorvaneAudioProcessorEditor::openReferenceChooser()
{
    // Kept in a member so the chooser outlives this call while the dialog runs; its patterns list
    // the same extensions that drag and drop accepts.
    referenceChooser = std::make_unique<juce::FileChooser> ("Load mastered reference", juce::File(), "*.wav;*.aiff;*.aif;*.flac;*.mp3", true);
    // The callback may run after the editor is gone, in which case the safe pointer reads null and
    // the result is dropped.
    juce::Component::SafePointer<CorvaneAudioProcessorEditor> editor (this);
    dialogs.launchChooser (*referenceChooser, [editor] (const juce::FileChooser& chooser)
                           {
                               if (editor != nullptr)
                                   editor->referenceChooserFinished (chooser.getResult()); });
}

void CorvaneAudioProcessorEditor::referenceChooserFinished (const juce::File& result)
{
    // A cancelled dialog gives an empty path; directories and missing files are rejected as well.
    if (result.getFullPathName().isEmpty() || ! result.existsAsFile())
        return;
    loadReferenceFile (result);
}

bool CorvaneAudioProcessorEditor::loadReferenceFile (const juce::File& file)
{
    const auto loaded = audioProcessor.loadReferenceTrack (file);
    // Runs whether or not the load succeeded, so the panel shows the processor's current reference
    // either way.
    syncControlsFromParameters();
    repaint();
    return loaded;
}

void CorvaneAudioProcessorEditor::showReferenceReport()
{
    dialogs.showReport ("CORVANE Reference Report", audioProcessor.buildReferenceReport());
}

void CorvaneAudioProcessorEditor::setDialogsForTesting (Dialogs replacement)
{
    dialogs = std::move (replacement);
}

//==============================================================================
bool CorvaneAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    for (const auto& path : files)
        if (hasReferenceExtension (path))
            return true;
    return false;
}

void CorvaneAudioProcessorEditor::fileDragEnter (const juce::StringArray&, int, int)
{
    // dropHighlight is part of the frame layer's key, so this repaint draws the reference panel's
    // outline in the accent colour.
    dropHighlight = true;
    repaint();
}

void CorvaneAudioProcessorEditor::fileDragExit (const juce::StringArray&)
{
    dropHighlight = false;
    repaint();
}

void CorvaneAudioProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    dropHighlight = false;
    // With nothing dropped only the highlight needs clearing; otherwise only the first path is
    // loaded, and loadReferenceFile repaints.
    if (files.isEmpty())
    {
        repaint();
        return;
    }
    loadReferenceFile (juce::File (files[0]));
}

//==============================================================================
bool CorvaneAudioProcessorEditor::isReportClick (juce::Point<int> position) const
{
    // The hit area is the status label grown by 4 px at each side and 6 px above and below, and it
    // counts only once an analysis exists.
    const auto area = referenceStatusLabel.getBounds().expanded (4, 6);
    return area.contains (position) && audioProcessor.hasReferenceAnalysis();
}

void CorvaneAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    if (settingsShown)
        return;
    if (isReportClick (e.getPosition()))
    {
        showReferenceReport();
        return;
    }
    moduleDisplay.mouseDown (e);
}

void CorvaneAudioProcessorEditor::mouseMove (const juce::MouseEvent& e)
{
    if (! settingsShown)
        moduleDisplay.mouseMove (e);
}

void CorvaneAudioProcessorEditor::mouseExit (const juce::MouseEvent& e)
{
    // Exits and mouse-ups are forwarded even while settings are shown, unlike presses, moves,
    // drags and wheel turns.
    moduleDisplay.mouseExit (e);
}

void CorvaneAudioProcessorEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (! settingsShown)
        moduleDisplay.mouseDrag (e);
}

void CorvaneAudioProcessorEditor::mouseUp (const juce::MouseEvent& e)
{
    moduleDisplay.mouseUp (e);
}

void CorvaneAudioProcessorEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! settingsShown)
        moduleDisplay.mouseWheelMove (e, wheel);
}
