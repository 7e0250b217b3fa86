#pragma once

#include "BandSendEffects.h"
#include "MagicAnalysis.h"
#include "SorrelParameters.h"
#include "VocalStageChain.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// The audio processor of SORREL: fifteen parameters, the vocal stage chain, the
// band send with its tempo-synchronised delay and reverb, and the MAGIC pass.
class SorrelAudioProcessor : public juce::AudioProcessor
{
public:
    // One block's settings, read from the parameters after the MAGIC step.
    struct BlockSettings
    {
        bool bypass = sorrel::param::bypass.defaultValue;
        float polish = 0.0f, air = 0.0f, warmth = 0.0f, width = 0.0f;
        BandSendEffects::DelaySettings delay;
        BandSendEffects::ReverbSettings reverb;
        bool bandOn = sorrel::param::bandEnabled.defaultValue;
        float bandLow = sorrel::param::bandLow.defaultValue, bandHigh = sorrel::param::bandHigh.defaultValue;
        float outputGain = 1.0f;
    };

    SorrelAudioProcessor();
    ~SorrelAudioProcessor() override;

    const juce::String getName() const override;

    using AudioProcessor::processBlock;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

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

    // MAGIC, as the editor uses it (message thread).
    void startMagicAnalysis();
    juce::String getMagicStatusText() const;

    // Audio thread: the MAGIC steps of the block.
    void accumulateMagicAnalysis (const juce::AudioBuffer<float>& buffer, int numSamples, int numInputChannels);
    void applyMagicSettings();

    // The parameters as this block's processing reads them.
    BlockSettings readBlockSettings() const noexcept;

    // The delay length of a note value at the current host tempo.
    int delayTimeSamples (int index) const noexcept;

    double getHostBpm() const noexcept { return hostBpm.load(); }
    double getCurrentSampleRate() const noexcept { return currentSampleRate.load(); }
    const VocalStageChain& getStageChain() const noexcept { return stages; }
    const BandSendEffects& getEffects() const noexcept { return effects; }
    const MagicAnalysis& getMagic() const noexcept { return magic; }

    juce::AudioProcessorValueTreeState parameters;
    // Every parameter, looked up once: the block reads, MAGIC, the editor.
    const sorrel::param::Handles handles;

private:
    void readHostTempo();

    std::atomic<double> currentSampleRate { 44100.0 };
    std::atomic<double> hostBpm { 128.0 };

    VocalStageChain stages;
    BandSendEffects effects;
    MagicAnalysis magic;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SorrelAudioProcessor)
};
