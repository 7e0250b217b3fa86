/*
 * Numeric helpers for processor tests. makePrepared gives a processor already configured and
 * prepared. makeTestSignal makes per-channel sines of different pitch and level. buffersIdentical
 * and isDelayedCopy compare buffers exactly, bit for bit or value for value. rms and peakOf
 * measure output over a sample range.
 */
#pragma once

#include "CorvaneAudioProcessor.h"
#include "CorvaneHeavySetting.h"
#include "ParameterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace corvane::test
{
using veldra::test::makeSine;
using veldra::test::processInBlocks;
using veldra::test::setParameter;

inline float parameterValue (CorvaneAudioProcessor& processor, const juce::String& id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

// Defaults are 48 kHz, 512-sample blocks and stereo. The channel layout is set before
// prepareToPlay so that preparation sees it.
inline std::unique_ptr<CorvaneAudioProcessor> makePrepared (double sampleRate = 48000.0, int blockSize = 512, int channels = 2)
{
    auto processor = std::make_unique<CorvaneAudioProcessor>();
    processor->setPlayConfigDetails (channels, channels, sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

// A stereo test signal: a sine on the left, a quieter sine of another pitch on the right.
inline juce::AudioBuffer<float> makeTestSignal (int numSamples, double sampleRate, int channels = 2, float level = 0.5f)
{
    juce::AudioBuffer<float> buffer (channels, numSamples);
    for (int n = 0; n < numSamples; ++n)
        for (int c = 0; c < channels; ++c)
        {
            // Channel 0 is 220 Hz at full level. Channel c of 1 or more is 331 + 100c Hz at 0.7 of
            // the level, so channel 1 is 431 Hz and channel 2 is 531 Hz.
            const double f = c == 0 ? 220.0 : 331.0 + 100.0 * c;
            buffer.setSample (c, n, level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * f * n / sampleRate) * (c == 0 ? 1.0f : 0.7f));
        }
    return buffer;
}

inline bool buffersIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // memcmp compares bits, so 0.0 and -0.0 differ, while NaNs with identical bits compare equal.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}

// True when out is in delayed by the given number of samples, bit for bit,
// with silence before the first delayed sample.
inline bool isDelayedCopy (const juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& in, int delay)
{
    if (out.getNumChannels() != in.getNumChannels() || out.getNumSamples() != in.getNumSamples())
        return false;
    for (int c = 0; c < in.getNumChannels(); ++c)
        for (int n = 0; n < in.getNumSamples(); ++n)
            if (out.getSample (c, n) != (n >= delay ? in.getSample (c, n - delay) : 0.0f))
                return false;
    return true;
}

inline double rms (const float* data, int start, int end)
{
    double sum = 0.0;
    for (int n = start; n < end; ++n)
        sum += (double) data[n] * data[n];
    // The range is [start, end). The max with 1 stops an empty range from dividing by zero, and
    // such a range gives 0.
    return std::sqrt (sum / std::max (1, end - start));
}

inline float peakOf (const juce::AudioBuffer<float>& buffer, int start = 0)
{
    float peak = 0.0f;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int n = start; n < buffer.getNumSamples(); ++n)
            peak = std::max (peak, std::abs (buffer.getSample (c, n)));
    return peak;
}

} // namespace corvane::test
