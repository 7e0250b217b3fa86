/*
 * Turns the scanned snapshot rows into a scored assessment, and then into the report and status
 * texts. assessScan runs a fixed pipeline. It collects the master and connected rows along with
 * per-channel checks, sorts the connected rows loudest first and picks the key kick, bass, vocal
 * and music rows. It then adds the full-mix and relationship items, subtracts readiness penalties,
 * clamps the score to 0..100 and gives it a band. renderScanReport chooses one of three report
 * shapes by how many channels were connected and heard, and buildScanReport stores the rows, the
 * target and the texts under the text lock.
 */
#include "ScanReport.h"

#include "BrevantProcessor.h"
#include "MixTargets.h"
#include "RoleInference.h"

#include <cmath>
#include <iomanip>
#include <optional>
#include <sstream>

namespace brevant
{
namespace
{
    // At most this many active rows get a snapshot line. Any further rows are left out of the
    // listing but still counted and scored.
    constexpr int maxSnapshotLines = 32;
    // Any level at or below -99 dB prints as silent, and that includes the -100 dB floor of
    // gainToDb.
    constexpr float measuredFloorDb = -99.0f;
    const juce::String bullet = juce::String::fromUTF8 ("\xe2\x80\xa2 ");

    // Uses a stream in fixed notation, so fixed (-3.0, 1) prints "-3.0" and fixed (0.456, 2)
    // prints "0.46".
    juce::String fixed (double value, int precision)
    {
        std::ostringstream stream;
        stream << std::fixed << std::setprecision (precision) << value;
        return juce::String (stream.str());
    }

    // Uses the stream's default formatting, with no fixed decimals, so 0.25 prints "25".
    juce::String percent (float ratio)
    {
        std::ostringstream stream;
        stream << ratio * 100.0f;
        return juce::String (stream.str());
    }

    juce::String signedFixed (float value)
    {
        // Zero takes the plus sign, so a zero trim prints "+0.0".
        return (value >= 0.0f ? "+" : "") + fixed (value, 1);
    }

    juce::String rule (char character, int length)
    {
        return juce::String::repeatedString (juce::String::charToString ((juce::juce_wchar) character), length);
    }

    // Collects the report line by line; every line ends with a line feed.
    struct Lines
    {
        juce::String text;
        void add (const juce::String& line) { text << line << "\n"; }
        void blank() { text << "\n"; }
    };

    // Numbers the items from 1 in list order. The caption goes before each action, for example "
    // Listen for: ".
    void addItemSection (Lines& lines, const std::vector<ReportItem>& items, const char* actionCaption)
    {
        int number = 1;
        for (const auto& item : items)
        {
            lines.add (juce::String (number++) + ". " + item.name + " - " + item.title);
            lines.add ("   Why: " + item.why);
            lines.add (juce::String ("   ") + actionCaption + item.action);
        }
    }

    // Joins at most the first two items as "name: title", separated by "; ". An empty list gives
    // an empty string.
    juce::String firstTwoItems (const std::vector<ReportItem>& items)
    {
        juce::StringArray parts;
        for (size_t i = 0; i < items.size() && i < 2; ++i)
            parts.add (items[i].name + ": " + items[i].title);
        return parts.joinIntoString ("; ");
    }

    // Matches on the short target name, trying these tests in order. Names that match none, such
    // as "STREAMING SAFE" and "REFERENCE MATCH", get the general line.
    juce::String nextStepLine (const juce::String& targetName)
    {
        if (targetName.contains ("PRE-MASTER CLEAN"))
            return "Press Apply Balance to place the channels around the kick and aim the mix at a clean -6 dB premaster.";
        if (targetName.contains ("PRE-MASTER HOT"))
            return "Press Apply Balance to aim for a hotter -3 dB premaster while keeping the channel balance controlled.";
        if (targetName.contains ("K-12"))
            return "Use K-12 only as a monitoring target. If it feels unstable, use -6 first and verify with Ambrel.";
        if (targetName.contains ("CLUB"))
            return "For club master direction, protect kick/bass punch and mono-safe low end before making anything louder.";
        if (targetName.contains ("RADIO"))
            return "For radio dance direction, vocal/music balance matters more than raw loudness.";
        return "Use the issue list first, then treat check items as listening prompts rather than automatic fixes.";
    }

    bool hasLowBuildUp (const ChannelSnapshot& row)
    {
        // Needs a row that is not low end, loud enough to matter (above -60 dB RMS), with over 44%
        // of its summed band RMS in the lowest band.
        return ! isLowEndRow (row) && row.rmsDb > -60.0f && row.lowRatio > 0.44f;
    }
    bool hasWideLowEnd (const ChannelSnapshot& row)
    {
        // Needs a low-end row with more than 34% of its band RMS in the lowest band and a width
        // above 0.4.
        return isLowEndRow (row) && row.lowRatio > 0.34f && row.stereoWidth > 0.4f;
    }
    bool isTooCloseToFullScale (const ChannelSnapshot& row)
    {
        // A clip flag or a peak above -0.15 dBFS counts, so a peak close to full scale is caught
        // even when it stays under the clip level.
        return row.clip || row.peakDb > -0.15f;
    }
    bool isProtectedTransient (const ChannelSnapshot& row)
    {
        // For drum rows this is the exact opposite of isTooCloseToFullScale.
        return isDrumsRow (row) && ! row.clip && row.peakDb <= -0.15f;
    }

    // Repeats the tests of runChannelChecks as short tags. Each tag ends in a space that the trim
    // removes, and a row with no tag shows OK. Crest has no tag.
    juce::String snapshotFlags (const ChannelSnapshot& row)
    {
        juce::String flags;
        if (isTooCloseToFullScale (row))
            flags << "CLIP ";
        if (hasLowBuildUp (row))
            flags << "LOW BUILD-UP ";
        if (hasWideLowEnd (row))
            flags << "WIDE LOW-SOURCE ";
        if (isMidContentRow (row) && ! isDrumsRow (row) && row.highRatio > 0.48f && row.bandDb[3] > -50.0f)
            flags << "BRIGHT CHECK ";
        if (isProtectedTransient (row))
            flags << "TRANSIENT PROTECTED ";
        if (! isLowEndRow (row) && row.stereoWidth > 0.55f)
            flags << "WIDE CHECK ";
        flags = flags.trim();
        return flags.isEmpty() ? juce::String ("OK") : flags;
    }

    void runChannelChecks (const ChannelSnapshot& row, ScanAssessment& result)
    {
        // Every fix-first item raised here has severity 2, which later costs 8 points each in
        // scoreLevelsAndWarnings.
        const auto name = trackDisplayName (row);

        if (isTooCloseToFullScale (row))
        {
            addReportItem (result.fixFirstItems, name, "Clipping / too close to 0 dBFS", "Peak measured " + formatDbOrSilent (row.peakDb) + ". This is a real technical warning, not a taste call.", "Pull this track or the overall mix down before chasing loudness.", 2);
            addReportItem (result.applyItems, name, "Reduce clipping risk", "This is objective: the channel peaked too close to digital full scale.", "Try -0.8 to -1.5 dB Mix Gain on this track, then scan again.", 2);
        }

        if (hasLowBuildUp (row))
        {
            addReportItem (result.fixFirstItems, name, "Unexpected low-end build-up", "Low energy is dominating this non-bass track. Low ratio: " + fixed (row.lowRatio, 2) + ", low band: " + formatDbOrSilent (row.bandDb[0]) + ".", "Check for rumble, low notes, reverb low-end, or unnecessary sub/low-mids on this channel.", 2);
            addReportItem (result.applyItems, name, "Clean low-end before gain moves", "This is probably not meant to carry the sub/low-end, but it measured low-heavy.", "Check rumble/low notes/reverb lows. BREVANT will not auto-EQ this yet because that would change tone.", 2);
        }

        if (hasWideLowEnd (row))
        {
            addReportItem (result.fixFirstItems, name, "Low-end source looks very wide", "This track is identified as kick/bass/sub material and has strong stereo width. Width: " + fixed (row.stereoWidth, 2) + ", low ratio: " + fixed (row.lowRatio, 2) + ".", "Check mono compatibility and keep the true sub/low-end centred where possible.", 2);
            addReportItem (result.applyItems, name, "Check mono low-end", "Kick/bass material measured wide. That can weaken club translation.", "For now this is a listening/mono-check recommendation. Auto mono-low processing comes later.", 2);
        }

        if (isMidContentRow (row) && ! isDrumsRow (row) && row.highRatio > 0.48f && row.bandDb[3] > -50.0f)
            addReportItem (result.listeningChecks, name, "Very bright top-end", "High-frequency energy is unusually dominant for a music/vocal-style channel. High ratio: " + fixed (row.highRatio, 2) + ".", "Listen for harshness or brittle top-end. Do not fix it if it sounds intentional and clean.", 1);

        if (! isLowEndRow (row) && row.stereoWidth > 0.55f)
            addReportItem (result.listeningChecks, name, "Very wide stereo image", "Width measured " + fixed (row.stereoWidth, 2) + ". Wide is not automatically wrong, but it can weaken mono translation.", "Check the channel in mono, especially if it is important to the hook or groove.", 1);

        // A crest under 2.2, about 6.8 dB, on a row above -40 dB RMS counts as flattened dynamics.
        if (row.crest < 2.2f && row.rmsDb > -40.0f)
            addReportItem (result.listeningChecks, name, "Low punch / flattened dynamics", "Crest factor measured " + fixed (row.crest, 1) + ". This can mean the channel is already heavily compressed or clipped.", "Check whether the sound still has enough transient impact before adding more processing.", 1);
    }

    // Penalty by the first threshold that the distance passes.
    void addTieredPenalty (int& score, juce::StringArray& reasons, float distance, std::array<float, 3> thresholds, std::array<int, 3> penalties, std::array<const char*, 3> texts)
    {
        // Thresholds must run from largest to smallest, because the first one exceeded wins. With
        // { 6, 3, 1.2 } and { 22, 14, 6 }, a distance of 4 costs 14, and a distance of 1.0 costs
        // nothing.
        for (size_t i = 0; i < 3; ++i)
        {
            if (distance > thresholds[i])
            {
                addReadinessPenalty (score, reasons, penalties[i], texts[i]);
                return;
            }
        }
    }
}

void addReadinessPenalty (int& score, juce::StringArray& reasons, int penalty, const juce::String& reason)
{
    // Zero and negative penalties are ignored, so a count of zero adds no reason line.
    if (penalty <= 0)
        return;
    score -= penalty;
    // Each reason carries its cost, for example "-8% " followed by the text.
    reasons.add ("-" + juce::String (penalty) + "% " + reason);
}

void addReportItem (std::vector<ReportItem>& items, const juce::String& name, const juce::String& title, const juce::String& why, const juce::String& action, int severity)
{
    items.push_back ({ name, title, why, action, severity });
}

juce::String formatDbOrSilent (float db)
{
    if (db <= measuredFloorDb)
        return "silent";
    return fixed (db, 1) + " dB";
}

juce::String readinessBand (int score)
{
    // The bands are 88 and up READY, 74..87 CLOSE, 58..73 NEEDS WORK, and anything lower NOT
    // READY.
    if (score >= 88)
        return "READY";
    if (score >= 74)
        return "CLOSE";
    if (score >= 58)
        return "NEEDS WORK";
    return "NOT READY";
}

namespace
{
    // Keeps the row as the leader of a measure when it passes the greatest value so far.
    void keepIfGreater (std::optional<ChannelSnapshot>& leader, float& greatest, const ChannelSnapshot& row, float value)
    {
        // The test is strictly greater, so among equal values the first row in list order stays
        // the leader. A measure that never rises above its start value (0 for ratios, -100 dB for
        // RMS) leaves the leader empty.
        if (value > greatest)
        {
            greatest = value;
            // The leader is stored as a copy of the row, so it outlives the input vector.
            leader = row;
        }
    }

    // The master row, the connected rows and the leading active rows, with
    // the per-channel checks of every active row.
    void collectRows (const std::vector<ChannelSnapshot>& rows, ScanAssessment& scan)
    {
        const ChannelSnapshot* master = nullptr;
        // The starting values set the floors a row must pass to become a leader.
        float loudestRms = -100.0f, greatestLow = 0.0f, greatestHigh = 0.0f, greatestWidth = 0.0f;

        for (const auto& row : rows)
        {
            // The instance's own row can be the master only when it is a hub. Either way it is
            // never counted as a channel.
            if (row.isSelf)
            {
                if (row.isHub && master == nullptr)
                    master = &row;
                continue;
            }
            if (! row.isChannel)
                continue;

            ++scan.connectedCount;
            scan.connected.push_back (row);
            // Inactive rows are still counted as connected and listed, but they get no leader
            // updates and no checks.
            if (! row.active)
                continue;

            ++scan.activeCount;
            keepIfGreater (scan.loudest, loudestRms, row, row.rmsDb);
            keepIfGreater (scan.lowEndSource, greatestLow, row, row.lowRatio);
            keepIfGreater (scan.brightest, greatestHigh, row, row.highRatio);
            keepIfGreater (scan.widest, greatestWidth, row, row.stereoWidth);
            runChannelChecks (row, scan);
        }

        // A missing or inactive master leaves masterMeasured false. That suppresses the full-mix
        // and trim items and adds an 18-point penalty.
        scan.masterMeasured = master != nullptr && master->active;
        scan.masterPeakDb = master != nullptr ? master->peakDb : -100.0f;
        scan.masterRmsDb = master != nullptr ? master->rmsDb : -100.0f;
    }

    // The loudest active row of each kind the relationships look at.
    struct KeyRows
    {
        RowRef kick, bass, vocal, music;
    };

    KeyRows findKeyRows (const std::vector<ChannelSnapshot>& sortedRows)
    {
        // Expects rows sorted by loudness, so each slot gets the loudest active row of its kind.
        // One row can fill several slots; for example, a row declared BASS and named "Kick Sub" is
        // both the kick and the bass.
        return { findFirstKickRow (sortedRows), findFirstBassRow (sortedRows), findFirstVocalRow (sortedRows), findFirstMusicRow (sortedRows) };
    }

    void addFullMixItems (ScanAssessment& scan)
    {
        if (! scan.masterMeasured)
            return;

        const auto peak = scan.masterPeakDb, rms = scan.masterRmsDb;
        const auto peakTarget = scan.peakTargetDb, rmsTarget = scan.rmsTargetDb;
        // K-12 judges the average level against its RMS goal and uses the peak only as a ceiling.
        // Other targets judge the peak alone, and only when the peak target is below -0.5 dB.
        if (scan.isK12)
        {
            if (rms > rmsTarget + 0.5f)
                addReportItem (scan.applyItems, "Full mix", "Aim the full mix at K-12 average level", "Master RMS measured " + formatDbOrSilent (rms) + " against Ambrel K-12 channel target " + formatDbOrSilent (rmsTarget) + ".", "Apply Balance will move the connected channel Mix Gains toward the K-12 zone while preserving the channel balance, then add small relationship moves on top.", 2);
            if (peak > peakTarget + 0.5f)
                addReportItem (scan.applyItems, "Full mix", "K-12 peak safety", "Master peak measured " + formatDbOrSilent (peak) + " and should stay under about " + formatDbOrSilent (peakTarget) + " for this mixdown target.", "Apply Balance prioritises the RMS target, but will also prevent obvious peak overs.", 1);
        }
        else if (peakTarget < -0.5f && peak > peakTarget + 0.5f)
        {
            addReportItem (scan.applyItems, "Full mix", "Create target headroom", "Master peak measured " + formatDbOrSilent (peak) + " against target " + formatDbOrSilent (peakTarget) + ".", "Apply Balance will move connected channel Mix Gains to hit the selected peak while preserving the channel balance, then add any small relationship moves on top.", 2);
        }
    }

    void addRelationshipItems (const KeyRows& key, ScanAssessment& scan)
    {
        if (key.kick && key.bass)
        {
            const auto& kick = key.kick->get();
            const auto& bass = key.bass->get();
            const auto kickName = trackDisplayName (kick);
            const auto bassName = trackDisplayName (bass);
            // Bass more than 1.5 dB above the kick, or more than 8 dB below it, raises an item.
            // Anything in between raises none here, though scoreRelationships still scores it
            // against the profile.
            if (bass.rmsDb > kick.rmsDb + 1.5f)
                addReportItem (scan.applyItems, bassName, "Bass is sitting above the kick", bassName + " measured " + formatDbOrSilent (bass.rmsDb) + " vs " + kickName + " at " + formatDbOrSilent (kick.rmsDb) + ".", "Try -0.8 to -1.0 dB Mix Gain on the bass, then judge kick/bass punch again.", 1);
            else if (bass.rmsDb < kick.rmsDb - 8.0f)
                addReportItem (scan.applyItems, bassName, "Bass may be tucked too far behind kick", bassName + " is much lower than " + kickName + " by RMS.", "Try +0.5 to +0.8 dB only if the bass feels weak in context.", 1);
        }

        if (key.vocal && key.music)
        {
            const auto& vocal = key.vocal->get();
            const auto& music = key.music->get();
            // Only a buried vocal raises an item; a vocal well above the music is left to the
            // score.
            if (vocal.rmsDb < music.rmsDb - 4.0f)
            {
                const auto vocalName = trackDisplayName (vocal);
                addReportItem (scan.applyItems, vocalName, "Vocal may be buried by music", vocalName + " measured " + formatDbOrSilent (vocal.rmsDb) + " vs " + trackDisplayName (music) + " at " + formatDbOrSilent (music.rmsDb) + ".", "Try vocal +1.0 dB and music -0.5 dB. This is a level move only, not EQ yet.", 1);
            }
        }
    }

    // The penalties for tracks heard, the master against its target, the
    // missing reference profile and the technical warnings.
    void scoreLevelsAndWarnings (ScanAssessment& scan)
    {
        auto& score = scan.score;
        auto& reasons = scan.reasons;

        // Fewer than two heard tracks costs 18 points, whatever else was measured.
        if (scan.activeCount < 2)
            addReadinessPenalty (score, reasons, 18, "not enough active tracks were heard for a reliable mixdown decision");

        if (! scan.masterMeasured)
        {
            addReadinessPenalty (score, reasons, 18, "master output was not measured by the Hub");
        }
        else if (scan.isK12)
        {
            // For example, a master RMS of -14.5 against -12 is 2.5 dB off. That passes only the
            // 1.5 threshold and costs 8.
            addTieredPenalty (score, reasons, std::abs (scan.masterRmsDb - scan.rmsTargetDb), { 5.0f, 3.0f, 1.5f }, { 22, 15, 8 }, { "mix is far from the K-12 average target", "mix is noticeably off the K-12 average target", "mix is slightly off the K-12 average target" });
            if (scan.masterPeakDb > scan.peakTargetDb + 1.0f)
                addReadinessPenalty (score, reasons, 10, "peak level is too hot for the selected K-12 safety ceiling");
        }
        else
        {
            // For example, a -2.0 dB peak against a -6 target is 4 dB off and costs 14.
            addTieredPenalty (score, reasons, std::abs (scan.masterPeakDb - scan.peakTargetDb), { 6.0f, 3.0f, 1.2f }, { 22, 14, 6 }, { "master output is far from the selected peak target", "master output is not close enough to the selected peak target", "master output is slightly away from the selected peak target" });
        }

        // This 7-point cost is taken on every scan, with no condition.
        addReadinessPenalty (score, reasons, 7, "Reference DNA profile was not loaded for comparison");

        // Each fix-first item costs 8 at severity 2 or more and 4 below that.
        for (const auto& item : scan.fixFirstItems)
            addReadinessPenalty (score, reasons, item.severity >= 2 ? 8 : 4, item.name + ": " + item.title);
    }

    // The penalties for the kick/bass and vocal/music distances against the
    // target's balance profile.
    void scoreRelationships (const KeyRows& key, const BalanceDna& dna, ScanAssessment& scan)
    {
        auto& score = scan.score;
        auto& reasons = scan.reasons;

        // A missing kick costs 8 and skips the kick/bass check. A kick without a bass costs
        // nothing.
        if (! key.kick)
        {
            addReadinessPenalty (score, reasons, 8, "no reliable kick anchor was found");
        }
        else if (key.bass)
        {
            // The distance runs from the bass to the kick shifted by the profile offset. Kick -10
            // with offset -3.2 and bass -16 gives |-16 - (-13.2)| = 2.8, which costs 4.
            addTieredPenalty (score, reasons, std::abs (key.bass->get().rmsDb - (key.kick->get().rmsDb + dna.bassToKickDb)), { 6.0f, 3.0f, 1.6f }, { 16, 9, 4 }, { "kick/bass balance is far outside the reference window", "kick/bass balance needs attention", "kick/bass balance is slightly outside the preferred window" });
        }

        if (key.vocal && key.music)
            addTieredPenalty (score, reasons, std::abs (key.vocal->get().rmsDb - (key.music->get().rmsDb + dna.vocalToMusicDb)), { 6.0f, 3.0f, 1.6f }, { 15, 9, 4 }, { "vocal/music balance is far outside the reference window", "vocal/music balance needs attention", "vocal/music balance is slightly outside the preferred window" });
    }

    // The penalties for wide low-end sources and low build-up, counted over the active rows.
    void scoreLowEnd (ScanAssessment& scan)
    {
        // Counts every active connected row, and the cost grows with the count: three wide low-end
        // sources cost 18.
        for (const auto& row : scan.connected)
        {
            if (! row.active)
                continue;
            scan.wideLowEndCount += hasWideLowEnd (row) ? 1 : 0;
            scan.lowBuildUpCount += hasLowBuildUp (row) ? 1 : 0;
            scan.protectedTransientCount += isProtectedTransient (row) ? 1 : 0;
        }

        const auto wide = scan.wideLowEndCount, buildUp = scan.lowBuildUpCount;
        if (wide >= 1)
            addReadinessPenalty (scan.score, scan.reasons, 6 * wide, juce::String (wide) + " low-end source" + (wide == 1 ? " looks" : "s look") + " too wide");
        if (buildUp >= 1)
            addReadinessPenalty (scan.score, scan.reasons, 5 * buildUp, juce::String (buildUp) + " non-bass track" + (buildUp == 1 ? " has" : "s have") + " unexpected low-end build-up");
    }

    // The full-mix trim items, raised only when tracks were heard.
    void addTrimItems (ScanAssessment& scan)
    {
        if (! scan.masterMeasured)
            return;

        // The diff is printed without a plus sign, so a raise reads "2.0" and a cut "-2.0".
        const auto action = [] (float diff)
        {
            return "Apply Balance should move the full mix by " + fixed (diff, 1) + " dB while preserving the relative channel balance.";
        };

        if (scan.isK12)
        {
            // Target minus measured, so a positive diff means a raise: target -12 with RMS -14
            // gives 2.0.
            const auto diff = scan.rmsTargetDb - scan.masterRmsDb;
            // Differences of 0.4 dB or less raise no item.
            if (std::abs (diff) > 0.4f)
                addReportItem (scan.applyItems, "Full mix", "Aim the full mix at K-12 average level", "Master RMS measured " + formatDbOrSilent (scan.masterRmsDb) + " and K-12 target is " + formatDbOrSilent (scan.rmsTargetDb) + ".", action (diff), 1);
        }
        else
        {
            const auto diff = scan.peakTargetDb - scan.masterPeakDb;
            if (std::abs (diff) > 0.4f)
                addReportItem (scan.applyItems, "Full mix", "Aim the full mix at the selected target peak", "Master peak measured " + formatDbOrSilent (scan.masterPeakDb) + " and target is " + formatDbOrSilent (scan.peakTargetDb) + ".", action (diff), 1);
        }
    }
}

ScanAssessment assessScan (const std::vector<ChannelSnapshot>& rows, int targetIndex)
{
    ScanAssessment scan;
    scan.peakTargetDb = peakTargetForProfile (targetIndex);
    scan.rmsTargetDb = k12RmsTargetForProfile (targetIndex);
    // isK12 selects average-level judging in every step below; every other target is judged by
    // peak.
    scan.isK12 = targetIndex == k12TargetIndex;

    collectRows (rows, scan);
    // The sort must come before the key-row searches, which take the first match and so rely on
    // loudest-first order.
    sortByLoudness (scan.connected);
    const auto key = findKeyRows (scan.connected);

    addFullMixItems (scan);
    addRelationshipItems (key, scan);

    // Items must exist before scoring, because scoreLevelsAndWarnings charges for each fix-first
    // item.
    scoreLevelsAndWarnings (scan);
    scoreRelationships (key, balanceDnaFor (targetIndex), scan);
    scoreLowEnd (scan);
    // The clamp comes after all penalties, so the band never sees a score outside 0..100.
    scan.score = juce::jlimit (0, 100, scan.score);
    scan.band = readinessBand (scan.score);

    // Trim items are added after scoring, so they never cost points.
    if (scan.connectedCount > 0 && scan.activeCount > 0)
        addTrimItems (scan);
    return scan;
}

namespace
{
    // Every heading starts with a blank line and is underlined with dashes of the given length.
    void addHeading (Lines& lines, const char* heading, int ruleLength)
    {
        lines.blank();
        lines.add (heading);
        lines.add (rule ('-', ruleLength));
    }

    juce::String noChannelsReport()
    {
        Lines lines;
        lines.add ("BREVANT FULL SCAN REPORT");
        lines.blank();
        lines.add ("No channel instances were found.");
        lines.blank();
        lines.add ("What to do:");
        lines.add ("1. Put BREVANT on the mixer tracks you want the Hub to manage.");
        lines.add ("2. Set those instances to CHANNEL mode.");
        lines.add ("3. Put one BREVANT on the master and set it to HUB.");
        lines.add ("4. Play the busiest drop or chorus and scan again.");
        return lines.text;
    }

    // Used when channels were connected but none was active, so it leaves out the verdict, lists
    // and snapshot.
    juce::String silentScanReport (const ScanAssessment& scan, int targetIndex)
    {
        Lines lines;
        lines.add ("BREVANT FULL SCAN REPORT");
        lines.blank();
        lines.add ("Target: " + mixTargetName (targetIndex));
        lines.add ("Target detail: " + mixTargetDescription (targetIndex));
        lines.blank();
        lines.add ("Result:");
        lines.add ("BREVANT found " + juce::String (scan.connectedCount)
                   + " connected channel instances, but none of them passed audio during the timed scan.");
        lines.blank();
        lines.add ("What to do:");
        lines.add ("Play the loudest/busiest part of the track, then press SCAN MIX again. Use the drop, chorus, or main section rather than an empty intro.");
        return lines.text;
    }

    juce::String statusLine (const ScanAssessment& scan)
    {
        juce::String status = "Mixdown check: " + juce::String (scan.score) + "% " + scan.band + ". Scan heard " + juce::String (scan.activeCount)
                              + " of " + juce::String (scan.connectedCount) + " tracks.";
        if (scan.loudest)
            status << " Loudest: " << trackDisplayName (*scan.loudest).substring (0, 14) << " " << formatDbOrSilent (scan.loudest->rmsDb) << ".";
        // Fix-first items take precedence over listening checks, and only the first two of either
        // list appear.
        if (! scan.fixFirstItems.empty())
            status << " Issues: " << firstTwoItems (scan.fixFirstItems) << ".";
        else if (! scan.listeningChecks.empty())
            status << " No hard faults. Check: " << firstTwoItems (scan.listeningChecks) << ".";
        else
            status << " No high-confidence problems found.";
        return status;
    }

    void addTargetAndMasterLines (Lines& lines, const ScanAssessment& scan, int targetIndex)
    {
        lines.add ("Target: " + mixTargetName (targetIndex));
        lines.add ("Target detail: " + mixTargetDescription (targetIndex));
        // The line always states 4 seconds, whatever length the captures were given.
        lines.add ("Scan: 4 seconds across the connected BREVANT Channel instances");
        lines.add ("Tracks heard: " + juce::String (scan.activeCount) + " of " + juce::String (scan.connectedCount));

        const auto peak = scan.masterPeakDb, rms = scan.masterRmsDb;
        const auto peakTarget = scan.peakTargetDb, rmsTarget = scan.rmsTargetDb;
        // The trim is signed target minus measured: a -2.0 peak against -6 prints "-4.0 dB".
        if (! scan.masterMeasured)
        {
            lines.add ("Master peak: not measured. Make sure the Hub is on the master and audio is passing through it.");
        }
        else if (scan.isK12)
        {
            lines.add ("Master RMS: " + formatDbOrSilent (rms) + " / Ambrel K-12 target RMS: " + formatDbOrSilent (rmsTarget)
                       + " / Required full-mix trim: " + signedFixed (rmsTarget - rms) + " dB");
            lines.add ("Master peak safety: " + formatDbOrSilent (peak) + " / Suggested peak ceiling: under " + formatDbOrSilent (peakTarget));
        }
        else
        {
            lines.add ("Master peak: " + formatDbOrSilent (peak) + " / Target peak: " + formatDbOrSilent (peakTarget)
                       + " / Required full-mix trim: " + signedFixed (peakTarget - peak) + " dB");
        }
    }

    void addVerdictAndHeard (Lines& lines, const ScanAssessment& scan)
    {
        addHeading (lines, "MIXDOWN VERDICT", 15);
        lines.add ("Status: " + scan.band + " (" + juce::String (scan.score) + "% confidence)");
        lines.add ("This is a plain-English mixdown check, not a mastering score. BREVANT is checking target level, clipping risk, "
                   "kick/bass balance, vocal support, and whether any channel is obviously fighting the mix.");
        lines.add ("Main reasons the score is not higher:");
        // At most the first four reasons are listed, in the order the penalties were added.
        for (int i = 0; i < scan.reasons.size() && i < 4; ++i)
            lines.add (bullet + scan.reasons[i]);

        addHeading (lines, "WHAT BREVANT HEARD", 16);
        if (scan.loudest)
            lines.add ("Loudest average track: " + trackDisplayName (*scan.loudest) + " (" + formatDbOrSilent (scan.loudest->rmsDb) + ").");
        if (scan.lowEndSource)
            lines.add ("Main low-end source: " + trackDisplayName (*scan.lowEndSource) + " (low energy " + percent (scan.lowEndSource->lowRatio) + "%).");
        if (scan.brightest)
            lines.add ("Brightest/top element: " + trackDisplayName (*scan.brightest) + " (top energy " + percent (scan.brightest->highRatio) + "%).");
        if (scan.widest)
            lines.add ("Widest track: " + trackDisplayName (*scan.widest) + " (width " + fixed (scan.widest->stereoWidth, 2) + ").");
    }

    void addItemLists (Lines& lines, const ScanAssessment& scan)
    {
        addHeading (lines, "FIX FIRST", 9);
        if (scan.fixFirstItems.empty())
            lines.add ("No urgent technical problems found. Nothing is clipping, and BREVANT did not detect an obvious bad gain problem.");
        else
            addItemSection (lines, scan.fixFirstItems, "What to do: ");

        addHeading (lines, "OPTIONAL LISTENING CHECKS", 25);
        if (scan.listeningChecks.empty())
            lines.add ("No extra listening checks were raised.");
        else
            addItemSection (lines, scan.listeningChecks, "Listen for: ");

        addHeading (lines, "WHAT APPLY BALANCE WILL DO", 26);
        // The empty-list text appears whenever no apply item was raised, including when the master
        // was not measured.
        if (scan.applyItems.empty())
            lines.add ("No automatic move is needed from this scan. That is a valid result: the mix is already inside the safe window.");
        else
            addItemSection (lines, scan.applyItems, "What to do: ");
    }

    void addSafetyAndNextStep (Lines& lines, const ScanAssessment& scan, int targetIndex)
    {
        addHeading (lines, "WHY BREVANT IS BEING SAFE", 24);
        lines.add ("BREVANT only moves faders when it has a clear reason. It protects vocals from being buried, protects hats/claps "
                   "from random boosts, and avoids tone changes because this plugin is gain-only.");
        lines.add ("The current Apply Balance engine does not use Reference DNA for gain decisions. It uses the scanned channels, "
                   "the selected target, role detection, and kick-anchor mix rules.");
        if (scan.protectedTransientCount >= 1)
            lines.add ("Protected top/transient tracks: " + juce::String (scan.protectedTransientCount)
                       + " (hats, claps, snares or percussion were protected unless they were clipping).");

        addHeading (lines, "NEXT STEP", 9);
        lines.add (nextStepLine (mixTargetName (targetIndex)));
    }

    void addSnapshotAndEngineNote (Lines& lines, const ScanAssessment& scan)
    {
        addHeading (lines, "TRACK SNAPSHOT", 14);
        int listed = 0;
        for (const auto& row : scan.connected)
        {
            // Rows appear loudest first, since assessScan sorted them. After 32 lines the loop
            // keeps running but adds nothing.
            if (! row.active || listed >= maxSnapshotLines)
                continue;
            lines.add (bullet + trackDisplayName (row) + " | avg " + formatDbOrSilent (row.rmsDb) + " | peak " + formatDbOrSilent (row.peakDb)
                       + " | low " + percent (row.lowRatio) + "%" + " | top " + percent (row.highRatio) + "%" + " | " + snapshotFlags (row));
            ++listed;
        }
        if (listed == 0)
            lines.add ("No active channel detail was available.");

        addHeading (lines, "ENGINE NOTE", 11);
        lines.add ("Current engine: Producer Mix Engine v5.4. Apply Balance is transparent gain only: no EQ, compression, saturation, "
                   "limiting, widening, or tone processing.");
        lines.add ("The aim is simple: build the mix around the kick, move visible channel gains, and land the mix at the selected pre-master target.");
    }

    juce::String fullReport (const ScanAssessment& scan, int targetIndex)
    {
        Lines lines;
        lines.add ("BREVANT FULL SCAN REPORT");
        lines.add (rule ('=', 24));
        lines.blank();
        addTargetAndMasterLines (lines, scan, targetIndex);
        addVerdictAndHeard (lines, scan);
        addItemLists (lines, scan);
        addSafetyAndNextStep (lines, scan, targetIndex);
        addSnapshotAndEngineNote (lines, scan);
        return lines.text;
    }
}

ScanReportResult renderScanReport (const ScanAssessment& scan, int targetIndex)
{
    ScanReportResult result;
    // Copies the assessment into the result's ScanScore base, keeping only the fields that base
    // declares.
    static_cast<ScanScore&> (result) = scan;

    // There are three report shapes: no channels connected, channels connected but none heard, or
    // the full report.
    if (scan.connectedCount == 0)
    {
        result.statusText = "No BREVANT Channel instances found. Add BREVANT to tracks, then set them to CHANNEL.";
        result.reportText = noChannelsReport();
    }
    else if (scan.activeCount == 0)
    {
        result.statusText = "Scan done: " + juce::String (scan.connectedCount)
                            + " tracks connected, but no audio was heard. Play the drop and scan again.";
        result.reportText = silentScanReport (scan, targetIndex);
    }
    else
    {
        result.statusText = statusLine (scan);
        result.reportText = fullReport (scan, targetIndex);
    }
    return result;
}

ScanReportResult composeScanReport (const std::vector<ChannelSnapshot>& rows, int targetIndex)
{
    return renderScanReport (assessScan (rows, targetIndex), targetIndex);
}
}

//==============================================================================
void BrevantAudioProcessor::buildScanReport (const std::vector<brevant::ChannelSnapshot>& rows)
{
    // The target is read once, so the report and the stored lastScanTargetIndex agree.
    const auto targetIndex = getTargetProfileIndex();
    // The report is composed before the text lock is taken, so the lock is held only while the
    // results are stored.
    auto result = brevant::composeScanReport (rows, targetIndex);

    const juce::ScopedLock lock (textLock);
    // The rows are stored as received, unsorted, next to the target used to judge them.
    lastScanRows = rows;
    lastScanTargetIndex = targetIndex;
    lastScanTimeMs = clock();
    statusText = std::move (result.statusText);
    reportText = std::move (result.reportText);
}
