#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <functional>

// Driving a processor from a test or benchmark: parameters by plain value,
// whole buffers in blocks, and the sine signals the tests feed.
namespace veldra::test
{
constexpr double twoPi = 6.283185307179586476925;

// Sets the parameter with the id to a plain value through its host-notifying
// setter. False when there is no parameter of that id.
inline bool setPlainValue (juce::AudioProcessorValueTreeState& parameters, const juce::String& id, float plainValue)
{
    auto* parameter = parameters.getParameter (id);
    if (parameter == nullptr)
        return false;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    return true;
}

// Runs a whole buffer through the processor in place, in blocks of the given
// size (the last one shorter).
template <typename Processor>
void processInBlocks (Processor& processor, juce::AudioBuffer<float>& audio, int blockSize)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const int length = std::min (blockSize, audio.getNumSamples() - start);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, length);
        processor.processBlock (block, midi);
    }
}

// Sample `index` of a sine that starts at phase zero.
inline float sineSample (double frequency, double sampleRate, juce::int64 index, float amplitude = 1.0f)
{
    return amplitude * (float) std::sin (twoPi * frequency * (double) index / sampleRate);
}

// A signal given per channel and sample index.
using SampleFunction = std::function<float (int channel, juce::int64 index)>;

// The same sine on every channel.
inline SampleFunction sine (double frequency, double sampleRate, float amplitude)
{
    return [=] (int, juce::int64 index)
    { return sineSample (frequency, sampleRate, index, amplitude); };
}

// numSamples of the signal on each channel, from sample `offset` on.
inline juce::AudioBuffer<float> render (int channels, int numSamples, const SampleFunction& signal, juce::int64 offset = 0)
{
    juce::AudioBuffer<float> buffer (channels, numSamples);
    for (int c = 0; c < channels; ++c)
        for (int n = 0; n < numSamples; ++n)
            buffer.setSample (c, n, signal (c, offset + n));
    return buffer;
}

// A buffer of the same sine on every channel.
inline juce::AudioBuffer<float> makeSine (int numSamples, double sampleRate, double frequency, float level, int channels = 2)
{
    return render (channels, numSamples, sine (frequency, sampleRate, level));
}
} // namespace veldra::test
