#pragma once

#include "DspMath.h"
#include "MultibandSaturation.h"
#include "SaturationLanes.h"

#include <algorithm>
#include <cmath>

// One saturation band's sample maths: its block constants, the six shaper
// styles, the tone section and the dynamics control, on one or two lanes.
namespace corvane::saturation
{
// What a band's shaper does over a block: nothing without drive, one of
// the six styles, or the pre-gain alone for a style outside the table.
constexpr int unshaped = -1;
constexpr int preGainOnly = params::satBand::style.field.count(); // the first index after the styles

// A band's settings for a block in the form its sample loop reads them:
// every value that does not change within the block is worked out once,
// by the same float operations the per-sample formulas would apply.
struct BandConstants
{
    int shape = unshaped;
    float preGain = 1.0f, curve = 1.0f, drive = 0.0f;
    float tubeCurve = 1.0001f, tubeBiasInput = 0.0f, tubeBias = 0.0f, inverseShaperNorm = 1.0f;
    float tapeCoefficient = 0.0f, tapeHighCurve = 1.0001f, tapeLowCurve = 1.0001f;
    float inverseTapeNormHigh = 1.0f, inverseTapeNormLow = 1.0f;
    float warmCubeScale = 0.25f, clipKnee = 1.0f, clipSpan = 0.0f;
    float tone250 = 0.0f, tone2500 = 0.0f, tone6000 = 0.0f;
    float bassWeight = 0.0f, midWeight = 0.0f, trebleWeight = 0.0f, presenceWeight = 0.0f;
    bool dynamicsOn = false, dynamicsUp = true;
    float dynamicsSlope = 1.0f, inverseDynamicsNorm = 1.0f, dynamicsAmount = 0.0f;
    float feedbackCoefficient = 0.0f, feedbackAmount = 0.0f, mix = 1.0f, levelGain = 1.0f;
};

inline BandConstants bandConstants (const SatBandSettings& band, const MultibandSaturation::Coefficients& k) noexcept
{
    BandConstants b;
    if (band.drive > 0.0001f)
        b.shape = band.style >= 0 && band.style < preGainOnly ? band.style : preGainOnly;
    b.preGain = band.preGain;
    b.curve = band.curve;
    b.drive = band.drive;
    b.tubeCurve = std::max (band.curve, 1.0001f);
    b.tubeBiasInput = 0.08f * band.drive;
    b.tubeBias = band.tubeBias;
    b.inverseShaperNorm = band.inverseShaperNorm;
    b.tapeCoefficient = k.tape;
    b.tapeHighCurve = std::max (1.5f * band.curve, 1.0001f);
    b.tapeLowCurve = std::max (0.7f * band.curve, 1.0001f);
    b.inverseTapeNormHigh = band.inverseTapeNormHigh;
    b.inverseTapeNormLow = band.inverseTapeNormLow;
    b.warmCubeScale = band.warmCubeScale;
    b.clipKnee = band.clipKnee;
    b.clipSpan = 1.0f - band.clipKnee;

    b.tone250 = k.tone250;
    b.tone2500 = k.tone2500;
    b.tone6000 = k.tone6000;
    b.bassWeight = (band.bassGain - 1.0f) * 0.8f;
    b.midWeight = (band.midGain - 1.0f) * 0.82f;
    b.trebleWeight = (band.trebleGain - 1.0f) * 0.76f;
    b.presenceWeight = (band.presenceGain - 1.0f) * 0.6f;

    const float dynamics = band.dynamics;
    b.dynamicsOn = std::abs (dynamics) > 0.0001f;
    b.dynamicsUp = dynamics >= 0.0f;
    b.dynamicsSlope = 1.0f + 1.8f * std::abs (dynamics);
    b.inverseDynamicsNorm = band.inverseDynamicsNorm;
    b.dynamicsAmount = b.dynamicsUp ? std::min (dynamics, 0.35f) : std::min (-dynamics, 0.25f);

    b.feedbackCoefficient = band.feedbackCoefficient;
    b.feedbackAmount = band.feedbackAmount;
    b.mix = band.mix;
    b.levelGain = band.levelGain;
    return b;
}

// Calls fn with the shaper kind as a compile-time constant.
static_assert (preGainOnly == 6, "one case below for each style");
template <typename Fn>
decltype (auto) withShape (int shape, Fn&& fn)
{
    switch (shape)
    {
        case unshaped:
            return fn (std::integral_constant<int, unshaped> {});
        case 0:
            return fn (std::integral_constant<int, 0> {});
        case 1:
            return fn (std::integral_constant<int, 1> {});
        case 2:
            return fn (std::integral_constant<int, 2> {});
        case 3:
            return fn (std::integral_constant<int, 3> {});
        case 4:
            return fn (std::integral_constant<int, 4> {});
        case 5:
            return fn (std::integral_constant<int, 5> {});
        default:
            return fn (std::integral_constant<int, preGainOnly> {});
    }
}

// A shaper in two halves around its tanh evaluations (none, one or two a
// sample), so that a run can evaluate all of them in one loop: the first
// half gives their arguments (TAPE also moves its state), the second the
// shaped sample from e and the tanh values.
template <int shape>
constexpr int tanhsOf = shape == 1 ? 2 : (shape == 0 || shape == 3 || shape == 5 ? 1 : 0);

template <int shape, typename T>
inline void shapeArguments (T e, const BandConstants& b, T& tapeState, T* z) noexcept
{
    if constexpr (shape == 0) // TUBE: a biased tanh whose bias is taken out again
    {
        z[0] = (b.tubeBiasInput + e * b.preGain) * b.tubeCurve;
    }
    else if constexpr (shape == 1) // TAPE: the highs saturate harder than the lows
    {
        const T lo = step (tapeState, e, b.tapeCoefficient);
        const T hi = e - lo;
        z[0] = hi * b.preGain * b.tapeHighCurve;
        z[1] = lo * b.preGain * b.tapeLowCurve;
    }
    else if constexpr (shape == 3) // CLIP: a tanh above the knee
    {
        z[0] = (magnitude (e * b.preGain) - b.clipKnee) * 4.0f;
    }
    else if constexpr (shape == 5) // GENTLE
    {
        z[0] = b.curve * (e * b.preGain);
    }
}

// Whether the shaper reads its tanh for this sample (CLIP only above the knee).
template <int shape>
inline bool readsTanh (float e, const BandConstants& b) noexcept
{
    if constexpr (shape == 3)
        return ! (std::abs (e * b.preGain) <= b.clipKnee);
    return true;
}

template <int shape, typename T>
inline T shapeResult (T e, const BandConstants& b, const T* tanhs) noexcept
{
    if constexpr (shape == unshaped)
    {
        return e;
    }
    else if constexpr (shape == 0)
    {
        return (tanhs[0] - b.tubeBias) * b.inverseShaperNorm;
    }
    else if constexpr (shape == 1)
    {
        return 0.82f * tanhs[0] * b.inverseTapeNormHigh + tanhs[1] * b.inverseTapeNormLow;
    }
    else if constexpr (shape == 2) // WARM
    {
        const T v = clampTo (e * b.preGain, -1.5f, 1.5f);
        return v - v * v * v * b.warmCubeScale;
    }
    else if constexpr (shape == 3)
    {
        const T f = e * b.preGain;
        const float t = b.clipKnee;
        const T clipped = withSignOf (t + tanhs[0] * b.clipSpan * 0.25f, f);
        if constexpr (std::is_same_v<T, float>)
            return std::abs (f) <= t ? f : clipped;
        else
            return magnitude (f) <= t ? f : clipped;
    }
    else if constexpr (shape == 4) // FOLD
    {
        T v = e * b.preGain;
        if constexpr (std::is_same_v<T, float>)
        {
            for (int i = 0; i < 4; ++i)
            {
                if (v > 1.0f)
                    v = 2.0f - v;
                else if (v < -1.0f)
                    v = -2.0f - v;
                else
                    break;
            }
        }
        else
        {
            // A lane inside -1..1 (or NaN) is left as it is by every later fold.
            for (int i = 0; i < 4; ++i)
                v = v > 1.0f ? 2.0f - v : (v < -1.0f ? -2.0f - v : v);
        }
        return v;
    }
    else if constexpr (shape == 5) // GENTLE: a soft tanh with a little second harmonic; silence stays silence
    {
        const T f = e * b.preGain;
        return tanhs[0] * b.inverseShaperNorm + f * f * b.drive * 0.055f;
    }
    else
    {
        return e * b.preGain;
    }
}

template <int shape>
inline float shapeSample (float e, const BandConstants& b, float& tapeState) noexcept
{
    float z[2] {}, tanhs[2] {};
    shapeArguments<shape> (e, b, tapeState, z);
    if (readsTanh<shape> (e, b))
        for (int i = 0; i < tanhsOf<shape>; ++i)
            tanhs[i] = fastTanh (z[i]);
    return shapeResult<shape> (e, b, tanhs);
}

// The tone section: three one-poles on the shaped signal and the four
// weighted shelves and bands they give.
template <typename T>
inline T toneSample (T e, const BandConstants& b, T& t0, T& t1, T& t2) noexcept
{
    step (t0, e, b.tone250);
    step (t1, e, b.tone2500);
    step (t2, e, b.tone6000);
    return e + b.bassWeight * t0 + b.midWeight * (t1 - t0) + b.trebleWeight * (e - t1) + b.presenceWeight * (e - t2);
}

// The dynamics control from the tone output r and tanh (slope r).
template <typename T>
inline T dynamicsResult (T r, T tanh, const BandConstants& b) noexcept
{
    const T w = tanh * b.inverseDynamicsNorm;
    if (b.dynamicsUp)
        return r + (w - r) * b.dynamicsAmount;
    return r + (r - w) * b.dynamicsAmount;
}
} // namespace corvane::saturation
