#pragma once

#include "DspPrimitives.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

// What the audio path measures after its gain: per-sample sums over one block,
// the block values made from them, and the live meters that follow those
// values with fixed per-block ballistics.
namespace brevant
{
inline constexpr int numBands = 4;

// 20 log10 of the level, never below -100 dB (so anything at or under 0.00001 reads -100).
using veldra::dsp::gainToDb;

// States of the three one-pole low-passes that split the mono sum into
// bands; they carry over from block to block.
struct AnalysisFilters
{
    float lowpass120State = 0.0f;
    float lowpass500State = 0.0f;
    float lowpass4000State = 0.0f;

    void reset() noexcept { *this = {}; }
};

// Raw sums of one block, in the form the scan capture adds them up.
struct BlockSums
{
    int numFrames = 0;
    int numChannels = 0;
    juce::int64 channelSamples = 0;
    float peak = 0.0f;
    double sumSquares = 0.0;
    std::array<double, numBands> bandEnergy {};
    double sumLL = 0.0;
    double sumRR = 0.0;
    double sumMid = 0.0;
    double sumSide = 0.0;

    // False when a non-finite sample reached the sums.
    bool isFinite() const noexcept;
};

// One pass over the block: levels, band energies of the mono sum and the
// stereo sums of the first two channels.
BlockSums analyseBlock (const juce::AudioBuffer<float>& buffer, AnalysisFilters& filters, double sampleRate) noexcept;

struct BlockValues
{
    float peak = 0.0f;
    float rms = 0.0f;
    std::array<float, numBands> bandRms {};
    float lowRatio = 0.0f;
    float highRatio = 0.0f;
    float width = 0.0f;
    float crest = 0.0f;
};

BlockValues blockValuesFrom (const BlockSums& sums) noexcept;

// Written by the audio thread once per block, read by any thread.
struct LiveMeters
{
    std::atomic<float> meterPeak { 0.0f };
    std::atomic<float> meterRms { 0.0f };
    std::array<std::atomic<float>, numBands> meterBandRms { 0.0f, 0.0f, 0.0f, 0.0f };
    std::atomic<float> meterLowRatio { 0.0f };
    std::atomic<float> meterHighRatio { 0.0f };
    std::atomic<float> meterWidth { 0.0f };
    std::atomic<float> meterCrest { 0.0f };
    std::atomic<bool> meterClip { false };

    void reset() noexcept;
    void update (const BlockValues& block) noexcept;
};

// A sample of this magnitude or more counts as clipping.
inline constexpr float clipLevel = 0.999f;
}
