#pragma once

#include "InstanceRegistry.h"

#include <vector>

// The plain-text scan report: what was heard, what to fix first, what to
// listen for, what Apply Balance will move, and a readiness score with its band.
namespace brevant
{
struct ReportItem
{
    juce::String name;
    juce::String title;
    juce::String why;
    juce::String action;
    int severity = 1; // 2 for technical warnings, 1 for advice
};

// Subtracts a positive penalty and records "-<penalty>% <reason>".
void addReadinessPenalty (int& score, juce::StringArray& reasons, int penalty, const juce::String& reason);

void addReportItem (std::vector<ReportItem>& items, const juce::String& name, const juce::String& title, const juce::String& why, const juce::String& action, int severity);

// "silent" at -99 dB or lower, else the level with one decimal and " dB".
juce::String formatDbOrSilent (float db);

// "READY", "CLOSE", "NEEDS WORK" or "NOT READY".
juce::String readinessBand (int score);

struct ScanReportResult
{
    juce::String statusText;
    juce::String reportText;
    int connectedCount = 0;
    int activeCount = 0;
    int score = 100;
    juce::String band;
    juce::StringArray reasons;
    std::vector<ReportItem> fixFirstItems;
    std::vector<ReportItem> listeningChecks;
    std::vector<ReportItem> applyItems;
};

// The status line and report of one scan against a mix target; the hub's own
// row is the one flagged self and hub.
ScanReportResult composeScanReport (const std::vector<ChannelSnapshot>& rows, int targetIndex);
}
