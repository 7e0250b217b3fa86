#pragma once

#include "SwingProcessor.h"
#include "TestPlayHead.h"

#include <gtest/gtest.h>

namespace swingtest
{
// A play head whose tempo and position the test sets before each block.
using FakePlayHead = veldra::test::TestPlayHead;

inline void setSwing (RILVO_TESTAudioProcessor& p, float percent)
{
    auto* parameter = p.parameters.getParameter ("swing");
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (percent));
}

inline void setBypass (RILVO_TESTAudioProcessor& p, bool on)
{
    p.parameters.getParameter ("bypass")->setValueNotifyingHost (on ? 1.0f : 0.0f);
}

inline void prepare (RILVO_TESTAudioProcessor& p, double sampleRate, int blockSize, int channels = 2)
{
    p.setPlayConfigDetails (channels, channels, sampleRate, blockSize);
    p.prepareToPlay (sampleRate, blockSize);
}

// Runs a whole signal through the processor in blocks of the given size,
// telling the play head each block's position on a steady grid when asked to.
inline juce::AudioBuffer<float> run (RILVO_TESTAudioProcessor& p, const juce::AudioBuffer<float>& input, int blockSize, FakePlayHead* head = nullptr, double sampleRate = 44100.0, bool hostBypass = false)
{
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;
    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        const int n = std::min (blockSize, input.getNumSamples() - start);
        if (head != nullptr && head->bpm)
            head->ppq = start / (sampleRate * 60.0 / *head->bpm);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, n);
        if (hostBypass)
            p.processBlockBypassed (block, midi);
        else
            p.processBlock (block, midi);
    }
    return output;
}
}
