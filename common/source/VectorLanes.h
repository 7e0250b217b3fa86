#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
    #include <emmintrin.h>
#endif

// Short vectors of the compiler's own (two doubles, four floats or four
// integers in one 16-byte register), for audio loops that do the arithmetic
// of one scalar path in every lane. Each lane rounds exactly as the scalar
// code it stands for.
namespace veldra::dsp
{
using Double2 = double __attribute__ ((vector_size (16)));
using Float4 = float __attribute__ ((vector_size (16)));
using Int4 = std::int32_t __attribute__ ((vector_size (16)));

template <typename Vector, typename Element>
inline Vector loadLanes (const Element* source) noexcept
{
    Vector v;
    std::memcpy (&v, source, sizeof (v));
    return v;
}

template <typename Vector, typename Element>
inline void storeLanes (Element* destination, Vector v) noexcept
{
    std::memcpy (destination, &v, sizeof (v));
}

// The two floats at source as doubles.
inline Double2 loadAsDoubles (const float* source) noexcept
{
#if defined(__SSE2__)
    return _mm_cvtps_pd (_mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (source))));
#else
    using Float2 = float __attribute__ ((vector_size (8)));
    return __builtin_convertvector(loadLanes<Float2> (source), Double2);
#endif
}

// The bit pattern of the largest magnitude among the samples: for finite
// samples, the bits of the largest |x| (the bits of a non-negative float order
// as its values do); any infinity or NaN gives 0x7f800000 or more.
inline std::uint32_t largestMagnitudeBits (const float* data, int numSamples) noexcept
{
    // Four vectors of partial maxima, so that no comparison waits on the last.
    Int4 largest[4] {};
    int n = 0;
    for (; n + 16 <= numSamples; n += 16)
        for (int v = 0; v < 4; ++v)
        {
            const Int4 bits = loadLanes<Int4> (data + n + 4 * v) & 0x7fffffff;
            largest[v] = bits > largest[v] ? bits : largest[v];
        }
    for (; n + 4 <= numSamples; n += 4)
    {
        const Int4 bits = loadLanes<Int4> (data + n) & 0x7fffffff;
        largest[0] = bits > largest[0] ? bits : largest[0];
    }
    std::int32_t result = 0;
    for (const auto& partial : largest)
        for (int k = 0; k < 4; ++k)
            result = partial[k] > result ? partial[k] : result;
    for (; n < numSamples; ++n)
    {
        const auto bits = std::bit_cast<std::int32_t> (data[n]) & 0x7fffffff;
        result = bits > result ? bits : result;
    }
    return (std::uint32_t) result;
}
} // namespace veldra::dsp
