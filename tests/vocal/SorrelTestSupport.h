/*
 * Helpers shared by the vocal processor's tests. They prepare a processor with matching input and
 * output buses of one layout, read a parameter's current raw value, build a buffer whose every
 * sample comes from a generator, and measure RMS.
 */
#pragma once

#include "ParameterTestSupport.h"
#include "SorrelProcessor.h"
#include "TestPlayHead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace sorrel::test
{
// A play head that reports a tempo, or no tempo, or no position at all.
using veldra::test::TestPlayHead;

inline void prepare (SorrelAudioProcessor& processor, double sampleRate, int blockSize, int channels = 2)
{
    // Any channel count other than 1 gets a stereo layout, so 3 would still prepare as stereo.
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    processor.setBusesLayout (layout);
    // The rate and block size are set before prepareToPlay, so getSampleRate and getBlockSize
    // already report the values that prepareToPlay receives.
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

using veldra::test::processInBlocks;
using veldra::test::setParameter;
using veldra::test::sineSample;

inline float plainValue (SorrelAudioProcessor& processor, const juce::String& id)
{
    // The id must name an existing parameter, since the pointer returned by getRawParameterValue
    // is dereferenced unchecked.
    return processor.parameters.getRawParameterValue (id)->load();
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

inline double rms (const float* samples, int numSamples)
{
    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
        sum += (double) samples[i] * samples[i];
    // The sum is kept in double, and the divisor is at least 1, so zero samples give 0 rather than
    // a division by zero.
    return std::sqrt (sum / juce::jmax (numSamples, 1));
}
} // namespace sorrel::test
