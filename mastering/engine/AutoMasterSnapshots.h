#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace corvane
{
// One parameter's plain value at the moment of a capture.
struct ParameterSnapshotEntry
{
    juce::String parameterId;
    float value = 0.0f;
};

using ParameterSnapshot = std::vector<ParameterSnapshotEntry>;

// The 189 ids AUTO-MASTER records, in their fixed order: every parameter
// except the target, bypass and the legacy controls.
std::vector<juce::String> autoMasterCandidateIds();

// The candidate ids that the value-tree state holds a parameter for.
std::vector<juce::String> autoMasterParameterIds (const juce::AudioProcessorValueTreeState& state);

// The current plain value of every listed parameter, in list order.
ParameterSnapshot captureParameterSnapshot (const juce::AudioProcessorValueTreeState& state);

// The value of the first entry with the id, or the fallback.
float snapshotValue (const ParameterSnapshot& snapshot, const juce::String& id, float fallback) noexcept;
} // namespace corvane
