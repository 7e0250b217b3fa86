#include "LookaheadLimiter.h"

#include "CorvaneParameters.h"
#include "DspMath.h"

#include <algorithm>
#include <cmath>

namespace corvane
{
static_assert (params::hasOneTextPerValue<LimiterStyle> (params::limiterStyleTexts));

LookaheadLimiter::Style LookaheadLimiter::styleFor (int index) noexcept
{
    static constexpr Style styles[] = {
        { 0.65f, 0.92f, 1.0f, 1.32f, 3.1f }, // Modern
        { 2.4f, 1.45f, 0.0f, 1.62f, 3.1f }, // Transparent
        { 0.7f, 0.72f, 8.0f, 1.22f, 4.2f }, // Punchy
        { 0.0f, 1.15f, 2.0f, 1.42f, 3.1f }, // Safe
    };
    static_assert (std::size (styles) == (size_t) LimiterStyle::count);
    return styles[std::clamp (index, 0, (int) LimiterStyle::count - 1)];
}

LookaheadLimiter::Settings LookaheadLimiter::makeSettings (const Parameters& p) noexcept
{
    Settings s;
    s.enabled = p.enabled;
    s.gainDb = params::limiterGain.clamp (p.gain);
    s.ceilingDb = params::ceiling.clamp (p.ceiling);
    s.transientLink = std::clamp (p.transientLink / 100.0f, 0.0f, 1.0f);
    s.releaseLink = std::clamp (p.releaseLink / 100.0f, 0.0f, 1.0f);
    s.releaseSeconds = std::clamp (p.release * 0.001f, 0.001f, 10.0f);
    s.style = std::clamp (p.style, 0, (int) LimiterStyle::count - 1);
    s.lookaheadSamples = p.lookaheadSamples;
    s.attackCoefficient = p.attackCoefficient;
    s.releaseCoefficient = p.releaseCoefficient;
    s.sampleRate = p.sampleRate;
    return s;
}

int LookaheadLimiter::lookaheadSamplesFor (float lookaheadMs, double sampleRate) noexcept
{
    const float ms = params::limiterLookahead.clamp (lookaheadMs);
    const double samples = std::round (sampleRate * ms * 0.001);
    return std::isfinite (samples) ? (int) std::clamp (samples, 0.0, (double) maxLookahead) : 0;
}

void LookaheadLimiter::reset() noexcept
{
    lineLeft.fill (0.0f);
    lineRight.fill (0.0f);
    writePos = 0;
    envelope = 0.0f;
    currentGain = 1.0f;
    holdCounter = 0.0f;
}

namespace
{
    constexpr int lineMask = LookaheadLimiter::lineSize - 1;

    // Copies count samples between a buffer and the ring from ring index
    // start on, wrapping at the end of the ring.
    void writeToRing (float* ring, int start, const float* source, int count) noexcept
    {
        const int first = std::min (count, LookaheadLimiter::lineSize - start);
        std::copy (source, source + first, ring + start);
        std::copy (source + first, source + count, ring);
    }

    void readFromRing (const float* ring, int start, float* destination, int count) noexcept
    {
        const int first = std::min (count, LookaheadLimiter::lineSize - start);
        std::copy (ring + start, ring + start + first, destination);
        std::copy (ring, ring + (count - first), destination + first);
    }
} // namespace

void LookaheadLimiter::delayOnly (float* left, float* right, int numSamples, int lookaheadSamples) noexcept
{
    static_assert ((lineSize & (lineSize - 1)) == 0);
    const int delay = std::clamp (lookaheadSamples, 1, maxLookahead) - 1;

    // A run is written into the line before it is read back: no write of the
    // run reaches a place that one of its reads still needs while the run is
    // at most lineSize - delay long.
    for (int done = 0; done < numSamples;)
    {
        const int count = std::min (numSamples - done, lineSize - delay);
        const int readPos = (writePos - delay) & lineMask;
        writeToRing (lineLeft.data(), writePos, left + done, count);
        readFromRing (lineLeft.data(), readPos, left + done, count);
        if (right != nullptr)
        {
            writeToRing (lineRight.data(), writePos, right + done, count);
            readFromRing (lineRight.data(), readPos, right + done, count);
        }
        writePos = (writePos + count) & lineMask;
        done += count;
    }
}

float LookaheadLimiter::softSaturate (float x, float amount, float threshold, float steepness) noexcept
{
    const float a = std::abs (x);
    if (amount > 0.0001f && threshold > 0.000001f && a > threshold)
    {
        const float shaped = a + amount * (threshold * (1.0f + fastTanh (steepness * (a - threshold) / threshold) / steepness) - a);
        return std::copysign (shaped, x);
    }
    return x;
}

LookaheadLimiter::BlockValues LookaheadLimiter::deriveBlockValues (const Settings& settings) const noexcept
{
    const double fs = settings.sampleRate;
    const auto style = styleFor (settings.style);
    BlockValues v;
    v.drive = unflooredDbToGain (settings.gainDb);
    const float ceilingDb = settings.ceilingDb;
    v.ceiling = unflooredDbToGain (ceilingDb);

    // The release follows the style and deepens with the gain reduction the block starts with.
    const float depth = std::clamp (std::abs (levelDb (currentGain)) / 12.0f, 0.0f, 1.0f);
    const double styleRelease = std::max ((double) settings.releaseSeconds * style.releaseMultiplier * (1.0 + 0.42 * depth), 0.002);
    const float styleCoefficient = smoothingCoefficient (fs, styleRelease);
    v.releaseCoefficient = settings.releaseCoefficient + (styleCoefficient - settings.releaseCoefficient) * 0.72f;
    const double envelopeSeconds = std::clamp ((0.1 + 0.26 * settings.releaseLink) * settings.releaseSeconds, 0.006, 1.6);
    v.envelopeCoefficient = smoothingCoefficient (fs, envelopeSeconds);

    v.amount = std::clamp ((settings.gainDb - 3.0f) / 18.0f, 0.0f, 1.0f);
    v.threshold = v.ceiling * style.saturationThreshold;
    v.steepness = style.steepnessBase * v.amount + 1.15f;
    v.holdSamples = (float) (fs * style.holdMs * 0.001);
    v.knee = style.kneeDb;
    v.kneeLow = ceilingDb - v.knee / 2.0f;
    v.kneeHigh = ceilingDb + v.knee / 2.0f;
    v.hasKnee = v.knee > 0.001f;
    v.kneeLowLinear = unflooredDbToGain (v.kneeLow);
    v.kneeHighLinear = unflooredDbToGain (v.kneeHigh);
    v.window = std::max (1, settings.lookaheadSamples);
    v.attack = settings.attackCoefficient;
    v.instantAttack = v.attack >= 0.999f;
    v.transientLink = settings.transientLink;
    return v;
}

void LookaheadLimiter::followPeaks (float xL, float nL, float xR, float nR, const BlockValues& v) noexcept
{
    // The inter-sample peak of each channel: the larger of the sample and the
    // midpoint to the next one, linked across the channels.
    const float pL = std::max (std::abs (xL + nL) / 2.0f, std::abs (xL));
    const float pR = std::max (std::abs (xR + nR) / 2.0f, std::abs (xR));
    const float average = (pL + pR) / 2.0f;
    const float detector = average + (std::max (pL, pR) - average) * v.transientLink;

    if (detector >= envelope)
        envelope = detector;
    else
        envelope += (detector - envelope) * v.envelopeCoefficient;
    envelope = std::max (envelope, 0.0f);
}

float LookaheadLimiter::targetGain (float envelopeLevel, const BlockValues& v) noexcept
{
    // The gain computer works on the level in dB. Below the knee it asks for
    // nothing and above it for ceiling / level; both are decided on the
    // linear envelope, so only the knee itself needs a logarithm.
    const float detected = envelopeLevel + 1.0e-8f;
    float target = 1.0f;
    if (detected >= v.kneeHighLinear)
    {
        target = v.ceiling / detected;
    }
    else if (v.hasKnee && detected > v.kneeLowLinear)
    {
        const float level = levelDb (envelopeLevel);
        if (level > v.kneeLow && level < v.kneeHigh)
            target = fastDbToGain (-(level - v.kneeLow) * (level - v.kneeLow) / (2.0f * v.knee));
        else if (level >= v.kneeHigh)
            target = v.ceiling / detected;
    }
    return target;
}

void LookaheadLimiter::followTarget (float target, const BlockValues& v) noexcept
{
    // Attack towards a lower target and hold there; release once the hold has run out.
    if (currentGain > target)
    {
        currentGain = v.instantAttack ? target : currentGain + (target - currentGain) * v.attack;
        holdCounter = v.holdSamples;
    }
    else if (holdCounter > 0.0f)
    {
        holdCounter -= 1.0f;
    }
    else
    {
        currentGain += (target - currentGain) * v.releaseCoefficient;
    }
    currentGain = std::clamp (currentGain, 0.0f, 1.0f);
}

float LookaheadLimiter::process (float* left, float* right, int numSamples, const Settings& settings) noexcept
{
    if (! settings.isActive())
    {
        currentGain = 1.0f;
        holdCounter = 0.0f;
        delayOnly (left, right, numSamples, settings.lookaheadSamples);
        return 0.0f;
    }

    const auto v = deriveBlockValues (settings);
    const bool mono = right == nullptr;
    float lowestGain = 1.0f;

    // Each driven sample is needed twice (as the current and as the next
    // sample); carry it over instead of shaping it again.
    float xL = numSamples > 0 ? v.shape (left[0]) : 0.0f;
    float xR = numSamples > 0 ? (mono ? xL : v.shape (right[0])) : 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        lineLeft[(size_t) writePos] = xL;
        lineRight[(size_t) writePos] = xR;
        writePos = (writePos + 1) % lineSize;

        float nL = xL, nR = xR;
        if (i + 1 < numSamples)
        {
            nL = v.shape (left[i + 1]);
            nR = mono ? nL : v.shape (right[i + 1]);
        }

        followPeaks (xL, nL, xR, nR, v);
        followTarget (targetGain (envelope, v), v);

        // The delayed sample, with a final safety factor that holds it at or under the ceiling.
        const size_t k = (size_t) ((writePos - v.window + lineSize) % lineSize);
        const float dL = lineLeft[k];
        const float dR = lineRight[k];

        const float peak = std::max (std::abs (dL), std::abs (dR));
        const float safety = peak > v.ceiling ? std::clamp (v.ceiling / (peak + 1.0e-8f), 0.0f, 1.0f) : 1.0f;
        const float g = std::min (safety, currentGain);

        left[i] = g * dL;
        if (! mono)
            right[i] = g * dR;
        lowestGain = std::min (lowestGain, g);

        xL = nL;
        xR = nR;
    }

    // A non-finite sample leaves the envelope and gain non-finite; start afresh.
    if (! std::isfinite (envelope + currentGain + holdCounter))
        reset();

    return levelDb (lowestGain);
}
} // namespace corvane
