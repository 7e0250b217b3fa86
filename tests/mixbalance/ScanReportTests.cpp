/*
 * Checks the mixdown scan. It covers the score, the readiness band, the penalty reasons, the
 * one-line status and each section of the report text. The item lists are checked too: fix first,
 * apply and listening checks. Most tests start from a balanced two-track mix that loses only the
 * 7% penalty for no reference DNA. They add or swap one row and compare the new items, reasons and
 * text. Further tests check that the score and counts come from assessScan before renderScanReport
 * writes any text, and that the hub keeps the rows and uses its target parameter.
 */
#include "BrevantTestSupport.h"

#include "ScanReport.h"

using namespace brevant;
using namespace brevant::test;

namespace
{
// Target indices as passed to composeScanReport: 0 is the -6 dB clean pre-master and 2 is K-12.
constexpr int clean = 0, k12 = 2;

// A kick and a bass at the wanted distance, a master exactly on its peak target: no warnings.
std::vector<ChannelSnapshot> balancedMix()
{
    // The fixture fields run as average dB, peak dB, low ratio, top ratio, width and crest factor.
    // The report prints 0.3 and 0.1 as "low 30% | top 10%". The bass sits 3.2 dB under the kick,
    // matching balanceDnaFor(0).bassToKickDb. The master peak of -6 dB matches target 0.
    return { fixtureMaster (-6.0f, -14.0f),
             fixtureRow ("Kick", ChannelRole::kick, { -10.0f, -2.0f, 0.3f, 0.1f, 0.0f, 4.0f }),
             fixtureRow ("Bass", ChannelRole::bass, { -10.0f + -3.2f, -6.0f, 0.3f, 0.1f, 0.0f, 4.0f }) };
}

// Takes the rows by value, so adding a row never changes the caller's baseline.
std::vector<ChannelSnapshot> with (std::vector<ChannelSnapshot> rows, const ChannelSnapshot& extra)
{
    rows.push_back (extra);
    return rows;
}

// Returns the block from a heading line up to the next blank line, or to the end of the report. If
// the heading is missing, it returns an empty string.
juce::String sectionOf (const juce::String& report, const juce::String& heading)
{
    // The heading must stand alone on its line, so a heading that also appears inside body text is
    // not found by mistake.
    const auto start = report.indexOf ("\n" + heading + "\n");
    if (start < 0)
        return {};
    // The search starts past the leading newline, the heading and its newline (length + 2).
    // Because of this, a blank line just before the heading cannot end the block.
    const auto end = report.indexOf (start + heading.length() + 2, "\n\n");
    // start + 1 drops the leading newline, so the block begins with the heading itself.
    return report.substring (start + 1, end < 0 ? report.length() : end);
}
}

TEST (BrevantScanReport, BalancedMixScoresNinetyThreeAndReadsReady)
{
    // The score is 100 - 7 = 93, and anything from 88 up reads READY.
    const auto result = composeScanReport (balancedMix(), clean);
    EXPECT_EQ (result.score, 93);
    EXPECT_EQ (result.band, "READY");
    EXPECT_EQ (result.reasons, juce::StringArray ("-7% Reference DNA profile was not loaded for comparison"));
    // The master row is not counted among the tracks heard, so two tracks give "2 of 2".
    EXPECT_EQ (result.statusText, "Mixdown check: 93% READY. Scan heard 2 of 2 tracks. Loudest: Kick -10.0 dB. No high-confidence problems found.");

    const auto& report = result.reportText;
    EXPECT_TRUE (report.startsWith ("BREVANT FULL SCAN REPORT\n========================\n\n"
                                    "Target: PRE-MASTER CLEAN -6\nTarget detail: PEAK -6.0 dB / CLEAN PRE-MASTER\n"
                                    "Scan: 4 seconds across the connected BREVANT Channel instances\nTracks heard: 2 of 2\n"
                                    "Master peak: -6.0 dB / Target peak: -6.0 dB / Required full-mix trim: +0.0 dB\n\n"
                                    "MIXDOWN VERDICT\n---------------\nStatus: READY (93% confidence)\n"));
    // fromUTF8 is used because the expected bullet line holds non-ASCII bytes.
    EXPECT_TRUE (report.contains (juce::String::fromUTF8 ("Main reasons the score is not higher:\n\xe2\x80\xa2 -7% Reference DNA profile was not loaded for comparison\n\n")));
    // Kick and Bass tie on low and top energy, and the tie goes to Kick in both lines.
    EXPECT_EQ (sectionOf (report, "WHAT BREVANT HEARD"),
               "WHAT BREVANT HEARD\n----------------\nLoudest average track: Kick (-10.0 dB).\n"
               "Main low-end source: Kick (low energy 30%).\nBrightest/top element: Kick (top energy 10%).");
    EXPECT_EQ (sectionOf (report, "FIX FIRST"), "FIX FIRST\n---------\nNo urgent technical problems found. Nothing is clipping, and BREVANT did not detect an obvious bad gain problem.");
    EXPECT_EQ (sectionOf (report, "OPTIONAL LISTENING CHECKS"), "OPTIONAL LISTENING CHECKS\n-------------------------\nNo extra listening checks were raised.");
    EXPECT_EQ (sectionOf (report, "WHAT APPLY BALANCE WILL DO"), "WHAT APPLY BALANCE WILL DO\n--------------------------\nNo automatic move is needed from this scan. That is a valid result: the mix is already inside the safe window.");
    EXPECT_EQ (sectionOf (report, "NEXT STEP"), "NEXT STEP\n---------\nPress Apply Balance to place the channels around the kick and aim the mix at a clean -6 dB premaster.");
    EXPECT_EQ (sectionOf (report, "TRACK SNAPSHOT"),
               juce::String::fromUTF8 ("TRACK SNAPSHOT\n--------------\n"
                                       "\xe2\x80\xa2 Kick | avg -10.0 dB | peak -2.0 dB | low 30% | top 10% | OK\n"
                                       "\xe2\x80\xa2 Bass | avg -13.2 dB | peak -6.0 dB | low 30% | top 10% | OK"));
    EXPECT_TRUE (report.endsWith ("ENGINE NOTE\n-----------\nCurrent engine: Producer Mix Engine v5.4. Apply Balance is transparent gain only: "
                                  "no EQ, compression, saturation, limiting, widening, or tone processing.\n"
                                  "The aim is simple: build the mix around the kick, move visible channel gains, and land the mix at the selected pre-master target.\n"));
    // Only the start of this section is pinned.
    EXPECT_TRUE (sectionOf (report, "WHY BREVANT IS BEING SAFE").startsWith ("WHY BREVANT IS BEING SAFE\n------------------------\nBREVANT only moves faders"));
}

TEST (BrevantScanReport, TargetLinesAndNextStepFollowTheSelectedTarget)
{
    struct Case
    {
        int target;
        const char* name;
        const char* detail;
        const char* nextStep;
    };
    // Targets 4 and 6 share the same general next step. The other targets each have their own.
    const Case cases[] {
        { 0, "PRE-MASTER CLEAN -6", "PEAK -6.0 dB / CLEAN PRE-MASTER", "Press Apply Balance to place the channels around the kick and aim the mix at a clean -6 dB premaster." },
        { 1, "PRE-MASTER HOT -3", "PEAK -3.0 dB / HOT PRE-MASTER", "Press Apply Balance to aim for a hotter -3 dB premaster while keeping the channel balance controlled." },
        { 2, "K-12 MIXDOWN", "AMBREL K-12 / LEVEL-MATCHED DNA", "Use K-12 only as a monitoring target. If it feels unstable, use -6 first and verify with Ambrel." },
        { 3, "CLUB MASTER", "PEAK -1.0 dB / LOUD CLUB MASTER", "For club master direction, protect kick/bass punch and mono-safe low end before making anything louder." },
        { 4, "STREAMING SAFE", "PEAK -1.0 dB / STREAMING SAFE", "Use the issue list first, then treat check items as listening prompts rather than automatic fixes." },
        { 5, "RADIO DANCE", "VOCAL FORWARD / RADIO BALANCE", "For radio dance direction, vocal/music balance matters more than raw loudness." },
        { 6, "REFERENCE MATCH", "COMMERCIAL DNA / MIXDOWN TARGET", "Use the issue list first, then treat check items as listening prompts rather than automatic fixes." },
    };

    for (const auto& c : cases)
    {
        const auto report = composeScanReport (balancedMix(), c.target).reportText;
        EXPECT_TRUE (report.contains (juce::String ("\nTarget: ") + c.name + "\nTarget detail: " + c.detail + "\n")) << c.target;
        EXPECT_EQ (sectionOf (report, "NEXT STEP"), juce::String ("NEXT STEP\n---------\n") + c.nextStep) << c.target;
    }
}

TEST (BrevantScanReport, ReadinessBandsAndPenalties)
{
    // The band edges are 88 and up READY, 74-87 CLOSE, 58-73 NEEDS WORK, and below 58 NOT READY.
    for (const auto& [score, band] : { std::pair { 100, "READY" }, std::pair { 88, "READY" }, std::pair { 87, "CLOSE" }, std::pair { 74, "CLOSE" }, std::pair { 73, "NEEDS WORK" }, std::pair { 58, "NEEDS WORK" }, std::pair { 57, "NOT READY" }, std::pair { 0, "NOT READY" } })
        EXPECT_EQ (readinessBand (score), band) << score;

    int score = 100;
    juce::StringArray reasons;
    // A zero or negative penalty leaves the score alone and adds no reason.
    addReadinessPenalty (score, reasons, 0, "nothing");
    addReadinessPenalty (score, reasons, -3, "nothing");
    addReadinessPenalty (score, reasons, 18, "master output was not measured by the Hub");
    EXPECT_EQ (score, 82);
    // Each reason is written as "-N% text", using the amount taken off.
    EXPECT_EQ (reasons, juce::StringArray ("-18% master output was not measured by the Hub"));

    // -99.0 dB and below reads "silent". -98.96 rounds to -99.0 for display but still prints as a
    // level, so the test is made on the raw value. Positive values get no plus sign.
    for (const auto& [db, text] : { std::pair { -12.34f, "-12.3 dB" }, std::pair { -99.0f, "silent" }, std::pair { -98.96f, "-99.0 dB" }, std::pair { 0.05f, "0.1 dB" } })
        EXPECT_EQ (formatDbOrSilent (db), text) << db;
}

TEST (BrevantScanReport, ChannelChecksAddItemsAndCostPoints)
{
    struct Case
    {
        const char* why;
        ChannelSnapshot row;
        const char* fixFirstTitle;
        const char* applyTitle;
        const char* listeningTitle;
        const char* flags;
        juce::StringArray extraReasons;
    };
    // Each case adds one row to the balanced mix. Clipping, low build-up and wide low end cost
    // points and appear in fix first. The last two also add a second, counting reason. Bright,
    // wide and flattened rows only add listening checks, which cost nothing.
    const Case cases[] = {
        { "close to full scale", fixtureRow ("Stab", ChannelRole::music, { -20.0f, -0.1f }), "Clipping / too close to 0 dBFS", "Reduce clipping risk", nullptr, "CLIP", { "-8% Stab: Clipping / too close to 0 dBFS" } },
        { "exactly -0.15 dB on a drum row", fixtureRow ("Perc", ChannelRole::other, { -20.0f, -0.15f }), nullptr, nullptr, nullptr, "TRANSIENT PROTECTED", {} },
        { "low-heavy non-bass track", fixtureRow ("Pad", ChannelRole::music, { -30.0f, -20.0f, 0.5f, 0.1f, 0.1f, 4.0f }), "Unexpected low-end build-up", "Clean low-end before gain moves", nullptr, "LOW BUILD-UP", { "-8% Pad: Unexpected low-end build-up", "-5% 1 non-bass track has unexpected low-end build-up" } },
        { "wide low end", fixtureRow ("Sub", ChannelRole::other, { -20.0f, -10.0f, 0.4f, 0.1f, 0.45f, 4.0f }), "Low-end source looks very wide", "Check mono low-end", nullptr, "WIDE LOW-SOURCE", { "-8% Sub: Low-end source looks very wide", "-6% 1 low-end source looks too wide" } },
        { "bright music", fixtureRow ("Synth", ChannelRole::other, { -20.0f, -10.0f, 0.1f, 0.5f, 0.1f, 4.0f }), nullptr, nullptr, "Very bright top-end", "BRIGHT CHECK", {} },
        { "wide non-bass", fixtureRow ("Strings", ChannelRole::other, { -20.0f, -10.0f, 0.1f, 0.1f, 0.6f, 4.0f }), nullptr, nullptr, "Very wide stereo image", "WIDE CHECK", {} },
        { "flattened dynamics", fixtureRow ("Loop", ChannelRole::other, { -20.0f, -15.0f, 0.1f, 0.1f, 0.1f, 2.0f }), nullptr, nullptr, "Low punch / flattened dynamics", "OK", {} },
    };

    for (const auto& c : cases)
    {
        const auto result = composeScanReport (with (balancedMix(), c.row), clean);
        const auto name = trackDisplayName (c.row);
        // Matches on both display name and title, so the baseline's Kick and Bass items cannot
        // satisfy the check.
        const auto hasTitle = [&] (const std::vector<ReportItem>& items, const char* title)
        {
            return std::any_of (items.begin(), items.end(), [&] (const ReportItem& i)
                                { return i.name == name && i.title == title; });
        };
        // When no fix-first item is expected, the list must be empty. Apply items are only checked
        // for presence.
        if (c.fixFirstTitle != nullptr)
        {
            EXPECT_TRUE (hasTitle (result.fixFirstItems, c.fixFirstTitle)) << c.why;
        }
        else
        {
            EXPECT_TRUE (result.fixFirstItems.empty()) << c.why;
        }
        if (c.applyTitle != nullptr)
        {
            EXPECT_TRUE (hasTitle (result.applyItems, c.applyTitle)) << c.why;
        }
        if (c.listeningTitle != nullptr)
        {
            EXPECT_TRUE (hasTitle (result.listeningChecks, c.listeningTitle)) << c.why;
        }
        else
        {
            EXPECT_TRUE (result.listeningChecks.empty()) << c.why;
        }

        // The baseline's missing-DNA reason always comes first, followed by the case's own reasons
        // in order.
        juce::StringArray expectedReasons ("-7% Reference DNA profile was not loaded for comparison");
        expectedReasons.addArray (c.extraReasons);
        EXPECT_EQ (result.reasons, expectedReasons) << c.why;
        EXPECT_TRUE (result.reportText.contains (name + " | avg ")) << c.why;
        // The flags are the last column of the track snapshot line.
        EXPECT_TRUE (result.reportText.contains ("% | " + juce::String (c.flags) + "\n")) << c.why;
    }

    // The texts of the items, whole.
    auto result = composeScanReport (with (balancedMix(), fixtureRow ("Stab", ChannelRole::music, { -20.0f, -0.1f })), clean);
    EXPECT_TRUE (result.reportText.contains ("FIX FIRST\n---------\n1. Stab - Clipping / too close to 0 dBFS\n"
                                             "   Why: Peak measured -0.1 dB. This is a real technical warning, not a taste call.\n"
                                             "   What to do: Pull this track or the overall mix down before chasing loudness.\n\n"));
    // 93 - 8 = 85 reads CLOSE. The status names the fault after "Issues:".
    EXPECT_EQ (result.statusText, "Mixdown check: 85% CLOSE. Scan heard 3 of 3 tracks. Loudest: Kick -10.0 dB. Issues: Stab: Clipping / too close to 0 dBFS.");

    auto quietLow = fixtureRow ("Pad", ChannelRole::music, { -30.0f, -20.0f, 0.5f, 0.1f, 0.1f, 4.0f });
    // bandDb[0] is the low band printed in the why text. -99.5 dB reads as "silent" there.
    quietLow.bandDb[0] = -99.5f;
    result = composeScanReport (with (balancedMix(), quietLow), clean);
    EXPECT_EQ (result.fixFirstItems[0].why, "Low energy is dominating this non-bass track. Low ratio: 0.50, low band: silent.");

    result = composeScanReport (with (balancedMix(), fixtureRow ("Perc", ChannelRole::other, { -20.0f, -0.15f })), clean);
    EXPECT_TRUE (result.reportText.contains ("Protected top/transient tracks: 1 (hats, claps, snares or percussion were protected unless they were clipping).\n"));

    result = composeScanReport (with (balancedMix(), fixtureRow ("Loop", ChannelRole::other, { -20.0f, -15.0f, 0.1f, 0.1f, 0.1f, 2.0f })), clean);
    // With only listening checks, the status reads "No hard faults" and names the check.
    EXPECT_TRUE (result.statusText.endsWith (" No hard faults. Check: Loop: Low punch / flattened dynamics."));
    EXPECT_TRUE (result.reportText.contains ("1. Loop - Low punch / flattened dynamics\n   Why: Crest factor measured 2.0. This can mean the channel is already heavily compressed or clipped.\n"
                                             "   Listen for: Check whether the sound still has enough transient impact before adding more processing.\n"));
}

TEST (BrevantScanReport, MasterLinesTrimItemsAndTargetPenalties)
{
    auto rows = balancedMix();
    // A master 2 dB hotter than the -6 dB target asks for a -2 dB full-mix trim and costs 6%.
    rows[0] = fixtureMaster (-4.0f, -12.0f);
    auto result = composeScanReport (rows, clean);
    EXPECT_TRUE (result.reportText.contains ("Master peak: -4.0 dB / Target peak: -6.0 dB / Required full-mix trim: -2.0 dB\n"));
    EXPECT_EQ (result.reasons[0], "-6% master output is slightly away from the selected peak target");
    // Two apply items are made in order: first the headroom item, then the full-mix trim.
    ASSERT_EQ (result.applyItems.size(), 2u);
    EXPECT_EQ (result.applyItems[0].title, "Create target headroom");
    EXPECT_EQ (result.applyItems[0].why, "Master peak measured -4.0 dB against target -6.0 dB.");
    EXPECT_EQ (result.applyItems[1].title, "Aim the full mix at the selected target peak");
    EXPECT_EQ (result.applyItems[1].action, "Apply Balance should move the full mix by -2.0 dB while preserving the relative channel balance.");

    rows[0] = fixtureMaster (-6.0f, -14.0f);
    result = composeScanReport (rows, k12);
    // For K-12 the trim comes from RMS: -12 - (-14) = +2 dB. The peak line only gives a ceiling.
    EXPECT_TRUE (result.reportText.contains ("Master RMS: -14.0 dB / Ambrel K-12 target RMS: -12.0 dB / Required full-mix trim: +2.0 dB\n"
                                             "Master peak safety: -6.0 dB / Suggested peak ceiling: under -6.0 dB\n"));
    EXPECT_EQ (result.reasons[0], "-8% mix is slightly off the K-12 average target");
    ASSERT_EQ (result.applyItems.size(), 1u);
    EXPECT_EQ (result.applyItems[0].title, "Aim the full mix at K-12 average level");
    // The trim line prints "+2.0", but this action prints "2.0" with no sign.
    EXPECT_EQ (result.applyItems[0].action, "Apply Balance should move the full mix by 2.0 dB while preserving the relative channel balance.");
    EXPECT_TRUE (sectionOf (result.reportText, "NEXT STEP").endsWith ("Use K-12 only as a monitoring target. If it feels unstable, use -6 first and verify with Ambrel."));

    // A K-12 mix that is too loud and too hot: two items titled alike, and the peak penalty.
    rows[0] = fixtureMaster (-3.0f, -8.0f);
    // RMS -8 dB is 4 dB above the K-12 target and costs 15%. A -3 dB peak above the -6 dB ceiling
    // costs another 10%.
    result = composeScanReport (rows, k12);
    EXPECT_EQ (result.reasons[0], "-15% mix is noticeably off the K-12 average target");
    EXPECT_EQ (result.reasons[1], "-10% peak level is too hot for the selected K-12 safety ceiling");
    // The items come out as average level, then peak safety, then average level again, with the
    // peak item between the two.
    ASSERT_EQ (result.applyItems.size(), 3u);
    EXPECT_EQ (result.applyItems[0].title, "Aim the full mix at K-12 average level");
    EXPECT_EQ (result.applyItems[1].title, "K-12 peak safety");
    EXPECT_EQ (result.applyItems[2].title, "Aim the full mix at K-12 average level");

    // No hub row: not measured.
    rows.erase (rows.begin());
    result = composeScanReport (rows, clean);
    EXPECT_EQ (result.reasons[0], "-18% master output was not measured by the Hub");
    EXPECT_TRUE (result.reportText.contains ("Tracks heard: 2 of 2\nMaster peak: not measured. Make sure the Hub is on the master and audio is passing through it.\n"));
    EXPECT_TRUE (result.applyItems.empty());
}

TEST (BrevantScanReport, RelationshipItemsAndTheirPenalties)
{
    // Passing a vocal level at or below -100 dB leaves out the vocal and piano rows. "Lead Vox" is
    // declared other and found as the vocal by its name.
    const auto mix = [] (float kickRms, float bassRms, float vocalRms, float musicRms)
    {
        std::vector<ChannelSnapshot> rows { fixtureMaster (-6.0f, -14.0f),
                                            fixtureRow ("Kick", ChannelRole::kick, { kickRms, -2.0f, 0.3f, 0.1f, 0.0f, 4.0f }),
                                            fixtureRow ("Bass", ChannelRole::bass, { bassRms, -6.0f, 0.3f, 0.1f, 0.0f, 4.0f }) };
        if (vocalRms > -100.0f)
        {
            rows.push_back (fixtureRow ("Lead Vox", ChannelRole::other, { vocalRms, -8.0f }));
            rows.push_back (fixtureRow ("Piano", ChannelRole::other, { musicRms, -8.0f }));
        }
        return composeScanReport (rows, clean);
    };

    // Bass is 4 dB above the kick, against a wanted 3.2 dB below, which costs 16%.
    auto result = mix (-10.0f, -6.0f, -200.0f, 0.0f);
    EXPECT_EQ (result.applyItems[0].title, "Bass is sitting above the kick");
    EXPECT_EQ (result.applyItems[0].why, "Bass measured -6.0 dB vs Kick at -10.0 dB.");
    EXPECT_EQ (result.reasons[1], "-16% kick/bass balance is far outside the reference window");
    // Bass 9 dB under the kick costs only 9%, with a different title.
    result = mix (-10.0f, -19.0f, -200.0f, 0.0f);
    EXPECT_EQ (result.applyItems[0].title, "Bass may be tucked too far behind kick");
    EXPECT_EQ (result.applyItems[0].why, "Bass is much lower than Kick by RMS.");
    EXPECT_EQ (result.reasons[1], "-9% kick/bass balance needs attention");

    // Kick and bass sit at the wanted -3.2 dB. Vocal 5 dB under the piano makes the only apply
    // item and costs 9%.
    result = mix (-10.0f, -13.2f, -20.0f, -15.0f);
    ASSERT_EQ (result.applyItems.size(), 1u);
    EXPECT_EQ (result.applyItems[0].name, "Lead Vox");
    EXPECT_EQ (result.applyItems[0].why, "Lead Vox measured -20.0 dB vs Piano at -15.0 dB.");
    EXPECT_EQ (result.reasons[1], "-9% vocal/music balance needs attention");
    // Vocal 2.2 dB under the piano costs 4% but makes no item.
    result = mix (-10.0f, -13.2f, -17.2f, -15.0f);
    EXPECT_TRUE (result.applyItems.empty());
    EXPECT_EQ (result.reasons[1], "-4% vocal/music balance is slightly outside the preferred window");

    // No kick row at all: the anchor penalty, and no kick/bass item.
    const auto noKick = composeScanReport ({ fixtureMaster (-6.0f, -14.0f), fixtureRow ("Pad", ChannelRole::other, { -20.0f, -8.0f }), fixtureRow ("Bass", ChannelRole::bass, { -5.0f, -3.0f }) }, clean);
    EXPECT_EQ (noKick.reasons[1], "-8% no reliable kick anchor was found");
    EXPECT_TRUE (noKick.applyItems.empty());
}

TEST (BrevantScanReport, EdgeCasesOfTheConnectedRows)
{
    // One active channel.
    auto result = composeScanReport ({ fixtureMaster (-6.0f, -14.0f), fixtureRow ("A Very Long Kick Name", ChannelRole::kick, { -10.0f, -2.0f }) }, clean);
    EXPECT_EQ (result.reasons[0], "-18% not enough active tracks were heard for a reliable mixdown decision");
    // The status line cuts the name to its first 14 characters, but the report keeps the whole
    // name.
    EXPECT_TRUE (result.statusText.contains (" Loudest: A Very Long Ki -10.0 dB."));
    EXPECT_TRUE (result.reportText.contains ("Loudest average track: A Very Long Kick Name (-10.0 dB)."));

    // Forty active channels: the snapshot lists the 32 loudest.
    std::vector<ChannelSnapshot> rows { fixtureMaster (-6.0f, -14.0f) };
    // Average levels run from -50 to -11 dB, so the 32 loudest are Track 8 through Track 39.
    for (int i = 0; i < 40; ++i)
        rows.push_back (fixtureRow ("Track " + juce::String (i), ChannelRole::other, { -50.0f + (float) i, -40.0f + (float) i, 0.5f, 0.1f, 0.1f, 4.0f }));
    result = composeScanReport (rows, clean);
    const auto snapshot = sectionOf (result.reportText, "TRACK SNAPSHOT");
    // Heading plus underline plus 32 track lines.
    EXPECT_EQ (juce::StringArray::fromLines (snapshot).size(), 2 + 32);
    EXPECT_TRUE (snapshot.contains ("Track 39 |"));
    EXPECT_TRUE (snapshot.contains ("Track 8 |"));
    EXPECT_FALSE (snapshot.contains ("Track 7 |"));
    EXPECT_EQ (result.score, 0); // forty low build-ups take it far below zero before clamping
    EXPECT_EQ (result.band, "NOT READY");

    // No channels, and channels that heard nothing.
    auto otherHub = fixtureMaster (-6.0f, -14.0f);
    // A master row that is not this hub's own is not taken as a channel, so no channels are found.
    otherHub.isSelf = false;
    result = composeScanReport ({ fixtureMaster (-6.0f, -14.0f), otherHub }, clean);
    EXPECT_EQ (result.statusText, "No BREVANT Channel instances found. Add BREVANT to tracks, then set them to CHANNEL.");
    EXPECT_EQ (result.reportText, "BREVANT FULL SCAN REPORT\n\nNo channel instances were found.\n\nWhat to do:\n"
                                  "1. Put BREVANT on the mixer tracks you want the Hub to manage.\n2. Set those instances to CHANNEL mode.\n"
                                  "3. Put one BREVANT on the master and set it to HUB.\n4. Play the busiest drop or chorus and scan again.\n");

    // Kick at -90 dB and Bass at -100 dB count as connected but not heard. The short report still
    // names target 5.
    result = composeScanReport ({ fixtureMaster (-6.0f, -14.0f), fixtureRow ("Kick", ChannelRole::kick, { -90.0f, -80.0f }), fixtureRow ("Bass", ChannelRole::bass, { -100.0f, -100.0f }) }, 5);
    EXPECT_EQ (result.statusText, "Scan done: 2 tracks connected, but no audio was heard. Play the drop and scan again.");
    EXPECT_EQ (result.reportText, "BREVANT FULL SCAN REPORT\n\nTarget: RADIO DANCE\nTarget detail: VOCAL FORWARD / RADIO BALANCE\n\nResult:\n"
                                  "BREVANT found 2 connected channel instances, but none of them passed audio during the timed scan.\n\n"
                                  "What to do:\nPlay the loudest/busiest part of the track, then press SCAN MIX again. Use the drop, chorus, or main section rather than an empty intro.\n");
}

TEST (BrevantScanAssessment, ScoresAndCountsBeforeAnyTextIsWritten)
{
    struct Case
    {
        const char* name;
        std::vector<ChannelSnapshot> rows;
        int target;
        int score, connected, active;
        bool masterMeasured;
        int wideLowEnd, lowBuildUp, protectedTransients;
        size_t fixFirst;
        const char* loudest;
    };
    const auto balanced = balancedMix();
    // Marking the master inactive is enough to treat it as not measured.
    auto unmeasured = balanced;
    unmeasured[0].active = false;

    // The wide sub scores 93 - 8 - 6 = 79 and the low pad 93 - 8 - 5 = 80, matching the reasons
    // seen for those warnings above. The unmeasured master gives 93 - 18 = 75. The hats are
    // counted as protected and change nothing.
    const Case cases[] = {
        { "balanced", balanced, clean, 93, 2, 2, true, 0, 0, 0, 0, "Kick" },
        { "a wide sub costs its warning and its count", with (balanced, fixtureRow ("Sub", ChannelRole::bass, { -20.0f, -6.0f, 0.5f, 0.1f, 0.6f, 4.0f })), clean, 79, 3, 3, true, 1, 0, 0, 1, "Kick" },
        { "a pad heavy in lows costs its warning and its count", with (balanced, fixtureRow ("Pad", ChannelRole::other, { -20.0f, -8.0f, 0.5f, 0.1f, 0.1f, 4.0f })), clean, 80, 3, 3, true, 0, 1, 0, 1, "Kick" },
        { "hats are protected at no cost", with (balanced, fixtureRow ("Hats", ChannelRole::drums, { -25.0f, -10.0f, 0.05f, 0.4f, 0.1f, 4.0f })), clean, 93, 3, 3, true, 0, 0, 1, 0, "Kick" },
        { "a master that passed no audio is not measured", unmeasured, clean, 75, 2, 2, false, 0, 0, 0, 0, "Kick" },
        { "the master alone", { balanced[0] }, clean, 67, 0, 0, true, 0, 0, 0, 0, nullptr },
    };

    for (const auto& c : cases)
    {
        const auto scan = assessScan (c.rows, c.target);
        EXPECT_EQ (scan.score, c.score) << c.name;
        EXPECT_EQ (scan.band, readinessBand (c.score)) << c.name;
        EXPECT_EQ (scan.connectedCount, c.connected) << c.name;
        EXPECT_EQ (scan.activeCount, c.active) << c.name;
        EXPECT_EQ (scan.masterMeasured, c.masterMeasured) << c.name;
        EXPECT_EQ (scan.wideLowEndCount, c.wideLowEnd) << c.name;
        EXPECT_EQ (scan.lowBuildUpCount, c.lowBuildUp) << c.name;
        EXPECT_EQ (scan.protectedTransientCount, c.protectedTransients) << c.name;
        EXPECT_EQ (scan.fixFirstItems.size(), c.fixFirst) << c.name;
        EXPECT_EQ (scan.loudest.has_value(), c.loudest != nullptr) << c.name;
        if (scan.loudest && c.loudest != nullptr)
        {
            EXPECT_EQ (scan.loudest->displayName, c.loudest) << c.name;
        }

        // The renderer carries the assessment's numbers over unchanged.
        const auto report = renderScanReport (scan, c.target);
        EXPECT_EQ (report.score, scan.score) << c.name;
        EXPECT_EQ (report.reasons, scan.reasons) << c.name;
    }
}

using BrevantReportStore = brevant::test::BrevantTest;

TEST_F (BrevantReportStore, BuildScanReportStoresTheRowsTargetAndTime)
{
    ManualClock clock;
    auto hub = makeHub();
    // The hub's clock is replaced with a manual clock before any report is built.
    hub->setClockForTesting (clock.function());
    // Target 3 is CLUB MASTER. The report's target line and next step follow this parameter.
    setParameter (*hub, "targetProfile", 3.0f);
    auto kick = makeChannel ("Kick", ChannelRole::kick);

    const std::vector<ChannelSnapshot> rows { scannedRow (*kick, { -10.0f, -2.0f }), scannedRow (*hub, { -12.0f, -1.0f }, true) };
    hub->buildScanReport (rows);
    const auto stored = hub->getLastScanRows();
    ASSERT_EQ (stored.size(), 2u);
    // The stored rows keep the order they were given in, not the loudness order.
    EXPECT_EQ (stored[0].instanceId, kick->getInstanceId()); // unsorted, as given
    EXPECT_TRUE (hub->getReportText().contains ("Target: CLUB MASTER\n"));
    EXPECT_TRUE (hub->getReportText().contains ("For club master direction, protect kick/bass punch and mono-safe low end before making anything louder."));
    EXPECT_TRUE (hub->getStatusText().startsWith ("Mixdown check: "));

    // "Reference DNA" is kept with the state but changes nothing.
    const auto report = hub->getReportText();
    // Changing dnaProfile and rebuilding from the same rows must give the same text.
    setParameter (*hub, "dnaProfile", 3.0f);
    hub->buildScanReport (rows);
    EXPECT_EQ (hub->getReportText(), report);
}
