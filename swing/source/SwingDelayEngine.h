#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

// Swings audio against the host's beat grid through a short delay line: samples
// in even sixteenth notes are read at a fixed base delay, samples in odd ones
// later by a shift that the swing amount sets. Changes of read position are
// crossfaded, and each crossfade ends shortly before its sixteenth line, so it
// spares what sits on the line whether the host's play head gives the
// position of the input or, compensating the latency, that of the output.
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
    static constexpr double crossfadeGuardSeconds = 0.001; // from the end of a crossfade to the line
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
    // How far ahead of a sample its sixteenth is looked up: the crossfade and its guard.
    int getChangeLead() const noexcept { return changeLead; }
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

    // The channels a block works on: the delay line's and the host buffer's.
    static constexpr int maxChannels = 8;
    struct Channels
    {
        float* line[maxChannels];
        float* audio[maxChannels];
        int count;
    };

    ReadPoint readPointFor (double delay) const noexcept;

    // Where a delay already clamped to 2 .. length - 3, counted back from the
    // given write position, falls in the ring: at least 0, under length.
    static double readPosition (int writePosition, double delay, int length) noexcept
    {
        const double size = length;
        double pos = writePosition - delay;
        if (pos < 0.0)
            pos += size;
        if (pos >= size)
            pos -= size;
        return pos;
    }

    // The read point of a delay already clamped to 2 .. length - 3, counted
    // back from the given write position.
    static ReadPoint readPointAt (int writePosition, double delay, int length) noexcept
    {
        const double pos = readPosition (writePosition, delay, length);
        const int k = std::min ((int) pos, length - 1);
        return { k == 0 ? length - 1 : k - 1,
                 k,
                 k + 1 >= length ? k + 1 - length : k + 1,
                 k + 2 >= length ? k + 2 - length : k + 2,
                 (float) (pos - k) };
    }

    static float interpolate (const float* x, const ReadPoint& p) noexcept
    {
        const float y0 = x[p.y0], y1 = x[p.y1], y2 = x[p.y2], y3 = x[p.y3];
        const float t = p.t;
        return y1 + t * (0.5f * (y2 - y0) + t * ((y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3) + t * (1.5f * (y1 - y2) + 0.5f * (y3 - y0))));
    }

    // The sixteenth of sample i of the block: the one the grid reaches
    // changeLead samples later.
    juce::int64 sixteenthOf (int i, double samplesPerBeat, double ppq) const noexcept;

    // The first sample from `from` on whose sixteenth differs from `sixteenth`
    // (the sixteenth of sample `from`), or numSamples.
    int sixteenthEnd (int from, int numSamples, juce::int64 sixteenth, double samplesPerBeat, double ppq) const noexcept;

    // Samples start .. end - 1: each written into the line, then read back
    // at one delay, or crossfaded from previousDelay to currentDelay.
    void readRun (const Channels& io, int start, int end, double delay) noexcept;
    void crossfadeRun (const Channels& io, int start, int end) noexcept;
    template <int fixedChannels>
    void readRun (const Channels& io, int start, int end, double delay) noexcept;
    template <int fixedChannels>
    void crossfadeRun (const Channels& io, int start, int end) noexcept;

    // How many samples from write position w on, at most `most`, read at
    // consecutive points with one fraction, none of them wrapping round the
    // ring, and none reaching a position that a later one of them writes.
    static int steadyLength (int w, double delay, int length, int most) noexcept;

    // n samples from i on, written at w and read at `first` and the n - 1
    // points after it, all at its fraction.
    template <int fixedChannels>
    static void readSteady (const Channels& io, int i, int w, int n, const ReadPoint& first) noexcept;

    juce::AudioBuffer<float> delayBuffer;
    int writePosition = 0;
    double currentSampleRate = 44100.0;
    int baseDelaySamples = 0;
    juce::int64 lastSixteenth = -999999;
    double currentDelay = 0.0;
    double previousDelay = 0.0;
    int fadeCounter = 0;
    int fadeLength = 64;
    int changeLead = 64;
};
