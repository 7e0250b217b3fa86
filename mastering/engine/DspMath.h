#pragma once

#include "DspPrimitives.h"

#include <algorithm>
#include <cmath>

// Small numeric helpers shared by the mastering stages.
namespace corvane
{
constexpr float pi = 3.14159265358979323846f;

// Linear to dB: -100 for 0, a negative value or NaN, else 20 log10 (x) floored at -100.
using veldra::dsp::gainToDb;

// dB to linear: 10^(dB / 20) with no floor. The mastering stages divide by 20
// where the suite's dbToGain multiplies by 0.05; the two round differently, and
// the mastering chain keeps its own rounding.
inline float unflooredDbToGain (float db) noexcept
{
    return std::pow (10.0f, db / 20.0f);
}

// dB to linear: 10^(dB / 20), with -100 dB or less giving 0.
inline float dbToGain (float db) noexcept
{
    if (db <= veldra::dsp::silenceDb)
        return 0.0f;
    return unflooredDbToGain (db);
}

// 20 log10 (x + 1e-8) floored at -100: the detector and gain-reduction dB of
// the dynamics stages, evaluated through the natural logarithm (faster than
// log10 here; tested against the formula).
inline float levelDb (float linear) noexcept
{
    return std::max (8.68588963806503655f * std::log (linear + 1.0e-8f), -100.0f);
}

// 10^(dB / 20) through the exponential, for the audio path; -100 dB or less gives 0.
inline float fastDbToGain (float db) noexcept
{
    if (db <= -100.0f)
        return 0.0f;
    return std::exp (db * 0.115129254649702284f);
}

// One-pole low-pass coefficient 1 - exp(-2 pi f / fs), kept inside 0.00001..0.9999.
inline float onePoleCoefficient (float frequencyHz, double sampleRate) noexcept
{
    const double fs = std::max (sampleRate, 1.0);
    const auto c = (float) (1.0 - std::exp (-2.0 * 3.14159265358979323846 * (double) frequencyHz / fs));
    return std::clamp (c, 0.00001f, 0.9999f);
}

// Smoothing coefficient 1 - exp(-1 / (fs x seconds)).
inline float smoothingCoefficient (double sampleRate, double seconds) noexcept
{
    return (float) (1.0 - std::exp (-1.0 / (sampleRate * seconds)));
}

// The suite's fast hyperbolic tangent (within 2e-7 of tanh).
using veldra::dsp::fastTanh;

// Rounds half away from zero.
inline int roundHalfAwayFromZero (float value) noexcept
{
    if (! std::isfinite (value))
        return 0;
    value = std::clamp (value, -1.0e6f, 1.0e6f);
    int whole = (int) value;
    const float fraction = value - (float) whole;
    if (fraction >= 0.5f)
        ++whole;
    else if (fraction <= -0.5f)
        --whole;
    return whole;
}

// Rounds half away from zero, then keeps the index inside 0..largest.
inline int roundToIndex (float value, int largest) noexcept
{
    return std::clamp (roundHalfAwayFromZero (value), 0, largest);
}
} // namespace corvane
