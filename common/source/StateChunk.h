#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in state chunk: the "PARAMETERS" tree as XML inside JUCE's binary wrapper.
namespace veldra
{
    // Writes the parameter tree into the chunk.
    void writeStateChunk (juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destData);

    // Replaces the parameter tree from a chunk whose root is the tree's type;
    // anything else is ignored and false returned. A stored value that is not a
    // finite number leaves that parameter at its default.
    bool readStateChunk (juce::AudioProcessorValueTreeState& parameters, const void* data, int sizeInBytes);

    // Puts every parameter whose value is not finite back to its default.
    void resetNonFiniteParameters (juce::AudioProcessor& processor);
}
