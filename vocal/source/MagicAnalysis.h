#pragma once

#include "SorrelParameters.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

// The three-second listening pass that sets the vocal chain: it measures the
// crest factor, the balance of three bands, the stereo side share and the mean
// level of the unprocessed input, and turns them into thirteen settings.
//
// start() runs on the message thread; everything else on the audio thread. The
// start never touches the accumulators: it publishes a new pass number, and the
// audio thread zeroes the sums and takes the new target at the start of its next
// block, so a restart during a pass is clean without sharing the sums.
class MagicAnalysis
{
public:
    // What a completed pass sets, in plain parameter units.
    using Decision = sorrel::param::Values;

    // The thirteen parameters a completed pass writes, in order: everything
    // but bypass and the FX band's switch.
    static constexpr std::tuple writes { &sorrel::param::polish, &sorrel::param::air, &sorrel::param::sat, &sorrel::param::width, &sorrel::param::delay, &sorrel::param::feedback, &sorrel::param::reverb, &sorrel::param::reverbSize, &sorrel::param::bandLow, &sorrel::param::bandHigh, &sorrel::param::output, &sorrel::param::delayTime, &sorrel::param::delayMode };

    MagicAnalysis();

    // Message thread: starts a pass (or starts a running one over) of three
    // seconds at the given sample rate.
    void start (double sampleRate) noexcept;

    // "LISTENING...", "MAGIC APPLIED" or "CLICK MAGIC WHILE VOCAL PLAYS".
    juce::String getStatusText() const;

    bool isListening() const noexcept { return magicListening.load(); }
    bool isApplied() const noexcept { return magicApplied.load(); }

    // Audio side, with no block running: sets the analysis filters for the rate
    // and zeroes their states. Counts, sums and flags stay.
    void prepare (double sampleRate) noexcept;

    // Audio thread: collects one block of input. Returns true when the pass became
    // full in this block; the rest of the block is then not collected.
    bool accumulate (const juce::AudioBuffer<float>& buffer, int numSamples, int numInputChannels) noexcept;

    // The settings for what was collected.
    Decision decide() const noexcept;

    // Audio thread, after the settings were written: listening ends, applied begins.
    void finishPass() noexcept;

    // Zeroes the sample count, the eight sums and both filter states.
    void resetMagicAccumulators() noexcept;

    int getSampleCount() const noexcept { return magicSampleCount; }
    int getTargetSamples() const noexcept { return magicTargetSamples; }

private:
    void takeRestartRequest() noexcept;

    std::atomic<bool> magicListening { false };
    std::atomic<bool> magicApplied { false };

    // Set by start(): the number of the newest pass and its length in samples.
    std::atomic<int> requestedTargetSamples { 0 };
    std::atomic<unsigned int> requestedPass { 0 };
    unsigned int passInProgress = 0;

    int magicTargetSamples = 0;
    int magicSampleCount = 0;
    double magicSumAbs = 0.0, magicSumSquares = 0.0, magicPeak = 0.0, magicLowEnergy = 0.0,
           magicMidEnergy = 0.0, magicHighEnergy = 0.0, magicSideEnergy = 0.0, magicCentreEnergy = 0.0;
    float magicLow220 = 0.0f, magicLow4500 = 0.0f;
    float inputWeight220 = 0.0f, inputWeight4500 = 0.0f;
};
