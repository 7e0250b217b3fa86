/*
 * Checks the undo store behind the gain moves. applyBalance, resetAllMixGains and captureUndo
 * record each instance's gains under a label. undoLastMove restores them once, counts the
 * instances it reached and empties the store. The cases show which instances a reset touches when
 * called from a hub and from a channel, that destroyed instances are skipped, and that only the
 * latest capture is kept.
 */
#include "BrevantTestSupport.h"

using namespace brevant;
using namespace brevant::test;

namespace
{
using BrevantUndoTest = BrevantTest;
}

TEST_F (BrevantUndoTest, UndoAfterApplyRestoresEveryRecordedGainOnce)
{
    auto hub = makeHub();
    auto kick = makeChannel ("Kick", ChannelRole::kick);
    auto bass = makeChannel ("Bass", ChannelRole::bass);
    auto pad = makeChannel ("Pad", ChannelRole::music);
    hub->setGain (2.0f);
    kick->setHubGain (0.5f);
    bass->setHubGain (-1.0f);
    pad->setHubGain (3.0f);

    // Scan rows go straight to buildScanReport, so applyBalance has a report to act on without
    // running a capture.
    hub->buildScanReport ({ scannedRow (*hub, { -12.0f, -4.0f }, true), scannedRow (*kick, { -12.0f, -3.0f }), scannedRow (*bass, { -20.0f, -8.0f }), scannedRow (*pad, { -22.0f, -10.0f }) });
    hub->applyBalance();
    EXPECT_NEAR (hub->getGain(), 0.0f, 1.0e-4f);
    EXPECT_GT (std::abs (kick->getHubGain() - 0.5f), 0.05f);
    EXPECT_GT (std::abs (bass->getHubGain() + 1.0f), 0.05f);

    hub->undoLastMove();
    // Four instances were recorded, the hub among them, and the next undo finds the store already
    // empty.
    EXPECT_EQ (hub->getStatusText(), "UNDO COMPLETE - BREVANT v5.4 Apply / 4 CHANNELS RESTORED");
    EXPECT_NEAR (hub->getGain(), 2.0f, 1.0e-4f);
    EXPECT_NEAR (kick->getHubGain(), 0.5f, 1.0e-4f);
    EXPECT_NEAR (bass->getHubGain(), -1.0f, 1.0e-4f);
    EXPECT_NEAR (pad->getHubGain(), 3.0f, 1.0e-4f);

    hub->undoLastMove();
    EXPECT_EQ (hub->getStatusText(), "NOTHING TO UNDO");
}

TEST_F (BrevantUndoTest, ResetZeroesChannelsAndTheCallingHubAndUndoSkipsRemovedChannels)
{
    auto hub = makeHub();
    auto otherHub = makeHub();
    auto kick = makeChannel ("Kick", ChannelRole::kick);
    auto bass = makeChannel ("Bass", ChannelRole::bass);
    hub->setGain (-4.0f);
    otherHub->setGain (5.0f);
    otherHub->setHubGain (7.0f);
    kick->setHubGain (-2.0f);
    bass->setHubGain (6.0f);

    // A reset from a hub zeroes its own gain and every channel's hubGain, but leaves both values
    // on the other hub.
    hub->resetAllMixGains();
    EXPECT_EQ (hub->getStatusText(), "ALL CHANNEL MIX GAINS + TARGET STAGE RESET - UNDO AVAILABLE");
    EXPECT_NEAR (hub->getGain(), 0.0f, 1.0e-4f);
    EXPECT_NEAR (kick->getHubGain(), 0.0f, 1.0e-4f);
    EXPECT_NEAR (bass->getHubGain(), 0.0f, 1.0e-4f);
    EXPECT_NEAR (otherHub->getGain(), 5.0f, 1.0e-4f);
    EXPECT_NEAR (otherHub->getHubGain(), 7.0f, 1.0e-4f);

    bass.reset();
    hub->undoLastMove();
    // Three instances were recorded (hub, kick and bass); bass no longer exists, so two are
    // restored.
    EXPECT_EQ (hub->getStatusText(), "UNDO COMPLETE - Reset All Mix Gains / 2 CHANNELS RESTORED");
    EXPECT_NEAR (hub->getGain(), -4.0f, 1.0e-4f);
    EXPECT_NEAR (kick->getHubGain(), -2.0f, 1.0e-4f);
    EXPECT_NEAR (otherHub->getGain(), 5.0f, 1.0e-4f);
}

TEST_F (BrevantUndoTest, ResetFromAChannelLeavesHubsAloneAndAnEntryKeepsItsParameterAcrossAModeChange)
{
    auto hub = makeHub();
    auto channel = makeChannel ("Keys", ChannelRole::music);
    auto other = makeChannel ("Pad", ChannelRole::music);
    hub->setGain (3.0f);
    channel->setHubGain (-3.0f);
    other->setHubGain (1.5f);

    // From a channel, the reset zeroes every channel's hubGain and leaves the hub's gain and
    // status untouched.
    channel->resetAllMixGains();
    EXPECT_EQ (channel->getStatusText(), "ALL CHANNEL MIX GAINS + TARGET STAGE RESET - UNDO AVAILABLE");
    EXPECT_EQ (hub->getStatusText(), "LOAD BREVANT ON CHANNELS, SET MASTER TO HUB");
    EXPECT_NEAR (hub->getGain(), 3.0f, 1.0e-4f);
    EXPECT_NEAR (channel->getHubGain(), 0.0f, 1.0e-4f);
    EXPECT_NEAR (other->getHubGain(), 0.0f, 1.0e-4f);

    // The recorded hubGain is restored although the instance is now a hub.
    setParameter (*other, "instanceMode", 1.0f);
    channel->undoLastMove();
    EXPECT_EQ (channel->getStatusText(), "UNDO COMPLETE - Reset All Mix Gains / 2 CHANNELS RESTORED");
    EXPECT_NEAR (other->getHubGain(), 1.5f, 1.0e-4f);
    EXPECT_NEAR (channel->getHubGain(), -3.0f, 1.0e-4f);
}

// The second capture replaces the first, so undo restores the two instances to their values at
// that capture, reports its label and leaves the store empty.
TEST_F (BrevantUndoTest, ALaterCaptureReplacesTheEntriesAndTheLabel)
{
    auto hub = makeHub();
    auto channel = makeChannel ("Vox", ChannelRole::vocal);

    channel->setHubGain (1.0f);
    hub->captureUndo (manualUndoLabel);
    channel->setHubGain (2.0f);
    hub->setGain (-1.0f);
    hub->captureUndo (applyUndoLabel);
    channel->setHubGain (4.0f);
    hub->setGain (-6.0f);

    hub->undoLastMove();
    EXPECT_EQ (hub->getStatusText(), "UNDO COMPLETE - BREVANT v5.4 Apply / 2 CHANNELS RESTORED");
    EXPECT_NEAR (channel->getHubGain(), 2.0f, 1.0e-4f);
    EXPECT_NEAR (hub->getGain(), -1.0f, 1.0e-4f);
    EXPECT_TRUE (UndoStore::isEmpty());
}
