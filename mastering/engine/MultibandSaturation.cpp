#include "MultibandSaturation.h"

#include "DspMath.h"
#include "SaturationBand.h"
#include "SaturationLanes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace corvane
{
namespace
{
    using namespace saturation;

    constexpr float styleDrive[] = { 16.0f, 14.0f, 10.0f, 18.0f, 14.0f, 7.0f };
    constexpr float styleSlope[] = { 6.0f, 4.5f, 2.5f, 12.0f, 8.0f, 1.6f };
    constexpr int numStyles = params::satBand::style.field.count();
    static_assert (std::size (styleDrive) == numStyles && std::size (styleSlope) == numStyles && params::satBand::style.field.minimum == 0);

    static_assert (params::satBands.count == MultibandSaturation::maxBands && params::satBandCount.maximum == MultibandSaturation::maxBands && params::satBandCount.minimum == 1);
    static_assert (params::hasOneTextPerValue<SatCrossoverSlope> (params::satSlopeTexts));

    // Offsets inside one channel's 31 values.
    constexpr int crossover1States = 0;
    constexpr int crossover2States = 8;
    constexpr int tapeStates = 16;
    constexpr int toneStates = 19;
    constexpr int feedbackStates = 28;
    constexpr int cascadeLength = 8;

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
        std::array<BandConstants, MultibandSaturation::maxBands> constants;
    };

    template <int channels>
    struct Run
    {
        float* const* data = nullptr;
        float* const* state = nullptr;
        int offset = 0, length = 0;
        const float* input[MultibandSaturation::maxBands][slots (channels)] {};
        float split[MultibandSaturation::maxBands][slots (channels)][slots (runLength)];
        float mixed[MultibandSaturation::maxBands][slots (channels)][slots (runLength)];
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
        float* split[MultibandSaturation::maxBands][slots (channels)];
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
    return styleDrive[std::clamp (style, 0, numStyles - 1)];
}
float MultibandSaturation::styleCurve (int style) noexcept
{
    return styleSlope[std::clamp (style, 0, numStyles - 1)];
}

int MultibandSaturation::satSlopeOrder (int slopeIndex) noexcept
{
    static constexpr int sections[] = { 1, 2, 4, 8 };
    static_assert (std::size (sections) == (size_t) SatCrossoverSlope::count);
    if (slopeIndex < 0)
        return 1;
    return sections[std::min (slopeIndex, (int) std::size (sections) - 1)];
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
