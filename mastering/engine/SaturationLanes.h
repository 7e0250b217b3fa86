#pragma once

#include "VectorLanes.h"

#include <cmath>
#include <cstddef>
#include <type_traits>

// The lanes the saturation stage runs in: one channel as a plain float, two
// as the first lanes of a vector, with helpers that do the same on either.
namespace corvane::saturation
{
// An array length from a count.
constexpr std::size_t slots (int count) noexcept
{
    return (std::size_t) count;
}

// Two channels run as the first two lanes of a vector, each lane doing
// exactly the float arithmetic of one scalar sample; one channel runs as
// a plain float. The helpers below do the same on either.
using Quad = veldra::dsp::Float4;
using QuadBits = veldra::dsp::Int4;

template <int channels>
using Lanes = std::conditional_t<channels == 1, float, Quad>;

inline float magnitude (float x) noexcept
{
    return std::abs (x);
}
inline Quad magnitude (Quad x) noexcept
{
    return (Quad) ((QuadBits) x & 0x7fffffff);
}

inline float withSignOf (float m, float s) noexcept
{
    return std::copysign (m, s);
}
inline Quad withSignOf (Quad m, Quad s) noexcept
{
    return (Quad) (((QuadBits) m & 0x7fffffff) | ((QuadBits) s & (std::int32_t) 0x80000000));
}

// std::clamp's comparisons, so that NaN passes through as it does there.
inline float clampTo (float v, float lo, float hi) noexcept
{
    return std::clamp (v, lo, hi);
}
inline Quad clampTo (Quad v, float lo, float hi) noexcept
{
    const Quad low { lo, lo, lo, lo }, high { hi, hi, hi, hi };
    return v < low ? low : (high < v ? high : v);
}

inline float laneOf (float v, int) noexcept
{
    return v;
}
inline float laneOf (Quad v, int c) noexcept
{
    return v[c];
}
inline void setLane (float& v, int, float x) noexcept
{
    v = x;
}
inline void setLane (Quad& v, int c, float x) noexcept
{
    v[c] = x;
}

template <int channels>
inline Lanes<channels> gather (const float* const* p, int n) noexcept
{
    Lanes<channels> v {};
    for (int c = 0; c < channels; ++c)
        setLane (v, c, p[c][n]);
    return v;
}

template <int channels>
inline void scatter (float* const* p, int n, Lanes<channels> v) noexcept
{
    for (int c = 0; c < channels; ++c)
        p[c][n] = laneOf (v, c);
}

// The one-pole step every filter of the stage takes: s += (x - s) c.
template <typename T>
inline T step (T& s, T x, float coefficient) noexcept
{
    s = s + (x - s) * coefficient;
    return s;
}
} // namespace corvane::saturation
