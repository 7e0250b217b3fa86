#pragma once

#include "AutoMasterSnapshots.h"
#include "Biquad.h"
#include "CorvaneParameters.h"
#include "Equaliser.h"
#include "FrequencyAnalyser.h"
#include "GlueCompressor.h"
#include "LiveAnalysis.h"
#include "LookaheadLimiter.h"
#include "Metering.h"
#include "MultibandSaturation.h"
#include "ScopeHistory.h"
#include "StereoImager.h"
#include "TrackAnalysis.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

// The audio processor of CORVANE: its parameters, the fixed mastering chain
// (input gain, equaliser, glue compressor and peak clipper, saturation, imager,
// lookahead limiter, output gain), the meters and the vectorscope history, the
// live analysis and analyser of its output, the reference track, AUTO-MASTER
// and the reference texts.
class CorvaneAudioProcessor : public juce::AudioProcessor
    , private juce::AudioProcessorValueTreeState::Listener
    , private juce::Timer
{
public:
    CorvaneAudioProcessor();
    ~CorvaneAudioProcessor() override;

    const juce::String getName() const override;

    using AudioProcessor::processBlock;
    using AudioProcessor::processBlockBypassed;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    // The host's bypass leaves the audio as it is, like the bypass parameter,
    // delayed by the reported latency.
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

    //==============================================================================
    // Meters and target, read by the editor on the message thread.
    float getInputPeakDb() const noexcept;
    float getInputLeftPeakDb() const noexcept;
    float getInputRightPeakDb() const noexcept;
    float getInputLeftRmsDb() const noexcept;
    float getInputRightRmsDb() const noexcept;
    float getOutputPeakDb() const noexcept;
    float getOutputRmsDb() const noexcept;
    float getCompGainReductionDb() const noexcept;
    float getLimiterGainReductionDb() const noexcept;
    float getLoudnessLufs() const noexcept;
    float getStereoWidthPercent() const noexcept;
    float getCorrelation() const noexcept;
    int getTargetIndex() const;
    juce::String getTargetDescription() const;

    // The newest vectorscope samples, oldest first; returns the count copied.
    int copyScopeHistory (float* left, float* right, int maxSamples) const noexcept;

    //==============================================================================
    // Equaliser accessors and response (message thread; they read parameters only).
    float getEqResponseDb (float frequencyHz) const;
    // The response at count frequencies from one reading of the band parameters.
    void getEqResponseCurveDb (const float* frequenciesHz, float* responsesDb, int count) const;
    // Every band's settings as one reading of its parameters; a band that is
    // off keeps the declared defaults but for its switch, as nothing else of it is used.
    corvane::EqBandArray getEqBandSettings() const noexcept;
    bool isEqBandOn (int band) const;
    int getEqBandType (int band) const;
    int getEqBandSlope (int band) const;
    int getEqBandStereoMode (int band) const;
    float getEqBandFreq (int band) const;
    float getEqBandGain (int band) const;
    float getEqBandQ (int band) const;
    static juce::String getEqTypeName (int index);
    static juce::String getEqSlopeName (int index);
    static juce::String getStereoModeName (int mode);

    static corvane::BiquadSection designBiquad (int shape, float frequencyHz, float gainDb, float q, double sampleRate) noexcept;
    static int eqSlopeStageCount (int slope) noexcept;
    static float butterworthQ (int section, int sections) noexcept;

    // Saturation accessors (message thread).
    int getSatBandCount() const;
    float getSatCrossoverFreq (bool second) const;
    int getSatBandStyle (int bandIndex) const;
    float getSatBandDrive (int bandIndex) const;
    float getSatBandLevel (int bandIndex) const;
    static juce::String getSatSlopeName (int index);
    static int satSlopeOrder (int slopeIndex) noexcept;

    //==============================================================================
    // Live analysis and analyser of the output.
    // Audio thread: measures the block as it leaves and feeds the analyser ring.
    void analyseLiveBlock (const juce::AudioBuffer<float>& block) noexcept;
    // Message thread: one analyser frame from the newest ring samples.
    void computeSpectrum() noexcept;
    float getSpectrumBinDb (int bin) const noexcept;
    int getNumSpectrumBins() const noexcept { return corvane::FrequencyAnalyser::numBins; }

    //==============================================================================
    // Reference track (message thread). A load runs synchronously and keeps the
    // previous reference when it fails; the error text stays for the panel.
    bool loadReferenceTrack (const juce::File& file);
    corvane::TrackAnalysis getCurrentMasterAnalysis() const;
    corvane::TrackAnalysis getReferenceAnalysis() const;
    bool hasReferenceAnalysis() const;
    juce::String getReferenceError() const;

    //==============================================================================
    // AUTO-MASTER (message thread): moves the module parameters towards the
    // reference, or applies the target's preset, and stores what it did.
    void runAutoMaster();
    corvane::ParameterSnapshot captureParameterSnapshot() const;

    // The reference panel's status and the plain-English report.
    juce::String buildReferenceReport() const;
    juce::String buildReferencePanelText() const;

    //==============================================================================
    // Block processing helpers.
    void updateDspFromParameters();
    bool hasActiveProcessing() const noexcept;
    bool hasActiveEqBand() const noexcept;
    void resizeChannelBuffers (int numChannels);

    // Appends the first two channels of a final block to the vectorscope history (audio thread).
    void pushScopeHistory (const juce::AudioBuffer<float>& buffer) noexcept;

    // Values derived from the parameters once per block.
    struct DerivedValues
    {
        float compAttackCoef = 0.001f;
        float compReleaseCoef = 0.0002f;
        float sidechainHighPassCoef = 0.995f;
        int lookaheadSamples = 64;
        float limiterAttackCoef = 1.0f;
        float limiterReleaseCoef = 0.0005f;
    };
    const DerivedValues& getDerivedValues() const noexcept { return derived; }

    // The limiter's delay for the current lookahead and sample rate, which
    // every path of the audio applies and the host is told as the latency.
    int getLimiterLatencySamples() const noexcept { return latencyInUse.load(); }

    double getCurrentSampleRate() const noexcept { return publishedSampleRate.load(); }
    int getCurrentBlockSize() const noexcept { return currentBlockSize; }

    const corvane::Equaliser& getEqualiser() const noexcept { return equaliser; }
    const corvane::GlueCompressor& getCompressor() const noexcept { return compressor; }
    const corvane::LookaheadLimiter& getLimiter() const noexcept { return limiter; }
    const corvane::StereoImager& getImager() const noexcept { return imager; }
    const corvane::MultibandSaturation& getSaturation() const noexcept { return saturation; }

    juce::AudioProcessorValueTreeState parameters;
    // The typed handle of every parameter, looked up once.
    const corvane::params::Handles handles { parameters };

private:
    // Every parameter value the block path reads outside the equaliser bands
    // and the saturation, read once at the top of the block.
    struct BlockSettings
    {
        float input, output, ceiling;
        bool bypass, eqEnabled, compEnabled, satEnabled, imgEnabled, limEnabled, eqSoloOn;
        int eqSoloBand;
        bool compIn, compPeakClip;
        float compThreshold, compRange, compMakeup, compAttack, compRatio, compRelease, compMix, compSidechainHP;
        float imageStereoize, imageTrim;
        bool imageSoloOn;
        int imageSoloBand;
        std::array<float, corvane::params::imageCrossovers.size()> imageCross;
        std::array<float, (size_t) corvane::params::imageBands.count> imageWidth;
        float limiterGain, limiterLookahead, limiterAttack, limiterRelease, limiterLinkTransients, limiterLinkRelease;
        int limiterStyle;
    };
    BlockSettings readBlockSettings() const noexcept;
    bool isActive (const BlockSettings& s) const noexcept;
    void updateDsp (const BlockSettings& s);
    void measureInput (const juce::AudioBuffer<float>& buffer, corvane::LevelMeasurement& all) noexcept;
    bool runEqualiserOrSolo (juce::AudioBuffer<float>& buffer, const BlockSettings& s, bool feedScope) noexcept;
    void runChain (juce::AudioBuffer<float>& buffer, const BlockSettings& s, bool feedScope) noexcept;

    void updateEqBandFilters (const BlockSettings& s);
    bool isSaturationActive() const noexcept;
    corvane::MultibandSaturation::Settings readSaturationSettings() const noexcept;
    const corvane::MultibandSaturation::Settings& currentSaturationSettings() noexcept;
    void applyInputGain (juce::AudioBuffer<float>& buffer) noexcept;
    void applyOutputGain (juce::AudioBuffer<float>& buffer, float outputDb) noexcept;
    void finishBlock (juce::AudioBuffer<float>& buffer, bool feedScope, const corvane::LevelMeasurement* untouched);
    void delayBlock (juce::AudioBuffer<float>& buffer) noexcept;

    // Reports the latency of the current lookahead and sample rate to the
    // host when it moved (message thread, or while the host is not processing).
    void updateLatency();
    void parameterChanged (const juce::String& parameterId, float newValue) override;
    void timerCallback() override;
    std::atomic<bool> latencyNeedsReport { false };

    void storeAutoMasterResult (bool matched, corvane::ParameterSnapshot before, const corvane::TrackAnalysis& reference, const corvane::TrackAnalysis& master);

    double currentSampleRate = 44100.0;
    std::atomic<double> publishedSampleRate { 44100.0 }; // the same, for the message thread
    int currentBlockSize = 512;
    std::atomic<int> latencyInUse { 0 }; // the latency last reported to the host
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> inputGainSmoother;
    DerivedValues derived;

    struct DerivedInputs
    {
        float compAttack = -1.0f, compRelease = -1.0f, sidechainHz = -1.0f, lookaheadMs = -1.0f, limiterAttack = -1.0f, limiterRelease = -1.0f;
        double sampleRate = 0.0;
        bool operator== (const DerivedInputs&) const = default;
    };
    DerivedInputs derivedInputs;

    // Every saturation parameter the block reads: the global ones, then the band family.
    static constexpr std::tuple saturationParameters { &corvane::params::satOutput, &corvane::params::satBandCount, &corvane::params::satCross1, &corvane::params::satCross2, &corvane::params::satSlope, &corvane::params::satBand::family };
    static constexpr std::size_t saturationInputCount = corvane::params::Handles::sizeOf<saturationParameters>();
    std::array<float, saturationInputCount> saturationInputs {};
    double saturationRate = 0.0;
    corvane::MultibandSaturation::Settings saturationSettings;

    std::atomic<float> inputPeak { 0.0f }, outputPeak { 0.0f }, inputRms { 0.0f }, outputRms { 0.0f };
    std::atomic<float> inputLeftPeak { 0.0f }, inputRightPeak { 0.0f }, inputLeftRms { 0.0f }, inputRightRms { 0.0f };
    std::atomic<float> compGainReductionDb { 0.0f };
    std::atomic<float> limiterGainReductionDb { 0.0f };
    corvane::LiveAnalysis liveAnalysis;
    corvane::FrequencyAnalyser spectrumAnalyser;

    corvane::EqBandArray eqBands {};
    corvane::Equaliser equaliser;
    corvane::GlueCompressor compressor;
    corvane::MultibandSaturation saturation;
    corvane::StereoImager imager;
    corvane::LookaheadLimiter limiter;
    corvane::ScopeHistory scope;

    // Reference track: guarded by referenceLock, message thread only.
    mutable juce::CriticalSection referenceLock;
    corvane::TrackAnalysis referenceAnalysis;
    juce::String referenceError;

    // The last AUTO-MASTER pass: guarded by autoMasterLock, message thread only.
    // The two locks are never held together.
    mutable juce::CriticalSection autoMasterLock;
    corvane::ParameterSnapshot autoMasterBefore, autoMasterAfter;
    corvane::TrackAnalysis autoMasterReference, autoMasterMaster;
    bool autoMasterApplied = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneAudioProcessor)
};
