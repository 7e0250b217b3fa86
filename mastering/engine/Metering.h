#pragma once

#include <atomic>

namespace corvane
{
// The peak and the sum of squares of some samples. Samples that are not
// finite are left out, so one bad sample cannot freeze a meter.
struct LevelMeasurement
{
    float peak = 0.0f;
    double sumOfSquares = 0.0;
    int count = 0;

    void add (const LevelMeasurement& other) noexcept;
};

LevelMeasurement measureSamples (const float* data, int numSamples) noexcept;

float rmsFromSumOfSquares (double sumOfSquares, int count) noexcept;

// Per-block meter ballistics: the peak falls by a factor 0.84 per block
// unless a louder peak arrives; the RMS moves a tenth of the way to the
// block's RMS.
void updateMeter (const LevelMeasurement& measurement, std::atomic<float>& peak, std::atomic<float>& rms) noexcept;
} // namespace corvane
