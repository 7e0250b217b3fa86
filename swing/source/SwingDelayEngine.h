#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Swings audio against the host's beat grid through a short delay line: samples
// in even sixteenth notes are read at a fixed base delay, samples in odd ones
// later by a shift that the swing amount sets. Changes of read position are
// crossfaded.
class SwingDelayEngine
{
public:
    struct Settings
    {
        double swing = 0.0; // 0 .. 1, share of the largest shift
        bool bypass = false; // on: the input comes out delayed by the base delay alone
        double bpm = 120.0; // already clamped to 40 .. 240
        double ppq = 0.0; // grid position of the block's first sample, in quarter notes
    };

    static constexpr double baseDelaySeconds = 0.012;
    static constexpr double delayLineSeconds = 0.25;
    static constexpr double crossfadeSeconds = 0.0015;
    static constexpr int shortestCrossfade = 16;
    static constexpr int longestCrossfade = 128;
    static constexpr double largestShiftSeconds = 0.03;
    static constexpr double largestShiftOfSixteenth = 0.28;
    static constexpr double slowestBpm = 40.0;
    static constexpr double fastestBpm = 240.0;

    // Resets the ring, the write position, the crossfade and the grid tracking.
    void prepare (double sampleRate, int numChannels);

    // Processes the buffer in place. A block that arrives while the delay line is
    // empty leaves the buffer as it is and touches nothing.
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

    // The line's value the given number of samples before the write position,
    // interpolated with a 4-point Catmull-Rom curve.
    float readDelayed (int channel, double delay) const noexcept;

    int getBaseDelaySamples() const noexcept { return baseDelaySamples; }
    int getFadeLength() const noexcept { return fadeLength; }
    int getDelayLineLength() const noexcept { return delayBuffer.getNumSamples(); }
    int getDelayLineChannels() const noexcept { return delayBuffer.getNumChannels(); }
    double getCurrentDelay() const noexcept { return currentDelay; }
    juce::int64 getLastSixteenth() const noexcept { return lastSixteenth; }

    // The largest shift in samples at this sample rate and tempo.
    static double maxShiftSamples (double sampleRate, double bpm) noexcept;

private:
    // Where a delayed read falls in the ring: the four neighbours and the fraction.
    struct ReadPoint
    {
        int y0, y1, y2, y3;
        float t;
    };

    ReadPoint readPointFor (double delay) const noexcept;
    static float interpolate (const float* x, const ReadPoint& p) noexcept;

    juce::AudioBuffer<float> delayBuffer;
    int writePosition = 0;
    double currentSampleRate = 44100.0;
    int baseDelaySamples = 0;
    juce::int64 lastSixteenth = -999999;
    double currentDelay = 0.0;
    double previousDelay = 0.0;
    int fadeCounter = 0;
    int fadeLength = 64;
};
