#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in state chunk: the "PARAMETERS" tree as XML inside JUCE's binary wrapper.
namespace veldra
{
// Writes the parameter tree into the chunk.
void writeStateChunk (juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destData);

struct StateReadOptions
{
    // Off: a parameter the chunk does not mention goes back to its default
    // (JUCE's replaceState). On: it keeps the value it has.
    bool keepParametersMissingFromChunk = false;
};

// Replaces the parameter tree from a chunk whose root is the tree's type;
// anything else (empty, truncated, not the binary wrapper, another root, not
// valid UTF-8, not well-formed, nested more than 64 elements deep, holding a
// processing instruction or a document type) is ignored and false returned.
// The chunk may come from anywhere; no byte of it is trusted. A stored value
// that is not a finite number ("nan", "inf", an overflowing literal or
// exponent) leaves that parameter at its default.
bool readStateChunk (juce::AudioProcessorValueTreeState& parameters, const void* data, int sizeInBytes, StateReadOptions options = {});

// Puts every parameter whose value is not finite back to its default.
void resetNonFiniteParameters (juce::AudioProcessor& processor);
}
