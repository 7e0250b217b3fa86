/*
 * Drives the Brevant scan through its public calls: a per-instance capture that measures a few
 * seconds of audio block by block, and a hub countdown that starts every channel's capture. The
 * countdown is advanced by tickScan against a clock the test moves by hand, and then gathers one
 * snapshot row per live instance into a report. Sine inputs give level figures that follow
 * directly from their amplitude.
 */
#include "BrevantTestSupport.h"

using namespace brevant;
using namespace brevant::test;

namespace
{
using BrevantScanTest = BrevantTest;

// The report the hub shows from the moment scanMix is called until the countdown ends; it is set
// even when no channel answers.
const juce::String scanningReport =
    "BREVANT FULL SCAN REPORT\n\n"
    "Scanning a fresh 4-second capture now. Keep the busiest drop or chorus playing.\n\n"
    "When the scan finishes, this page will update with new measurements. If you changed Mix Gains before "
    "rescanning, the new scan will measure the updated audio path.";
}

// Each case gives the block at which a 4 s target is first reached. At 44100 Hz, 176400 frames is
// 344.53 blocks of 512, so the capture ends at block 345 with 176640 frames. At 48000 Hz, 192000
// divides by 512 exactly, so block 375 lands on the target and ends it.
TEST_F (BrevantScanTest, CaptureFinishesAtTheFirstBlockBoundaryPastItsTarget)
{
    struct Case
    {
        double sampleRate;
        int blockSize;
        int blocksToFinish;
    };
    for (const auto& c : { Case { 44100.0, 512, 345 }, Case { 48000.0, 512, 375 }, Case { 48000.0, 64, 3000 }, Case { 96000.0, 1000, 384 }, Case { 22050.0, 441, 200 } })
    {
        BrevantAudioProcessor processor;
        prepare (processor, c.sampleRate, c.blockSize);
        processor.startCapture (4.0);
        EXPECT_EQ (processor.getCapture().targetFrames, (int) std::round (4.0 * c.sampleRate));

        const auto tone = sine (440.0, c.sampleRate, 0.5f);
        // runBlocks returns the next frame index, so the final block continues the sine without a
        // phase jump.
        const auto frame = runBlocks (processor, c.blocksToFinish - 1, c.blockSize, tone);
        EXPECT_TRUE (processor.getCapture().running) << c.sampleRate << " / " << c.blockSize;
        runBlocks (processor, 1, c.blockSize, tone, 2, frame);

        const auto capture = processor.getCapture();
        EXPECT_FALSE (capture.running) << c.sampleRate << " / " << c.blockSize;
        EXPECT_TRUE (capture.valid);
        EXPECT_EQ (capture.frames, (juce::int64) c.blocksToFinish * c.blockSize);
        // A 0.5 sine on both channels has an RMS of 0.354 (-9.03 dB) and a peak of -6.02 dB. Their
        // ratio is √2, and identical channels give zero width.
        EXPECT_NEAR (capture.rmsDb, -9.03f, 0.02f);
        EXPECT_NEAR (capture.peakDb, -6.02f, 0.02f);
        EXPECT_NEAR (capture.crest, std::sqrt (2.0f), 0.01f);
        EXPECT_NEAR (capture.stereoWidth, 0.0f, 1.0e-6f);
        EXPECT_FALSE (capture.clipped);
    }
}

// The target is length × rate rounded, kept within 1 to INT_MAX. A zero, negative or NaN rate
// gives 1, an infinite or huge one gives INT_MAX, and 0.0001 frames rounds to 0 and is raised to
// 1.
TEST_F (BrevantScanTest, CaptureLengthAndFrameTargetStayInRangeForAnyRate)
{
    struct Case
    {
        double length, sampleRate;
        int expected;
    };
    const auto largest = std::numeric_limits<int>::max();
    for (const auto& c : { Case { 4.0, 48000.0, 192000 }, Case { 4.0, 44100.0, 176400 }, Case { 4.0, 0.0, 1 }, Case { 4.0, -96000.0, 1 }, Case { 4.0, std::numeric_limits<double>::quiet_NaN(), 1 }, Case { 4.0, std::numeric_limits<double>::infinity(), largest }, Case { 12.0, 1.0e12, largest }, Case { 0.00001, 10.0, 1 } })
        EXPECT_EQ (captureTargetFrames (c.length, c.sampleRate), c.expected) << c.length << " s at " << c.sampleRate;

    ScanCapture capture;
    // startCapture returns the length it used, clamped to 1 to 12 s, and sets the target from it:
    // 0.2 s becomes 48000 frames and 30 s becomes 576000.
    EXPECT_EQ (startCapture (capture, 0.2, 48000.0), 1.0);
    EXPECT_EQ (capture.targetFrames, 48000);
    EXPECT_EQ (startCapture (capture, 30.0, 48000.0), 12.0);
    EXPECT_EQ (capture.targetFrames, 576000);
}

TEST_F (BrevantScanTest, CapturesOfSilenceAndOfAMonoChannel)
{
    BrevantAudioProcessor processor;
    prepare (processor, 48000.0, 480);
    // With one second of zeros, every level floors at -100 dB and the ratios and crest read 0.
    processor.startCapture (1.0);
    runBlocks (processor, 100, 480, [] (int, juce::int64)
               { return 0.0f; });

    auto capture = processor.getCapture();
    EXPECT_TRUE (capture.valid);
    EXPECT_EQ (capture.peakDb, -100.0f);
    EXPECT_EQ (capture.rmsDb, -100.0f);
    for (const auto band : capture.bandDb)
        EXPECT_EQ (band, -100.0f);
    EXPECT_EQ (capture.lowRatio, 0.0f);
    EXPECT_EQ (capture.highRatio, 0.0f);
    EXPECT_EQ (capture.crest, 0.0f);

    // Prepared again with one channel there is nothing to compare across channels, so width reads
    // 0.
    prepare (processor, 48000.0, 480, 1);
    processor.startCapture (1.0);
    runBlocks (processor, 100, 480, sine (300.0, 48000.0, 0.3f), 1);
    capture = processor.getCapture();
    EXPECT_TRUE (capture.valid);
    EXPECT_EQ (capture.stereoWidth, 0.0f);
    EXPECT_NEAR (capture.rmsDb, gainToDb (0.3f / std::sqrt (2.0f)), 0.02f);

    // A clipping sample is kept by the capture.
    prepare (processor, 48000.0, 480);
    processor.startCapture (1.0);
    // Only sample 1000 reaches 1.0, yet the clipped flag is still set after the capture ends.
    runBlocks (processor, 100, 480, [] (int, juce::int64 i)
               { return i == 1000 ? 1.0f : 0.1f; });
    EXPECT_TRUE (processor.getCapture().clipped);

    // prepareToPlay abandons a capture in progress.
    processor.startCapture (1.0);
    runBlocks (processor, 10, 480, sine (300.0, 48000.0, 0.3f));
    // Re-preparing 0.1 s into a 1 s capture leaves it neither running nor valid.
    processor.prepareToPlay (48000.0, 480);
    capture = processor.getCapture();
    EXPECT_FALSE (capture.running);
    EXPECT_FALSE (capture.valid);
}

// A channel refuses to scan and starts no capture. A hub without channels starts only its own
// capture and no countdown, so tickScan leaves the status as it was.
TEST_F (BrevantScanTest, OnlyAHubWithChannelsStartsACountdown)
{
    auto channel = makeChannel ("Kick", ChannelRole::kick);
    channel->scanMix();
    EXPECT_EQ (channel->getStatusText(), "SET THIS INSTANCE TO HUB ON THE MASTER");
    EXPECT_FALSE (channel->getCapture().running);
    EXPECT_FALSE (channel->isScanRunning());
    channel.reset();

    auto hub = makeHub();
    auto otherHub = makeHub();
    hub->scanMix();
    EXPECT_EQ (hub->getStatusText(), "NO CHANNEL INSTANCES FOUND");
    EXPECT_EQ (hub->getReportText(), scanningReport);
    EXPECT_FALSE (hub->isScanRunning());
    EXPECT_TRUE (hub->getCapture().running); // the hub's own capture runs on by itself
    EXPECT_FALSE (otherHub->getCapture().running);

    hub->tickScan();
    EXPECT_EQ (hub->getStatusText(), "NO CHANNEL INSTANCES FOUND");
}

// The clock is swapped in before scanning so elapsed time comes only from nowMs. Kick and hub get
// 375 blocks, exactly the 192000-frame target; bass gets 180 blocks (1.92 s) and is never fed
// again.
TEST_F (BrevantScanTest, CountdownCollectsOneRowPerInstanceAndBuildsTheReport)
{
    ManualClock clock;
    auto hub = makeHub();
    hub->setClockForTesting (clock.function());
    auto kick = makeChannel ("Kick", ChannelRole::kick);
    auto bass = makeChannel ("Bass", ChannelRole::bass);
    auto doomed = makeChannel ("Pad");
    auto otherHub = makeHub();

    for (auto* processor : { hub.get(), kick.get(), bass.get(), doomed.get(), otherHub.get() })
        prepare (*processor, 48000.0, 512);

    hub->scanMix();
    EXPECT_TRUE (hub->isScanRunning());
    EXPECT_EQ (hub->getStatusText(), "Scanning... 4.0s. Keep the busiest drop/chorus playing.");
    EXPECT_EQ (hub->getReportText(), scanningReport);
    EXPECT_TRUE (kick->getCapture().running);
    EXPECT_TRUE (hub->getCapture().running);
    EXPECT_FALSE (otherHub->getCapture().running);

    // Kick and hub play the whole scan; the bass stops halfway (the host stopped it).
    const auto kickTone = sine (60.0, 48000.0, 0.5f);
    runBlocks (*kick, 375, 512, kickTone);
    runBlocks (*hub, 375, 512, sine (60.0, 48000.0, 0.7f));
    runBlocks (*bass, 180, 512, sine (110.0, 48000.0, 0.25f));
    EXPECT_FALSE (kick->getCapture().running);

    clock.nowMs += 1500.0;
    hub->tickScan();
    EXPECT_EQ (hub->getStatusText(), "Scanning... 2.5s left. Keep the busiest drop/chorus playing.");

    // A channel destroyed during the scan has no row; one added has its live meters.
    const auto doomedId = doomed->getInstanceId();
    doomed.reset();
    auto latecomer = makeChannel ("Vox", ChannelRole::vocal);

    clock.nowMs += 2470.0;
    hub->tickScan();
    EXPECT_TRUE (hub->isScanRunning()); // 0.03 s left

    // The clock now reads 3985 ms, 15 ms short of four seconds, and the countdown has already
    // ended.
    clock.nowMs += 15.0;
    hub->tickScan();
    EXPECT_FALSE (hub->isScanRunning());

    // There are five rows: hub, kick, bass, the other hub and the latecomer, with none for the
    // destroyed pad. The latecomer and the other hub never captured, so they are inactive.
    const auto rows = hub->getLastScanRows();
    ASSERT_EQ (rows.size(), 5u);
    const auto rowOf = [&] (const BrevantAudioProcessor& p) -> const ChannelSnapshot&
    {
        const auto found = std::find_if (rows.begin(), rows.end(), [&] (const auto& r)
                                         { return r.instanceId == p.getInstanceId(); });
        EXPECT_NE (found, rows.end());
        return *found;
    };
    EXPECT_TRUE (std::none_of (rows.begin(), rows.end(), [&] (const auto& r)
                               { return r.instanceId == doomedId; }));

    EXPECT_TRUE (rowOf (*hub).isSelf);
    EXPECT_TRUE (rowOf (*hub).isHub);
    EXPECT_NEAR (rowOf (*hub).peakDb, gainToDb (0.7f), 0.05f);
    EXPECT_NEAR (rowOf (*kick).rmsDb, -9.03f, 0.05f);
    EXPECT_TRUE (rowOf (*kick).active);
    EXPECT_NEAR (rowOf (*bass).rmsDb, gainToDb (0.25f / std::sqrt (2.0f)), 0.05f); // finished early with what it had
    EXPECT_FALSE (bass->getCapture().running);
    EXPECT_TRUE (rowOf (*otherHub).isHub);
    EXPECT_FALSE (rowOf (*otherHub).active);
    EXPECT_FALSE (rowOf (*latecomer).active);
    EXPECT_EQ (rowOf (*latecomer).displayName, "Vox");

    EXPECT_TRUE (hub->getStatusText().startsWith ("Mixdown check: "));
    // Of the three channel rows (kick, bass and latecomer), kick and bass were heard; hubs are not
    // counted.
    EXPECT_TRUE (hub->getReportText().contains ("Tracks heard: 2 of 3"));

    // The next tick does nothing.
    const auto report = hub->getReportText();
    clock.nowMs += 1000.0;
    hub->tickScan();
    EXPECT_EQ (hub->getReportText(), report);
}

// A second scanMix restarts the countdown from that call. The clock reads 1000 ms at the rescan,
// so 4500 ms later 0.5 s remain.
TEST_F (BrevantScanTest, ASecondScanRestartsTheCountdownAndEveryCapture)
{
    ManualClock clock;
    auto hub = makeHub();
    hub->setClockForTesting (clock.function());
    auto channel = makeChannel ("Keys");
    prepare (*channel, 48000.0, 480);

    hub->scanMix();
    const auto tone = sine (500.0, 48000.0, 0.3f);
    auto frame = runBlocks (*channel, 100, 480, tone); // one second
    clock.nowMs += 1000.0;
    hub->tickScan();
    EXPECT_EQ (hub->getStatusText(), "Scanning... 3.0s left. Keep the busiest drop/chorus playing.");

    hub->scanMix();
    EXPECT_EQ (hub->getStatusText(), "Scanning... 4.0s. Keep the busiest drop/chorus playing.");
    EXPECT_EQ (channel->getCapture().frames, 0);

    // 350 blocks of 480 is 168000 frames, short of the restarted 192000-frame target.
    runBlocks (*channel, 350, 480, tone, 2, frame); // 3.5 s: the restarted capture still runs
    EXPECT_TRUE (channel->getCapture().running);
    clock.nowMs += 3500.0;
    hub->tickScan();
    EXPECT_EQ (hub->getStatusText(), "Scanning... 0.5s left. Keep the busiest drop/chorus playing.");
}
