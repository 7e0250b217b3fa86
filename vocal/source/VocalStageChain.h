#pragma once

#include <array>
#include <cstddef>

// The stages that shape the vocal itself: POLISH (a soft compressor), AIR (a
// high-frequency exciter), WARMTH (band saturation) and WIDTH (a mid/side stage
// with two allpass chains). The per-sample stages keep separate state for
// channels 0 and 1; any other channel index uses the nearest of the two.
class VocalStageChain
{
public:
    // Stores the sample rate and zeroes every state.
    void prepare (double sampleRate) noexcept;

    // Zeroes every filter state and both envelopes.
    void reset() noexcept;

    // One step of a one-pole low-pass at cutoffHz (clamped to 20 to 20000 Hz).
    float onePoleLowpass (float x, float& state, float cutoffHz) const noexcept;

    // One sample through one stage; the amount is 0 to 1 (clamped). An amount of
    // 0.0001 or less returns x and leaves the stage's states as they are.
    float processPolish (float x, int channel, float amount) noexcept;
    float processAir (float x, int channel, float amount) noexcept;
    float processWarmth (float x, int channel, float amount) noexcept;

    // One channel of a block through POLISH, AIR and WARMTH in turn, in place:
    // the same as the three per-sample stages run sample by sample.
    void processChannel (float* samples, int numSamples, int channel, float polish, float air, float warmth) noexcept;

    // One first-order allpass step, transfer function (z^-1 - k) / (1 - k z^-1).
    static float allpassStage (float x, float& state, float coefficient) noexcept;

    // The stereo stage over a whole block of channels 0 and 1, width 0 to 1. At
    // width 0 it only gives back the mid/side round trip, while its filter
    // states run on for the moment the width comes back.
    void processWidth (float* left, float* right, int numSamples, float width) noexcept;

    // Puts any state that is no longer a finite number back to zero.
    void sanitiseState() noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    float getPolishEnvelope (int channel) const noexcept { return polishEnvelope[(std::size_t) clampChannel (channel)]; }

private:
    static int clampChannel (int channel) noexcept { return channel <= 0 ? 0 : 1; }
    static float clampAmount (float amount) noexcept;
    void updateAirConstants (float amount) noexcept;
    void updateWarmthConstants (float amount) noexcept;

    template <bool widen>
    void runWidth (float* left, float* right, int numSamples, float width) noexcept;

    // The mid high-pass and both allpass chains over a block, states only; false
    // when the chains' share of the side was ever not finite.
    bool runWidthChains (const float* left, const float* right, int numSamples) noexcept;

    double sampleRate = 44100.0;

    // One-pole input weights of the fixed cut-offs, from the sample rate.
    float weight3200 = 0.0f, weight7800 = 0.0f, weight180 = 0.0f, weight1800 = 0.0f, weightMid650 = 0.0f;

    // Constants that depend on the amount alone, kept for the last amount seen.
    float airAmountSeen = -1.0f, airOutputGain = 1.0f;
    float warmthAmountSeen = -1.0f, warmthOutputGain = 1.0f, warmthDriveShare = 0.0f;

    std::array<float, 2> airLow3200 {}, airLow7800 {};
    std::array<float, 2> warmthLow180 {}, warmthLow1800 {};
    float widthMidLow650 = 0.0f;
    std::array<float, 4> widthAllpassA {}, widthAllpassB {};
    std::array<float, 2> polishEnvelope {};
};
