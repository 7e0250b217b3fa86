#pragma once

#include "SwingDelayEngine.h"
#include "SwingParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The audio processor of TAMBLE: two parameters, the swing delay engine and the
// plug-in's row in the installation registry.
class RILVO_TESTAudioProcessor : public juce::AudioProcessor
{
public:
    RILVO_TESTAudioProcessor();
    ~RILVO_TESTAudioProcessor() override;

    const juce::String getName() const override;

    using AudioProcessor::processBlock;
    using AudioProcessor::processBlockBypassed;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    // The host's bypass keeps the reported latency, as the "bypass" parameter does.
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // The engine's settings for one block, from the parameters and the play head.
    SwingDelayEngine::Settings readBlockSettings (bool bypassed);

    const SwingDelayEngine& getEngine() const noexcept { return engine; }

    juce::AudioProcessorValueTreeState parameters;
    // Both parameters, looked up once.
    const tamble::param::Handles handles;

private:
    SwingDelayEngine engine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RILVO_TESTAudioProcessor)
};
