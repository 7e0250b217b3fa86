#include "MultibandSaturation.h"

#include "DspMath.h"
#include "VectorLanes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace corvane
{
namespace
{
    constexpr float styleDrive[] = { 16.0f, 14.0f, 10.0f, 18.0f, 14.0f, 7.0f };
    constexpr float styleSlope[] = { 6.0f, 4.5f, 2.5f, 12.0f, 8.0f, 1.6f };

    // Offsets inside one channel's 31 values.
    constexpr int crossover1States = 0;
    constexpr int crossover2States = 8;
    constexpr int tapeStates = 16;
    constexpr int toneStates = 19;
    constexpr int feedbackStates = 28;
    constexpr int cascadeLength = 8;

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

    // What a band's shaper does over a block: nothing without drive, one of
    // the six styles, or the pre-gain alone for a style outside the table.
    constexpr int unshaped = -1;
    constexpr int preGainOnly = 6;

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

    BandConstants bandConstants (const SatBandSettings& band, const MultibandSaturation::Coefficients& k) noexcept
    {
        BandConstants b;
        if (band.drive > 0.0001f)
            b.shape = band.style >= 0 && band.style <= 5 ? band.style : preGainOnly;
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

    void clearIfNotFinite (float* s, int count) noexcept
    {
        float sum = 0.0f;
        for (int i = 0; i < count; ++i)
            sum += s[i];
        if (! std::isfinite (sum))
            std::fill (s, s + count, 0.0f);
    }

    //==========================================================================
    // The block runs in short runs of samples, one or two channels together
    // (two as the lanes of one vector, their filter chains in flight at
    // once), in three passes per run: the crossover split into the band
    // inputs, each band over the run with its style fixed, and the sum of the
    // mixed bands. Every value goes through the same float operations as a
    // sample-by-sample pass would apply.
    constexpr int runLength = 64;

    struct BlockPlan
    {
        int bands = 1;
        bool passing = true;
        int sections = 4;
        float crossover1 = 0.0f, crossover2 = 0.0f, outputGain = 1.0f;
        std::array<BandConstants, 3> constants;
    };

    template <int channels>
    struct Run
    {
        float* const* data = nullptr;
        float* const* state = nullptr;
        int offset = 0, length = 0;
        const float* input[3][slots (channels)] {};
        float split[3][slots (channels)][slots (runLength)];
        float mixed[3][slots (channels)][slots (runLength)];
    };

    // Calls fn with a count of 1, 2 or 3 as a compile-time constant.
    template <typename Fn>
    void withBandCount (int bands, Fn&& fn)
    {
        if (bands == 1)
            fn (std::integral_constant<int, 1> {});
        else if (bands == 2)
            fn (std::integral_constant<int, 2> {});
        else
            fn (std::integral_constant<int, 3> {});
    }

    // One crossover: the first `count` of eight one-poles in series; the rest
    // follow the output, which only their value after the run can show.
    template <int fixedCount, int channels>
    struct Cascade
    {
        using T = Lanes<channels>;
        T s[slots (cascadeLength)];
        T out {};
        int count;

        Cascade (float* const* state, int offset, int runtimeCount) noexcept
            : count (fixedCount >= 0 ? fixedCount : runtimeCount)
        {
            for (int i = 0; i < cascadeLength; ++i)
                s[i] = gather<channels> (state, offset + i);
        }

        T run (T x, float coefficient) noexcept
        {
            const int n = fixedCount >= 0 ? fixedCount : count;
            T y = x;
            for (int i = 0; i < n; ++i)
                y = step (s[i], y, coefficient);
            out = y;
            return y;
        }

        void store (float* const* state, int offset) const noexcept
        {
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < cascadeLength; ++i)
                    state[c][offset + i] = laneOf (i < count ? s[i] : out, c);
        }
    };

    template <int fixedCount, int bands, int channels>
    void splitBands (Run<channels>& run, const BlockPlan& plan) noexcept
    {
        using T = Lanes<channels>;
        Cascade<fixedCount, channels> first (run.state, crossover1States, plan.sections);
        Cascade<fixedCount, channels> second (run.state, crossover2States, plan.sections);
        const float c1 = plan.crossover1, c2 = plan.crossover2;
        const float* in[slots (channels)];
        float* split[3][slots (channels)];
        for (int c = 0; c < channels; ++c)
        {
            in[c] = run.data[c] + run.offset;
            for (int b = 0; b < bands; ++b)
                split[b][c] = run.split[b][c];
        }

        for (int n = 0; n < run.length; ++n)
        {
            const T x = gather<channels> (in, n);
            const T low = first.run (x, c1);
            scatter<channels> (split[0], n, low);
            if constexpr (bands == 2)
            {
                scatter<channels> (split[1], n, x - low);
            }
            else
            {
                const T rest = x - low;
                const T mid = second.run (rest, c2);
                scatter<channels> (split[1], n, mid);
                scatter<channels> (split[2], n, rest - mid);
            }
        }

        first.store (run.state, crossover1States);
        if constexpr (bands == 3)
            second.store (run.state, crossover2States);
    }

    template <int bands, int channels>
    void splitWithCount (Run<channels>& run, const BlockPlan& plan) noexcept
    {
        switch (plan.sections)
        {
            case 1:
                return splitBands<1, bands> (run, plan);
            case 2:
                return splitBands<2, bands> (run, plan);
            case 4:
                return splitBands<4, bands> (run, plan);
            case 8:
                return splitBands<8, bands> (run, plan);
            default:
                return splitBands<-1, bands> (run, plan);
        }
    }

    // A band that passes its input unchanged moves only its feedback and tone
    // states, all four fed by the band's input x: with a feedback amount of
    // zero the tone input x + 0 fb is x itself, or +0 where x is -0 (and
    // either zero moves a one-pole to the same value from any state), or NaN
    // once the feedback state is not finite, which it then stays to the end
    // of the block, where it clears the channel's state whatever the tone
    // states hold. The four run as the lanes of one vector, each lane doing
    // exactly the scalar step.
    template <int bands, int channels>
    void movePassingStates (const Run<channels>& run, const BlockPlan& plan) noexcept
    {
        Quad q[slots (bands)][slots (channels)], k[slots (bands)];
        for (int b = 0; b < bands; ++b)
        {
            const auto& constants = plan.constants[(size_t) b];
            k[b] = Quad { constants.feedbackCoefficient, constants.tone250, constants.tone2500, constants.tone6000 };
            for (int c = 0; c < channels; ++c)
            {
                const float* s = run.state[c];
                q[b][c] = Quad { s[feedbackStates + b], s[toneStates + 3 * b], s[toneStates + 3 * b + 1], s[toneStates + 3 * b + 2] };
            }
        }

        for (int n = 0; n < run.length; ++n)
            for (int b = 0; b < bands; ++b)
                for (int c = 0; c < channels; ++c)
                    q[b][c] = q[b][c] + (run.input[b][c][n] - q[b][c]) * k[b];

        for (int b = 0; b < bands; ++b)
            for (int c = 0; c < channels; ++c)
            {
                float* s = run.state[c];
                s[feedbackStates + b] = q[b][c][0];
                for (int i = 0; i < 3; ++i)
                    s[toneStates + 3 * b + i] = q[b][c][i + 1];
            }
    }

    // One band over the run: feedback, shaper, tone, dynamics, then the mix
    // with its dry part and its level. The tanh evaluations run in loops of
    // their own, apart from the filter states (which a call out to the
    // exponential would otherwise push out of registers).
    template <int shape, bool dynamics, int channels>
    void runBand (Run<channels>& run, const BandConstants& constants, int index) noexcept
    {
        using T = Lanes<channels>;
        constexpr int tanhs = tanhsOf<shape>;
        const BandConstants b = constants;
        const int length = run.length;
        const float* in[slots (channels)];
        float* out[slots (channels)];
        float* states[slots (channels)];
        for (int c = 0; c < channels; ++c)
        {
            in[c] = run.input[index][c];
            out[c] = run.mixed[index][c];
            states[c] = run.state[c];
        }
        const auto load = [&] (int offset)
        { return gather<channels> (states, offset); };
        T feedback = load (feedbackStates + index), tape = load (tapeStates + index);
        T t0 = load (toneStates + 3 * index), t1 = load (toneStates + 3 * index + 1), t2 = load (toneStates + 3 * index + 2);

        // The tanh arguments and values (and the tone output the dynamics
        // read) channel by channel, as plain floats for the scalar loops that
        // evaluate the tanh.
        T shaperInput[slots (runLength)];
        float tanhValues[2][slots (channels)][slots (runLength)], toneOutput[slots (channels)][slots (runLength)];
        float* tanhLanes[2][slots (channels)];
        float* toneLanes[slots (channels)];
        for (int c = 0; c < channels; ++c)
        {
            tanhLanes[0][c] = tanhValues[0][c];
            tanhLanes[1][c] = tanhValues[1][c];
            toneLanes[c] = toneOutput[c];
        }

        const auto front = [&] (int n)
        {
            const T x = gather<channels> (in, n);
            step (feedback, x, b.feedbackCoefficient);
            const T e = x + b.feedbackAmount * feedback;
            T z[2] {};
            shapeArguments<shape> (e, b, tape, z);
            shaperInput[n] = e;
            for (int i = 0; i < tanhs; ++i)
                scatter<channels> (tanhLanes[i], n, z[i]);
        };
        const auto mixOut = [&] (int n, T y)
        {
            const T x = gather<channels> (in, n);
            scatter<channels> (out, n, ((y - x) * b.mix + x) * b.levelGain);
        };
        const auto back = [&] (int n)
        {
            T values[2] {};
            for (int i = 0; i < tanhs; ++i)
                values[i] = gather<channels> (tanhLanes[i], n);
            const T y = toneSample (shapeResult<shape> (shaperInput[n], b, values), b, t0, t1, t2);
            if constexpr (dynamics)
                scatter<channels> (toneLanes, n, y);
            else
                mixOut (n, y);
        };

        if constexpr (tanhs == 0)
        {
            for (int n = 0; n < length; ++n)
            {
                front (n);
                back (n);
            }
        }
        else
        {
            for (int n = 0; n < length; ++n)
                front (n);
            for (int i = 0; i < tanhs; ++i)
                for (int c = 0; c < channels; ++c)
                    for (int n = 0; n < length; ++n)
                        if (readsTanh<shape> (laneOf (shaperInput[n], c), b))
                            tanhValues[i][c][n] = fastTanh (tanhValues[i][c][n]);
            for (int n = 0; n < length; ++n)
                back (n);
        }

        if constexpr (dynamics)
        {
            for (int c = 0; c < channels; ++c)
                for (int n = 0; n < length; ++n)
                    tanhValues[0][c][n] = fastTanh (b.dynamicsSlope * toneOutput[c][n]);
            for (int n = 0; n < length; ++n)
                mixOut (n, dynamicsResult (gather<channels> (toneLanes, n), gather<channels> (tanhLanes[0], n), b));
        }

        const auto keep = [&] (int offset, T v)
        {
            for (int c = 0; c < channels; ++c)
                states[c][offset] = laneOf (v, c);
        };
        keep (feedbackStates + index, feedback);
        keep (tapeStates + index, tape);
        keep (toneStates + 3 * index, t0);
        keep (toneStates + 3 * index + 1, t1);
        keep (toneStates + 3 * index + 2, t2);
    }

    // The sum of the mixed bands, scaled by the output gain. A band that
    // passes its input unchanged returns x, mixed as the full path mixes it.
    template <int bands, bool passing, int channels>
    void writeOutput (const Run<channels>& run, const BlockPlan& plan) noexcept
    {
        const auto& k = plan.constants;
        const float gain = plan.outputGain;
        for (int c = 0; c < channels; ++c)
        {
            float* out = run.data[c] + run.offset;
            const auto part = [&] (int b, int n)
            {
                if constexpr (passing)
                {
                    const float x = run.input[b][c][n];
                    return ((x - x) * k[(size_t) b].mix + x) * k[(size_t) b].levelGain;
                }
                else
                {
                    return run.mixed[b][c][n];
                }
            };
            for (int n = 0; n < run.length; ++n)
            {
                float sum = part (0, n);
                if constexpr (bands >= 2)
                    sum = sum + part (1, n);
                if constexpr (bands == 3)
                    sum = sum + part (2, n);
                out[n] = sum * gain;
            }
        }
    }

    template <int bands, int channels>
    void processRun (Run<channels>& run, const BlockPlan& plan) noexcept
    {
        if constexpr (bands == 1)
        {
            for (int c = 0; c < channels; ++c)
                run.input[0][c] = run.data[c] + run.offset;
        }
        else
        {
            splitWithCount<bands> (run, plan);
            for (int b = 0; b < bands; ++b)
                for (int c = 0; c < channels; ++c)
                    run.input[b][c] = run.split[b][c];
        }

        if (plan.passing)
        {
            movePassingStates<bands> (run, plan);
            writeOutput<bands, true> (run, plan);
            return;
        }

        for (int b = 0; b < bands; ++b)
        {
            const auto& constants = plan.constants[(size_t) b];
            withShape (constants.shape, [&] (auto shape)
                       {
                if (constants.dynamicsOn)
                    runBand<shape.value, true> (run, constants, b);
                else
                    runBand<shape.value, false> (run, constants, b); });
        }
        writeOutput<bands, false> (run, plan);
    }

    template <int channels>
    void processChannels (float* const* data, float* const* state, int numSamples, const BlockPlan& plan) noexcept
    {
        Run<channels> run;
        run.data = data;
        run.state = state;
        for (int offset = 0; offset < numSamples; offset += runLength)
        {
            run.offset = offset;
            run.length = std::min (runLength, numSamples - offset);
            withBandCount (plan.bands, [&] (auto bands)
                           { processRun<bands.value> (run, plan); });
        }

        // A non-finite sample clears the channel's state so later blocks sound again.
        for (int c = 0; c < channels; ++c)
            clearIfNotFinite (state[c], MultibandSaturation::statesPerChannel);
    }
} // namespace

void SatBandSettings::deriveBlockValues() noexcept
{
    preGain = unflooredDbToGain (drive * MultibandSaturation::styleDriveDb (style));
    curve = 1.0f + drive * MultibandSaturation::styleCurve (style);

    const float k = style == 0 ? std::max (curve, 1.0001f) : curve;
    inverseShaperNorm = 1.0f / std::tanh (k);
    tubeBias = fastTanh (0.08f * drive * k); // as the audio path evaluates it, so silence stays silence
    inverseTapeNormHigh = 1.0f / std::tanh (std::max (1.5f * curve, 1.0001f));
    inverseTapeNormLow = 1.0f / std::tanh (std::max (0.7f * curve, 1.0001f));
    inverseDynamicsNorm = 1.0f / std::tanh (1.0f + 1.8f * std::abs (dynamics));
    warmCubeScale = 1.0f / (curve + 3.0f);
    clipKnee = std::max (1.0f / curve, 0.05f);
}

bool SatBandSettings::passesUnchanged() const noexcept
{
    return ! (drive > 0.0001f) && feedbackAmount == 0.0f && ! (std::abs (dynamics) > 0.0001f)
           && bassGain == 1.0f && midGain == 1.0f && trebleGain == 1.0f && presenceGain == 1.0f;
}

MultibandSaturation::MultibandSaturation()
{
    state.reserve ((size_t) statesPerChannel * 8);
}

void MultibandSaturation::prepare (int numChannels)
{
    state.assign ((size_t) statesPerChannel * (size_t) std::max (numChannels, 0), 0.0f);
}

float MultibandSaturation::styleDriveDb (int style) noexcept
{
    return styleDrive[std::clamp (style, 0, 5)];
}
float MultibandSaturation::styleCurve (int style) noexcept
{
    return styleSlope[std::clamp (style, 0, 5)];
}

int MultibandSaturation::satSlopeOrder (int slopeIndex) noexcept
{
    static constexpr int sections[] = { 1, 2, 4, 8 };
    if (slopeIndex < 0)
        return 1;
    return sections[std::min (slopeIndex, 3)];
}

float MultibandSaturation::runOnePoleCascade (float x, float coefficient, int sections, float* s) noexcept
{
    const int count = std::clamp (sections, 0, cascadeLength);
    float y = x;
    for (int i = 0; i < count; ++i)
        y = step (s[i], y, coefficient);
    for (int i = count; i < cascadeLength; ++i)
        s[i] = y;
    return y;
}

float MultibandSaturation::shapeSaturation (float e, const SatBandSettings& band, const Coefficients& coefficients, float& tapeState) noexcept
{
    const auto b = bandConstants (band, coefficients);
    return withShape (b.shape, [&] (auto shape)
                      { return shapeSample<shape.value> (e, b, tapeState); });
}

float MultibandSaturation::applySaturationTone (float e, const SatBandSettings& band, const Coefficients& coefficients, float* tone) noexcept
{
    const auto b = bandConstants (band, coefficients);
    const float r = toneSample (e, b, tone[0], tone[1], tone[2]);
    return b.dynamicsOn ? dynamicsResult (r, fastTanh (b.dynamicsSlope * r), b) : r;
}

float MultibandSaturation::processSaturationSample (float x, const SatBandSettings& band, const Coefficients& coefficients, float& tapeState, float* toneState, float& feedbackState) noexcept
{
    step (feedbackState, x, band.feedbackCoefficient);
    const float e = x + band.feedbackAmount * feedbackState;
    const float shaped = shapeSaturation (e, band, coefficients, tapeState);
    return applySaturationTone (shaped, band, coefficients, toneState);
}

void MultibandSaturation::process (float* const* channelData, int numChannels, int numSamples, const Settings& settings) noexcept
{
    // The state is sized for the real layout before the block runs.
    if ((int) state.size() < statesPerChannel * numChannels)
        state.resize ((size_t) statesPerChannel * (size_t) numChannels, 0.0f);

    BlockPlan plan;
    plan.bands = std::clamp (settings.bandCount, 1, 3);
    plan.sections = std::clamp (settings.sections, 0, cascadeLength);
    plan.crossover1 = settings.crossover1Coefficient;
    plan.crossover2 = settings.crossover2Coefficient;
    plan.outputGain = settings.outputGain;

    // When every running band passes its input unchanged, only the filter
    // states they keep move, and the mixes come out as the full path forms them.
    for (int b = 0; b < plan.bands; ++b)
    {
        const auto& band = settings.bands[(size_t) b];
        plan.passing = plan.passing && band.passesUnchanged();
        plan.constants[(size_t) b] = bandConstants (band, settings.coefficients);
    }

    // Two channels at a time; one alone when it is the last, or when the
    // host hands the same buffer twice (then it runs through twice in turn).
    for (int c = 0; c < numChannels;)
    {
        float* s[2] = { state.data() + (size_t) c * statesPerChannel, nullptr };
        if (c + 1 < numChannels && channelData[c] != channelData[c + 1])
        {
            s[1] = s[0] + statesPerChannel;
            processChannels<2> (channelData + c, s, numSamples, plan);
            c += 2;
        }
        else
        {
            processChannels<1> (channelData + c, s, numSamples, plan);
            c += 1;
        }
    }
}
} // namespace corvane
