#pragma once

#include "BrevantParameters.h"
#include "InstanceRegistry.h"
#include "LiveMetering.h"
#include "MixTargets.h"
#include "ScanCapture.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace brevant
{
// x rounded to the nearest 0.1, halves away from zero.
float roundToTenthDb (float x) noexcept;
}

// The audio processor of BREVANT. Every instance is a channel (on a mixer
// channel) or the hub (on the master bus); instances of one process find each
// other through the instance registry, and the hub scans, balances, undoes and
// resets the channels' gains.
class BrevantAudioProcessor : public juce::AudioProcessor
{
public:
    BrevantAudioProcessor();
    ~BrevantAudioProcessor() override;

    const juce::String getName() const override;

    using AudioProcessor::processBlock;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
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

    void updateTrackProperties (const TrackProperties& properties) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    //==============================================================================
    // Parameters, read through their raw values on every use.
    int getModeIndex() const noexcept;
    bool isChannelInstance() const noexcept;
    bool isHubInstance() const noexcept;
    juce::String getModeName() const;
    int getRoleIndex() const noexcept;
    juce::String getRoleName() const;
    int getTargetProfileIndex() const noexcept;
    bool isK12Target() const noexcept;
    float getTargetRmsDb() const noexcept;
    float getTargetPeakDb() const noexcept;
    juce::String getTargetName() const;
    juce::String getTargetDescription() const;
    float getGain() const noexcept;
    float getHubGain() const noexcept;
    float getFinishPercent() const noexcept;
    float effectiveGainDb() const noexcept;

    // Limited to -24..+24 dB, snapped to the parameter's step, host notified.
    void setGain (float gainDb);
    void setHubGain (float gainDb);

    juce::String getTrackName() const;
    juce::String getDisplayName() const;
    juce::String getStatusText() const;
    juce::String getReportText() const;
    juce::uint64 getInstanceId() const noexcept { return instanceId; }

    float getRmsDb() const noexcept;
    const brevant::LiveMeters& getMeters() const noexcept { return meters; }
    double getCurrentSampleRate() const noexcept { return currentSampleRate.load(); }

    //==============================================================================
    // The timed scan. The hub editor's timer calls tickScan; both run on the message thread.
    void scanMix();
    void tickScan();
    bool isScanRunning() const;

    void startCapture (double lengthSeconds);
    brevant::ScanCapture getCapture() const; // a copy, taken under the capture lock
    brevant::ChannelSnapshot makeScannedSnapshot (bool isSelf) const;

    // Scores the scanned rows, stores them for Apply Balance and writes the texts.
    void buildScanReport (const std::vector<brevant::ChannelSnapshot>& rows);
    std::vector<brevant::ChannelSnapshot> getLastScanRows() const;

    // Moves the channels' hub gains towards the selected mix target around a kick anchor.
    void applyBalance();

    // One level of undo for gain moves, shared by every instance of the process.
    void captureUndo (const juce::String& label);
    void undoLastMove();
    void resetAllMixGains();

    // The millisecond clock of the scan countdown and the scan age; tests replace it.
    using Clock = std::function<double()>;
    void setClockForTesting (Clock newClock);

    juce::AudioProcessorValueTreeState parameters;
    // The parameters the processor and its editor read and write, looked up once.
    const brevant::param::Handles handles;

private:
    void setStatusText (const juce::String& text);
    void finishRunningCapture();

    const juce::uint64 instanceId;
    std::atomic<double> currentSampleRate { 44100.0 };

    brevant::LiveMeters meters;
    brevant::AnalysisFilters analysisFilters;

    // Guards the texts, the stored scan and the countdown.
    juce::CriticalSection textLock;
    juce::String statusText { "LOAD BREVANT ON CHANNELS, SET MASTER TO HUB" };
    juce::String reportText { "Run Scan Mix from the Hub to build a full report." };
    std::vector<brevant::ChannelSnapshot> lastScanRows;
    int lastScanTargetIndex = 0;
    double lastScanTimeMs = 0.0;
    bool scanRunning = false;
    double scanStartMs = 0.0;
    // Written by a capture start under the capture lock as well, hence atomic.
    std::atomic<double> scanLengthSeconds { brevant::scanLengthSeconds };

    juce::CriticalSection trackNameLock;
    juce::String trackName;

    juce::CriticalSection captureLock;
    brevant::ScanCapture capture;

    Clock clock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevantAudioProcessor)
};
