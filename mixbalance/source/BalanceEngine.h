#pragma once

#include "BrevantParameters.h"
#include "InstanceRegistry.h"

#include <optional>
#include <vector>

// Apply Balance: lands the summed mix on the mix target with one common gain
// move, places each channel at a wanted distance from the kick anchor by
// role, keeps those producer moves from undoing the gain staging, and keeps
// every channel's projected peak clear of full scale.
namespace brevant
{
// The working record of one scanned channel that is still connected.
struct ApplyRow
{
    juce::uint64 instanceId = 0; // the channel is found again by id whenever it is touched
    ChannelSnapshot snapshot;
    int rowRole = 6;
    bool takesPart = false;
    float stageMoveDb = 0.0f;
    float producerMoveDb = 0.0f;
    float safetyMoveDb = 0.0f;
    float totalMoveDb = 0.0f;
    juce::StringArray notes;
};

struct RoleOffset
{
    float offsetDb = -12.0f;
    bool comparesPeak = false;
};

struct RoleLimits
{
    float largestCut = 1.8f;
    float largestBoost = 1.2f;
    float tolerance = 1.4f;
};

// Wanted level relative to the kick anchor; the first rule that applies wins.
RoleOffset roleTargetOffsetDb (const ApplyRow& row);

// Bounds of a producer move; the last rule that applies wins.
RoleLimits roleMoveLimits (const ApplyRow& row);

// Active, and above -75 dB RMS.
bool isUsableRow (const ChannelSnapshot& snapshot);

struct BalanceSettings
{
    juce::String targetName;
    bool isK12 = false;
    float targetLevelDb = -6.0f; // the K-12 RMS target, or the target's peak
    float finishPercent = param::finish.defaultValue;
};

struct BalancePlan
{
    bool measured = false;
    float masterLevelDb = -100.0f; // L: the master's RMS (K-12) or peak at the scan
    float preGainLevelDb = -100.0f; // P: the same without the hub's own gain
    float requiredMoveDb = 0.0f; // R: what the whole mix has to move
    int anchorIndex = -1; // the kick anchor among the rows, or -1
};

// Fills the moves and notes of the rows; changes nothing outside them.
BalancePlan planBalance (std::vector<ApplyRow>& rows, const std::optional<ChannelSnapshot>& masterRow, const BalanceSettings& settings);
}
