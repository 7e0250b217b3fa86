#pragma once

#include "SorrelParameters.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// What the vocal feeds its effects with, and the effects: the band send (a
// one-pole high-pass and low-pass around the chosen band), an 8-second stereo
// delay line whose length follows the host tempo in note values, in four modes,
// and the reverb. Both returns are added to the processed vocal.
class BandSendEffects
{
public:
    enum DelayMode
    {
        centre = 0,
        ping = 1,
        wide = 2,
        motion = 3
    };

    struct DelaySettings
    {
        float amount = 0.0f; // 0 to 1
        float feedback = 0.0f; // 0 to 1
        int timeIndex = sorrel::param::delayTime.defaultIndex;
        int mode = sorrel::param::delayMode.defaultIndex;
    };

    struct ReverbSettings
    {
        float amount = 0.0f; // 0 to 1
        float size = 0.0f; // 0 to 1
    };

    static constexpr int numNoteValues = sorrel::param::delayTime.count();

    // Sizes the delay line (8 seconds) and the send buffer, clears both and every
    // band state, and resets the reverb at the new rate.
    void prepare (double sampleRate, int numChannels, int maximumBlockSize);

    // Frees the sample memory of both buffers.
    void release();

    // Makes the send buffer hold at least numSamples (growing only when a block is
    // longer than any before) and clears the first numSamples of it.
    void prepareSendBuffer (int numChannels, int numSamples);
    float* getSendChannel (int channel) noexcept { return sendBuffer.getWritePointer (channel); }

    // One send sample of the band between lowHz and highHz for channel 0 or 1.
    float processBandSend (float x, int channel, float lowHz, float highHz) noexcept;

    // The same for a whole block of one channel, from input into send.
    void processBandSend (const float* input, float* send, int numSamples, int channel, float lowHz, float highHz) noexcept;

    // The note value's length in beats (a bar is four beats); 1 for an unknown index.
    static double noteFactor (int index) noexcept;

    // One beat at the tempo (clamped to 60 to 200) times the note factor, cut to
    // whole samples.
    static int delayTimeSamples (int index, double sampleRate, double bpm) noexcept;

    // Writes the send into the line and adds the echoes to channels 0 and 1 of
    // the buffer; numChannels is the number of send channels in use (0, 1 or 2).
    void processDelay (juce::AudioBuffer<float>& buffer, int numSamples, int numChannels, const DelaySettings& settings, double bpm) noexcept;

    // Runs the reverb over the send in place and adds it to the first numChannels
    // channels of the buffer, when amount or size is above 0.001.
    void processReverb (juce::AudioBuffer<float>& buffer, int numSamples, int numChannels, const ReverbSettings& settings) noexcept;

    // Bypass: no echo of what was in the line may return and the reverb tail is
    // dropped. Costs no memory work: see validHistory.
    void clearForBypass() noexcept;

    // Puts band states that are no longer finite back to zero.
    void sanitiseState() noexcept;

    bool isDelayLineClear() const noexcept { return validHistory == 0; }
    int getDelayWriteIndex() const noexcept { return delayWriteIndex; }
    const juce::AudioBuffer<float>& getDelayBuffer() const noexcept { return delayBuffer; }
    const juce::AudioBuffer<float>& getSendBuffer() const noexcept { return sendBuffer; }
    const juce::Reverb::Parameters& getReverbParameters() const noexcept { return reverbParams; }

private:
    void updateBandEdges (float lowHz, float highHz) noexcept;
    void advanceWithoutInput (int numSamples) noexcept;
    void processMonoDelay (float* out, const float* send, int numSamples, int length, float feedback, float gain) noexcept;
    void processStereoDelay (float* out0, float* out1, const float* send0, const float* send1, int numSamples, int length, int wideOffset, const DelaySettings& settings) noexcept;

    struct StereoDelayRun
    {
        float* out0;
        float* out1;
        const float* send0;
        const float* send1;
        int numSamples, length, wideOffset;
        float feedback, gain;
    };
    template <int mode>
    void runStereoDelay (const StereoDelayRun& run) noexcept;
    void runCentreDelay (const StereoDelayRun& run) noexcept;

    // The distance back from the write position, 1 to U, of a tap at writeIndex - offset.
    int tapDistance (int offset) const noexcept;
    int wrap (int index) const noexcept;

    double sampleRate = 44100.0;

    juce::Reverb reverbEngine;
    juce::Reverb::Parameters reverbParams;
    bool reverbHasRun = false;

    juce::AudioBuffer<float> delayBuffer;
    juce::AudioBuffer<float> sendBuffer;
    int delayWriteIndex = 0;

    // How many of the most recent line positions were written since the line was
    // last cleared (at most its length). A tap further back than this reads
    // silence, so clearing the line is setting this to zero, whatever its size.
    int validHistory = 0;

    std::array<float, 2> bandLowEdgeState {}, bandHighEdgeState {};

    // Band edge input weights for the last edges seen.
    float lowEdgeSeen = -1.0f, lowEdgeWeight = 0.0f;
    float highEdgeSeen = -1.0f, highEdgeWeight = 0.0f;
};
