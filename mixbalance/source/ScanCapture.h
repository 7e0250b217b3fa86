#pragma once

#include "LiveMetering.h"

// One instance's timed capture: raw per-sample sums over a fixed number of
// frames, turned into levels, band balance, width, crest and a clip flag once
// at the end. Every access happens under the owning instance's capture lock.
namespace brevant
{
inline constexpr double scanLengthSeconds = 4.0;
inline constexpr double shortestCaptureSeconds = 1.0;
inline constexpr double longestCaptureSeconds = 12.0;

struct ScanCapture
{
    bool running = false;
    int targetFrames = 0;
    juce::int64 frames = 0;
    juce::int64 channelSamples = 0;
    double peak = 0.0;
    double sumSquares = 0.0;
    std::array<double, numBands> bandEnergy {};
    double sumLL = 0.0;
    double sumRR = 0.0;
    double sumMid = 0.0;
    double sumSide = 0.0;

    float peakDb = -100.0f;
    float rmsDb = -100.0f;
    std::array<float, numBands> bandDb { -100.0f, -100.0f, -100.0f, -100.0f };
    float lowRatio = 0.0f;
    float highRatio = 0.0f;
    float stereoWidth = 0.0f;
    float crest = 0.0f;
    bool clipped = false;
    bool valid = false;
};

// The frame count after which a capture of this length finishes: at least
// 1, and never beyond what the counter can hold, whatever the sample rate.
int captureTargetFrames (double lengthSeconds, double sampleRate) noexcept;

// Starts a fresh capture and returns the length it was given, limited to 1..12 s.
// The results stay until the next finish; `valid` being clear hides them.
double startCapture (ScanCapture& capture, double lengthSeconds, double sampleRate) noexcept;

// Turns the sums into results and stops the capture.
void finishCapture (ScanCapture& capture) noexcept;

// Adds a block to a running capture and finishes it once the target is reached.
void addBlockToCapture (ScanCapture& capture, const BlockSums& block) noexcept;

// Drops a capture in progress (a new prepareToPlay).
void abandonCapture (ScanCapture& capture) noexcept;
}
