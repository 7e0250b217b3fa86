#pragma once

#include "InstanceRegistry.h"

#include <optional>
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

// The counts, the readiness score with its band and reasons, and the item
// lists of one scan.
struct ScanScore
{
    int connectedCount = 0;
    int activeCount = 0;
    int score = 100;
    juce::String band;
    juce::StringArray reasons;
    std::vector<ReportItem> fixFirstItems;
    std::vector<ReportItem> listeningChecks;
    std::vector<ReportItem> applyItems;
};

struct ScanReportResult : ScanScore
{
    juce::String statusText;
    juce::String reportText;
};

// What one scan heard and how ready it scores against a mix target, before
// any text is written: the score, the master against its target, and the
// rows the report names.
struct ScanAssessment : ScanScore
{
    bool masterMeasured = false;
    float masterPeakDb = -100.0f;
    float masterRmsDb = -100.0f;
    float peakTargetDb = 0.0f;
    float rmsTargetDb = 0.0f;
    bool isK12 = false;
    int wideLowEndCount = 0;
    int lowBuildUpCount = 0;
    int protectedTransientCount = 0;
    std::vector<ChannelSnapshot> connected; // loudest first
    std::optional<ChannelSnapshot> loudest;
    std::optional<ChannelSnapshot> lowEndSource;
    std::optional<ChannelSnapshot> brightest;
    std::optional<ChannelSnapshot> widest;
};

// Measures and scores one scan; the hub's own row is the one flagged self and hub.
ScanAssessment assessScan (const std::vector<ChannelSnapshot>& rows, int targetIndex);

// The status line and report text of an assessed scan.
ScanReportResult renderScanReport (const ScanAssessment& scan, int targetIndex);

// The status line and report of one scan against a mix target.
ScanReportResult composeScanReport (const std::vector<ChannelSnapshot>& rows, int targetIndex);
}
