/*
 * Turns each audio block into meter readings in three steps that processBlock runs in order.
 * analyseBlock accumulates raw sums: the total, four frequency bands of the mono mix, and left,
 * right, mid and side energies. blockValuesFrom turns those sums into the block's levels, ratios,
 * width and crest. LiveMeters::update smooths them into atomics that snapshots read. The band
 * split uses three one-pole lowpasses whose state lives in AnalysisFilters and carries from block
 * to block, and BlockSums::isFinite lets the caller drop a block before any of its sums reach the
 * meters.
 */
#include "LiveMetering.h"

#include <cmath>

namespace brevant
{
namespace
{
    // Moves a meter towards the block value; rising and falling have their own weights.
    struct Ballistics
    {
        // The weights on the old reading and on the block value, one pair for rising and one for
        // falling; every pair used below sums to 1.
        float riseOld, riseNew, fallOld, fallNew;
    };

    // With the RMS weights, old 0.2 and block 1.0 give 0.09 + 0.55 = 0.64. Old 1.0 and block 0
    // give 0.94, so readings rise fast and fall slowly.
    void follow (std::atomic<float>& meter, float value, Ballistics weights) noexcept
    {
        const auto old = meter.load (std::memory_order_relaxed);
        const auto next = value > old ? weights.riseOld * old + weights.riseNew * value
                                      : weights.fallOld * old + weights.fallNew * value;
        meter.store (next, std::memory_order_relaxed);
    }
}

bool BlockSums::isFinite() const noexcept
{
    // A single NaN or infinity in any sum or band energy marks the whole block.
    auto finite = std::isfinite (sumSquares) && std::isfinite (sumLL) && std::isfinite (sumRR)
                  && std::isfinite (sumMid) && std::isfinite (sumSide) && std::isfinite (peak);
    for (const auto energy : bandEnergy)
        finite = finite && std::isfinite (energy);
    return finite;
}

BlockSums analyseBlock (const juce::AudioBuffer<float>& buffer, AnalysisFilters& filters, double sampleRate) noexcept
{
    BlockSums sums;
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    sums.numFrames = numSamples;
    sums.numChannels = numChannels;

    // The rate is floored at 1, so a zero or negative rate never reaches the filter weights.
    const auto fs = std::max (static_cast<float> (sampleRate), 1.0f);
    using veldra::dsp::onePoleInputWeight, veldra::dsp::onePoleLowpassStep, veldra::dsp::radiansPerSecond;
    const auto k120 = onePoleInputWeight (radiansPerSecond (120.0f), fs);
    const auto k500 = onePoleInputWeight (radiansPerSecond (500.0f), fs);
    const auto k4000 = onePoleInputWeight (radiansPerSecond (4000.0f), fs);

    // The filter states are copied into locals for the loop and written back after it, so the next
    // block continues where this one stopped.
    auto lp120 = filters.lowpass120State;
    auto lp500 = filters.lowpass500State;
    auto lp4000 = filters.lowpass4000State;

    const float* const* channels = buffer.getArrayOfReadPointers();
    // Left, right, mid and side sums use only the first two channels, and only when there are at
    // least two; a mono buffer leaves them at zero.
    const float* left = numChannels >= 2 ? channels[0] : nullptr;
    const float* right = numChannels >= 2 ? channels[1] : nullptr;
    const auto channelScale = numChannels > 0 ? 1.0f / (float) numChannels : 1.0f;

    double sumSquares = 0.0, e0 = 0.0, e1 = 0.0, e2 = 0.0, e3 = 0.0;
    double sumLL = 0.0, sumRR = 0.0, sumMid = 0.0, sumSide = 0.0;
    float peak = 0.0f;

    for (int j = 0; j < numSamples; ++j)
    {
        // Every channel feeds sumSquares and peak, while the bands see the channels' average;
        // stereo samples 0.5 and 0.3 give mono 0.4.
        float mono = 0.0f;
        for (int i = 0; i < numChannels; ++i)
        {
            const auto x = channels[i][j];
            mono += x;
            sumSquares += (double) x * (double) x;
            peak = std::max (peak, std::abs (x));
        }
        if (numChannels > 0)
            mono *= channelScale;

        onePoleLowpassStep (mono, lp120, k120);
        onePoleLowpassStep (mono, lp500, k500);
        onePoleLowpassStep (mono, lp4000, k4000);

        // The four bands are differences of the lowpass outputs: below about 120 Hz, 120 to 500,
        // 500 to 4000, and above 4000. Algebraically they add back up to the mono sample.
        const double band0 = lp120;
        const double band1 = (double) (lp500 - lp120);
        const double band2 = (double) (lp4000 - lp500);
        const double band3 = (double) (mono - lp4000);
        e0 += band0 * band0;
        e1 += band1 * band1;
        e2 += band2 * band2;
        e3 += band3 * band3;

        if (left != nullptr)
        {
            const double l = left[j];
            const double r = right[j];
            const double mid = (l + r) * 0.5;
            const double side = (l - r) * 0.5;
            sumLL += l * l;
            sumRR += r * r;
            sumMid += mid * mid;
            sumSide += side * side;
        }
    }

    filters.lowpass120State = lp120;
    filters.lowpass500State = lp500;
    filters.lowpass4000State = lp4000;

    // The product is taken in 64 bits, so frames times channels cannot overflow int.
    sums.channelSamples = (juce::int64) numSamples * numChannels;
    sums.peak = peak;
    sums.sumSquares = sumSquares;
    sums.bandEnergy = { e0, e1, e2, e3 };
    sums.sumLL = sumLL;
    sums.sumRR = sumRR;
    sums.sumMid = sumMid;
    sums.sumSide = sumSide;
    return sums;
}

BlockValues blockValuesFrom (const BlockSums& sums) noexcept
{
    BlockValues values;
    values.peak = sums.peak;
    // RMS is taken over every channel sample, and an empty block gives 0 instead of dividing by
    // zero.
    values.rms = sums.channelSamples > 0 ? (float) std::sqrt (sums.sumSquares / (double) sums.channelSamples) : 0.0f;

    // Band RMS is per frame of the mono mix, and frames is floored at 1, so an empty block gives
    // zero bands. total starts at 0.000001 so that the ratios stay finite when every band is
    // silent. Bands 0.3, 0.1, 0.1 and 0.1 give a low ratio of about 0.5 and a high ratio of about
    // 0.167.
    const auto frames = (double) std::max (sums.numFrames, 1);
    float total = 0.000001f;
    for (size_t k = 0; k < (size_t) numBands; ++k)
    {
        values.bandRms[k] = (float) std::sqrt (sums.bandEnergy[k] / frames);
        total += values.bandRms[k];
    }
    values.lowRatio = values.bandRms[0] / total;
    values.highRatio = values.bandRms[3] / total;

    // Width is side energy over side plus mid energy. Identical channels give 0 and channels in
    // opposite phase give nearly 1; with fewer than two channels width keeps its default.
    if (sums.numChannels >= 2)
        values.width = juce::jlimit (0.0f, 1.0f, (float) (sums.sumSide / (sums.sumSide + sums.sumMid + 0.000001)));

    // RMS is floored at 0.000001 so that silence gives a finite crest; a peak of 0.5 with an RMS
    // of 0.25 gives 2.
    values.crest = values.peak / std::max (values.rms, 0.000001f);
    return values;
}

void LiveMeters::reset() noexcept
{
    // Every reading returns to zero, so the next block's rising values are taken with the rise
    // weights.
    meterPeak.store (0.0f);
    meterRms.store (0.0f);
    for (auto& band : meterBandRms)
        band.store (0.0f);
    meterLowRatio.store (0.0f);
    meterHighRatio.store (0.0f);
    meterWidth.store (0.0f);
    meterCrest.store (0.0f);
    meterClip.store (false);
}

void LiveMeters::update (const BlockValues& block) noexcept
{
    // The peak meter jumps up at once and falls back slowly.
    const auto oldPeak = meterPeak.load (std::memory_order_relaxed);
    // After a peak of 1.0 followed by silent blocks, the meter reads 0.88, then about 0.774.
    meterPeak.store (block.peak > oldPeak ? block.peak : 0.88f * oldPeak + 0.12f * block.peak, std::memory_order_relaxed);

    // The bands rise more slowly than RMS, and the low and high ratios, width and crest share one
    // shape.
    follow (meterRms, block.rms, { 0.45f, 0.55f, 0.94f, 0.06f });
    for (size_t k = 0; k < (size_t) numBands; ++k)
        follow (meterBandRms[k], block.bandRms[k], { 0.6f, 0.4f, 0.92f, 0.08f });

    constexpr Ballistics shape { 0.55f, 0.45f, 0.88f, 0.12f };
    follow (meterLowRatio, block.lowRatio, shape);
    follow (meterHighRatio, block.highRatio, shape);
    follow (meterWidth, block.width, shape);
    follow (meterCrest, block.crest, shape);

    // Clip follows only this block's raw peak, not the smoothed meter, and clears on the next
    // block below clipLevel.
    meterClip.store (block.peak >= clipLevel, std::memory_order_relaxed);
}
}
