/*
 * Builds processors and made-up scan rows for the balance and editor tests. makeChannel and
 * makeHub set role, mode and track name through the parameters. prepare and runBlocks drive audio
 * through processBlock. scannedRow and fixtureRow build ChannelSnapshot rows from a RowLevels,
 * either tied to a live instance or to none. BrevantTest empties the process-wide undo store at
 * the start of each test and keeps JUCE's GUI runtime alive for the fixture's lifetime, and
 * ManualClock is a clock that tests move by hand.
 */
#pragma once

#include "BalanceEngine.h"
#include "BrevantProcessor.h"
#include "ParameterTestSupport.h"
#include "UndoStore.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace brevant::test
{
// Every test that builds processors needs JUCE's message machinery.
class BrevantTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The undo store is shared by the whole process: start each test with it empty.
        UndoStore::take();
    }

    // As a member it is built before SetUp and torn down only after the processors local to the
    // test body are gone.
    juce::ScopedJuceInitialiser_GUI juceRuntime;
};

using veldra::test::setParameter;

// Stores into the atomic directly, so unlike setParameter it goes around the parameter object and
// no listener hears of it.
inline void storeRaw (BrevantAudioProcessor& processor, const juce::String& id, float rawValue)
{
    processor.parameters.getRawParameterValue (id)->store (rawValue);
}

// Hands the name over through updateTrackProperties, as a host would.
inline void setTrackName (BrevantAudioProcessor& processor, const juce::String& name)
{
    juce::AudioProcessor::TrackProperties properties;
    properties.name = name;
    processor.updateTrackProperties (properties);
}

inline std::unique_ptr<BrevantAudioProcessor> makeChannel (const juce::String& trackName, ChannelRole role = ChannelRole::other)
{
    auto processor = std::make_unique<BrevantAudioProcessor>();
    // The role is set by its ChannelRole index; the mode stays at the parameter's default.
    setParameter (*processor, "role", (float) toIndex (role));
    setTrackName (*processor, trackName);
    return processor;
}

inline std::unique_ptr<BrevantAudioProcessor> makeHub()
{
    auto processor = std::make_unique<BrevantAudioProcessor>();
    // Only the mode is set; the role stays at its default.
    setParameter (*processor, "instanceMode", (float) toIndex (InstanceMode::hub));
    return processor;
}

// A sample of the test signal for (channel, frame index).
using Signal = veldra::test::SampleFunction;
using veldra::test::sine;

// Feeds numBlocks blocks of the signal through processBlock, continuing from firstFrame.
inline juce::int64 runBlocks (BrevantAudioProcessor& processor, int numBlocks, int blockSize, const Signal& signal, int numChannels = 2, juce::int64 firstFrame = 0)
{
    // One buffer serves all blocks. Every sample is rewritten before each processBlock, so the
    // in-place output never feeds the next block's input.
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    auto frame = firstFrame;
    for (int block = 0; block < numBlocks; ++block)
    {
        for (int i = 0; i < blockSize; ++i)
            for (int c = 0; c < numChannels; ++c)
                buffer.setSample (c, i, signal (c, frame + i));
        processor.processBlock (buffer, midi);
        frame += blockSize;
    }
    // The frame after the last one fed, so a later call can pass it as firstFrame and keep the
    // signal continuous.
    return frame;
}

inline void prepare (BrevantAudioProcessor& processor, double sampleRate, int blockSize, int numChannels = 2)
{
    // The channel count and rate are set before prepareToPlay, so the processor prepares for the
    // layout that runBlocks will feed.
    processor.setPlayConfigDetails (numChannels, numChannels, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

// A scanned row of an instance, with the measurements a test wants.
struct RowLevels
{
    float rmsDb = -20.0f;
    float peakDb = -10.0f;
    float lowRatio = 0.2f;
    float highRatio = 0.1f;
    float stereoWidth = 0.1f;
    float crest = 4.0f;
    bool clip = false;
};

inline ChannelSnapshot withLevels (ChannelSnapshot row, const RowLevels& levels)
{
    row.rmsDb = levels.rmsDb;
    row.peakDb = levels.peakDb;
    // The bands fall below the RMS by fixed steps: an RMS of -12 gives {-12, -18, -22, -32}.
    row.bandDb = { levels.rmsDb, levels.rmsDb - 6.0f, levels.rmsDb - 10.0f, levels.rmsDb - 20.0f };
    row.lowRatio = levels.lowRatio;
    row.highRatio = levels.highRatio;
    row.stereoWidth = levels.stereoWidth;
    row.crest = levels.crest;
    row.clip = levels.clip;
    // Strictly above the threshold: a row exactly at activeThresholdDb counts as inactive.
    row.active = levels.rmsDb > activeThresholdDb;
    return row;
}

inline ChannelSnapshot scannedRow (const BrevantAudioProcessor& instance, const RowLevels& levels, bool isSelf = false)
{
    return withLevels (makeChannelSnapshot (instance, isSelf), levels);
}

// A channel row that belongs to no instance, for the pure report and plan tests.
inline ChannelSnapshot fixtureRow (const juce::String& name, ChannelRole role, const RowLevels& levels, juce::uint64 id = 0)
{
    ChannelSnapshot row;
    row.instanceId = id;
    row.roleText = roleName (toIndex (role));
    row.trackName = name;
    // A blank or space-only name falls back to the role text.
    row.displayName = name.trim().isNotEmpty() ? name.trim() : row.roleText;
    row.isChannel = true;
    return withLevels (row, levels);
}

// The peak comes first, then the RMS, the reverse of RowLevels: fixtureMaster (-6, -14) is a -6
// peak with a -14 RMS.
inline ChannelSnapshot fixtureMaster (float peakDb, float rmsDb, float gainDb = 0.0f)
{
    ChannelSnapshot row;
    row.roleText = "OTHER";
    row.displayName = "OTHER";
    row.isSelf = true;
    row.isHub = true;
    row.gainDb = gainDb;
    return withLevels (row, { rmsDb, peakDb, 0.2f, 0.1f, 0.1f, 4.0f, false });
}

// A clock that tests move by hand.
struct ManualClock
{
    double nowMs = 10000.0;
    BrevantAudioProcessor::Clock function()
    {
        // The lambda reads nowMs through this pointer, so later edits to nowMs reach the
        // processor, and the clock must outlive every call.
        return [this]
        { return nowMs; };
    }
};
}
