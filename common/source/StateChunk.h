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
// anything else (empty, truncated, not the binary wrapper, another root,
// nested deeper than any parameter tree) is ignored and false returned.
// A stored value that is not a finite number ("nan", "inf", an overflowing
// literal) leaves that parameter at its default.
bool readStateChunk (juce::AudioProcessorValueTreeState& parameters, const void* data, int sizeInBytes, StateReadOptions options = {});

// True when the chunk's XML nests deeper than a parameter tree ever does.
// JUCE's parser descends once per level, so such a chunk would exhaust the stack.
bool isStateChunkNestedTooDeeply (const void* data, int sizeInBytes);

// Puts every parameter whose value is not finite back to its default.
void resetNonFiniteParameters (juce::AudioProcessor& processor);
}
