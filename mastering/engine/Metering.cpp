#include "Metering.h"

#include "VectorLanes.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace corvane
{
void LevelMeasurement::add (const LevelMeasurement& other) noexcept
{
    peak = std::max (peak, other.peak);
    sumOfSquares += other.sumOfSquares;
    count += other.count;
}

LevelMeasurement measureSamples (const float* data, int numSamples) noexcept
{
    using veldra::dsp::Double2;
    using veldra::dsp::loadAsDoubles;

    // Four partial sums (two lanes of two vectors) keep the double-precision
    // additions from waiting on each other; sum k holds the squares of the
    // samples n + k.
    Double2 low {}, high {};
    int n = 0;
    for (; n + 4 <= numSamples; n += 4)
    {
        const Double2 a = loadAsDoubles (data + n), b = loadAsDoubles (data + n + 2);
        low += a * a;
        high += b * b;
    }
    double sums[4] { low[0], low[1], high[0], high[1] };
    for (; n < numSamples; ++n)
        sums[0] += (double) data[n] * (double) data[n];
    double sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    // A finite sum means every sample is finite, and then the largest
    // magnitude's bits are the peak's.
    float peak = std::bit_cast<float> (veldra::dsp::largestMagnitudeBits (data, std::max (numSamples, 0)));

    if (! std::isfinite (sum))
    {
        // The rare path: measure again without the non-finite samples.
        peak = 0.0f;
        sum = 0.0;
        for (int i = 0; i < numSamples; ++i)
            if (std::isfinite (data[i]))
            {
                peak = std::max (peak, std::abs (data[i]));
                sum += (double) data[i] * (double) data[i];
            }
    }

    return { peak, sum, std::max (numSamples, 0) };
}

float rmsFromSumOfSquares (double sumOfSquares, int count) noexcept
{
    if (count <= 0)
        return 0.0f;
    return (float) std::sqrt (sumOfSquares / count);
}

void updateMeter (const LevelMeasurement& measurement, std::atomic<float>& peakMeter, std::atomic<float>& rmsMeter) noexcept
{
    const float rms = rmsFromSumOfSquares (measurement.sumOfSquares, measurement.count);
    const float oldPeak = peakMeter.load (std::memory_order_relaxed);
    const float oldRms = rmsMeter.load (std::memory_order_relaxed);
    peakMeter.exchange (std::max (oldPeak * 0.84f, measurement.peak));
    rmsMeter.exchange (oldRms * 0.9f + rms * 0.1f);
}
} // namespace corvane
