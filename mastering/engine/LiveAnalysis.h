#pragma once

#include "KWeighting.h"

#include <array>
#include <atomic>

namespace corvane
{
// Measures the processor's output once per block: smoothed levels of three
// frequency regions, stereo width, left/right correlation and a K-weighted
// loudness averaged over about 3 s. Written on the audio thread, read as
// atomics on the message thread.
class LiveAnalysis
{
public:
    // The loudness stored while there is no reading (silence, or too little
    // averaged power): the floor of every level in dB, never a loud 0.
    static constexpr float noLoudnessReading = -100.0f;

    // Band splits and K-weighting for the sample rate; clears the filter and loudness state.
    void prepare (double sampleRate) noexcept;

    // Clears the split states, the K-weighting and the loudness average; the
    // band levels, width and correlation keep their values.
    void reset() noexcept;

    // One pass over a block of numChannels x numSamples (audio thread).
    // Sample frames holding a value that is not finite are left out.
    void analyseBlock (const float* const* channels, int numChannels, int numSamples) noexcept;

    std::atomic<float> lowLevel { 0.0f }, midLevel { 0.0f }, highLevel { 0.0f };
    std::atomic<float> widthPercent { 0.0f }, correlation { 0.0f };
    std::atomic<float> loudnessLufs { 0.0f };

    float getLoudnessMeanSquare() const noexcept { return loudnessMeanSquare; }

private:
    double sampleRate = 44100.0;
    float coefLow = 0.0f, coefHigh = 0.0f;
    float lowpass160 = 0.0f, lowpass5500 = 0.0f;
    KWeightingDesign kDesign = KWeightingDesign::forSampleRate (44100.0);
    std::array<KWeightingFilter, 2> kWeighting {};
    float loudnessMeanSquare = 0.0f;
};
} // namespace corvane
