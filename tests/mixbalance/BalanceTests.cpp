/*
 * Tests the balance planner and the hub's Apply Balance command against made-up scans. Pure
 * planBalance calls on fixture rows check the role rules, gain staging, peak safety and the choice
 * of kick anchor. Hub tests build live processors, pass a scan to buildScanReport and then call
 * applyBalance. They read back fader gains, the status line, the report text and the process-wide
 * undo store. Every hub test scans before applying, and the guard test shows that each refusal
 * changes only the status.
 */
#include "BrevantTestSupport.h"

#include "RoleInference.h"

using namespace brevant;
using namespace brevant::test;

namespace
{
using BrevantBalanceTest = BrevantTest;

// Wraps a snapshot in the row type planBalance works on. The role comes from inferRole on the
// snapshot, so the role cases depend on that inference as well as on planBalance.
ApplyRow applyRowOf (const ChannelSnapshot& snapshot)
{
    ApplyRow row;
    row.instanceId = snapshot.instanceId;
    row.snapshot = snapshot;
    row.rowRole = inferRole (snapshot);
    return row;
}

// Settings for the "PRE-MASTER CLEAN -6" profile. Its -6.0 matches the "Target: -6.0 dB" line the
// hub writes for it. finish defaults to 65, the same value the balance knob returns to on
// double-click.
BalanceSettings cleanTarget (float finish = 65.0f)
{
    return { "PRE-MASTER CLEAN -6", false, -6.0f, finish };
}
}

TEST_F (BrevantBalanceTest, WorkedExampleMovesKickAndBassAroundTheAnchor)
{
    auto hub = makeHub();
    auto kick = makeChannel ("Kick", ChannelRole::kick);
    auto bass = makeChannel ("Bass", ChannelRole::bass);

    // The hub's own row (isSelf) stands for the master: a peak of -4 against the -6 target gives
    // the REQUIRED -2.0 dB in the status. The bass RMS of -20 sits 8 dB under the kick's -12,
    // which is the "-8.0 dB vs Kick" in its line.
    hub->buildScanReport ({ scannedRow (*hub, { -12.0f, -4.0f }, true),
                            scannedRow (*kick, { -12.0f, -3.0f }),
                            scannedRow (*bass, { -20.0f, -8.0f }) });
    hub->applyBalance();

    // Both values are read from the channels' hub gains, so they are what applyBalance actually
    // wrote, not just what the plan proposed.
    EXPECT_NEAR (kick->getHubGain(), -2.5f, 1.0e-4f);
    EXPECT_NEAR (bass->getHubGain(), -0.7f, 1.0e-4f);

    const juce::String kickLine = "Kick -2.5 dB - target gain-stage: visible fader move to land the summed mix at PRE-MASTER CLEAN -6";
    const juce::String bassLine = "Bass -0.7 dB - producer fader balance: -8.0 dB vs Kick, wanted about -3.0 dB";
    // The status ends with the first move line only; the bass line appears only in the report.
    EXPECT_EQ (hub->getStatusText(), "TARGET PRE-MASTER CLEAN -6 / MASTER SCAN -4.0 dB / REQUIRED -2.0 dB / 2 PRODUCER FADER MOVES / " + kickLine);

    const auto report = hub->getReportText();
    const juce::String section =
        "\n\nAPPLIED MOVES\n=============\n"
        "Target: PRE-MASTER CLEAN -6\n"
        "Engine: Producer Mix Engine v5.4 - visible gain moves only. No DNA used for Apply Balance.\n"
        "Master before Apply: peak -4.0 dB. Target: -6.0 dB. Required visible gain staging: -2.0 dB.\n"
        "Kick anchor: Kick. BREVANT placed the other active tracks around this.\n"
        "\nWhat changed:\n"
        "- "
        + kickLine + "\n"
                     "- "
        + bassLine + "\n"
                     "\nAudio path: gain only. Undo will restore the previous fader positions.\n"
                     "Tip: rescan after Apply to confirm the new peak/target result.\n";
    EXPECT_TRUE (report.startsWith ("BREVANT FULL SCAN REPORT\n"));
    // The applied-moves section is appended to the scan report, so only its end is compared;
    // streaming the report makes a failure show the whole text.
    EXPECT_TRUE (report.endsWith (section)) << report;

    // The same scan applied again writes nothing but still records undo and appends a section.
    UndoStore::take();
    // The store was emptied just above, so the isEmpty check at the end passes only if this second
    // apply recorded an undo of its own.
    hub->applyBalance();
    EXPECT_EQ (hub->getStatusText(), "TARGET PRE-MASTER CLEAN -6 / MASTER SCAN -4.0 dB / REQUIRED -2.0 dB / 0 PRODUCER FADER MOVES");
    auto unchanged = section;
    // Only the list of moves differs: the two move lines become the single no-move line, and the
    // new section follows the first one, so the report is the old text plus this.
    unchanged = unchanged.replace ("- " + kickLine + "\n" + "- " + bassLine + "\n",
                                   "- No faders moved. The scan was already inside the safe window, or BREVANT did not find a confident move.\n");
    EXPECT_EQ (hub->getReportText(), report + unchanged);
    EXPECT_FALSE (UndoStore::isEmpty());
}

TEST_F (BrevantBalanceTest, ProducerMovesFollowTheRoleRules)
{
    // Master at its target: no gain staging, so only producer moves remain.
    const auto master = fixtureMaster (-6.0f, -14.0f);
    const auto anchor = fixtureRow ("Kick", ChannelRole::kick, { -10.0f, -2.0f });

    // Each case is planned on its own, beside the same anchor.
    struct Case
    {
        const char* name;
        ChannelRole role;
        RowLevels levels;
        float expectedMove;
    };
    const Case cases[] = {
        { "Hats", ChannelRole::other, { -27.5f, -20.0f }, 0.0f }, // 4 dB too quiet: hats are never pushed up
        { "Hats", ChannelRole::other, { -19.5f, -12.0f }, -1.8f }, // 4 dB too loud: -4 x J, limited to the cut
        { "Lead", ChannelRole::vocal, { -13.0f, -5.0f }, 0.0f }, // a vocal 5 dB too loud stays
        { "Lead", ChannelRole::vocal, { -13.0f, -5.0f, 0.2f, 0.1f, 0.1f, 4.0f, true }, -0.8f }, // unless it clipped
        { "Lead", ChannelRole::vocal, { -23.0f, -15.0f }, 2.5f }, // 5 dB too quiet: at most +2.5
        { "Bass", ChannelRole::bass, { -13.9f, -6.0f }, 0.0f }, // 0.9 dB off, inside the tolerance
        { "Clap", ChannelRole::other, { -30.0f, -3.0f }, -1.8f }, // claps compare peaks
        { "Piano", ChannelRole::music, { -50.0f, -31.0f }, 0.0f }, // too far below the kick to matter
        { "Piano", ChannelRole::music, { -21.0f, -12.0f }, 1.2f }, // 2 dB quiet: 2 x 0.675 = 1.35, limited
        { "Sweep", ChannelRole::fx, { -22.0f, -12.0f }, -2.4f },
    };

    for (const auto& c : cases)
    {
        // The anchor is placed first, so plan.anchorIndex is 0 and each expected move belongs to
        // rows[1]. Rows are rebuilt for every case because planBalance writes its results into
        // them.
        std::vector<ApplyRow> rows { applyRowOf (anchor), applyRowOf (fixtureRow (c.name, c.role, c.levels)) };
        const auto plan = planBalance (rows, master, cleanTarget());
        EXPECT_TRUE (plan.measured);
        EXPECT_EQ (plan.anchorIndex, 0);
        // The message carries the name and RMS, since several cases share a name.
        EXPECT_NEAR (rows[1].producerMoveDb, c.expectedMove, 1.0e-4f) << c.name << " at " << c.levels.rmsDb;
        // The anchor itself never receives a producer move.
        EXPECT_EQ (rows[0].producerMoveDb, 0.0f);
    }
}

TEST_F (BrevantBalanceTest, StageMovesKeepBoostHeadroomAndPeakSafetyCuts)
{
    // The mix needs +3 dB; each row's boost stops at a projected peak of -0.35 dBFS.
    const auto master = fixtureMaster (-9.0f, -18.0f);
    // No row has a kick role or a kick-like name, so no anchor is found and only gain staging
    // applies.
    std::vector<ApplyRow> rows { applyRowOf (fixtureRow ("Pad A", ChannelRole::other, { -12.0f, -1.23f })),
                                 applyRowOf (fixtureRow ("Pad B", ChannelRole::other, { -12.0f, -0.12f })),
                                 applyRowOf (fixtureRow ("Pad C", ChannelRole::other, { -14.0f, -9.0f, 0.2f, 0.1f, 0.1f, 4.0f, true })),
                                 applyRowOf (fixtureRow ("Air", ChannelRole::other, { -60.0f, -50.0f })),
                                 applyRowOf (fixtureRow ("Ghost", ChannelRole::other, { -78.0f, -70.0f })) };
    const auto plan = planBalance (rows, master, cleanTarget());

    // A master peak of -9 against the -6 target gives +3.
    EXPECT_NEAR (plan.requiredMoveDb, 3.0f, 1.0e-5f);
    EXPECT_EQ (plan.anchorIndex, -1);
    // Pad A peaks at -1.23, so a full +3 would pass -0.35 dBFS; its boost stops at the 0.88 dB of
    // room, expected as 0.9. Pad B at -0.12 is already above -0.35, so it gets a cut of about 0.23
    // dB, expected as -0.2.
    EXPECT_NEAR (rows[0].stageMoveDb, 0.9f, 1.0e-5f);
    EXPECT_NEAR (rows[1].stageMoveDb, -0.2f, 1.0e-5f);
    // With no anchor there is no producer move, so the total equals the stage move.
    EXPECT_NEAR (rows[0].totalMoveDb, 0.9f, 1.0e-5f);

    // A row that clipped during the scan is cut to at least -0.35 dBFS and by at least 0.5 dB.
    EXPECT_NEAR (rows[2].stageMoveDb, 3.0f, 1.0e-5f);
    // Pad C's +3 lands its peak at -6, far under -0.35, so only the 0.5 dB minimum cut applies,
    // leaving a total of 2.5.
    EXPECT_NEAR (rows[2].safetyMoveDb, -0.5f, 1.0e-5f);
    EXPECT_NEAR (rows[2].totalMoveDb, 2.5f, 1.0e-5f);
    // The note is at index 1 because notes[0] holds the no-anchor note checked below.
    EXPECT_EQ (rows[2].notes[1], "peak safety: row would clip or sit too close to 0 dB after the proposed move");

    // Outside the loudness window and of no named role: left out. Not usable: not even that.
    EXPECT_FALSE (rows[3].takesPart);
    EXPECT_FALSE (rows[4].takesPart);

    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ (rows[i].notes[0], "target gain-stage only: no kick anchor found, so BREVANT avoided producer-style fader moves");

    // Without a measured master nothing takes part.
    std::vector<ApplyRow> unmeasured { applyRowOf (fixtureRow ("Pad A", ChannelRole::other, { -12.0f, -1.23f })) };
    // std::nullopt as the master makes the plan unmeasured and leaves the row out.
    EXPECT_FALSE (planBalance (unmeasured, std::nullopt, cleanTarget()).measured);
    EXPECT_FALSE (unmeasured[0].takesPart);
}

TEST_F (BrevantBalanceTest, KickAnchorByRoleThenByNameOrSound)
{
    const auto master = fixtureMaster (-6.0f, -14.0f);
    // Builds rows from the snapshots in order and returns the chosen anchor's index, or -1 when
    // none qualifies.
    const auto anchorOf = [&] (std::vector<ChannelSnapshot> snapshots)
    {
        std::vector<ApplyRow> rows;
        for (const auto& s : snapshots)
            rows.push_back (applyRowOf (s));
        return planBalance (rows, master, cleanTarget()).anchorIndex;
    };

    // The kick role wins over a name: "Thump", whose role is KICK, is chosen ahead of "BD Low", a
    // bass.
    EXPECT_EQ (anchorOf ({ fixtureRow ("BD Low", ChannelRole::bass, { -10.0f, -1.0f }), fixtureRow ("Thump", ChannelRole::kick, { -14.0f, -6.0f }) }), 1);
    // With no kick role among the rows, "Big Kick" at index 1 is picked ahead of the Loop row
    // before it and the "BD" row after it.
    EXPECT_EQ (anchorOf ({ fixtureRow ("Loop", ChannelRole::music, { -10.0f, -4.0f, 0.5f, 0.1f, 0.1f, 6.0f }),
                           fixtureRow ("Big Kick", ChannelRole::music, { -10.0f, -3.0f }),
                           fixtureRow ("BD", ChannelRole::music, { -10.0f, -3.0f }) }),
               1);
    // A lone music row named Loop with a crest of 5.5 is not taken as a kick.
    EXPECT_EQ (anchorOf ({ fixtureRow ("Loop", ChannelRole::music, { -10.0f, -4.0f, 0.5f, 0.1f, 0.1f, 5.5f }) }), -1);
    // A kick-role row at -90 dB RMS is not picked; the guard test uses the same level as a row
    // with no active audio.
    EXPECT_EQ (anchorOf ({ fixtureRow ("Kick", ChannelRole::kick, { -90.0f, -80.0f }) }), -1);
}

TEST_F (BrevantBalanceTest, GuardsChangeOnlyTheStatusLine)
{
    auto hub = makeHub();
    auto channel = makeChannel ("Kick", ChannelRole::kick);
    // Both gains start away from zero, so any write by applyBalance would show in the checks.
    channel->setHubGain (1.0f);
    hub->setGain (2.0f);

    // Each refusal may change only the status text: no undo entry and no gain written.
    const auto expectUntouched = [&] (const juce::String& status)
    {
        EXPECT_EQ (hub->getStatusText(), status);
        EXPECT_TRUE (UndoStore::isEmpty());
        EXPECT_NEAR (channel->getHubGain(), 1.0f, 1.0e-4f);
        EXPECT_NEAR (hub->getGain(), 2.0f, 1.0e-4f);
    };

    // Nothing has been scanned yet.
    hub->applyBalance();
    expectUntouched ("SCAN MIX FIRST - APPLY NEEDS A FRESH 4-SECOND SCAN");

    // The only channel row is at -90 dB RMS, so the scan captured no active audio.
    hub->buildScanReport ({ scannedRow (*hub, { -12.0f, -4.0f }, true), scannedRow (*channel, { -90.0f, -80.0f }) });
    const auto report = hub->getReportText();
    hub->applyBalance();
    expectUntouched ("SCAN AGAIN - NO ACTIVE AUDIO WAS CAPTURED");
    // This refusal also leaves the report as it was, with no applied section appended.
    EXPECT_EQ (hub->getReportText(), report);

    hub->buildScanReport ({ scannedRow (*hub, { -12.0f, -4.0f }, true), scannedRow (*channel, { -12.0f, -3.0f }) });
    setParameter (*channel, "instanceMode", 1.0f); // has become a hub since the scan
    hub->applyBalance();
    expectUntouched ("NO SCANNED CHANNELS ARE STILL CONNECTED - SCAN AGAIN");
    // Back to channel mode, so the last guard depends only on the hub's own mode.
    setParameter (*channel, "instanceMode", 0.0f);

    // The applying instance itself is no longer a hub.
    setParameter (*hub, "instanceMode", 0.0f);
    hub->applyBalance();
    expectUntouched ("SET THIS INSTANCE TO HUB BEFORE APPLYING BALANCE");
}

TEST_F (BrevantBalanceTest, ChannelsDestroyedSinceTheScanAreSkippedNotTouched)
{
    auto hub = makeHub();
    auto kick = makeChannel ("Kick", ChannelRole::kick);
    auto bass = makeChannel ("Bass", ChannelRole::bass);
    hub->buildScanReport ({ scannedRow (*hub, { -12.0f, -4.0f }, true), scannedRow (*kick, { -12.0f, -3.0f }), scannedRow (*bass, { -20.0f, -8.0f }) });
    // Destroying the bass processor after the scan leaves its row with no live instance.
    bass.reset();

    hub->applyBalance();
    // The kick still gets the -2.0 dB the master needs (a peak of -4 against -6), and the status
    // counts one move.
    EXPECT_NEAR (kick->getHubGain(), -2.0f, 1.0e-4f);
    EXPECT_TRUE (hub->getStatusText().contains ("/ 1 PRODUCER FADER MOVE / Kick -2.0 dB"));

    kick.reset();
    // With every scanned channel gone, apply refuses with the same text as when a channel changed
    // mode.
    hub->applyBalance();
    EXPECT_EQ (hub->getStatusText(), "NO SCANNED CHANNELS ARE STILL CONNECTED - SCAN AGAIN");
}

TEST_F (BrevantBalanceTest, GainRangeHandMovesAndTheUnmeasuredMaster)
{
    auto hub = makeHub();
    auto high = makeChannel ("Pad", ChannelRole::music);
    auto moved = makeChannel ("Keys", ChannelRole::music);
    auto quiet = makeChannel ("Room Tone");

    // Needs +1 dB; "Pad" sat at +23.5 dB at the scan; "Keys" was moved by hand to -5 dB since.
    auto highRow = scannedRow (*high, { -20.0f, -12.0f });
    // The scanned gain is overridden, so Pad looks as if it sat at +23.5 during the scan while its
    // live fader is at 0.
    highRow.hubGainDb = 23.5f;
    const auto keysRow = scannedRow (*moved, { -20.0f, -12.0f });
    moved->setHubGain (-5.0f);
    // A hub peak of -7 against -6 requires +1.
    hub->buildScanReport ({ scannedRow (*hub, { -12.0f, -7.0f }, true), highRow, keysRow, scannedRow (*quiet, { -70.0f, -60.0f }) });
    hub->applyBalance();

    // +23.5 plus the +1 would be 24.5, which is held at the +24 end of the gain range; the status
    // counts this as one row hitting it.
    EXPECT_NEAR (high->getHubGain(), 24.0f, 1.0e-4f);
    // Keys lands at its scan-time 0 plus +1; measured from the hand-set -5, that is the +6.0 dB
    // move the report lists.
    EXPECT_NEAR (moved->getHubGain(), 1.0f, 1.0e-4f);
    // Room Tone at -70 dB RMS is left at 0 and listed under "Left alone".
    EXPECT_NEAR (quiet->getHubGain(), 0.0f, 1.0e-4f);
    const auto status = hub->getStatusText();
    EXPECT_TRUE (status.startsWith ("TARGET PRE-MASTER CLEAN -6 / MASTER SCAN -7.0 dB / REQUIRED +1.0 dB / 2 PRODUCER FADER MOVES / Pad +24.0 dB - "));
    EXPECT_TRUE (status.endsWith (" / 1 row hit gain range")) << status;
    const auto report = hub->getReportText();
    EXPECT_TRUE (report.contains ("- Keys +6.0 dB - target gain-stage only: no kick anchor found"));
    EXPECT_TRUE (report.contains ("\nLeft alone:\n- Room Tone - ignored: not a meaningful contributor in the scanned section\n"));
    EXPECT_TRUE (report.contains ("\nNote: 1 row hit the +/-24 dB gain range.\n"));
    // Neither Pad nor Keys is a kick by role or name, so the report asks for one.
    EXPECT_TRUE (report.contains ("Kick anchor: not found. Name the kick track KICK or set its role to KICK for better results.\n"));

    // A silent hub row: undo is recorded and the hub gain reset, but no channel moves.
    hub->setGain (3.0f);
    // A hub row at -120 dB means the master was not measured.
    hub->buildScanReport ({ scannedRow (*hub, { -120.0f, -120.0f }, true), scannedRow (*moved, { -20.0f, -12.0f }) });
    hub->applyBalance();
    EXPECT_EQ (hub->getStatusText(), "TARGET NOT MEASURED - HUB MUST PASS AUDIO DURING SCAN / 0 PRODUCER FADER MOVES");
    // The hub's own gain still goes from 3 back to 0.
    EXPECT_NEAR (hub->getGain(), 0.0f, 1.0e-4f);
    // Keys keeps the +1 from the first apply; this time its row is listed as not a contributor.
    EXPECT_NEAR (moved->getHubGain(), 1.0f, 1.0e-4f);
    EXPECT_TRUE (hub->getReportText().endsWith ("\nLeft alone:\n- Keys - ignored: not a meaningful contributor in the scanned section\n"
                                                "\nAudio path: gain only. Undo will restore the previous fader positions.\n"
                                                "Tip: rescan after Apply to confirm the new peak/target result.\n"));
    EXPECT_FALSE (UndoStore::isEmpty());
}

TEST_F (BrevantBalanceTest, K12ComparesTheMasterRmsAndOldScansAreFlagged)
{
    ManualClock clock;
    auto hub = makeHub();
    // The manual clock replaces the processor's clock, so the scan's age can be moved forward
    // without waiting.
    hub->setClockForTesting (clock.function());
    // Profile index 2 is the one the status names "K-12 MIXDOWN".
    setParameter (*hub, "targetProfile", 2.0f);
    auto kick = makeChannel ("Kick", ChannelRole::kick);

    // K-12 compares the master's RMS, -14, with -12, giving +2; the clean profile compares peaks
    // instead.
    hub->buildScanReport ({ scannedRow (*hub, { -14.0f, -7.0f }, true), scannedRow (*kick, { -16.0f, -6.0f }) });
    hub->applyBalance();
    EXPECT_TRUE (hub->getStatusText().startsWith ("TARGET K-12 MIXDOWN / MASTER SCAN -14.0 dB / REQUIRED +2.0 dB / 1 PRODUCER FADER MOVE / Kick +2.0 dB"));
    EXPECT_TRUE (hub->getReportText().contains ("Master before Apply: RMS -14.0 dB. Target: -12.0 dB. Required visible gain staging: +2.0 dB.\n"));

    // The clock moves forward 150 s and the profile goes back to 0, so the same scan is now both
    // old and taken under another target; both flags are appended to the status.
    clock.nowMs += 150000.0;
    setParameter (*hub, "targetProfile", 0.0f);
    hub->applyBalance();
    EXPECT_TRUE (hub->getStatusText().endsWith (" / scan is old - rescan recommended / target changed since scan - rescan recommended"))
        << hub->getStatusText();
}
