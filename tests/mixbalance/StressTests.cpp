/*
 * Stresses the shared instance set. The hub and one resident channel play on their own audio
 * threads. Three host threads each create, play, rename and destroy 25 channels, switching some to
 * hub mode. The main thread cycles the hub's scan, apply, undo, reset and per-id gain calls
 * against a hand-driven clock. Once every thread has joined, only the hub and the resident may
 * remain, in that order, with a finite gain no larger than 24 in magnitude.
 */
#include "BrevantTestSupport.h"

#include <thread>

using namespace brevant;
using namespace brevant::test;

namespace
{
using BrevantStressTest = BrevantTest;
}

// Channels come and go on host threads and play audio while the hub scans,
// applies, undoes and resets on the message thread and plays on its own audio thread.
TEST_F (BrevantStressTest, ChannelsComeAndGoWhileTheHubWorks)
{
    ManualClock clock;
    auto hub = makeHub();
    hub->setClockForTesting (clock.function());
    prepare (*hub, 48000.0, 256);
    auto resident = makeChannel ("Kick", ChannelRole::kick);
    prepare (*resident, 48000.0, 256);

    std::atomic<bool> running { true };
    // Carries the frame index across one-block calls so each thread plays a continuous sine until
    // the flag clears.
    const auto playUntilStopped = [&running] (BrevantAudioProcessor& processor, float amplitude)
    {
        juce::int64 frame = 0;
        while (running.load())
            frame = runBlocks (processor, 1, 256, sine (80.0, 48000.0, amplitude), 2, frame);
    };
    std::thread hubAudio (playUntilStopped, std::ref (*hub), 0.6f);
    std::thread residentAudio (playUntilStopped, std::ref (*resident), 0.4f);

    constexpr int numHostThreads = 3;
    constexpr int instancesPerThread = 25;
    std::vector<std::thread> hosts;
    for (int t = 0; t < numHostThreads; ++t)
    {
        // Each iteration's channel is destroyed when it goes out of scope; one in four (i = 0, 4,
        // …, 24) is switched to hub mode first.
        hosts.emplace_back ([t]
                            {
            const char* names[] = { "Bass", "Lead Vox", "Hats", "Pad", "Riser" };
            for (int i = 0; i < instancesPerThread; ++i)
            {
                auto channel = makeChannel (names[(t + i) % 5]);
                prepare (*channel, 48000.0, 128);
                runBlocks (*channel, 20 + (i % 7) * 10, 128, sine (100.0 + 50.0 * t, 48000.0, 0.3f));
                if (i % 4 == 0)
                    setParameter (*channel, "instanceMode", 1.0f);
                setTrackName (*channel, "Renamed " + juce::String (i));
                runBlocks (*channel, 10, 128, sine (220.0, 48000.0, 0.2f));
            } });
    }

    // This is a six-step cycle with one second per tick. A scan started at step 0 reaches 4000 ms
    // at step 3's tick, so apply and undo run while it still counts.
    for (int step = 0; step < 200; ++step)
    {
        switch (step % 6)
        {
            case 0:
                hub->scanMix();
                break;
            case 1:
                hub->applyBalance();
                break;
            case 2:
                hub->undoLastMove();
                break;
            case 3:
                hub->resetAllMixGains();
                break;
            case 4:
                for (const auto& row : collectChannelSnapshots (*hub))
                    setHubGainById (row.instanceId, -1.0f);
                break;
            default:
                break;
        }
        clock.nowMs += 1000.0;
        hub->tickScan();
        std::this_thread::yield();
    }

    // Hosts are joined before the audio threads are told to stop, so audio keeps playing through
    // all the channel churn.
    for (auto& host : hosts)
        host.join();
    running.store (false);
    hubAudio.join();
    residentAudio.join();

    const auto rows = collectChannelSnapshots (*hub);
    // Every host-thread channel has been destroyed, so only the hub and the resident are left.
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_EQ (rows[0].instanceId, hub->getInstanceId());
    EXPECT_EQ (rows[1].instanceId, resident->getInstanceId());
    EXPECT_TRUE (std::isfinite (resident->getHubGain()));
    EXPECT_LE (std::abs (resident->getHubGain()), 24.0f);
    EXPECT_FALSE (hub->getStatusText().isEmpty());
}
