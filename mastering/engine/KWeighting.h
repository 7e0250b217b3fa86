#pragma once

#include <algorithm>
#include <cmath>

namespace corvane
{
// The two K-weighting stages of the loudness measurement (a high shelf of
// about +4 dB above 1.7 kHz, then a high-pass near 38 Hz), designed for the
// sample rate from their analogue prototypes; at 48 kHz the coefficients are
// 1.53512, -2.69170, 1.19839, -1.69066, 0.73248 and 1, -2, 1, -1.99005,
// 0.99007. Each stage runs in direct form II with two node values, in double
// precision, so that the poles close to 1 at high sample rates stay exact.
struct KWeightingCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

struct KWeightingDesign
{
    KWeightingCoefficients shelf, highPass;

    static KWeightingDesign forSampleRate (double sampleRate) noexcept
    {
        const double fs = std::isfinite (sampleRate) ? std::max (sampleRate, 1.0) : 48000.0;
        // The stage frequency as the bilinear transform sees it, held below Nyquist.
        const auto warp = [fs] (double hz)
        { return std::tan (3.14159265358979323846 * std::min (hz, 0.45 * fs) / fs); };

        KWeightingDesign d;
        {
            const double k = warp (1681.974450955533), q = 0.7071752369554196;
            const double vh = std::pow (10.0, 3.999843853973347 / 20.0);
            const double vb = std::pow (vh, 0.4996667741545416);
            const double a0 = 1.0 + k / q + k * k;
            d.shelf = { (vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };
        }
        {
            const double k = warp (38.13547087602444), q = 0.5003270373238773;
            const double a0 = 1.0 + k / q + k * k;
            d.highPass = { 1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };
        }
        return d;
    }
};

// One stage on a double, or on a vector of doubles that runs several
// filters side by side, each lane with the arithmetic of the scalar stage.
template <typename Value>
struct BasicKWeightingStage
{
    Value last {};
    Value older {};

    inline Value process (Value v, const KWeightingCoefficients& c) noexcept
    {
        const Value w = v - c.a1 * last - c.a2 * older;
        const Value out = c.b0 * w + c.b1 * last + c.b2 * older;
        older = last;
        last = w;
        return out;
    }
};

template <typename Value>
struct BasicKWeightingFilter
{
    BasicKWeightingStage<Value> shelf, highPass;

    inline Value process (Value v, const KWeightingDesign& design) noexcept
    {
        return highPass.process (shelf.process (v, design.shelf), design.highPass);
    }

    void reset() noexcept { *this = {}; }
};

using KWeightingStage = BasicKWeightingStage<double>;
using KWeightingFilter = BasicKWeightingFilter<double>;
} // namespace corvane
