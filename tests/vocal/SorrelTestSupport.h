#pragma once

#include "SorrelProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace sorrel::test
{
// A play head that reports a tempo, or no tempo, or no position at all.
struct TestPlayHead : juce::AudioPlayHead
{
    std::optional<double> bpm;
    bool hasPosition = true;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};
        PositionInfo info;
        if (bpm)
            info.setBpm (*bpm);
        return info;
    }
};

inline void prepare (SorrelAudioProcessor& processor, double sampleRate, int blockSize, int channels = 2)
{
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    processor.setBusesLayout (layout);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

inline void setParameter (SorrelAudioProcessor& processor, const juce::String& id, float plainValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

inline float plainValue (SorrelAudioProcessor& processor, const juce::String& id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

// Runs a whole buffer through the processor in blocks, in place.
inline void processInBlocks (SorrelAudioProcessor& processor, juce::AudioBuffer<float>& audio, int blockSize)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const int n = juce::jmin (blockSize, audio.getNumSamples() - start);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, n);
        processor.processBlock (block, midi);
    }
}

// A buffer of numChannels filled by a generator of (channel, sample index).
inline juce::AudioBuffer<float> makeSignal (int numChannels, int numSamples, const std::function<float (int, int)>& generator)
{
    juce::AudioBuffer<float> audio (numChannels, numSamples);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            audio.setSample (c, i, generator (c, i));
    return audio;
}

inline float sine (double frequency, double sampleRate, int i, float amplitude = 1.0f)
{
    return amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate);
}

inline double rms (const float* samples, int numSamples)
{
    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
        sum += (double) samples[i] * samples[i];
    return std::sqrt (sum / juce::jmax (numSamples, 1));
}
} // namespace sorrel::test
