/*
 * Copies the processor's state into the editor's controls: module switches, tab dimming, knob
 * states and value texts, the target description, the reference panel and the footer readout.
 * syncControlsFromParameters runs every step each time it is called, and labels are written only
 * when their text differs.
 */
#include "CorvaneEditor.h"

#include "CorvaneParameters.h"
#include "DisplayDrawing.h"

#include <cmath>

namespace params = corvane::params;

namespace
{
void setTextIfChanged (juce::Label& label, const juce::String& text)
{
    if (label.getText() != text)
        label.setText (text, juce::dontSendNotification);
}
}

void CorvaneAudioProcessorEditor::syncControlsFromParameters()
{
    for (int p = 0; p < numPages; ++p)
        syncModuleButton (moduleButtons[(size_t) p], isPageModuleEnabled (p));

    for (int p = 0; p < numPages; ++p)
        pageTabs[(size_t) p]->setAlpha (isPageModuleEnabled (p) ? 1.0f : 0.45f);

    const auto page = getCurrentPage();
    const bool enabled = isPageModuleEnabled (page);

    applyKnobStates();
    moduleDisplay.pageAt (page).syncFromParameters (enabled);

    for (auto& knob : pageKnobs)
    {
        const auto& spec = knob.spec;
        // Everything the value text depends on; when none of it has changed since the last pass,
        // formatting is skipped.
        const PageKnob::ShownValue shown { knob.slider.getValue(), spec.parameter, spec.caption, spec.unitSuffix, spec.decimals, page, spec.text };
        if (shown == knob.shownValue)
            continue;
        knob.shownValue = shown;
        setTextIfChanged (knob.valueLabel, formatKnobValue (knob));
    }

    setTextIfChanged (targetDescriptionLabel, corvane::targetDescription (audioProcessor.handles.of<params::target>().get()));

    syncReferencePanel();
    syncFooterReadout (enabled);
}

void CorvaneAudioProcessorEditor::syncModuleButton (juce::Button& button, bool on)
{
    // The button repaints only when its caption changes; the alpha is set every time.
    const juce::String text (on ? "ON" : "OFF");
    if (button.getButtonText() != text)
    {
        button.setButtonText (text);
        button.repaint();
    }
    button.setAlpha (on ? 1.0f : 0.62f);
}

void CorvaneAudioProcessorEditor::syncReferencePanel()
{
    // A copy taken under the processor's reference lock; formatting happens after.
    const auto reference = audioProcessor.getReferenceAnalysis();

    juce::String summary ("No reference loaded. Drop WAV/AIFF/FLAC here or press LOAD REF.");
    juce::String status ("Reference match: loudness, tone, width, correlation.");
    if (reference.valid)
    {
        // LUFS at or below -90 is treated as no reading, and the RMS level is shown in its place.
        const auto loudness = reference.loudnessLufs > -90.0f ? reference.loudnessLufs : reference.rmsDb;
        summary = reference.name + "  |  LUFS " + juce::String (loudness, 1) + "  Peak " + formatDb (reference.peakDb)
                  + "  RMS " + formatDb (reference.rmsDb) + "  Width " + juce::String (reference.widthPercent, 0) + "%"
                  + "  Corr " + juce::String (reference.correlation, 2);
        status = audioProcessor.buildReferencePanelText().replace ("\n", "  |  ") + "  |  CLICK FOR FULL REPORT";
    }
    // Long status lines keep 123 characters plus "...", 126 in all, the same as the limit.
    if (status.length() > 126)
        status = status.substring (0, 123) + "...";

    setTextIfChanged (referenceSummaryLabel, summary);
    setTextIfChanged (referenceStatusLabel, status);
}

void CorvaneAudioProcessorEditor::syncFooterReadout (bool enabled)
{
    // A switched-off module shows an empty readout.
    if (! enabled)
    {
        setTextIfChanged (footerReadoutLabel, {});
        return;
    }

    // The page's own readout is appended straight after the output peak.
    setTextIfChanged (footerReadoutLabel, "IN " + formatDb (audioProcessor.getInputPeakDb()) + "    OUT " + formatDb (audioProcessor.getOutputPeakDb()) + moduleDisplay.currentPage().footerReadout());
}
