#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// One level of undo for gain moves, shared by every instance of the process.
namespace brevant
{
struct GainUndoEntry
{
    juce::uint64 instanceId = 0;
    float savedGainDb = 0.0f;
    bool isHubOwnGain = false; // the instance's own "gain" rather than its "hubGain"
};

class UndoStore
{
public:
    // Replaces the recorded move; an empty list leaves the earlier move in place.
    static void record (std::vector<GainUndoEntry> entries, const juce::String& label);

    // Hands out the recorded move and empties the store.
    struct Move
    {
        std::vector<GainUndoEntry> entries;
        juce::String label;
    };
    static Move take();

    static bool isEmpty();
};

inline constexpr const char* applyUndoLabel = "BREVANT v5.4 Apply";
inline constexpr const char* resetUndoLabel = "Reset All Mix Gains";
inline constexpr const char* manualUndoLabel = "Manual Mix Gain";
}
