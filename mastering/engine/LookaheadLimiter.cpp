#include "LookaheadLimiter.h"

#include "DspMath.h"

#include <algorithm>
#include <cmath>

namespace corvane
{
LookaheadLimiter::Style LookaheadLimiter::styleFor (int index) noexcept
{
    static constexpr Style styles[] = {
        { 0.65f, 0.92f, 1.0f, 1.32f, 3.1f }, // Modern
        { 2.4f, 1.45f, 0.0f, 1.62f, 3.1f }, // Transparent
        { 0.7f, 0.72f, 8.0f, 1.22f, 4.2f }, // Punchy
        { 0.0f, 1.15f, 2.0f, 1.42f, 3.1f }, // Safe
    };
    return styles[std::clamp (index, 0, 3)];
}

LookaheadLimiter::Settings LookaheadLimiter::makeSettings (const Parameters& p) noexcept
{
    Settings s;
    s.enabled = p.enabled;
    s.gainDb = std::clamp (p.gain, 0.0f, 30.0f);
    s.ceilingDb = std::clamp (p.ceiling, -12.0f, 0.0f);
    s.transientLink = std::clamp (p.transientLink / 100.0f, 0.0f, 1.0f);
    s.releaseLink = std::clamp (p.releaseLink / 100.0f, 0.0f, 1.0f);
    s.releaseSeconds = std::clamp (p.release * 0.001f, 0.001f, 10.0f);
    s.style = roundToIndex (std::clamp (p.style, 0.0f, 3.0f), 3);
    s.lookaheadSamples = p.lookaheadSamples;
    s.attackCoefficient = p.attackCoefficient;
    s.releaseCoefficient = p.releaseCoefficient;
    s.sampleRate = p.sampleRate;
    return s;
}

int LookaheadLimiter::lookaheadSamplesFor (float lookaheadMs, double sampleRate) noexcept
{
    const float ms = std::clamp (lookaheadMs, 0.0f, 5.0f);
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

void LookaheadLimiter::delayOnly (float* left, float* right, int numSamples, int lookaheadSamples) noexcept
{
    static_assert ((lineSize & (lineSize - 1)) == 0);
    constexpr int mask = lineSize - 1;
    const int window = std::clamp (lookaheadSamples, 1, maxLookahead);
    for (int i = 0; i < numSamples; ++i)
    {
        lineLeft[(size_t) writePos] = left[i];
        const auto k = (size_t) ((writePos + 1 - window) & mask);
        left[i] = lineLeft[k];
        if (right != nullptr)
        {
            lineRight[(size_t) writePos] = right[i];
            right[i] = lineRight[k];
        }
        writePos = (writePos + 1) & mask;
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

float LookaheadLimiter::process (float* left, float* right, int numSamples, const Settings& settings) noexcept
{
    if (! settings.isActive())
    {
        currentGain = 1.0f;
        holdCounter = 0.0f;
        delayOnly (left, right, numSamples, settings.lookaheadSamples);
        return 0.0f;
    }

    const double fs = settings.sampleRate;
    const auto style = styleFor (settings.style);
    const float drive = std::pow (10.0f, settings.gainDb / 20.0f);
    const float ceilingDb = settings.ceilingDb;
    const float ceiling = std::pow (10.0f, ceilingDb / 20.0f);

    const float depth = std::clamp (std::abs (levelDb (currentGain)) / 12.0f, 0.0f, 1.0f);
    const double styleRelease = std::max ((double) settings.releaseSeconds * style.releaseMultiplier * (1.0 + 0.42 * depth), 0.002);
    const float styleCoefficient = smoothingCoefficient (fs, styleRelease);
    const float releaseCoefficient = settings.releaseCoefficient + (styleCoefficient - settings.releaseCoefficient) * 0.72f;
    const double envelopeSeconds = std::clamp ((0.1 + 0.26 * settings.releaseLink) * settings.releaseSeconds, 0.006, 1.6);
    const float envelopeCoefficient = smoothingCoefficient (fs, envelopeSeconds);

    const float amount = std::clamp ((settings.gainDb - 3.0f) / 18.0f, 0.0f, 1.0f);
    const float threshold = ceiling * style.saturationThreshold;
    const float steepness = style.steepnessBase * amount + 1.15f;
    const float holdSamples = (float) (fs * style.holdMs * 0.001);
    const float knee = style.kneeDb;
    const float kneeLow = ceilingDb - knee / 2.0f;
    const float kneeHigh = ceilingDb + knee / 2.0f;
    const bool hasKnee = knee > 0.001f;
    const float kneeLowLinear = std::pow (10.0f, kneeLow / 20.0f);
    const float kneeHighLinear = std::pow (10.0f, kneeHigh / 20.0f);
    const int window = std::max (1, settings.lookaheadSamples);
    const float attack = settings.attackCoefficient;
    const bool instantAttack = attack >= 0.999f;
    const bool mono = right == nullptr;

    const auto soft = [&] (float x)
    { return softSaturate (drive * x, amount, threshold, steepness); };

    float lowestGain = 1.0f;

    // Each driven sample is needed twice (as the current and as the next
    // sample); carry it over instead of shaping it again.
    float xL = numSamples > 0 ? soft (left[0]) : 0.0f;
    float xR = numSamples > 0 ? (mono ? xL : soft (right[0])) : 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        lineLeft[(size_t) writePos] = xL;
        lineRight[(size_t) writePos] = xR;
        writePos = (writePos + 1) % lineSize;

        float nL = xL, nR = xR;
        if (i + 1 < numSamples)
        {
            nL = soft (left[i + 1]);
            nR = mono ? nL : soft (right[i + 1]);
        }

        const float pL = std::max (std::abs (xL + nL) / 2.0f, std::abs (xL));
        const float pR = std::max (std::abs (xR + nR) / 2.0f, std::abs (xR));
        const float average = (pL + pR) / 2.0f;
        const float detector = average + (std::max (pL, pR) - average) * settings.transientLink;

        if (detector >= envelope)
            envelope = detector;
        else
            envelope += (detector - envelope) * envelopeCoefficient;
        envelope = std::max (envelope, 0.0f);

        // The gain computer works on the level in dB. Below the knee it asks for
        // nothing and above it for ceiling / level; both are decided on the
        // linear envelope, so only the knee itself needs a logarithm.
        const float detected = envelope + 1.0e-8f;
        float target = 1.0f;
        if (detected >= kneeHighLinear)
        {
            target = ceiling / detected;
        }
        else if (hasKnee && detected > kneeLowLinear)
        {
            const float level = levelDb (envelope);
            if (level > kneeLow && level < kneeHigh)
                target = fastDbToGain (-(level - kneeLow) * (level - kneeLow) / (2.0f * knee));
            else if (level >= kneeHigh)
                target = ceiling / detected;
        }

        if (currentGain > target)
        {
            currentGain = instantAttack ? target : currentGain + (target - currentGain) * attack;
            holdCounter = holdSamples;
        }
        else if (holdCounter > 0.0f)
        {
            holdCounter -= 1.0f;
        }
        else
        {
            currentGain += (target - currentGain) * releaseCoefficient;
        }
        currentGain = std::clamp (currentGain, 0.0f, 1.0f);

        const size_t k = (size_t) ((writePos - window + lineSize) % lineSize);
        const float dL = lineLeft[k];
        const float dR = lineRight[k];

        const float peak = std::max (std::abs (dL), std::abs (dR));
        const float safety = peak > ceiling ? std::clamp (ceiling / (peak + 1.0e-8f), 0.0f, 1.0f) : 1.0f;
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
