#include "ScanReport.h"

#include "BrevantProcessor.h"
#include "MixTargets.h"
#include "RoleInference.h"

#include <cmath>
#include <iomanip>
#include <sstream>

namespace brevant
{
namespace
{
    constexpr int maxSnapshotLines = 32;
    constexpr float measuredFloorDb = -99.0f;
    const juce::String bullet = juce::String::fromUTF8 ("\xe2\x80\xa2 ");

    juce::String fixed (double value, int precision)
    {
        std::ostringstream stream;
        stream << std::fixed << std::setprecision (precision) << value;
        return juce::String (stream.str());
    }

    juce::String percent (float ratio)
    {
        std::ostringstream stream;
        stream << ratio * 100.0f;
        return juce::String (stream.str());
    }

    juce::String signedFixed (float value)
    {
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

    juce::String firstTwoItems (const std::vector<ReportItem>& items)
    {
        juce::StringArray parts;
        for (size_t i = 0; i < items.size() && i < 2; ++i)
            parts.add (items[i].name + ": " + items[i].title);
        return parts.joinIntoString ("; ");
    }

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
        return ! isLowEndRow (row) && row.rmsDb > -60.0f && row.lowRatio > 0.44f;
    }
    bool hasWideLowEnd (const ChannelSnapshot& row)
    {
        return isLowEndRow (row) && row.lowRatio > 0.34f && row.stereoWidth > 0.4f;
    }
    bool isTooCloseToFullScale (const ChannelSnapshot& row)
    {
        return row.clip || row.peakDb > -0.15f;
    }
    bool isProtectedTransient (const ChannelSnapshot& row)
    {
        return isDrumsRow (row) && ! row.clip && row.peakDb <= -0.15f;
    }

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

    void runChannelChecks (const ChannelSnapshot& row, ScanReportResult& result)
    {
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

        if (row.crest < 2.2f && row.rmsDb > -40.0f)
            addReportItem (result.listeningChecks, name, "Low punch / flattened dynamics", "Crest factor measured " + fixed (row.crest, 1) + ". This can mean the channel is already heavily compressed or clipped.", "Check whether the sound still has enough transient impact before adding more processing.", 1);
    }

    // Penalty by the first threshold that the distance passes.
    void addTieredPenalty (int& score, juce::StringArray& reasons, float distance, std::array<float, 3> thresholds, std::array<int, 3> penalties, std::array<const char*, 3> texts)
    {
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
    if (penalty <= 0)
        return;
    score -= penalty;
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
    if (score >= 88)
        return "READY";
    if (score >= 74)
        return "CLOSE";
    if (score >= 58)
        return "NEEDS WORK";
    return "NOT READY";
}

ScanReportResult composeScanReport (const std::vector<ChannelSnapshot>& rows, int targetIndex)
{
    ScanReportResult result;

    const auto targetName = mixTargetName (targetIndex);
    const auto targetDescription = mixTargetDescription (targetIndex);
    const auto peakTarget = peakTargetForProfile (targetIndex);
    const auto rmsTarget = k12RmsTargetForProfile (targetIndex);
    const bool isK12 = targetIndex == k12TargetIndex;

    // 1. Master row, connected rows and the per-channel checks.
    const ChannelSnapshot* master = nullptr;
    std::vector<ChannelSnapshot> connected;
    const ChannelSnapshot* loudest = nullptr;
    const ChannelSnapshot* lowEndSource = nullptr;
    const ChannelSnapshot* brightest = nullptr;
    const ChannelSnapshot* widest = nullptr;
    float loudestRms = -100.0f, greatestLow = 0.0f, greatestHigh = 0.0f, greatestWidth = 0.0f;

    for (const auto& row : rows)
    {
        if (row.isSelf)
        {
            if (row.isHub && master == nullptr)
                master = &row;
            continue;
        }
        if (! row.isChannel)
            continue;

        ++result.connectedCount;
        connected.push_back (row);
        if (! row.active)
            continue;

        ++result.activeCount;
        if (row.rmsDb > loudestRms)
        {
            loudestRms = row.rmsDb;
            loudest = &row;
        }
        if (row.lowRatio > greatestLow)
        {
            greatestLow = row.lowRatio;
            lowEndSource = &row;
        }
        if (row.highRatio > greatestHigh)
        {
            greatestHigh = row.highRatio;
            brightest = &row;
        }
        if (row.stereoWidth > greatestWidth)
        {
            greatestWidth = row.stereoWidth;
            widest = &row;
        }
        runChannelChecks (row, result);
    }

    const bool masterMeasured = master != nullptr && master->active;
    const auto masterPeak = master != nullptr ? master->peakDb : -100.0f;
    const auto masterRms = master != nullptr ? master->rmsDb : -100.0f;

    // 2. The loudest row of each kind.
    sortByLoudness (connected);
    const auto kick = findFirstKickRow (connected);
    const auto bass = findFirstBassRow (connected);
    const auto vocal = findFirstVocalRow (connected);
    const auto music = findFirstMusicRow (connected);

    // 3. Full-mix items.
    if (masterMeasured)
    {
        if (isK12)
        {
            if (masterRms > rmsTarget + 0.5f)
                addReportItem (result.applyItems, "Full mix", "Aim the full mix at K-12 average level", "Master RMS measured " + formatDbOrSilent (masterRms) + " against Ambrel K-12 channel target " + formatDbOrSilent (rmsTarget) + ".", "Apply Balance will move the connected channel Mix Gains toward the K-12 zone while preserving the channel balance, then add small relationship moves on top.", 2);
            if (masterPeak > peakTarget + 0.5f)
                addReportItem (result.applyItems, "Full mix", "K-12 peak safety", "Master peak measured " + formatDbOrSilent (masterPeak) + " and should stay under about " + formatDbOrSilent (peakTarget) + " for this mixdown target.", "Apply Balance prioritises the RMS target, but will also prevent obvious peak overs.", 1);
        }
        else if (peakTarget < -0.5f && masterPeak > peakTarget + 0.5f)
        {
            addReportItem (result.applyItems, "Full mix", "Create target headroom", "Master peak measured " + formatDbOrSilent (masterPeak) + " against target " + formatDbOrSilent (peakTarget) + ".", "Apply Balance will move connected channel Mix Gains to hit the selected peak while preserving the channel balance, then add any small relationship moves on top.", 2);
        }
    }

    // 4. Relationship items.
    if (kick && bass)
    {
        const auto& k = kick->get();
        const auto& b = bass->get();
        const auto kickName = trackDisplayName (k);
        const auto bassName = trackDisplayName (b);
        if (b.rmsDb > k.rmsDb + 1.5f)
            addReportItem (result.applyItems, bassName, "Bass is sitting above the kick", bassName + " measured " + formatDbOrSilent (b.rmsDb) + " vs " + kickName + " at " + formatDbOrSilent (k.rmsDb) + ".", "Try -0.8 to -1.0 dB Mix Gain on the bass, then judge kick/bass punch again.", 1);
        else if (b.rmsDb < k.rmsDb - 8.0f)
            addReportItem (result.applyItems, bassName, "Bass may be tucked too far behind kick", bassName + " is much lower than " + kickName + " by RMS.", "Try +0.5 to +0.8 dB only if the bass feels weak in context.", 1);
    }

    if (vocal && music)
    {
        const auto& v = vocal->get();
        const auto& m = music->get();
        if (v.rmsDb < m.rmsDb - 4.0f)
        {
            const auto vocalName = trackDisplayName (v);
            addReportItem (result.applyItems, vocalName, "Vocal may be buried by music", vocalName + " measured " + formatDbOrSilent (v.rmsDb) + " vs " + trackDisplayName (m) + " at " + formatDbOrSilent (m.rmsDb) + ".", "Try vocal +1.0 dB and music -0.5 dB. This is a level move only, not EQ yet.", 1);
        }
    }

    // 5. Readiness score.
    const auto dna = balanceDnaFor (targetIndex);
    auto& score = result.score;
    auto& reasons = result.reasons;

    if (result.activeCount < 2)
        addReadinessPenalty (score, reasons, 18, "not enough active tracks were heard for a reliable mixdown decision");

    if (! masterMeasured)
    {
        addReadinessPenalty (score, reasons, 18, "master output was not measured by the Hub");
    }
    else if (isK12)
    {
        addTieredPenalty (score, reasons, std::abs (masterRms - rmsTarget), { 5.0f, 3.0f, 1.5f }, { 22, 15, 8 }, { "mix is far from the K-12 average target", "mix is noticeably off the K-12 average target", "mix is slightly off the K-12 average target" });
        if (masterPeak > peakTarget + 1.0f)
            addReadinessPenalty (score, reasons, 10, "peak level is too hot for the selected K-12 safety ceiling");
    }
    else
    {
        addTieredPenalty (score, reasons, std::abs (masterPeak - peakTarget), { 6.0f, 3.0f, 1.2f }, { 22, 14, 6 }, { "master output is far from the selected peak target", "master output is not close enough to the selected peak target", "master output is slightly away from the selected peak target" });
    }

    addReadinessPenalty (score, reasons, 7, "Reference DNA profile was not loaded for comparison");

    for (const auto& item : result.fixFirstItems)
        addReadinessPenalty (score, reasons, item.severity >= 2 ? 8 : 4, item.name + ": " + item.title);

    if (! kick)
    {
        addReadinessPenalty (score, reasons, 8, "no reliable kick anchor was found");
    }
    else if (bass)
    {
        addTieredPenalty (score, reasons, std::abs (bass->get().rmsDb - (kick->get().rmsDb + dna.bassToKickDb)), { 6.0f, 3.0f, 1.6f }, { 16, 9, 4 }, { "kick/bass balance is far outside the reference window", "kick/bass balance needs attention", "kick/bass balance is slightly outside the preferred window" });
    }

    if (vocal && music)
        addTieredPenalty (score, reasons, std::abs (vocal->get().rmsDb - (music->get().rmsDb + dna.vocalToMusicDb)), { 6.0f, 3.0f, 1.6f }, { 15, 9, 4 }, { "vocal/music balance is far outside the reference window", "vocal/music balance needs attention", "vocal/music balance is slightly outside the preferred window" });

    int wideLowEnd = 0, lowBuildUp = 0, protectedTransients = 0;
    for (const auto& row : connected)
    {
        if (! row.active)
            continue;
        wideLowEnd += hasWideLowEnd (row) ? 1 : 0;
        lowBuildUp += hasLowBuildUp (row) ? 1 : 0;
        protectedTransients += isProtectedTransient (row) ? 1 : 0;
    }
    if (wideLowEnd >= 1)
        addReadinessPenalty (score, reasons, 6 * wideLowEnd, juce::String (wideLowEnd) + " low-end source" + (wideLowEnd == 1 ? " looks" : "s look") + " too wide");
    if (lowBuildUp >= 1)
        addReadinessPenalty (score, reasons, 5 * lowBuildUp, juce::String (lowBuildUp) + " non-bass track" + (lowBuildUp == 1 ? " has" : "s have") + " unexpected low-end build-up");

    score = juce::jlimit (0, 100, score);
    result.band = readinessBand (score);

    // 6. The texts of the first case that applies.
    if (result.connectedCount == 0)
    {
        result.statusText = "No BREVANT Channel instances found. Add BREVANT to tracks, then set them to CHANNEL.";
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
        result.reportText = lines.text;
        return result;
    }

    if (result.activeCount == 0)
    {
        result.statusText = "Scan done: " + juce::String (result.connectedCount)
                            + " tracks connected, but no audio was heard. Play the drop and scan again.";
        Lines lines;
        lines.add ("BREVANT FULL SCAN REPORT");
        lines.blank();
        lines.add ("Target: " + targetName);
        lines.add ("Target detail: " + targetDescription);
        lines.blank();
        lines.add ("Result:");
        lines.add ("BREVANT found " + juce::String (result.connectedCount)
                   + " connected channel instances, but none of them passed audio during the timed scan.");
        lines.blank();
        lines.add ("What to do:");
        lines.add ("Play the loudest/busiest part of the track, then press SCAN MIX again. Use the drop, chorus, or main section rather than an empty intro.");
        result.reportText = lines.text;
        return result;
    }

    // 7. Trim items of the full case.
    if (masterMeasured)
    {
        const auto action = [] (float diff)
        {
            return "Apply Balance should move the full mix by " + fixed (diff, 1) + " dB while preserving the relative channel balance.";
        };

        if (isK12)
        {
            const auto diff = rmsTarget - masterRms;
            if (std::abs (diff) > 0.4f)
                addReportItem (result.applyItems, "Full mix", "Aim the full mix at K-12 average level", "Master RMS measured " + formatDbOrSilent (masterRms) + " and K-12 target is " + formatDbOrSilent (rmsTarget) + ".", action (diff), 1);
        }
        else
        {
            const auto diff = peakTarget - masterPeak;
            if (std::abs (diff) > 0.4f)
                addReportItem (result.applyItems, "Full mix", "Aim the full mix at the selected target peak", "Master peak measured " + formatDbOrSilent (masterPeak) + " and target is " + formatDbOrSilent (peakTarget) + ".", action (diff), 1);
        }
    }

    // The status line.
    auto& status = result.statusText;
    status = "Mixdown check: " + juce::String (score) + "% " + result.band + ". Scan heard " + juce::String (result.activeCount)
             + " of " + juce::String (result.connectedCount) + " tracks.";
    if (loudest != nullptr)
        status << " Loudest: " << trackDisplayName (*loudest).substring (0, 14) << " " << formatDbOrSilent (loudest->rmsDb) << ".";
    if (! result.fixFirstItems.empty())
        status << " Issues: " << firstTwoItems (result.fixFirstItems) << ".";
    else if (! result.listeningChecks.empty())
        status << " No hard faults. Check: " << firstTwoItems (result.listeningChecks) << ".";
    else
        status << " No high-confidence problems found.";

    // The full report.
    Lines lines;
    lines.add ("BREVANT FULL SCAN REPORT");
    lines.add (rule ('=', 24));
    lines.blank();

    lines.add ("Target: " + targetName);
    lines.add ("Target detail: " + targetDescription);
    lines.add ("Scan: 4 seconds across the connected BREVANT Channel instances");
    lines.add ("Tracks heard: " + juce::String (result.activeCount) + " of " + juce::String (result.connectedCount));

    if (! masterMeasured)
    {
        lines.add ("Master peak: not measured. Make sure the Hub is on the master and audio is passing through it.");
    }
    else if (isK12)
    {
        lines.add ("Master RMS: " + formatDbOrSilent (masterRms) + " / Ambrel K-12 target RMS: " + formatDbOrSilent (rmsTarget)
                   + " / Required full-mix trim: " + signedFixed (rmsTarget - masterRms) + " dB");
        lines.add ("Master peak safety: " + formatDbOrSilent (masterPeak) + " / Suggested peak ceiling: under " + formatDbOrSilent (peakTarget));
    }
    else
    {
        lines.add ("Master peak: " + formatDbOrSilent (masterPeak) + " / Target peak: " + formatDbOrSilent (peakTarget)
                   + " / Required full-mix trim: " + signedFixed (peakTarget - masterPeak) + " dB");
    }

    lines.blank();
    lines.add ("MIXDOWN VERDICT");
    lines.add (rule ('-', 15));
    lines.add ("Status: " + result.band + " (" + juce::String (score) + "% confidence)");
    lines.add ("This is a plain-English mixdown check, not a mastering score. BREVANT is checking target level, clipping risk, "
               "kick/bass balance, vocal support, and whether any channel is obviously fighting the mix.");
    lines.add ("Main reasons the score is not higher:");
    for (int i = 0; i < reasons.size() && i < 4; ++i)
        lines.add (bullet + reasons[i]);

    lines.blank();
    lines.add ("WHAT BREVANT HEARD");
    lines.add (rule ('-', 16));
    if (loudest != nullptr)
        lines.add ("Loudest average track: " + trackDisplayName (*loudest) + " (" + formatDbOrSilent (loudest->rmsDb) + ").");
    if (lowEndSource != nullptr)
        lines.add ("Main low-end source: " + trackDisplayName (*lowEndSource) + " (low energy " + percent (lowEndSource->lowRatio) + "%).");
    if (brightest != nullptr)
        lines.add ("Brightest/top element: " + trackDisplayName (*brightest) + " (top energy " + percent (brightest->highRatio) + "%).");
    if (widest != nullptr)
        lines.add ("Widest track: " + trackDisplayName (*widest) + " (width " + fixed (widest->stereoWidth, 2) + ").");

    lines.blank();
    lines.add ("FIX FIRST");
    lines.add (rule ('-', 9));
    if (result.fixFirstItems.empty())
        lines.add ("No urgent technical problems found. Nothing is clipping, and BREVANT did not detect an obvious bad gain problem.");
    else
        addItemSection (lines, result.fixFirstItems, "What to do: ");

    lines.blank();
    lines.add ("OPTIONAL LISTENING CHECKS");
    lines.add (rule ('-', 25));
    if (result.listeningChecks.empty())
        lines.add ("No extra listening checks were raised.");
    else
        addItemSection (lines, result.listeningChecks, "Listen for: ");

    lines.blank();
    lines.add ("WHAT APPLY BALANCE WILL DO");
    lines.add (rule ('-', 26));
    if (result.applyItems.empty())
        lines.add ("No automatic move is needed from this scan. That is a valid result: the mix is already inside the safe window.");
    else
        addItemSection (lines, result.applyItems, "What to do: ");

    lines.blank();
    lines.add ("WHY BREVANT IS BEING SAFE");
    lines.add (rule ('-', 24));
    lines.add ("BREVANT only moves faders when it has a clear reason. It protects vocals from being buried, protects hats/claps "
               "from random boosts, and avoids tone changes because this plugin is gain-only.");
    lines.add ("The current Apply Balance engine does not use Reference DNA for gain decisions. It uses the scanned channels, "
               "the selected target, role detection, and kick-anchor mix rules.");
    if (protectedTransients >= 1)
        lines.add ("Protected top/transient tracks: " + juce::String (protectedTransients)
                   + " (hats, claps, snares or percussion were protected unless they were clipping).");

    lines.blank();
    lines.add ("NEXT STEP");
    lines.add (rule ('-', 9));
    lines.add (nextStepLine (targetName));

    lines.blank();
    lines.add ("TRACK SNAPSHOT");
    lines.add (rule ('-', 14));
    int listed = 0;
    for (const auto& row : connected)
    {
        if (! row.active || listed >= maxSnapshotLines)
            continue;
        lines.add (bullet + trackDisplayName (row) + " | avg " + formatDbOrSilent (row.rmsDb) + " | peak " + formatDbOrSilent (row.peakDb)
                   + " | low " + percent (row.lowRatio) + "%" + " | top " + percent (row.highRatio) + "%" + " | " + snapshotFlags (row));
        ++listed;
    }
    if (listed == 0)
        lines.add ("No active channel detail was available.");

    lines.blank();
    lines.add ("ENGINE NOTE");
    lines.add (rule ('-', 11));
    lines.add ("Current engine: Producer Mix Engine v5.4. Apply Balance is transparent gain only: no EQ, compression, saturation, "
               "limiting, widening, or tone processing.");
    lines.add ("The aim is simple: build the mix around the kick, move visible channel gains, and land the mix at the selected pre-master target.");

    result.reportText = lines.text;
    return result;
}
}

//==============================================================================
void BrevantAudioProcessor::buildScanReport (const std::vector<brevant::ChannelSnapshot>& rows)
{
    const auto targetIndex = getTargetProfileIndex();
    auto result = brevant::composeScanReport (rows, targetIndex);

    const juce::ScopedLock lock (textLock);
    lastScanRows = rows;
    lastScanTargetIndex = targetIndex;
    lastScanTimeMs = clock();
    statusText = std::move (result.statusText);
    reportText = std::move (result.reportText);
}
