#pragma once

#include <algorithm>
#include <cmath>

// The small building blocks of the suite's audio paths: level conversions,
// the one-pole low-pass, the biquad step and a fast hyperbolic tangent. Plain
// C++ without JUCE, so that every stage and every test can use them.
namespace veldra::dsp
{
constexpr float twoPi = 6.28318530717958647692f;

// 2 pi f: the angular frequency of a cut-off in radians per second, in
// single precision. The fixed cut-offs are written through it (2 pi x 120 Hz
// is radiansPerSecond (120.0f)) rather than as the bare product.
constexpr float radiansPerSecond (float hz) noexcept
{
    return twoPi * hz;
}

// The floor of every level scale: -100 dB stands for silence.
constexpr float silenceDb = -100.0f;

// Linear to dB: 20 log10 (x), floored at -100; 0, a negative value and NaN read -100.
inline float gainToDb (float linear) noexcept
{
    if (! (linear > 0.0f))
        return silenceDb;
    return std::max (20.0f * std::log10 (linear), silenceDb);
}

// dB to linear: 10^(dB x 0.05); -100 dB or less, and NaN, give 0.
inline float dbToGain (float db) noexcept
{
    if (! (db > silenceDb))
        return 0.0f;
    return std::pow (10.0f, db * 0.05f);
}

// The one-pole low-pass y = y + (1 - a) (x - y), a = exp (-2 pi f / fs), is
// described by two weights that sum to 1 and are easily mistaken for each
// other, so each has its own name and neither is called "the coefficient".

// a = exp (-w / fs): the share of the old state that stays with each sample
// (close to 1 for a low cut-off). w is the cut-off in radians per second.
inline float onePoleFeedbackWeight (float radiansPerSecond, float sampleRate) noexcept
{
    return std::exp (-radiansPerSecond / sampleRate);
}

// 1 - a = 1 - exp (-w / fs): the share of the distance to the input that the
// state moves with each sample (close to 0 for a low cut-off).
inline float onePoleInputWeight (float radiansPerSecond, float sampleRate) noexcept
{
    return 1.0f - onePoleFeedbackWeight (radiansPerSecond, sampleRate);
}

// One step of the low-pass with an input weight from onePoleInputWeight;
// returns the new state.
inline float onePoleLowpassStep (float x, float& state, float inputWeight) noexcept
{
    state = state + inputWeight * (x - state);
    return state;
}

// One step of a second-order section in transposed direct form II, with the
// coefficients normalised by a0. Any types with the members b0, b1, b2, a1, a2
// and z1, z2 will do (one struct may hold both).
template <typename Coefficients, typename State>
inline float biquadStep (float x, const Coefficients& c, State& s) noexcept
{
    const float y = c.b0 * x + s.z1;
    s.z1 = c.b1 * x - c.a1 * y + s.z2;
    s.z2 = c.b2 * x - c.a2 * y;
    return y;
}

// A biquad's coefficients and its state, for code without a section type of its own.
struct BiquadCoefficients
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
};

struct BiquadState
{
    float z1 = 0.0f, z2 = 0.0f;
};

// Hyperbolic tangent through one exponential. It stays within 2e-7 of the
// exact value everywhere (tested), well inside a millionth of full scale, and
// costs a fraction of std::tanh on the audio path. NaN stays NaN.
inline float fastTanh (float x) noexcept
{
    const float a = std::min (std::abs (x), 20.0f);
    const float e = std::exp (2.0f * a);
    const float t = 1.0f - 2.0f / (e + 1.0f);
    return std::copysign (t, x);
}

// Zero for a value that is not a finite number, so that one bad sample from
// the host cannot stick in a filter or a delay line.
inline float finiteOrZero (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}
} // namespace veldra::dsp
