/*
 * Tests that the Zentro processor is an inert shell. Whatever buffer shape and content it gets,
 * processBlock leaves only zeros and keeps the single MIDI event. It exposes no buses, parameters
 * or saved state, yet reports every tried bus layout as supported. Each test builds its own
 * processor.
 */
#include "HubTestSupport.h"
#include "ZentroProcessor.h"

TEST (HubProcessor, OutputsSilenceForAnyBuffer)
{
    ZentroAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    struct Shape
    {
        int channels, samples;
    };
    // The shapes run from no channels and no samples up to 4096 samples, eight times the 512 given
    // to prepareToPlay, so empty and oversized blocks are covered too.
    for (auto [channels, samples] : { Shape { 0, 0 }, Shape { 1, 1 }, Shape { 2, 512 }, Shape { 8, 33 }, Shape { 2, 4096 } })
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        // Every third sample (i = 0, 3, 6, …) is NaN, so an exact 0.0f afterwards shows the output
        // was overwritten; scaling by zero would leave NaN in place.
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (c, i, i % 3 == 0 ? std::numeric_limits<float>::quiet_NaN() : 0.7f);

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);
        processor.processBlock (buffer, midi);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                ASSERT_EQ (buffer.getSample (c, i), 0.0f) << channels << "x" << samples << " at " << c << "," << i;
        // The note-on added above is neither consumed nor duplicated: one event goes in and one
        // comes out.
        EXPECT_EQ (midi.getNumEvents(), 1);
    }
}

TEST (HubProcessor, KeepsNoStateAndAcceptsEveryLayout)
{
    ZentroAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Zentro");
    EXPECT_EQ (processor.getBusCount (true), 0);
    EXPECT_EQ (processor.getBusCount (false), 0);
    EXPECT_TRUE (processor.getParameters().isEmpty());

    juce::MemoryBlock empty;
    processor.getStateInformation (empty);
    EXPECT_EQ (empty.getSize(), 0u);

    // sizeof counts the terminating null, so the block holds 8 bytes.
    const char bytes[] = "keep me";
    juce::MemoryBlock given (bytes, sizeof (bytes));
    // Reading the state into a block that already holds data must leave those bytes as they were,
    // neither appending nor clearing.
    processor.getStateInformation (given);
    EXPECT_EQ (given, juce::MemoryBlock (bytes, sizeof (bytes)));

    juce::Random random (3);
    juce::MemoryBlock noise (4096);
    random.fillBitsRandomly (noise.getData(), noise.getSize());
    // 4096 bytes from a fixed seed, then a null pointer with size zero; neither call may leave any
    // state to be read back.
    processor.setStateInformation (noise.getData(), (int) noise.getSize());
    processor.setStateInformation (nullptr, 0);
    processor.getStateInformation (empty);
    EXPECT_EQ (empty.getSize(), 0u);

    using Set = juce::AudioChannelSet;
    // The layouts include disabled-to-disabled, mono into 5.1 and a disabled input with seven
    // discrete outputs, all of which must be accepted even though the processor reports no buses.
    for (const auto& [in, out] : { std::pair { Set::disabled(), Set::disabled() }, std::pair { Set::stereo(), Set::stereo() }, std::pair { Set::mono(), Set::create5point1() }, std::pair { Set::disabled(), Set::discreteChannels (7) } })
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        EXPECT_TRUE (processor.isBusesLayoutSupported (layout)) << in.getDescription() << " -> " << out.getDescription();
    }
}
