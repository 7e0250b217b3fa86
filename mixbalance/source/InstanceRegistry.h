#pragma once

#include "LiveMetering.h"

#include <juce_core/juce_core.h>

#include <vector>

class BrevantAudioProcessor;

// The instances of one host process see each other through one module-wide
// list of live processors. Lock order: the registry lock is the outer lock; an
// instance's text, track-name and capture locks are leaf locks; the undo
// store's lock is never held together with another lock.
namespace brevant
{
// A row counts as carrying signal above this RMS level.
inline constexpr float activeThresholdDb = -80.0f;

// One instance at one moment; owns copies of its texts.
struct ChannelSnapshot
{
    juce::uint64 instanceId = 0;
    juce::String roleText;
    juce::String trackName;
    juce::String displayName;
    float peakDb = -100.0f;
    float rmsDb = -100.0f;
    std::array<float, numBands> bandDb { -100.0f, -100.0f, -100.0f, -100.0f };
    float lowRatio = 0.0f;
    float highRatio = 0.0f;
    float stereoWidth = 0.0f;
    float crest = 0.0f;
    bool active = false;
    bool clip = false;
    float gainDb = 0.0f;
    float hubGainDb = 0.0f;
    bool isSelf = false;
    bool isHub = false;
    bool isChannel = false;
};

class InstanceRegistry
{
public:
    static juce::CriticalSection& getLock() noexcept;

    // The registered instances in construction order; read only under getLock().
    static const std::vector<BrevantAudioProcessor*>& getEntries() noexcept;

    // The registered instance with this id, or nullptr; call under getLock().
    static BrevantAudioProcessor* findById (juce::uint64 instanceId) noexcept;

    // Ids start at 1 and are never reused within the process.
    static juce::uint64 takeNextInstanceId() noexcept;

    static void add (BrevantAudioProcessor* instance);
    static void remove (BrevantAudioProcessor* instance);
};

// The instance's live meters, names, gains and mode as they stand now.
ChannelSnapshot makeChannelSnapshot (const BrevantAudioProcessor& instance, bool isSelf);

// One row per registered instance: the caller first, then by ascending id.
std::vector<ChannelSnapshot> collectChannelSnapshots (const BrevantAudioProcessor& caller);

bool snapshotOrder (const ChannelSnapshot& a, const ChannelSnapshot& b) noexcept;

// Sets the hub gain of the instance with this id; false when it is gone.
bool setHubGainById (juce::uint64 instanceId, float gainDb);

// Display name, else track name, else role text, else "Unnamed Track".
juce::String trackDisplayName (const ChannelSnapshot& snapshot);
}
