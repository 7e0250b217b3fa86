#include "Metering.h"

#include <algorithm>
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
    // Four partial sums keep the double-precision additions from waiting on each other.
    float peak = 0.0f;
    double sums[4] {};
    int n = 0;
    for (; n + 4 <= numSamples; n += 4)
        for (int k = 0; k < 4; ++k)
        {
            const float x = data[n + k];
            peak = std::max (peak, std::abs (x));
            sums[k] += (double) x * (double) x;
        }
    for (; n < numSamples; ++n)
    {
        peak = std::max (peak, std::abs (data[n]));
        sums[0] += (double) data[n] * (double) data[n];
    }
    double sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);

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
