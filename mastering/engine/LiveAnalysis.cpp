#include "LiveAnalysis.h"

#include "DspMath.h"

#include <algorithm>
#include <cmath>

namespace corvane
{
void LiveAnalysis::prepare (double newSampleRate) noexcept
{
    sampleRate = std::max (newSampleRate, 1.0);
    coefLow = onePoleCoefficient (160.0f, sampleRate);
    coefHigh = onePoleCoefficient (5500.0f, sampleRate);
    kDesign = KWeightingDesign::forSampleRate (sampleRate);
    reset();
}

void LiveAnalysis::reset() noexcept
{
    lowpass160 = 0.0f;
    lowpass5500 = 0.0f;
    for (auto& filter : kWeighting)
        filter.reset();
    loudnessMeanSquare = 0.0f;
    loudnessLufs.store (noLoudnessReading);
}

namespace
{
    // What one pass over a block accumulates.
    struct BlockSums
    {
        double sumSquares = 0.0, lowSquares = 0.0, midSquares = 0.0, highSquares = 0.0;
        double midChannelSquares = 0.0, sideSquares = 0.0, leftRight = 0.0, leftSquares = 0.0, rightSquares = 0.0;
        float largest = 0.0f;
        int frames = 0;
    };

    // One test for the whole block: any infinity or NaN makes the probe NaN,
    // and no sample is so large that a frame's sum could overflow.
    bool isFiniteBlock (const float* const* channels, int numChannels, int numSamples) noexcept
    {
        float probe = 0.0f, largest = 0.0f;
        for (int c = 0; c < numChannels; ++c)
            for (int n = 0; n < numSamples; ++n)
            {
                probe += channels[c][n] * 0.0f;
                largest = std::max (largest, std::abs (channels[c][n]));
            }
        return probe == 0.0f && largest < 1.0e18f;
    }

    // The pass over the frames, with the split states in locals. When
    // skipNonFinite is set, a frame holding a value that is not finite is
    // left out; for a finite block both versions give the same sums.
    template <bool skipNonFinite>
    BlockSums measureFrames (const float* const* channels, int numChannels, int numSamples, float coefLow, float coefHigh, float& lowpass160, float& lowpass5500) noexcept
    {
        BlockSums s;
        const bool stereo = numChannels >= 2;
        const float channelScale = 1.0f / (float) numChannels;
        float low160 = lowpass160, low5500 = lowpass5500;

        for (int n = 0; n < numSamples; ++n)
        {
            float sum = 0.0f;
            double frameSquares = 0.0;
            float frameLargest = 0.0f;
            for (int c = 0; c < numChannels; ++c)
            {
                const float x = channels[c][n];
                sum += x;
                frameSquares += (double) x * (double) x;
                frameLargest = std::max (frameLargest, std::abs (x));
            }
            if constexpr (skipNonFinite)
                if (! std::isfinite (sum) || ! std::isfinite (frameSquares))
                    continue;

            ++s.frames;
            s.sumSquares += frameSquares;
            s.largest = std::max (s.largest, frameLargest);

            const float mono = sum * channelScale;
            low5500 += (mono - low5500) * coefHigh;
            low160 += (mono - low160) * coefLow;
            const float low = low160;
            const float mid = low5500 - low160;
            const float high = mono - low5500;
            s.lowSquares += (double) low * low;
            s.midSquares += (double) mid * mid;
            s.highSquares += (double) high * high;

            if (stereo)
            {
                const double l = channels[0][n], r = channels[1][n];
                const double m = (l + r) * 0.5, d = (l - r) * 0.5;
                s.midChannelSquares += m * m;
                s.sideSquares += d * d;
                s.leftRight += l * r;
                s.leftSquares += l * l;
                s.rightSquares += r * r;
            }
        }

        lowpass160 = low160;
        lowpass5500 = low5500;
        return s;
    }

    // Adds the K-weighted power of one channel to power, the filter state in a local.
    template <bool skipNonFinite>
    double weightedPower (double power, KWeightingFilter& filter, const KWeightingDesign& design, const float* data, const float* other, int numSamples) noexcept
    {
        auto f = filter;
        for (int n = 0; n < numSamples; ++n)
        {
            const float x = data[n];
            if constexpr (skipNonFinite)
                if (! std::isfinite (x) || (other != nullptr && ! std::isfinite (other[n])))
                    continue; // a frame left out of the levels is left out here too
            const double y = f.process (x, design);
            power += y * y;
        }
        filter = f;
        return power;
    }
} // namespace

void LiveAnalysis::analyseBlock (const float* const* channels, int numChannels, int numSamples) noexcept
{
    if (channels == nullptr || numChannels <= 0 || numSamples <= 0)
        return;

    if (coefLow <= 0.0f)
        prepare (sampleRate);

    const bool stereo = numChannels >= 2;
    const bool finite = isFiniteBlock (channels, numChannels, numSamples);
    const auto s = finite ? measureFrames<false> (channels, numChannels, numSamples, coefLow, coefHigh, lowpass160, lowpass5500)
                          : measureFrames<true> (channels, numChannels, numSamples, coefLow, coefHigh, lowpass160, lowpass5500);

    const double count = (double) numSamples;
    const auto smooth = [] (std::atomic<float>& value, float keep, float amount, float weight)
    { value.store (value.load() * keep + amount * weight); };

    smooth (lowLevel, 0.92f, (float) std::sqrt (s.lowSquares / count), 0.08f);
    smooth (midLevel, 0.92f, (float) std::sqrt (s.midSquares / count), 0.08f);
    smooth (highLevel, 0.92f, (float) std::sqrt (s.highSquares / count), 0.08f);

    if (stereo)
    {
        const auto width = std::clamp ((float) (100.0 * std::sqrt (s.sideSquares / (s.midChannelSquares + 1.0e-8))), 0.0f, 200.0f);
        const auto corr = std::clamp ((float) (s.leftRight / (std::sqrt (s.leftSquares * s.rightSquares) + 1.0e-8)), -1.0f, 1.0f);
        smooth (widthPercent, 0.9f, width, 0.1f);
        smooth (correlation, 0.9f, corr, 0.1f);
    }

    // Silence: no loudness reading, and the average starts again from the bottom.
    const double rms = std::sqrt (s.sumSquares / ((double) numChannels * count));
    const bool silent = s.frames == 0 || (s.largest < 6.30957344e-5f && rms < 3.16227766e-5);
    if (silent)
    {
        for (auto& filter : kWeighting)
            filter.reset();
        loudnessMeanSquare = 0.0f;
        loudnessLufs.store (noLoudnessReading);
        return;
    }

    const int weighted = stereo ? 2 : 1;
    double power = 0.0;
    for (int c = 0; c < weighted; ++c)
    {
        const float* other = stereo ? channels[1 - c] : nullptr;
        power = finite ? weightedPower<false> (power, kWeighting[(size_t) c], kDesign, channels[c], other, numSamples)
                       : weightedPower<true> (power, kWeighting[(size_t) c], kDesign, channels[c], other, numSamples);
    }
    power /= count;

    const double alpha = 1.0 - std::exp (-(count / sampleRate) / 3.0);
    loudnessMeanSquare += (float) (alpha * (power - (double) loudnessMeanSquare));
    loudnessLufs.store (loudnessMeanSquare > 1.0e-10f ? 10.0f * std::log10 (loudnessMeanSquare) - 0.691f : noLoudnessReading);
}
} // namespace corvane
