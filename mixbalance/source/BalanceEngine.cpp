/*
 * Plans and writes the gain moves for the hub's Apply Balance action. applyBalance copies the last
 * scan under textLock, keeps the channel rows whose instances are still registered, captures undo,
 * zeroes its own gain and fills BalanceSettings. planBalance measures the master, stages
 * contributing rows toward the target, balances them around a kick anchor, normalises those moves
 * and cuts rows whose peaks would run too hot. Each stage adds into the same ApplyRow fields and
 * notes. writePlannedMoves then sets each row's gain, and the results build the status line and
 * the report.
 */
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
    // All levels are in dB. A row is usable only above -75 dB RMS, and the master counts as
    // measured only above -99 dB.
    constexpr float usableRmsDb = -75.0f;
    constexpr float measuredFloorDb = -99.0f;
    constexpr float stagingWindowDb = 34.0f;
    // Staging boosts stop so that the row's peak lands at -0.35 dB, and safety cuts aim for the
    // same level.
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
        // contains() matches anywhere in the name, so any name with "bd" inside it counts. A row
        // also qualifies without a matching name when it is bass-heavy (low ratio over 0.42) and
        // punchy (crest over 5.5).
        const auto name = trackDisplayName (row.snapshot).toLowerCase();
        return name.contains ("kick") || name.contains ("bd")
               || (row.snapshot.lowRatio > 0.42f && row.snapshot.crest > 5.5f);
    }

    int findKickAnchor (const std::vector<ApplyRow>& rows)
    {
        // The first usable row with the kick role wins by order, whatever its level.
        for (size_t i = 0; i < rows.size(); ++i)
            if (isUsableRow (rows[i].snapshot) && is (rows[i], ChannelRole::kick))
                return (int) i;

        // Otherwise the usable candidate with the highest peak is chosen; on a tie the earlier row
        // stays, because the comparison is strict. The result is -1 when no row qualifies.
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

// The first matching check wins, so a vocal-role row that also counts as bass material gets -3.
// Only clap and snare material is compared by peak; every other role is compared by RMS.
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

// Here every matching check overwrites the one before, so the last match wins. For example, an
// fx-role row that is also hats material gets the fx limits. The drums and music roles keep
// RoleLimits' defaults.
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

namespace
{
    // The loudest RMS and the loudest peak among the usable rows.
    struct LoudestLevels
    {
        // The values start at -100, so a set with no usable rows reports -100 for both.
        float rmsDb = -100.0f;
        float peakDb = -100.0f;
    };

    LoudestLevels loudestUsableLevels (const std::vector<ApplyRow>& rows)
    {
        LoudestLevels loudest;
        for (const auto& row : rows)
        {
            if (! isUsableRow (row.snapshot))
                continue;
            loudest.rmsDb = std::max (loudest.rmsDb, row.snapshot.rmsDb);
            loudest.peakDb = std::max (loudest.peakDb, row.snapshot.peakDb);
        }
        return loudest;
    }

    // Master measurement: the hub's own row, without the hub's own gain at the scan.
    void measureMaster (BalancePlan& plan, const std::optional<ChannelSnapshot>& masterRow, const BalanceSettings& settings)
    {
        // With no master row, or an inactive one, the function returns without touching the plan.
        if (! masterRow.has_value() || ! masterRow->active)
            return;
        plan.masterLevelDb = settings.isK12 ? masterRow->rmsDb : masterRow->peakDb;
        plan.measured = plan.masterLevelDb > measuredFloorDb;
        // The hub's gain at scan time is removed from the master reading. A master peak of -3 with
        // +2 dB of hub gain gives -5, and a target of -1 then needs a move of +4.
        plan.preGainLevelDb = plan.masterLevelDb - masterRow->gainDb;
        plan.requiredMoveDb = settings.targetLevelDb - plan.preGainLevelDb;
    }

    // Target gain staging: one common move, a boost limited by each row's own headroom.
    void stageToTarget (std::vector<ApplyRow>& rows, float requiredMoveDb, const LoudestLevels& loudest)
    {
        for (auto& row : rows)
        {
            const auto& s = row.snapshot;
            if (! isUsableRow (s))
                continue;

            // A row takes part if it is within 34 dB of the loudest RMS or of the loudest peak, or
            // if it has a named role.
            const bool loudEnough = s.rmsDb >= loudest.rmsDb - stagingWindowDb || s.peakDb >= loudest.peakDb - stagingWindowDb;
            const bool namedRole = is (row, ChannelRole::kick) || is (row, ChannelRole::drums) || is (row, ChannelRole::vocal)
                                   || is (row, ChannelRole::music) || is (row, ChannelRole::fx) || isBassMaterial (s, row.rowRole);
            if (! loudEnough && ! namedRole)
                continue;

            // Cuts are applied in full, but a boost is limited by the row's own peak. With +4
            // required and a peak of -2, the move is 1.65 before rounding. A row already peaking
            // above -0.35 gets a cut even when a boost is required.
            const auto move = requiredMoveDb <= 0.0f ? requiredMoveDb : std::min (requiredMoveDb, boostCeilingDb - s.peakDb);
            row.stageMoveDb = roundToTenthDb (move);
            row.totalMoveDb += row.stageMoveDb;
            row.takesPart = true;
        }
    }

    // Producer balance: each row that takes part moves toward its role's
    // wanted distance from the kick anchor, within the role's limits.
    void balanceAroundAnchor (std::vector<ApplyRow>& rows, int anchorIndex, float finishPercent)
    {
        // Strength runs from 0.35 at a finish of 0% to 0.85 at 100%.
        const auto strength = finishPercent * 0.5f / 100.0f + 0.35f;
        const auto& anchor = rows[(size_t) anchorIndex];
        // The anchor's staged move is included so that distances are compared after staging.
        const auto anchorStage = anchor.stageMoveDb;
        const auto anchorRms = anchor.snapshot.rmsDb;
        const auto anchorPeak = anchor.snapshot.peakDb;

        for (size_t i = 0; i < rows.size(); ++i)
        {
            auto& row = rows[i];
            const auto& s = row.snapshot;
            if ((int) i == anchorIndex || ! isUsableRow (s) || ! row.takesPart)
                continue;
            // Rows that sit both more than 38 dB below the anchor's RMS and more than 28 dB below
            // its peak are left out.
            if (s.rmsDb < anchorRms - 38.0f && s.peakDb < anchorPeak - 28.0f)
                continue;

            const auto wanted = roleTargetOffsetDb (row);
            // Worked example: a snare peaking at -6 against an anchor peaking at -4, both staged
            // alike, gives current -2. With a wanted offset of -7 the error is -5, and at strength
            // 0.6 the move would be -3 before the cut limit.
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

            // The scaled error is limited to the role's largest cut and largest boost, then
            // rounded to a tenth of a dB.
            const auto move = roundToTenthDb (juce::jlimit (-limits.largestCut, limits.largestBoost, error * strength));
            if (std::abs (move) < smallestProducerMoveDb)
                continue;

            row.producerMoveDb += move;
            row.notes.add ("producer fader balance: " + oneDecimal (current) + " dB vs Kick, wanted about "
                           + oneDecimal (wanted.offsetDb) + " dB");
        }
    }

    // Normalisation: loudness-weighted producer moves average to zero, so the
    // gain staging still lands on the target.
    void normaliseProducerMoves (std::vector<ApplyRow>& rows, float loudestRmsDb, const juce::String& targetName)
    {
        double weightedSum = 0.0, weightSum = 0.0;
        for (const auto& row : rows)
        {
            if (! row.takesPart)
                continue;
            // A row 20 dB below the loudest RMS weighs 0.1. The clamp stops rows louder than the
            // loudest from weighing more than 1, and stops any weight from falling below -50 dB,
            // or about 0.003.
            const auto d = juce::jlimit (weightFloorDb, 0.0, (double) row.snapshot.rmsDb - (double) loudestRmsDb);
            const auto weight = std::pow (10.0, d / 20.0);
            weightedSum += (double) row.producerMoveDb * weight;
            weightSum += weight;
        }
        // Subtracting the weighted mean makes the producer moves average to zero. Two rows
        // weighted 1 and 0.1, moved +1 and 0, give an offset of about 0.91, so they end at +0.09
        // and -0.91.
        const auto offset = weightSum > 0.0 ? (float) (weightedSum / weightSum) : 0.0f;

        for (auto& row : rows)
        {
            if (! row.takesPart)
                continue;
            // The offset is applied to every row that takes part, including the anchor, whose
            // producer move is never set in this file.
            row.totalMoveDb = row.totalMoveDb + row.producerMoveDb - offset;
            if (std::abs (row.producerMoveDb) > noteThresholdDb)
                row.notes.add ("target preserved: producer offsets were normalised so the final output still aims at " + targetName);
        }
    }

    // Peak safety: a row that clipped or would sit too close to full scale is cut.
    void keepPeaksSafe (std::vector<ApplyRow>& rows)
    {
        for (auto& row : rows)
        {
            if (! isUsableRow (row.snapshot) || ! row.takesPart)
                continue;
            // The projection uses the full total: staging plus the normalised producer move.
            const auto projectedPeak = row.snapshot.peakDb + row.totalMoveDb;
            if (row.snapshot.clip || projectedPeak > safetyTriggerDb)
            {
                // The cut brings the projected peak to -0.35 and is never smaller than 0.5 dB. A
                // projection of -0.05 gives min(-0.3, -0.5) = -0.5, and a clipped row projected at
                // -3 also gets -0.5.
                const auto cut = roundToTenthDb (std::min (boostCeilingDb - projectedPeak, -smallestSafetyCutDb));
                row.safetyMoveDb += cut;
                row.totalMoveDb += cut;
                row.notes.add ("peak safety: row would clip or sit too close to 0 dB after the proposed move");
            }
        }
    }
}

BalancePlan planBalance (std::vector<ApplyRow>& rows, const std::optional<ChannelSnapshot>& masterRow, const BalanceSettings& settings)
{
    BalancePlan plan;
    measureMaster (plan, masterRow, settings);

    const auto loudest = loudestUsableLevels (rows);
    plan.anchorIndex = findKickAnchor (rows);

    // Rows are marked as taking part only in staging, and every later stage skips unmarked rows,
    // so an unmeasured master leaves every row unmoved.
    if (plan.measured)
        stageToTarget (rows, plan.requiredMoveDb, loudest);

    if (plan.anchorIndex >= 0)
    {
        balanceAroundAnchor (rows, plan.anchorIndex, settings.finishPercent);
        normaliseProducerMoves (rows, loudest.rmsDb, settings.targetName);
    }
    else
    {
        for (auto& row : rows)
            if (row.takesPart)
                row.notes.add ("target gain-stage only: no kick anchor found, so BREVANT avoided producer-style fader moves");
    }

    keepPeaksSafe (rows);
    return plan;
}

namespace
{
    // The scanned channel rows whose instances are still registered as
    // channels, and the hub's own row as the master.
    std::vector<ApplyRow> connectedApplyRows (const std::vector<ChannelSnapshot>& storedRows, std::optional<ChannelSnapshot>& masterRow)
    {
        std::vector<ApplyRow> rows;
        // The registry lock is held for the whole loop, so registrations cannot change between a
        // lookup and its use.
        const juce::ScopedLock registryLock (InstanceRegistry::getLock());
        for (const auto& stored : storedRows)
        {
            // The hub's own row becomes the master and is never treated as a channel.
            if (stored.isSelf && stored.isHub)
            {
                masterRow = stored;
                continue;
            }
            if (! stored.isChannel)
                continue;

            const auto* instance = InstanceRegistry::findById (stored.instanceId);
            // Rows whose instance has gone, or is no longer a channel, are dropped.
            if (instance == nullptr || ! instance->isChannelInstance())
                continue;

            ApplyRow row;
            row.instanceId = stored.instanceId;
            row.snapshot = stored;
            row.rowRole = inferRole (stored);
            rows.push_back (std::move (row));
        }
        return rows;
    }

    // What writing the planned moves did, for the status line and the report.
    struct WrittenMoves
    {
        juce::StringArray movedLines;
        juce::StringArray leftAloneLines;
        int moves = 0;
        int rangeHits = 0;
    };

    // Each channel is looked up again by id under the registry lock, so one
    // destroyed since the scan is skipped rather than touched.
    WrittenMoves writePlannedMoves (const std::vector<ApplyRow>& rows, const juce::String& targetName)
    {
        WrittenMoves written;
        const juce::ScopedLock registryLock (InstanceRegistry::getLock());
        for (const auto& row : rows)
        {
            if (! isUsableRow (row.snapshot))
                continue;

            const auto name = trackDisplayName (row.snapshot);
            if (! row.takesPart)
            {
                written.leftAloneLines.add (name + " - ignored: not a meaningful contributor in the scanned section");
                continue;
            }

            auto* instance = InstanceRegistry::findById (row.instanceId);
            if (instance == nullptr)
                continue;

            // The planned total is added to the hub gain captured at scan time. rangeHits counts
            // the rows whose wanted gain fell more than 0.05 dB outside the gain range.
            const auto wanted = roundToTenthDb (row.totalMoveDb) + row.snapshot.hubGainDb;
            const auto clamped = param::hubGain.clamp (wanted);
            if (std::abs (clamped - wanted) > rangeHitToleranceDb)
                ++written.rangeHits;

            const auto current = instance->getHubGain();
            // The change is measured against the instance's current gain, so a fader moved since
            // the scan still ends at the planned value. Changes under 0.05 dB are neither written
            // nor counted.
            const auto change = clamped - current;
            if (std::abs (change) < smallestWrittenChangeDb)
                continue;

            instance->setHubGain (clamped);
            ++written.moves;
            // The first note is used as the reason. Notes are added in this order: producer
            // balance, target preserved, peak safety.
            const auto reason = row.notes.isEmpty()
                                    ? "target gain-stage: visible fader move to land the summed mix at " + targetName
                                    : row.notes[0];
            // Only positive changes get a "+"; negative changes already carry their minus sign
            // from oneDecimal.
            written.movedLines.add (name + " " + (clamped > current ? "+" : "") + oneDecimal (change) + " dB - " + reason);
        }
        return written;
    }

    juce::String signedOneDecimal (float value)
    {
        // Zero is shown as "+0.0".
        return (value >= 0.0f ? "+" : "") + oneDecimal (value);
    }

    juce::String appliedStatusLine (const BalancePlan& plan, const BalanceSettings& settings, const WrittenMoves& written)
    {
        juce::String status;
        if (plan.measured)
            status << "TARGET " << settings.targetName << " / MASTER SCAN " << oneDecimal (plan.preGainLevelDb) << " dB"
                   << " / REQUIRED " << signedOneDecimal (plan.requiredMoveDb) << " dB";
        else
            status << "TARGET NOT MEASURED - HUB MUST PASS AUDIO DURING SCAN";
        status << " / " << written.moves << " PRODUCER FADER MOVE" << (written.moves == 1 ? "" : "S");
        if (! written.movedLines.isEmpty())
            status << " / " << written.movedLines[0];
        if (written.rangeHits > 0)
            status << " / " << written.rangeHits << " row" << (written.rangeHits == 1 ? "" : "s") << " hit gain range";
        return status;
    }

    // The APPLIED MOVES section added to the report.
    juce::String appliedMovesSection (const BalancePlan& plan, const BalanceSettings& settings, const std::vector<ApplyRow>& rows, const WrittenMoves& written)
    {
        juce::String section;
        section << "\n\nAPPLIED MOVES\n=============\n";
        section << "Target: " << settings.targetName << "\n";
        section << "Engine: Producer Mix Engine v5.4 - visible gain moves only. No DNA used for Apply Balance.\n";
        if (plan.measured)
            section << "Master before Apply: " << (settings.isK12 ? "RMS " : "peak ") << oneDecimal (plan.masterLevelDb)
                    << " dB. Target: " << oneDecimal (settings.targetLevelDb) << " dB. Required visible gain staging: "
                    << signedOneDecimal (plan.requiredMoveDb) << " dB.\n";
        if (plan.anchorIndex >= 0)
            section << "Kick anchor: " << trackDisplayName (rows[(size_t) plan.anchorIndex].snapshot)
                    << ". BREVANT placed the other active tracks around this.\n";
        else
            section << "Kick anchor: not found. Name the kick track KICK or set its role to KICK for better results.\n";

        section << "\nWhat changed:\n";
        if (written.movedLines.isEmpty())
            section << "- No faders moved. The scan was already inside the safe window, or BREVANT did not find a confident move.\n";
        for (const auto& line : written.movedLines)
            section << "- " << line << "\n";

        if (! written.leftAloneLines.isEmpty())
        {
            section << "\nLeft alone:\n";
            for (const auto& line : written.leftAloneLines)
                section << "- " << line << "\n";
        }

        if (written.rangeHits > 0)
            section << "\nNote: " << written.rangeHits << " row" << (written.rangeHits == 1 ? " hit" : "s hit") << " the +/-" << juce::roundToInt (param::hubGain.maximum) << " dB gain range.\n";

        section << "\nAudio path: gain only. Undo will restore the previous fader positions.\n";
        section << "Tip: rescan after Apply to confirm the new peak/target result.\n";
        return section;
    }
}
}

//==============================================================================
void BrevantAudioProcessor::applyBalance()
{
    // Only the hub reads the scan and writes the other instances' gains.
    if (! isHubInstance())
    {
        setStatusText ("SET THIS INSTANCE TO HUB BEFORE APPLYING BALANCE");
        return;
    }

    std::vector<brevant::ChannelSnapshot> storedRows;
    int storedTargetIndex = 0;
    // The age defaults to a large value, so a scan with no recorded time counts as old.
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
    auto rows = brevant::connectedApplyRows (storedRows, masterRow);
    if (rows.empty())
    {
        setStatusText ("NO SCANNED CHANNELS ARE STILL CONNECTED - SCAN AGAIN");
        return;
    }

    // At least one row must have been active and above -75 dB RMS during the scan.
    if (std::none_of (rows.begin(), rows.end(), [] (const auto& row)
                      { return brevant::isUsableRow (row.snapshot); }))
    {
        setStatusText ("SCAN AGAIN - NO ACTIVE AUDIO WAS CAPTURED");
        return;
    }

    // Undo is captured before anything changes, including the hub's own gain reset below.
    captureUndo (brevant::applyUndoLabel);

    // The master reading had the hub's gain removed in planning, so the hub is set to 0 dB to
    // match that plan.
    if (std::abs (getGain()) > 0.01f)
        setGain (0.0f);

    const auto targetIndex = getTargetProfileIndex();
    brevant::BalanceSettings settings;
    settings.targetName = getTargetName();
    settings.isK12 = isK12Target();
    settings.targetLevelDb = settings.isK12 ? getTargetRmsDb() : getTargetPeakDb();
    settings.finishPercent = getFinishPercent();

    const auto plan = brevant::planBalance (rows, masterRow, settings);
    // Writing follows planning because planBalance fills in the moves and notes that
    // writePlannedMoves reads.
    const auto written = brevant::writePlannedMoves (rows, settings.targetName);

    auto status = brevant::appliedStatusLine (plan, settings, written);
    // A scan older than 120 seconds only triggers a warning; the moves are still written.
    if (scanAgeSeconds > brevant::oldScanSeconds)
        status << " / scan is old - rescan recommended";
    if (targetIndex != storedTargetIndex)
        status << " / target changed since scan - rescan recommended";

    const auto section = brevant::appliedMovesSection (plan, settings, rows, written);
    // The status and report are updated together under textLock, the same lock the scan copy was
    // read under.
    const juce::ScopedLock lock (textLock);
    statusText = status;
    reportText << section;
}
