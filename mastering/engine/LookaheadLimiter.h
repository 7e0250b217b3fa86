#pragma once

#include <array>
#include <cstddef>

namespace corvane
{
// The limiter's styles; the index is also the index of the style parameter's choice.
enum class LimiterStyle
{
    modern,
    transparent,
    punchy,
    safe,
    count
};

// Drives the signal into a ceiling: style-dependent soft saturation, an
// inter-sample peak estimate with stereo linking, a soft-knee gain computer
// with attack, hold and programme-dependent release, a lookahead delay line,
// and a final safety factor that holds every output sample at or under the
// ceiling.
class LookaheadLimiter
{
public:
    static constexpr int lineSize = 2048;
    static constexpr int maxLookahead = 2046;

    struct Settings
    {
        bool enabled = false; // the limiter switch above 0.5
        float gainDb = 0.0f; // the limiter gain, 0..30
        float ceilingDb = 0.0f; // the ceiling, -12..0
        float transientLink = 0.0f; // 0..1
        float releaseLink = 0.0f; // 0..1
        float releaseSeconds = 0.001f; // 0.001..10
        int style = 0; // a LimiterStyle
        int lookaheadSamples = 64;
        float attackCoefficient = 1.0f;
        float releaseCoefficient = 0.0005f;
        double sampleRate = 44100.0;

        // On when the gain or the ceiling asks for limiting and the stage is enabled.
        bool isActive() const noexcept { return enabled && ! (gainDb < 0.001f && ceilingDb > -0.001f); }
    };

    struct Style
    {
        float kneeDb, releaseMultiplier, holdMs, saturationThreshold, steepnessBase;
    };
    static Style styleFor (int index) noexcept;

    // The parameters' values for a block, and the values derived from them.
    struct Parameters
    {
        bool enabled = false; // the limiter switch
        float gain = 0.0f, ceiling = 0.0f, transientLink = 0.0f, releaseLink = 0.0f, release = 0.0f;
        int style = 0; // the style parameter's choice
        int lookaheadSamples = 1;
        float attackCoefficient = 1.0f, releaseCoefficient = 0.0005f;
        double sampleRate = 44100.0;
    };

    // Settings from the parameters' values; the coefficients come from the block's derived values.
    static Settings makeSettings (const Parameters& p) noexcept;

    // Delay lines, envelope and hold cleared; gain back to 1.
    void reset() noexcept;

    // Limits the block in place (right may be null for a mono block) and
    // returns its lowest applied gain in dB (0 when the limiter is off, in
    // which case the block is only delayed).
    float process (float* left, float* right, int numSamples, const Settings& settings) noexcept;

    // The window length of a lookahead (ms) at a sample rate.
    static int lookaheadSamplesFor (float lookaheadMs, double sampleRate) noexcept;

    // The delay, in samples, of a window of lookaheadSamples: the output
    // sample is the one written window - 1 samples earlier. The processor
    // reports it as its latency.
    static int latencyFor (int lookaheadSamples) noexcept { return lookaheadSamples > 1 ? lookaheadSamples - 1 : 0; }

    // Delays the block through the lines by latencyFor (lookaheadSamples),
    // without any gain: the limiter's share of every path on which it does
    // not limit (switched off, the chain skipped, bypassed), so the output
    // keeps the same delay and the lines stay continuous.
    void delayOnly (float* left, float* right, int numSamples, int lookaheadSamples) noexcept;

    // The soft saturation of one driven sample.
    static float softSaturate (float x, float amount, float threshold, float steepness) noexcept;

    float getCurrentGain() const noexcept { return currentGain; }
    float getEnvelope() const noexcept { return envelope; }

private:
    // What a block derives once from its settings and the gain it starts with.
    struct BlockValues
    {
        float drive = 1.0f, ceiling = 1.0f, releaseCoefficient = 0.0f, envelopeCoefficient = 0.0f;
        float amount = 0.0f, threshold = 0.0f, steepness = 1.0f, holdSamples = 0.0f;
        float knee = 0.0f, kneeLow = 0.0f, kneeHigh = 0.0f, kneeLowLinear = 1.0f, kneeHighLinear = 1.0f;
        bool hasKnee = false, instantAttack = true;
        int window = 1;
        float attack = 1.0f, transientLink = 0.0f;

        // The drive and the soft saturation of one input sample.
        float shape (float x) const noexcept { return softSaturate (drive * x, amount, threshold, steepness); }
    };

    BlockValues deriveBlockValues (const Settings& settings) const noexcept;
    // The linked inter-sample peak of a frame (x the sample, n the next one) into the envelope.
    void followPeaks (float xL, float nL, float xR, float nR, const BlockValues& v) noexcept;
    // The gain the soft-knee computer asks for at an envelope level.
    static float targetGain (float envelopeLevel, const BlockValues& v) noexcept;
    // The current gain moved towards a target: attack, hold, release.
    void followTarget (float target, const BlockValues& v) noexcept;

    std::array<float, lineSize> lineLeft {}, lineRight {};
    int writePos = 0;
    float envelope = 0.0f;
    float currentGain = 1.0f;
    float holdCounter = 0.0f;
};
} // namespace corvane
