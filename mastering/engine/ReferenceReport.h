#pragma once

#include "AutoMasterSnapshots.h"
#include "TrackAnalysis.h"

#include <juce_core/juce_core.h>

namespace corvane
{
// A number as juce::String (value, decimals) builds it, always with the
// classic locale's point whatever the process locale is: fixed notation
// for one or more decimals, the general form with up to six significant
// digits for none.
juce::String formatNumber (float value, int decimals);

// "+" for 0 or more, the value with 1 decimal, " dB".
juce::String formatSignedDb (float value);

// "close" under 0.5 dB, else the size of the gap and the word for its side.
juce::String gapPhrase (float gap, const juce::String& wordBelow, const juce::String& wordAbove);

// "close" under 4 points, else "12% wider" or "12% narrower".
juce::String widthPhrase (float gap);

// "matched" under 0.35, else the signed gap with 1 decimal and the unit.
juce::String tonePhrase (float gap, const juce::String& unit);

// What the two reference texts are built from.
struct ReferenceReportInputs
{
    TrackAnalysis reference; // the loaded reference
    juce::String referenceError; // the last load error
    bool autoMasterApplied = false;
    TrackAnalysis autoMasterReference; // the analyses the last pass used
    TrackAnalysis autoMasterMaster;
    ParameterSnapshot before, after; // the parameters around the last pass
};

enum class ReferenceTextState
{
    noReference,
    referenceLoaded,
    analysed
};

ReferenceTextState referenceTextState (const TrackAnalysis& reference, bool autoMasterApplied, const TrackAnalysis& autoMasterReference);

// The short status of the reference panel.
juce::String referencePanelText (const ReferenceReportInputs& inputs);

// The long plain-English report; the snapshots are those of the given handles.
juce::String referenceReport (const ReferenceReportInputs& inputs, const params::Handles& parameters);
} // namespace corvane
