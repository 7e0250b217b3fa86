/*
 * Computes one gain for all channels per sample from a smoothed mean-square detector and applies
 * it in place with makeup and mix. makeSettings turns the raw parameter values into Settings once
 * per block, mapping stepped indices through the tables here. The per-channel high-pass state
 * sized by prepare decides which channels the detector filters. The envelope, gain and filter
 * state carry over between blocks, and prepare clears them.
 */
#include "GlueCompressor.h"

#include "CorvaneParameters.h"
#include "DspMath.h"

#include <algorithm>
#include <cmath>

namespace corvane
{
namespace
{
    // The last step of the release parameter releases automatically.
    constexpr int autoReleaseStep = (int) params::compRelease.stepTexts.size() - 1;
} // namespace

GlueCompressor::GlueCompressor()
{
    previousInput.reserve (8);
    previousOutput.reserve (8);
}

void GlueCompressor::prepare (int numChannels)
{
    // A negative channel count gives empty filter state, so the detector then runs unfiltered.
    previousInput.assign ((size_t) std::max (numChannels, 0), 0.0f);
    previousOutput.assign ((size_t) std::max (numChannels, 0), 0.0f);
    envelope = 0.0f;
    gain = 1.0f;
}

float GlueCompressor::attackMsForIndex (int index) noexcept
{
    static constexpr float table[] = { 0.01f, 0.1f, 0.3f, 1.0f, 3.0f, 10.0f, 30.0f };
    static_assert (std::size (table) == params::compAttack.stepTexts.size());
    // An out-of-range index takes the nearest entry, so 9 reads 30 ms.
    return table[std::clamp (index, 0, (int) std::size (table) - 1)];
}

float GlueCompressor::ratioForIndex (int index) noexcept
{
    static constexpr float table[] = { 2.0f, 4.0f, 10.0f };
    static_assert (std::size (table) == params::compRatio.stepTexts.size());
    return table[std::clamp (index, 0, (int) std::size (table) - 1)];
}

float GlueCompressor::releaseMsForIndex (int index) noexcept
{
    static constexpr float table[] = { 100.0f, 200.0f, 400.0f, 600.0f, 800.0f, 1200.0f };
    static_assert ((int) std::size (table) == autoReleaseStep); // the step after the table is automatic release
    return table[std::clamp (index, 0, (int) std::size (table) - 1)];
}

float GlueCompressor::highPassCoefficient (float cutoffHz, double sampleRate) noexcept
{
    // Example: a 100 Hz cutoff at 48 kHz gives rc ≈ 0.0015915 and dt ≈ 0.0000208, so the
    // coefficient is about 0.9871.
    const double rc = 1.0 / (2.0 * 3.14159265358979323846 * (double) cutoffHz);
    const double dt = 1.0 / std::max (sampleRate, 1.0);
    const auto coefficient = (float) (rc / (rc + dt));
    return coefficient < 0.0f ? 0.0f : std::min (coefficient, 0.99999f);
}

GlueCompressor::Settings GlueCompressor::makeSettings (const Parameters& p) noexcept
{
    Settings s;
    // Mix arrives in percent, so 50 becomes 0.5.
    s.mix = std::clamp (p.mix / 100.0f, 0.0f, 1.0f);
    s.active = p.enabled && p.compressorIn && s.mix > 0.0001f;
    s.thresholdDb = -params::compThreshold.clamp (p.threshold);
    // The ratio is held at 1 or above so that reductionPerDbOver stays between 0 and 1.
    s.ratio = std::max (ratioForIndex (params::stepIndex (params::compRatio, p.ratio)), 1.0f);
    s.rangeDb = params::compRange.clamp (p.range);
    s.makeup = dbToGain (params::compMakeup.clamp (p.makeup));
    s.autoRelease = params::stepIndex (params::compRelease, p.release) == autoReleaseStep;
    s.attackCoefficient = p.attackCoefficient;
    s.releaseCoefficient = p.releaseCoefficient;
    s.sidechainHighPassCoefficient = p.sidechainCoefficient;
    s.sampleRate = p.sampleRate;
    return s;
}

float GlueCompressor::process (float* const* channelData, int numChannels, int numSamples, const Settings& settings) noexcept
{
    if (! settings.active)
    {
        // Applied once per block, not per sample: the envelope keeps 98%, and the gain closes 8%
        // of its gap to 1, so 0.5 becomes 0.54.
        envelope *= 0.98f;
        gain += (1.0f - gain) * 0.08f;
        return 0.0f;
    }

    const double fs = settings.sampleRate;
    const float detectorCoefficient = smoothingCoefficient (fs, 0.01);
    const float rangeFloor = unflooredDbToGain (-settings.rangeDb);
    const bool compresses = settings.rangeDb > 0.001f;
    const float hp = settings.sidechainHighPassCoefficient;
    // Only channels that have filter state are high-passed, and none are when hp is 0.
    const int filteredChannels = hp > 0.0f ? std::min (numChannels, (int) previousInput.size()) : 0;
    const float channelScale = 1.0f / (float) std::max (numChannels, 1);
    const float autoReleaseSamples = (float) (fs * 0.001);
    const float reductionPerDbOver = 1.0f - 1.0f / settings.ratio; // dB taken off per dB over the threshold
    const float negativeInverseRelease = -1.0f / autoReleaseSamples;

    float lowestGain = 1.0f;

    for (int n = 0; n < numSamples; ++n)
    {
        // One linked mean-square level for all channels, from the optionally
        // high-passed detector signal; the audio itself is not filtered.
        float sumOfSquares = 0.0f;
        for (int c = 0; c < numChannels; ++c)
        {
            float x = channelData[c][n];
            if (c < filteredChannels)
            {
                // One-pole high-pass: y = hp·(x + previous y − previous x).
                const float y = (x + previousOutput[(size_t) c] - previousInput[(size_t) c]) * hp;
                previousInput[(size_t) c] = x;
                previousOutput[(size_t) c] = y;
                x = y;
            }
            sumOfSquares += x * x;
        }
        const float ms = sumOfSquares * channelScale;

        envelope += (ms - envelope) * detectorCoefficient;
        const float level = levelDb (std::sqrt (std::max (envelope, 0.0f)));

        float targetGain = 1.0f;
        if (level > settings.thresholdDb && compresses)
        {
            const float over = level - settings.thresholdDb;
            // The range limits the depth: with ratio 4, a level 10 dB over and a 6 dB range, the
            // target is −6 dB rather than −7.5 dB.
            const float targetDb = std::max (-settings.rangeDb, -(over * reductionPerDbOver));
            targetGain = fastDbToGain (targetDb);
        }

        float coefficient;
        // The attack coefficient applies while the gain must fall; a release coefficient applies
        // otherwise.
        if (gain > targetGain)
            coefficient = settings.attackCoefficient;
        else if (settings.autoRelease)
        {
            const float gainDb = levelDb (gain);
            // The automatic release time grows with the current reduction, from 350 ms at 0 dB to
            // 950 ms at 12 dB or more. At −6 dB it is 650 ms, and at 48 kHz the coefficient is 1 −
            // exp(−1/(48·650)), about 0.000032.
            const float t = 350.0f + 600.0f * std::clamp (std::abs (gainDb) * (1.0f / 12.0f), 0.0f, 1.0f);
            coefficient = 1.0f - std::exp (negativeInverseRelease / t);
        }
        else
            coefficient = settings.releaseCoefficient;

        gain += (targetGain - gain) * coefficient;
        // Holds the gain between the range floor and 1.
        gain = rangeFloor > gain ? rangeFloor : std::min (gain, 1.0f);
        lowestGain = std::min (lowestGain, gain);

        for (int c = 0; c < numChannels; ++c)
        {
            const float dry = channelData[c][n];
            // Crossfades the dry sample and the compressed, made-up sample by mix: mix 0.5, gain
            // 0.5 and makeup 1 give 0.75 of the dry sample.
            channelData[c][n] = dry + (dry * gain * settings.makeup - dry) * settings.mix;
        }
    }

    // A non-finite sample must not leave the detector poisoned for later blocks.
    float stateSum = envelope + gain;
    // NaN or infinity in any term makes the sum non-finite, so one test covers all the state;
    // prepare then clears it at the same channel count.
    for (size_t c = 0; c < previousInput.size(); ++c)
        stateSum += previousInput[c] + previousOutput[c];
    if (! std::isfinite (stateSum))
        prepare ((int) previousInput.size());

    // The lowest gain in dB is a monotonic function of the lowest linear gain.
    return numSamples > 0 ? levelDb (lowestGain) : 0.0f;
}
} // namespace corvane
