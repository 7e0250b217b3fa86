/*
 * Measures each output block for the live meters: a single pass over the frames sums the squares
 * of the signal, of three bands split by two one-pole low-passes, and of mid, side, left, right
 * and their product. A K-weighting pass gives the power behind the loudness. The bits of the
 * block's largest magnitude choose the path. A finite two-channel block takes the combined stereo
 * pass, any other finite block takes the plain pass, and a block with a non-finite or huge sample
 * takes the pass that skips bad frames. The sums become smoothed band levels, width and
 * correlation, and the weighted power feeds a running mean square stored as LUFS.
 */
#include "LiveAnalysis.h"

#include "DspMath.h"
#include "VectorLanes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace corvane
{
void LiveAnalysis::prepare (double newSampleRate) noexcept
{
    // Held at 1 Hz or more, so that count / sampleRate in the loudness average never divides by
    // zero.
    sampleRate = std::max (newSampleRate, 1.0);
    coefLow = onePoleCoefficient (160.0f, sampleRate);
    coefHigh = onePoleCoefficient (5500.0f, sampleRate);
    kDesign = KWeightingDesign::forSampleRate (sampleRate);
    // Filter states built under the old coefficients are dropped along with the loudness average.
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

    using veldra::dsp::Double2;

    // The bits of the block's largest magnitude; at or over the bits of 1e18
    // the block holds an infinity, a NaN or a sample so large that a frame's
    // sum could overflow.
    std::uint32_t largestMagnitudeBits (const float* const* channels, int numChannels, int numSamples) noexcept
    {
        // Bits of non-negative floats order like their magnitudes, and infinities and NaNs sort
        // above every finite value, so a plain unsigned maximum finds the largest magnitude.
        std::uint32_t largest = 0;
        for (int c = 0; c < numChannels; ++c)
            largest = std::max (largest, veldra::dsp::largestMagnitudeBits (channels[c], numSamples));
        return largest;
    }

    // The pass over the frames, with the split states in locals. When
    // skipNonFinite is set, a frame holding a value that is not finite is
    // left out; for a finite block both versions give the same sums.
    template <bool skipNonFinite>
    BlockSums measureFrames (const float* const* channels, int numChannels, int numSamples, float coefLow, float coefHigh, float& lowpass160, float& lowpass5500) noexcept
    {
        BlockSums s;
        const bool stereo = numChannels >= 2;
        // The mono signal is the plain average of all channels, e.g. 0.5 each for a stereo pair.
        const float channelScale = 1.0f / (float) numChannels;
        // The split states live in locals for the loop and are written back once at the end.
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
            // A NaN or infinity in any channel makes the frame sum or its squares non-finite. Such
            // a frame is not counted and does not advance the split filters.
            if constexpr (skipNonFinite)
                if (! std::isfinite (sum) || ! std::isfinite (frameSquares))
                    continue;

            ++s.frames;
            s.sumSquares += frameSquares;
            s.largest = std::max (s.largest, frameLargest);

            const float mono = sum * channelScale;
            // Mid is the band between the two low-passes. For a constant input of 1 both
            // low-passes settle at 1, which gives low 1, mid 0 and high 0.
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
                // Only channels 0 and 1 feed width and correlation; any further channels reach
                // only the mono sum and sumSquares.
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
        // The local copy is written back after the loop, so a frame skipped here leaves the filter
        // state untouched.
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

    // Both K-weighting filters of a stereo pair side by side, left in lane 0
    // and right in lane 1.
    using KWeightingLanes = BasicKWeightingFilter<Double2>;

    // Packs the scalar filter states into lanes, left in lane 0 and right in lane 1, so one vector
    // filter runs both channels.
    KWeightingLanes sideBySide (const KWeightingFilter& left, const KWeightingFilter& right) noexcept
    {
        KWeightingLanes lanes;
        lanes.shelf.last = Double2 { left.shelf.last, right.shelf.last };
        lanes.shelf.older = Double2 { left.shelf.older, right.shelf.older };
        lanes.highPass.last = Double2 { left.highPass.last, right.highPass.last };
        lanes.highPass.older = Double2 { left.highPass.older, right.highPass.older };
        return lanes;
    }

    void storeSideBySide (const KWeightingLanes& lanes, KWeightingFilter& left, KWeightingFilter& right) noexcept
    {
        left.shelf = { lanes.shelf.last[0], lanes.shelf.older[0] };
        right.shelf = { lanes.shelf.last[1], lanes.shelf.older[1] };
        left.highPass = { lanes.highPass.last[0], lanes.highPass.older[0] };
        right.highPass = { lanes.highPass.last[1], lanes.highPass.older[1] };
    }

    // The sums of a finite stereo block and its K-weighted power, in one pass
    // that keeps every filter in flight together. The sums come out as
    // measureFrames forms them; the weighted power is the left channel's sum
    // plus the right's.
    BlockSums measureStereoFrames (const float* left, const float* right, int numSamples, float coefLow, float coefHigh, float& lowpass160, float& lowpass5500, KWeightingLanes& weighting, const KWeightingDesign& design, double& power) noexcept
    {
        BlockSums s;
        float low160 = lowpass160, low5500 = lowpass5500;
        Double2 leftRightSquares {}, midSideSquares {}, weightedSquares {};
        double sumSquares = 0.0, lowSquares = 0.0, midSquares = 0.0, highSquares = 0.0, leftRight = 0.0;

        for (int n = 0; n < numSamples; ++n)
        {
            const float l = left[n], r = right[n];
            const Double2 frame { l, r };
            const Double2 squares = frame * frame;
            // Starts from 0.0 and adds left, then right, in the same order measureFrames uses for
            // frameSquares.
            sumSquares += (0.0 + squares[0]) + squares[1];

            // Matches sum * channelScale in measureFrames, where the scale for two channels is
            // 0.5.
            const float mono = ((0.0f + l) + r) * 0.5f;
            low5500 += (mono - low5500) * coefHigh;
            low160 += (mono - low160) * coefLow;
            const float low = low160;
            const float mid = low5500 - low160;
            const float high = mono - low5500;
            lowSquares += (double) low * low;
            midSquares += (double) mid * mid;
            highSquares += (double) high * high;

            // Lane 0 becomes (l + r) / 2 (mid) and lane 1 becomes (l - r) / 2 (side).
            const Double2 midSide = (Double2 { frame[0], frame[0] } + Double2 { frame[1], -frame[1] }) * 0.5;
            midSideSquares += midSide * midSide;
            leftRight += frame[0] * frame[1];
            leftRightSquares += squares;

            const Double2 y = weighting.process (frame, design);
            weightedSquares += y * y;
        }

        lowpass160 = low160;
        lowpass5500 = low5500;
        // A finite block skips no frames, so every sample frame counts.
        s.frames = numSamples;
        s.sumSquares = sumSquares;
        s.lowSquares = lowSquares;
        s.midSquares = midSquares;
        s.highSquares = highSquares;
        s.midChannelSquares = midSideSquares[0];
        s.sideSquares = midSideSquares[1];
        s.leftRight = leftRight;
        s.leftSquares = leftRightSquares[0];
        s.rightSquares = leftRightSquares[1];
        power = weightedSquares[0] + weightedSquares[1];
        return s;
    }
} // namespace

void LiveAnalysis::analyseBlock (const float* const* channels, int numChannels, int numSamples) noexcept
{
    if (channels == nullptr || numChannels <= 0 || numSamples <= 0)
        return;

    // coefLow starts at zero until prepare has run, so the first block prepares at the stored
    // rate.
    if (coefLow <= 0.0f)
        prepare (sampleRate);

    const bool stereo = numChannels >= 2;
    const auto largestBits = largestMagnitudeBits (channels, numChannels, numSamples);
    const bool finite = largestBits < std::bit_cast<std::uint32_t> (1.0e18f);
    // Only exactly two channels take the lane path; three or more go through measureFrames.
    const bool finitePair = finite && numChannels == 2;

    // A finite stereo block is measured and weighted in one pass; the filters
    // it moves are kept only if the block is not silence.
    auto pairWeighting = sideBySide (kWeighting[0], kWeighting[1]);
    double pairPower = 0.0;
    BlockSums s;
    if (finitePair)
    {
        s = measureStereoFrames (channels[0], channels[1], numSamples, coefLow, coefHigh, lowpass160, lowpass5500, pairWeighting, kDesign, pairPower);
        // The stereo pass does not track a peak, so the magnitude found by the bit scan is reused.
        s.largest = std::bit_cast<float> (largestBits);
    }
    else
    {
        s = finite ? measureFrames<false> (channels, numChannels, numSamples, coefLow, coefHigh, lowpass160, lowpass5500)
                   : measureFrames<true> (channels, numChannels, numSamples, coefLow, coefHigh, lowpass160, lowpass5500);
    }

    // The divisor is the block length even when frames were skipped.
    const double count = (double) numSamples;
    // A one-pole step per block. For example, a level at 0 with a block RMS of 1 becomes 0.08.
    const auto smooth = [] (std::atomic<float>& value, float keep, float amount, float weight)
    { value.store (value.load() * keep + amount * weight); };

    smooth (lowLevel, 0.92f, (float) std::sqrt (s.lowSquares / count), 0.08f);
    smooth (midLevel, 0.92f, (float) std::sqrt (s.midSquares / count), 0.08f);
    smooth (highLevel, 0.92f, (float) std::sqrt (s.highSquares / count), 0.08f);

    if (stereo)
    {
        // A mono block gives 0 % and equal side and mid give 100 %. A fully inverted pair has
        // near-zero mid and hits the 200 % clamp. The 1e-8 keeps the division finite.
        const auto width = std::clamp ((float) (100.0 * std::sqrt (s.sideSquares / (s.midChannelSquares + 1.0e-8))), 0.0f, 200.0f);
        // Identical channels give +1 and inverted ones give -1. Silence gives 0 through the 1e-8
        // term.
        const auto corr = std::clamp ((float) (s.leftRight / (std::sqrt (s.leftSquares * s.rightSquares) + 1.0e-8)), -1.0f, 1.0f);
        smooth (widthPercent, 0.9f, width, 0.1f);
        smooth (correlation, 0.9f, corr, 0.1f);
    }

    // Silence: no loudness reading, and the average starts again from the bottom.
    const double rms = std::sqrt (s.sumSquares / ((double) numChannels * count));
    // Silence needs both the peak and the RMS under their floors, or no counted frames at all.
    const bool silent = s.frames == 0 || (s.largest < 6.30957344e-5f && rms < 3.16227766e-5);
    if (silent)
    {
        // The filters moved by the stereo pass stay in pairWeighting and are discarded here, so
        // the next loud block starts from cleared K-weighting.
        for (auto& filter : kWeighting)
            filter.reset();
        loudnessMeanSquare = 0.0f;
        loudnessLufs.store (noLoudnessReading);
        return;
    }

    // pairPower is zero unless the lane pass ran, so the per-channel loop below accumulates from
    // zero.
    double power = pairPower;
    if (finitePair)
        storeSideBySide (pairWeighting, kWeighting[0], kWeighting[1]);
    else
        for (int c = 0; c < (stereo ? 2 : 1); ++c)
        {
            const float* other = stereo ? channels[1 - c] : nullptr;
            power = finite ? weightedPower<false> (power, kWeighting[(size_t) c], kDesign, channels[c], other, numSamples)
                           : weightedPower<true> (power, kWeighting[(size_t) c], kDesign, channels[c], other, numSamples);
        }
    // The power is per frame, summed over channels as loudness adds them.
    power /= count;

    // A 3 s time constant. For a 512-sample block at 48 kHz, count / sampleRate is about 0.0107
    // and alpha is about 0.00355.
    const double alpha = 1.0 - std::exp (-(count / sampleRate) / 3.0);
    loudnessMeanSquare += (float) (alpha * (power - (double) loudnessMeanSquare));
    // A mean square of 1 reads as -0.691 LUFS. At or below 1e-10 there is no reading.
    loudnessLufs.store (loudnessMeanSquare > 1.0e-10f ? 10.0f * std::log10 (loudnessMeanSquare) - 0.691f : noLoudnessReading);
}
} // namespace corvane
