/*
 * Runs one instance's timed capture and, on a hub, the scan across every registered instance. Each
 * block's sums go into addBlockToCapture, which adds them up and calls finishCapture once the
 * frame target is reached. The processor methods wrap these free functions under the capture lock.
 * A hub's scanMix starts captures on itself and on every channel instance, and tickScan counts the
 * time down. When the time is up, tickScan finishes any capture still running, collects one
 * snapshot per registered instance and passes them to buildScanReport.
 */
#include "ScanCapture.h"

#include "BrevantProcessor.h"
#include "InstanceRegistry.h"
#include "ScanReport.h"

#include <cmath>
#include <limits>

namespace brevant
{
// Example: 4 s at 48000 Hz gives 192000 frames. The negated test sends NaN, negative and sub-one
// results to 1. Values at or past the int maximum clamp there, so the cast cannot overflow.
int captureTargetFrames (double lengthSeconds, double sampleRate) noexcept
{
    constexpr double largest = (double) std::numeric_limits<int>::max();
    const double frames = std::round (lengthSeconds * sampleRate);
    if (! (frames >= 1.0))
        return 1;
    return frames >= largest ? std::numeric_limits<int>::max() : (int) frames;
}

double startCapture (ScanCapture& capture, double lengthSeconds, double sampleRate) noexcept
{
    // A non-finite length falls back to the 4 s default; any other length is clamped to 1..12 s,
    // so 30 becomes 12 and 0.2 becomes 1.
    const auto length = std::isfinite (lengthSeconds) ? juce::jlimit (shortestCaptureSeconds, longestCaptureSeconds, lengthSeconds)
                                                      : scanLengthSeconds;
    capture.running = true;
    capture.clipped = false;
    capture.valid = false;
    capture.targetFrames = captureTargetFrames (length, sampleRate);
    // Every counter and sum restarts at zero, so nothing added before this call counts toward the
    // new capture.
    capture.frames = 0;
    capture.channelSamples = 0;
    capture.peak = 0.0;
    capture.sumSquares = 0.0;
    capture.bandEnergy = {};
    capture.sumLL = 0.0;
    capture.sumRR = 0.0;
    capture.sumMid = 0.0;
    capture.sumSide = 0.0;
    return length;
}

void finishCapture (ScanCapture& capture) noexcept
{
    // RMS divides by channel samples rather than frames, so a stereo frame adds two samples. The
    // floor of 1 makes an empty capture give 0 instead of dividing by zero.
    const auto rms = std::sqrt (capture.sumSquares / (double) std::max<juce::int64> (capture.channelSamples, 1));

    std::array<double, numBands> bandRms {};
    // The band energies divide by frames, one mono value per frame.
    const auto frames = (double) std::max<juce::int64> (capture.frames, 1);
    for (size_t k = 0; k < (size_t) numBands; ++k)
        bandRms[k] = std::sqrt (capture.bandEnergy[k] / frames);

    capture.stereoWidth = 0.0f;
    // Width is sumSide's share of sumSide plus sumMid, clamped to 0..1; for example, sumSide 1 and
    // sumMid 3 give 0.25. Width stays 0 unless both sumLL and sumRR are positive.
    if (capture.sumLL > 0.0 && capture.sumRR > 0.0)
        capture.stereoWidth = juce::jlimit (0.0f, 1.0f, (float) (capture.sumSide / (capture.sumSide + capture.sumMid + 0.000001)));

    capture.peakDb = gainToDb ((float) capture.peak);
    capture.rmsDb = gainToDb ((float) rms);
    for (size_t k = 0; k < (size_t) numBands; ++k)
        capture.bandDb[k] = gainToDb ((float) bandRms[k]);

    // The ratios are shares of the summed band RMS values: band RMS 0.4, 0.3, 0.2 and 0.1 give
    // lowRatio 0.4 and highRatio 0.1. The small constant keeps silent input at 0 instead of NaN.
    const auto total = bandRms[0] + bandRms[1] + bandRms[2] + bandRms[3] + 0.000001;
    capture.lowRatio = (float) (bandRms[0] / total);
    capture.highRatio = (float) (bandRms[3] / total);
    // Crest is linear peak over RMS: peak 0.8 and RMS 0.2 give 4.0. The floor keeps a silent
    // capture from dividing by zero.
    capture.crest = (float) (capture.peak / std::max (rms, 0.000001));
    capture.clipped = capture.clipped || capture.peak >= (double) clipLevel;
    // valid needs at least one frame, so a capture finished before any block arrived reports
    // nothing, even though its result fields were just written.
    capture.valid = capture.frames > 0;
    capture.running = false;
}

void addBlockToCapture (ScanCapture& capture, const BlockSums& block) noexcept
{
    // Blocks that arrive while no capture runs, including after one has finished, are dropped.
    if (! capture.running)
        return;

    capture.frames += block.numFrames;
    capture.channelSamples += block.channelSamples;
    capture.sumSquares += block.sumSquares;
    for (size_t k = 0; k < (size_t) numBands; ++k)
        capture.bandEnergy[k] += block.bandEnergy[k];
    capture.sumLL += block.sumLL;
    capture.sumRR += block.sumRR;
    capture.sumMid += block.sumMid;
    capture.sumSide += block.sumSide;
    capture.peak = std::max (capture.peak, (double) block.peak);
    if (block.peak >= clipLevel)
        capture.clipped = true;

    // The test runs after the whole block is added, so a capture can overrun its target by up to
    // one block. At 48000 Hz with 512-frame blocks, 375 blocks land exactly on 192000.
    if (capture.frames >= capture.targetFrames)
        finishCapture (capture);
}

void abandonCapture (ScanCapture& capture) noexcept
{
    // Only the flags and counters are cleared here. The sums stay until the next startCapture
    // resets them, and the cleared valid flag hides the results.
    capture.running = false;
    capture.valid = false;
    capture.frames = 0;
    capture.channelSamples = 0;
}
}

//==============================================================================
// The hub's scan: start every capture, count down, collect the rows.

void BrevantAudioProcessor::startCapture (double lengthSeconds)
{
    const juce::ScopedLock lock (captureLock);
    // The sample rate is read when the capture starts. The clamped length, not the requested one,
    // is stored for the countdown.
    scanLengthSeconds.store (brevant::startCapture (capture, lengthSeconds, currentSampleRate.load()));
}

brevant::ScanCapture BrevantAudioProcessor::getCapture() const
{
    const juce::ScopedLock lock (captureLock);
    // The copy is taken under the lock, so its sums and results belong to one consistent state.
    return capture;
}

void BrevantAudioProcessor::finishRunningCapture()
{
    const juce::ScopedLock lock (captureLock);
    // A capture that already reached its target is not finished a second time.
    if (capture.running)
        brevant::finishCapture (capture);
}

brevant::ChannelSnapshot BrevantAudioProcessor::makeScannedSnapshot (bool isSelf) const
{
    // The snapshot is built before the capture lock is taken. The measured fields replace its
    // values only when the capture is valid; otherwise they stay as makeChannelSnapshot set them.
    auto snapshot = brevant::makeChannelSnapshot (*this, isSelf);

    const juce::ScopedLock lock (captureLock);
    if (capture.valid)
    {
        snapshot.peakDb = capture.peakDb;
        snapshot.rmsDb = capture.rmsDb;
        snapshot.bandDb = capture.bandDb;
        snapshot.lowRatio = capture.lowRatio;
        snapshot.highRatio = capture.highRatio;
        snapshot.stereoWidth = capture.stereoWidth;
        snapshot.crest = capture.crest;
        snapshot.clip = capture.clipped;
        // The row counts as active only when its captured RMS is above the threshold.
        snapshot.active = capture.rmsDb > brevant::activeThresholdDb;
    }
    return snapshot;
}

void BrevantAudioProcessor::scanMix()
{
    if (! isHubInstance())
    {
        setStatusText ("SET THIS INSTANCE TO HUB ON THE MASTER");
        return;
    }

    {
        // The report is replaced at the start, so the page shows the pending scan until tickScan
        // builds the new report.
        const juce::ScopedLock lock (textLock);
        statusText = "Starting fresh 4.0s scan - keep the busiest drop/chorus playing.";
        reportText = "BREVANT FULL SCAN REPORT\n\n"
                     "Scanning a fresh 4-second capture now. Keep the busiest drop or chorus playing.\n\n"
                     "When the scan finishes, this page will update with new measurements. If you changed Mix Gains "
                     "before rescanning, the new scan will measure the updated audio path.";
    }

    int channelCount = 0;
    {
        const juce::ScopedLock registryLock (brevant::InstanceRegistry::getLock());
        // The registry lock is held across the whole loop, so the entries list stays fixed while
        // each capture starts.
        for (auto* instance : brevant::InstanceRegistry::getEntries())
        {
            if (instance == nullptr)
                continue;

            const bool isSelf = instance == this;
            const bool isChannel = ! isSelf && instance->isChannelInstance();
            if (! isSelf && ! isChannel)
                continue; // another hub is neither started nor counted

            // Each instance is given the 4 s default and turns it into frames at its own sample
            // rate.
            instance->startCapture (brevant::scanLengthSeconds);
            if (isChannel)
                ++channelCount;
        }
    }

    const juce::ScopedLock lock (textLock);
    // With no channels, this hub's own capture has still been started, but no countdown runs.
    if (channelCount == 0)
    {
        scanRunning = false;
        statusText = "NO CHANNEL INSTANCES FOUND";
        return;
    }

    scanLengthSeconds.store (brevant::scanLengthSeconds);
    scanStartMs = clock();
    scanRunning = true;
    statusText = "Scanning... " + juce::String (brevant::scanLengthSeconds, 1) + "s. Keep the busiest drop/chorus playing.";
}

void BrevantAudioProcessor::tickScan()
{
    double startMs = 0.0;
    {
        const juce::ScopedLock lock (textLock);
        // An idle scan returns here without reading the clock.
        if (! scanRunning)
            return;
    }

    const auto nowMs = clock();
    double lengthSeconds = brevant::scanLengthSeconds;
    {
        const juce::ScopedLock lock (textLock);
        startMs = scanStartMs;
        lengthSeconds = scanLengthSeconds.load();
    }

    const auto elapsedSeconds = std::max (0.0, (nowMs - startMs) / 1000.0);
    const auto remaining = std::max (0.0, lengthSeconds - elapsedSeconds);
    // The scan finishes once less than 0.02 s remains, so a call a few milliseconds early still
    // completes it.
    if (remaining > 0.02)
    {
        setStatusText ("Scanning... " + juce::String (remaining, 1) + "s left. Keep the busiest drop/chorus playing.");
        return;
    }

    std::vector<brevant::ChannelSnapshot> rows;
    {
        const juce::ScopedLock registryLock (brevant::InstanceRegistry::getLock());
        const auto& entries = brevant::InstanceRegistry::getEntries();
        rows.reserve (entries.size());
        for (auto* instance : entries)
        {
            if (instance == nullptr)
                continue;
            // A capture still running is finished now, so an instance that got fewer frames than
            // its target still reports what it heard. One that got no frames stays invalid.
            instance->finishRunningCapture();
            // Every registered instance gives a row, hubs included; the assessment decides which
            // rows it uses.
            rows.push_back (instance->makeScannedSnapshot (instance == this));
        }
    }

    {
        const juce::ScopedLock lock (textLock);
        // scanRunning is cleared before the report is built, so a later tickScan finds the scan
        // idle.
        scanRunning = false;
    }

    buildScanReport (rows);
}
