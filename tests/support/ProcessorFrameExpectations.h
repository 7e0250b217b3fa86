#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

// What every effect processor of the series answers a host about itself.
namespace veldra::test
{
// No tail, no MIDI in or out, an editor, and one program without a name.
inline void expectEffectFrameAnswers (juce::AudioProcessor& processor)
{
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
}

// Accepted only when the main output is mono or stereo and the main input is
// the same set; a disabled bus is refused. `accepts` answers for one layout.
template <typename Accepts>
void expectMatchedMonoOrStereoRule (Accepts&& accepts)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set input, output;
        bool accepted;
    };
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::createLCR(), Set::createLCR(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::disabled(), Set::disabled(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::disabled(), Set::mono(), false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (accepts (std::as_const (layout)), c.accepted) << c.input.getDescription() << " -> " << c.output.getDescription();
    }
}

inline void expectMatchedMonoOrStereoLayouts (const juce::AudioProcessor& processor)
{
    expectMatchedMonoOrStereoRule ([&processor] (const juce::AudioProcessor::BusesLayout& layout)
                                   { return processor.checkBusesLayoutSupported (layout); });
}
} // namespace veldra::test
