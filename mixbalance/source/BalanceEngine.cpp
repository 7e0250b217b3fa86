#include "BalanceEngine.h"

#include "BrevantProcessor.h"
#include "MixTargets.h"
#include "RoleInference.h"
#include "UndoStore.h"

#include <cmath>

namespace brevant
{
namespace
{
    constexpr float usableRmsDb = -75.0f;
    constexpr float measuredFloorDb = -99.0f;
    constexpr float stagingWindowDb = 34.0f;
    constexpr float boostCeilingDb = -0.35f;
    constexpr float safetyTriggerDb = -0.1f;
    constexpr float smallestSafetyCutDb = 0.5f;
    constexpr float smallestProducerMoveDb = 0.1f;
    constexpr double weightFloorDb = -50.0;
    constexpr float noteThresholdDb = 0.05f;
    constexpr float rangeHitToleranceDb = 0.05f;
    constexpr float smallestWrittenChangeDb = 0.05f;
    constexpr double oldScanSeconds = 120.0;

    bool is (const ApplyRow& row, ChannelRole role)
    {
        return row.rowRole == toIndex (role);
    }

    bool isKickAnchorBySound (const ApplyRow& row)
    {
        const auto name = trackDisplayName (row.snapshot).toLowerCase();
        return name.contains ("kick") || name.contains ("bd")
               || (row.snapshot.lowRatio > 0.42f && row.snapshot.crest > 5.5f);
    }

    int findKickAnchor (const std::vector<ApplyRow>& rows)
    {
        for (size_t i = 0; i < rows.size(); ++i)
            if (isUsableRow (rows[i].snapshot) && is (rows[i], ChannelRole::kick))
                return (int) i;

        int anchor = -1;
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const auto& row = rows[i];
            if (! isUsableRow (row.snapshot) || ! isKickAnchorBySound (row))
                continue;
            if (anchor < 0 || row.snapshot.peakDb > rows[(size_t) anchor].snapshot.peakDb)
                anchor = (int) i;
        }
        return anchor;
    }

    juce::String oneDecimal (float value)
    {
        return juce::String ((double) value, 1);
    }
}

RoleOffset roleTargetOffsetDb (const ApplyRow& row)
{
    if (isBassMaterial (row.snapshot, row.rowRole))
        return { -3.0f, false };
    if (is (row, ChannelRole::vocal))
        return { -8.0f, false };
    if (isClapSnareMaterial (row.snapshot))
        return { -7.0f, true };
    if (isHatsMaterial (row.snapshot))
        return { -13.5f, false };
    if (is (row, ChannelRole::drums))
        return { -8.0f, false };
    if (is (row, ChannelRole::music))
        return { -9.0f, false };
    if (is (row, ChannelRole::fx))
        return { -16.0f, false };
    return { -12.0f, false };
}

RoleLimits roleMoveLimits (const ApplyRow& row)
{
    RoleLimits limits;
    if (isBassMaterial (row.snapshot, row.rowRole))
        limits = { 3.0f, 1.8f, 1.0f };
    if (is (row, ChannelRole::vocal))
        limits = { 0.8f, 2.5f, 1.6f };
    if (isClapSnareMaterial (row.snapshot))
        limits = { 1.8f, 1.0f, 1.8f };
    if (isHatsMaterial (row.snapshot))
        limits = { 1.8f, 1.0f, 1.8f };
    if (is (row, ChannelRole::fx))
        limits = { 2.4f, 0.7f, 1.8f };
    return limits;
}

bool isUsableRow (const ChannelSnapshot& snapshot)
{
    return snapshot.active && snapshot.rmsDb > usableRmsDb;
}

BalancePlan planBalance (std::vector<ApplyRow>& rows, const std::optional<ChannelSnapshot>& masterRow, const BalanceSettings& settings)
{
    BalancePlan plan;

    // Master measurement: the hub's own row, without the hub's own gain at the scan.
    if (masterRow.has_value() && masterRow->active)
    {
        plan.masterLevelDb = settings.isK12 ? masterRow->rmsDb : masterRow->peakDb;
        plan.measured = plan.masterLevelDb > measuredFloorDb;
        plan.preGainLevelDb = plan.masterLevelDb - masterRow->gainDb;
        plan.requiredMoveDb = settings.targetLevelDb - plan.preGainLevelDb;
    }

    float loudestRms = -100.0f, loudestPeak = -100.0f;
    for (const auto& row : rows)
    {
        if (! isUsableRow (row.snapshot))
            continue;
        loudestRms = std::max (loudestRms, row.snapshot.rmsDb);
        loudestPeak = std::max (loudestPeak, row.snapshot.peakDb);
    }

    plan.anchorIndex = findKickAnchor (rows);

    // Target gain staging: one common move, a boost limited by each row's own headroom.
    if (plan.measured)
    {
        const auto required = plan.requiredMoveDb;
        for (auto& row : rows)
        {
            const auto& s = row.snapshot;
            if (! isUsableRow (s))
                continue;

            const bool loudEnough = s.rmsDb >= loudestRms - stagingWindowDb || s.peakDb >= loudestPeak - stagingWindowDb;
            const bool namedRole = is (row, ChannelRole::kick) || is (row, ChannelRole::drums) || is (row, ChannelRole::vocal)
                                   || is (row, ChannelRole::music) || is (row, ChannelRole::fx) || isBassMaterial (s, row.rowRole);
            if (! loudEnough && ! namedRole)
                continue;

            const auto move = required <= 0.0f ? required : std::min (required, boostCeilingDb - s.peakDb);
            row.stageMoveDb = roundToTenthDb (move);
            row.totalMoveDb += row.stageMoveDb;
            row.takesPart = true;
        }
    }

    if (plan.anchorIndex >= 0)
    {
        // Producer balance around the kick anchor.
        const auto strength = settings.finishPercent * 0.5f / 100.0f + 0.35f;
        const auto& anchor = rows[(size_t) plan.anchorIndex];
        const auto anchorStage = anchor.stageMoveDb;
        const auto anchorRms = anchor.snapshot.rmsDb;
        const auto anchorPeak = anchor.snapshot.peakDb;

        for (size_t i = 0; i < rows.size(); ++i)
        {
            auto& row = rows[i];
            const auto& s = row.snapshot;
            if ((int) i == plan.anchorIndex || ! isUsableRow (s) || ! row.takesPart)
                continue;
            if (s.rmsDb < anchorRms - 38.0f && s.peakDb < anchorPeak - 28.0f)
                continue;

            const auto wanted = roleTargetOffsetDb (row);
            const auto current = wanted.comparesPeak ? (s.peakDb + row.stageMoveDb) - (anchorPeak + anchorStage)
                                                     : (s.rmsDb + row.stageMoveDb) - (anchorRms + anchorStage);
            const auto error = wanted.offsetDb - current;
            const auto limits = roleMoveLimits (row);
            if (std::abs (error) < limits.tolerance)
                continue;

            // A vocal is never pulled down unless it clipped; claps, snares and hats are never pushed up.
            if (is (row, ChannelRole::vocal) && error < 0.0f && ! s.clip)
                continue;
            if ((isClapSnareMaterial (s) || isHatsMaterial (s)) && error > 0.0f)
                continue;

            const auto move = roundToTenthDb (juce::jlimit (-limits.largestCut, limits.largestBoost, error * strength));
            if (std::abs (move) < smallestProducerMoveDb)
                continue;

            row.producerMoveDb += move;
            row.notes.add ("producer fader balance: " + oneDecimal (current) + " dB vs Kick, wanted about "
                           + oneDecimal (wanted.offsetDb) + " dB");
        }

        // Normalisation: loudness-weighted producer moves average to zero.
        double weightedSum = 0.0, weightSum = 0.0;
        for (const auto& row : rows)
        {
            if (! row.takesPart)
                continue;
            const auto d = juce::jlimit (weightFloorDb, 0.0, (double) row.snapshot.rmsDb - (double) loudestRms);
            const auto weight = std::pow (10.0, d / 20.0);
            weightedSum += (double) row.producerMoveDb * weight;
            weightSum += weight;
        }
        const auto offset = weightSum > 0.0 ? (float) (weightedSum / weightSum) : 0.0f;

        for (auto& row : rows)
        {
            if (! row.takesPart)
                continue;
            row.totalMoveDb = row.totalMoveDb + row.producerMoveDb - offset;
            if (std::abs (row.producerMoveDb) > noteThresholdDb)
                row.notes.add ("target preserved: producer offsets were normalised so the final output still aims at " + settings.targetName);
        }
    }
    else
    {
        for (auto& row : rows)
            if (row.takesPart)
                row.notes.add ("target gain-stage only: no kick anchor found, so BREVANT avoided producer-style fader moves");
    }

    // Peak safety.
    for (auto& row : rows)
    {
        if (! isUsableRow (row.snapshot) || ! row.takesPart)
            continue;
        const auto projectedPeak = row.snapshot.peakDb + row.totalMoveDb;
        if (row.snapshot.clip || projectedPeak > safetyTriggerDb)
        {
            const auto cut = roundToTenthDb (std::min (boostCeilingDb - projectedPeak, -smallestSafetyCutDb));
            row.safetyMoveDb += cut;
            row.totalMoveDb += cut;
            row.notes.add ("peak safety: row would clip or sit too close to 0 dB after the proposed move");
        }
    }

    return plan;
}
}

//==============================================================================
void BrevantAudioProcessor::applyBalance()
{
    if (! isHubInstance())
    {
        setStatusText ("SET THIS INSTANCE TO HUB BEFORE APPLYING BALANCE");
        return;
    }

    std::vector<brevant::ChannelSnapshot> storedRows;
    int storedTargetIndex = 0;
    double scanAgeSeconds = 999999.0;
    {
        const juce::ScopedLock lock (textLock);
        storedRows = lastScanRows;
        storedTargetIndex = lastScanTargetIndex;
        if (lastScanTimeMs > 0.0)
            scanAgeSeconds = (clock() - lastScanTimeMs) / 1000.0;
    }

    if (storedRows.empty())
    {
        setStatusText ("SCAN MIX FIRST - APPLY NEEDS A FRESH 4-SECOND SCAN");
        return;
    }

    std::optional<brevant::ChannelSnapshot> masterRow;
    std::vector<brevant::ApplyRow> rows;
    {
        const juce::ScopedLock registryLock (brevant::InstanceRegistry::getLock());
        for (const auto& stored : storedRows)
        {
            if (stored.isSelf && stored.isHub)
            {
                masterRow = stored;
                continue;
            }
            if (! stored.isChannel)
                continue;

            const auto* instance = brevant::InstanceRegistry::findById (stored.instanceId);
            if (instance == nullptr || ! instance->isChannelInstance())
                continue;

            brevant::ApplyRow row;
            row.instanceId = stored.instanceId;
            row.snapshot = stored;
            row.rowRole = brevant::inferRole (stored);
            rows.push_back (std::move (row));
        }
    }

    if (rows.empty())
    {
        setStatusText ("NO SCANNED CHANNELS ARE STILL CONNECTED - SCAN AGAIN");
        return;
    }

    if (std::none_of (rows.begin(), rows.end(), [] (const auto& row)
                      { return brevant::isUsableRow (row.snapshot); }))
    {
        setStatusText ("SCAN AGAIN - NO ACTIVE AUDIO WAS CAPTURED");
        return;
    }

    captureUndo (brevant::applyUndoLabel);

    if (std::abs (getGain()) > 0.01f)
        setGain (0.0f);

    const auto targetIndex = getTargetProfileIndex();
    brevant::BalanceSettings settings;
    settings.targetName = getTargetName();
    settings.isK12 = isK12Target();
    settings.targetLevelDb = settings.isK12 ? getTargetRmsDb() : getTargetPeakDb();
    settings.finishPercent = getFinishPercent();

    const auto plan = brevant::planBalance (rows, masterRow, settings);

    // Each channel is looked up again by id under the registry lock, so one
    // destroyed since the scan is skipped rather than touched.
    juce::StringArray movedLines, leftAloneLines;
    int moves = 0, rangeHits = 0;
    {
        const juce::ScopedLock registryLock (brevant::InstanceRegistry::getLock());
        for (const auto& row : rows)
        {
            if (! brevant::isUsableRow (row.snapshot))
                continue;

            const auto name = brevant::trackDisplayName (row.snapshot);
            if (! row.takesPart)
            {
                leftAloneLines.add (name + " - ignored: not a meaningful contributor in the scanned section");
                continue;
            }

            auto* instance = brevant::InstanceRegistry::findById (row.instanceId);
            if (instance == nullptr)
                continue;

            const auto wanted = brevant::roundToTenthDb (row.totalMoveDb) + row.snapshot.hubGainDb;
            const auto clamped = juce::jlimit (-brevant::gainLimitDb, brevant::gainLimitDb, wanted);
            if (std::abs (clamped - wanted) > brevant::rangeHitToleranceDb)
                ++rangeHits;

            const auto current = instance->getHubGain();
            const auto change = clamped - current;
            if (std::abs (change) < brevant::smallestWrittenChangeDb)
                continue;

            instance->setHubGain (clamped);
            ++moves;
            const auto reason = row.notes.isEmpty()
                                    ? "target gain-stage: visible fader move to land the summed mix at " + settings.targetName
                                    : row.notes[0];
            movedLines.add (name + " " + (clamped > current ? "+" : "") + brevant::oneDecimal (change) + " dB - " + reason);
        }
    }

    juce::String status;
    if (plan.measured)
        status << "TARGET " << settings.targetName << " / MASTER SCAN " << brevant::oneDecimal (plan.preGainLevelDb) << " dB"
               << " / REQUIRED " << (plan.requiredMoveDb >= 0.0f ? "+" : "") << brevant::oneDecimal (plan.requiredMoveDb) << " dB";
    else
        status << "TARGET NOT MEASURED - HUB MUST PASS AUDIO DURING SCAN";
    status << " / " << moves << " PRODUCER FADER MOVE" << (moves == 1 ? "" : "S");
    if (! movedLines.isEmpty())
        status << " / " << movedLines[0];
    if (rangeHits > 0)
        status << " / " << rangeHits << " row" << (rangeHits == 1 ? "" : "s") << " hit gain range";

    juce::String section;
    section << "\n\nAPPLIED MOVES\n=============\n";
    section << "Target: " << settings.targetName << "\n";
    section << "Engine: Producer Mix Engine v5.4 - visible gain moves only. No DNA used for Apply Balance.\n";
    if (plan.measured)
        section << "Master before Apply: " << (settings.isK12 ? "RMS " : "peak ") << brevant::oneDecimal (plan.masterLevelDb)
                << " dB. Target: " << brevant::oneDecimal (settings.targetLevelDb) << " dB. Required visible gain staging: "
                << (plan.requiredMoveDb >= 0.0f ? "+" : "") << brevant::oneDecimal (plan.requiredMoveDb) << " dB.\n";
    if (plan.anchorIndex >= 0)
        section << "Kick anchor: " << brevant::trackDisplayName (rows[(size_t) plan.anchorIndex].snapshot)
                << ". BREVANT placed the other active tracks around this.\n";
    else
        section << "Kick anchor: not found. Name the kick track KICK or set its role to KICK for better results.\n";

    section << "\nWhat changed:\n";
    if (movedLines.isEmpty())
        section << "- No faders moved. The scan was already inside the safe window, or BREVANT did not find a confident move.\n";
    for (const auto& line : movedLines)
        section << "- " << line << "\n";

    if (! leftAloneLines.isEmpty())
    {
        section << "\nLeft alone:\n";
        for (const auto& line : leftAloneLines)
            section << "- " << line << "\n";
    }

    if (rangeHits > 0)
        section << "\nNote: " << rangeHits << " row" << (rangeHits == 1 ? " hit" : "s hit") << " the +/-24 dB gain range.\n";

    section << "\nAudio path: gain only. Undo will restore the previous fader positions.\n";
    section << "Tip: rescan after Apply to confirm the new peak/target result.\n";

    if (scanAgeSeconds > brevant::oldScanSeconds)
        status << " / scan is old - rescan recommended";
    if (targetIndex != storedTargetIndex)
        status << " / target changed since scan - rescan recommended";

    const juce::ScopedLock lock (textLock);
    statusText = status;
    reportText << section;
}
