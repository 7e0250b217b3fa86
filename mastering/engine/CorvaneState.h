#pragma once

#include "CorvaneParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// Saving and restoring CORVANE's parameters in the host's project.
namespace corvane
{
inline constexpr size_t numForcedRestoreValues = 19;

// The parameters a restore always puts back to their defaults, in this order:
// a project reopens with the imager neutral, no limiter drive, the
// compressor and clipper out, no EQ solo and no saturation master mix.
std::array<ParameterValue, numForcedRestoreValues> forcedRestoreValues (const params::Handles& handles);

// The state chunk: the "PARAMETERS" tree as single-line XML in the binary wrapper.
void writeCorvaneState (juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destData);

// Restores what the chunk holds (a malformed chunk changes nothing; a value
// that is not a finite number leaves its parameter at its default), then
// sets every forced value through the host-notifying setter.
void readCorvaneState (juce::AudioProcessorValueTreeState& parameters, const params::Handles& handles, const void* data, int sizeInBytes);

void applyForcedRestoreValues (const params::Handles& handles);
} // namespace corvane
