#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The fixed parameter set of CORVANE: ids, names, ranges, steps, skews, defaults
// and choice texts, in the order the host sees them.
namespace corvane
{
// A banded id: prefix, band number in decimal, field ("eqB" 1 "Gain" gives "eqB1Gain").
juce::String bandParameterId (const char* prefix, int bandNumber, const char* field);

// The switches of the five modules, in page order: EQ, compressor, saturation, imaging, limiter.
inline constexpr const char* moduleSwitchIds[] = { "eqEnabled", "compEnabled", "satEnabled", "imgEnabled", "limEnabled" };

juce::StringArray targetNames();

// The one-line description of a target by its index; any other index describes the reference workflow.
juce::String targetDescription (int index);
juce::StringArray eqTypeNames();
juce::StringArray eqSlopeNames();
juce::StringArray eqStereoNames();
juce::StringArray satSlopeNames();
juce::StringArray limiterStyleNames();

// Default frequencies of the twelve equaliser bands.
float eqDefaultFrequency (int bandIndex);

juce::AudioProcessorValueTreeState::ParameterLayout createCorvaneParameterLayout();
} // namespace corvane
