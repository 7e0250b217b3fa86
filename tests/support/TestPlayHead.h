#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

namespace veldra::test
{
// A play head whose tempo and position the test sets before each block; it
// reports no position at all while hasPosition is false.
struct TestPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};
        PositionInfo info;
        if (bpm)
            info.setBpm (*bpm);
        if (ppq)
            info.setPpqPosition (*ppq);
        if (timeInSamples)
            info.setTimeInSamples (*timeInSamples);
        return info;
    }

    bool hasPosition = true;
    std::optional<double> bpm;
    std::optional<double> ppq;
    std::optional<juce::int64> timeInSamples;
};
} // namespace veldra::test
