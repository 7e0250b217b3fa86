/*
 * Shapes the vocal with three per-channel stages, POLISH, AIR and WARMTH, and then a stereo WIDTH
 * stage. POLISH is an envelope-driven gain that rises from 1 to a reduced gain above a threshold.
 * AIR and WARMTH each blend two one-pole low-passes with tanh saturation. WIDTH splits left and
 * right into mid and side and adds to the side the difference of two four-stage allpass chains run
 * on the high-passed mid. prepare caches the filter weights for the rate and resets every state.
 * Both the per-sample methods and processChannel keep their state in the members, one entry per
 * channel. sanitiseState zeroes any state value that is not finite.
 */
#include "VocalStageChain.h"

#include "OnePoleLowpass.h"
#include "VectorLanes.h"

#include <cmath>

namespace
{
using veldra::dsp::fastTanh;
using veldra::dsp::onePoleLowpassStep;

// An amount at or below this skips the stage: the sample is returned as it is and the stage's
// state is not touched.
constexpr float stageOffAmount = 0.0001f;

// The allpass coefficients of chain A, one per stage; chain B's follow. The two chains' outputs
// are subtracted in WIDTH.
constexpr std::array<float, 4> chainACoefficients { 0.62f, -0.41f, 0.31f, -0.22f };
constexpr std::array<float, 4> chainBCoefficients { -0.58f, 0.47f, -0.34f, 0.25f };

// Turns a cut in decibels into a gain by negating it for dbToGain.
float dbDown (float decibels) noexcept
{
    return veldra::dsp::dbToGain (-decibels);
}

template <size_t N>
void zeroNonFinite (std::array<float, N>& values) noexcept
{
    for (auto& v : values)
        v = veldra::dsp::finiteOrZero (v);
}

// POLISH's curve for one amount.
struct PolishShape
{
    float threshold, exponent, mix, makeUp;
};

// A worked case, l = 0.5: ratio = 2.1, threshold = 0.66, exponent = -1.1/2.1 ≈ -0.524, mix = 0.46,
// makeUp = 1.12. At l = 0 the exponent is 0 and the mix is 0, so the curve does nothing.
PolishShape polishShape (float l) noexcept
{
    const float ratio = 1.0f + 2.2f * l;
    return { 0.98f - 0.64f * l, -(ratio - 1.0f) / ratio, juce::jlimit (0.0f, 1.0f, 0.92f * l), 1.0f + 0.24f * l };
}

// The envelope moves 8% of the gap toward a louder sample and decays by 0.996 per sample
// otherwise. Above the threshold the gain is (envelope/threshold)^exponent. For example, with the
// l = 0.5 shape and an envelope of 1.32, the gain is 2^-0.524 ≈ 0.695, and the output is 0.54x +
// 0.46·x·0.695·1.12 ≈ 0.898x.
forcedinline float polishSample (float x, float& envelope, const PolishShape& p) noexcept
{
    const float magnitude = std::abs (x);
    if (magnitude > envelope)
        envelope = envelope + (magnitude - envelope) * 0.08f;
    else
        envelope = envelope * 0.996f;

    float gain = 1.0f;
    if (envelope > p.threshold && envelope > 0.0001f)
        gain = std::pow (envelope / p.threshold, p.exponent);
    return (1.0f - p.mix) * x + p.mix * (x * gain * p.makeUp);
}

// The two low-passes of one channel of AIR or WARMTH with their input weights.
struct LowpassPair
{
    // References to the caller's states, so a pair passed by value still advances the states in
    // place.
    float& lowState;
    float& highState;
    float lowWeight, highWeight;
};

// x - l1 is what lies above the first low-pass and above7800 what lies above the second. Both are
// added scaled by h, with a tanh-shaped share of the top band, and the output gain cuts 1.5·h dB.
forcedinline float airSample (float x, LowpassPair f, float h, float outputGain) noexcept
{
    const float l1 = onePoleLowpassStep (x, f.lowState, f.lowWeight);
    const float l2 = onePoleLowpassStep (x, f.highState, f.highWeight);
    const float above7800 = x - l2;
    const float y = x + 0.42f * h * (x - l1) + 1.75f * h * above7800
                    + 0.1f * h * fastTanh ((7.0f * h + 2.2f) * above7800);
    return y * outputGain;
}

// band is the content between the two low-passes. It is saturated by tanh and the difference is
// added back, a tanh drive of the whole sample is mixed in, and a small part above the upper
// low-pass is taken away.
forcedinline float warmthSample (float x, LowpassPair f, float g, float driveShare, float outputGain) noexcept
{
    const float a = onePoleLowpassStep (x, f.lowState, f.lowWeight);
    const float b = onePoleLowpassStep (x, f.highState, f.highWeight);
    const float band = b - a;
    const float s = fastTanh ((10.0f * g + 1.5f) * band);
    const float y = (1.0f - 0.18f * g) * (x + 0.85f * g * (s - band))
                    + driveShare * fastTanh ((6.0f * g + 1.0f) * x)
                    - 0.08f * g * (x - b);
    return y * outputGain;
}

// Chains A and B side by side in the first two lanes: each lane does exactly
// the single-precision arithmetic of its own chain.
using Lanes = veldra::dsp::Float4;

// The mid high-pass and both allpass chains, their states in locals for a block.
struct WidthChains
{
    // Chain A's coefficients and states go into lane 0 and chain B's into lane 1; the other two
    // lanes hold zeros and are never read.
    WidthChains (const std::array<float, 4>& statesA, const std::array<float, 4>& statesB, float midLowState, float midLowWeight) noexcept
        : midLow (midLowState)
        , midWeight (midLowWeight)
    {
        for (size_t k = 0; k < 4; ++k)
        {
            coefficients[k] = Lanes { chainACoefficients[k], chainBCoefficients[k], 0.0f, 0.0f };
            states[k] = Lanes { statesA[k], statesB[k], 0.0f, 0.0f };
        }
    }

    // Must run after the block's steps, or the states they advanced are lost.
    void store (std::array<float, 4>& statesA, std::array<float, 4>& statesB, float& midLowState) const noexcept
    {
        midLowState = midLow;
        for (size_t k = 0; k < 4; ++k)
        {
            statesA[k] = states[k][0];
            statesB[k] = states[k][1];
        }
    }

    // The outputs of chains A and B, in lanes 0 and 1, for one mid sample:
    // allpassStage in both chains at once.
    forcedinline Lanes step (float mid) noexcept
    {
        // The chains see only the mid above its 650 Hz low-pass.
        const float highMid = mid - onePoleLowpassStep (mid, midLow, midWeight);
        Lanes y = Lanes { highMid, highMid, 0.0f, 0.0f };
        for (size_t k = 0; k < 4; ++k)
        {
            const Lanes x = y;
            // The same first-order allpass as allpassStage, with lane 0 in chain A and lane 1 in
            // chain B.
            y = states[k] - coefficients[k] * x;
            states[k] = x + coefficients[k] * y;
        }
        return y;
    }

    std::array<Lanes, 4> coefficients {}, states {};
    float midLow, midWeight;
};
} // namespace

// Weights are computed once per rate, and the states are reset so nothing from the previous rate
// carries over.
void VocalStageChain::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    weight3200 = sorrel::cutoffInputWeight (3200.0f, sampleRate);
    weight7800 = sorrel::cutoffInputWeight (7800.0f, sampleRate);
    weight180 = sorrel::cutoffInputWeight (180.0f, sampleRate);
    weight1800 = sorrel::cutoffInputWeight (1800.0f, sampleRate);
    weightMid650 = veldra::dsp::onePoleInputWeight (veldra::dsp::radiansPerSecond (650.0f), (float) sampleRate);
    reset();
}

void VocalStageChain::reset() noexcept
{
    airLow3200 = {};
    airLow7800 = {};
    warmthLow180 = {};
    warmthLow1800 = {};
    widthMidLow650 = 0.0f;
    widthAllpassA = {};
    widthAllpassB = {};
    polishEnvelope = {};
}

// Clamps to 0 to 1. NaN fails the first comparison and gives 0, which turns the stage off.
float VocalStageChain::clampAmount (float amount) noexcept
{
    return amount > 0.0f ? (amount < 1.0f ? amount : 1.0f) : 0.0f;
}

// Computes the weight on every call, unlike the stages, which use the weights cached by prepare.
float VocalStageChain::onePoleLowpass (float x, float& state, float cutoffHz) const noexcept
{
    return onePoleLowpassStep (x, state, sorrel::cutoffInputWeight (cutoffHz, sampleRate));
}

void VocalStageChain::updateAirConstants (float h) noexcept
{
    // The output gain is recomputed only when the amount changes; for example, h = 1 gives a 1.5
    // dB cut.
    if (h != airAmountSeen)
    {
        airAmountSeen = h;
        airOutputGain = dbDown (1.5f * h);
    }
}

void VocalStageChain::updateWarmthConstants (float g) noexcept
{
    if (g != warmthAmountSeen)
    {
        warmthAmountSeen = g;
        warmthOutputGain = dbDown (1.8f * g);
        // The drive share divides by tanh(6g + 1). For example, g = 0.5 gives tanh(4) ≈ 0.9993 and
        // a share of about 0.0901.
        warmthDriveShare = 0.18f * g / std::tanh (6.0f * g + 1.0f);
    }
}

// The per-sample form of POLISH; it uses the same envelope as processChannel, so the two can be
// mixed on one channel.
float VocalStageChain::processPolish (float x, int channel, float amount) noexcept
{
    const float l = clampAmount (amount);
    if (l <= stageOffAmount)
        return x;
    return polishSample (x, polishEnvelope[(size_t) clampChannel (channel)], polishShape (l));
}

float VocalStageChain::processAir (float x, int channel, float amount) noexcept
{
    const float h = clampAmount (amount);
    if (h <= stageOffAmount)
        return x;

    updateAirConstants (h);
    const auto c = (size_t) clampChannel (channel);
    return airSample (x, { airLow3200[c], airLow7800[c], weight3200, weight7800 }, h, airOutputGain);
}

float VocalStageChain::processWarmth (float x, int channel, float amount) noexcept
{
    const float g = clampAmount (amount);
    if (g <= stageOffAmount)
        return x;

    updateWarmthConstants (g);
    const auto c = (size_t) clampChannel (channel);
    return warmthSample (x, { warmthLow180[c], warmthLow1800[c], weight180, weight1800 }, g, warmthDriveShare, warmthOutputGain);
}

void VocalStageChain::processChannel (float* samples, int numSamples, int channel, float polish, float air, float warmth) noexcept
{
    // Each stage's state depends on its own input alone, so running the stages
    // one after the other over the block gives what running them sample by
    // sample gives. The states live in locals for the block.
    const auto c = (size_t) clampChannel (channel);

    // Each stage's state moves into locals, runs the whole block and is written back, so the loop
    // never writes through the members.
    if (const float l = clampAmount (polish); l > stageOffAmount)
    {
        const auto shape = polishShape (l);
        float envelope = polishEnvelope[c];
        for (int i = 0; i < numSamples; ++i)
            samples[i] = polishSample (samples[i], envelope, shape);
        polishEnvelope[c] = envelope;
    }

    if (const float h = clampAmount (air); h > stageOffAmount)
    {
        updateAirConstants (h);
        const float gain = airOutputGain;
        float low = airLow3200[c], high = airLow7800[c];
        const LowpassPair filters { low, high, weight3200, weight7800 };
        for (int i = 0; i < numSamples; ++i)
            samples[i] = airSample (samples[i], filters, h, gain);
        airLow3200[c] = low;
        airLow7800[c] = high;
    }

    if (const float g = clampAmount (warmth); g > stageOffAmount)
    {
        updateWarmthConstants (g);
        const float gain = warmthOutputGain, driveShare = warmthDriveShare;
        float low = warmthLow180[c], high = warmthLow1800[c];
        const LowpassPair filters { low, high, weight180, weight1800 };
        for (int i = 0; i < numSamples; ++i)
            samples[i] = warmthSample (samples[i], filters, g, driveShare, gain);
        warmthLow180[c] = low;
        warmthLow1800[c] = high;
    }
}

// The scalar form of one step of WidthChains::step.
float VocalStageChain::allpassStage (float x, float& state, float coefficient) noexcept
{
    const float y = state - coefficient * x;
    state = x + coefficient * y;
    return y;
}

void VocalStageChain::processWidth (float* left, float* right, int numSamples, float width) noexcept
{
    if (width != 0.0f)
    {
        runWidth<true> (left, right, numSamples, width);
        return;
    }

    // At width 0 the chains' share of the side is multiplied by 0: it adds a
    // signed zero, which leaves the round trip's sums as they are, unless the
    // share is not finite. So the chains run on their own, and only a block in
    // which their share was ever not finite goes through the whole stage again
    // from the states it started with.
    const float midLowBefore = widthMidLow650;
    const auto allpassABefore = widthAllpassA, allpassBBefore = widthAllpassB;
    if (! runWidthChains (left, right, numSamples))
    {
        widthMidLow650 = midLowBefore;
        widthAllpassA = allpassABefore;
        widthAllpassB = allpassBBefore;
        runWidth<false> (left, right, numSamples, width);
        return;
    }

    // Rebuilds left and right from mid and side with the same additions runWidth<false> makes once
    // the chains' zero share has been added, so the output matches it.
    for (int i = 0; i < numSamples; ++i)
    {
        const float mid = (left[i] + right[i]) * 0.5f;
        const float side = (left[i] - right[i]) * 0.5f;
        left[i] = side + mid;
        right[i] = mid - side;
    }
}

// Advances the chain states over the block without writing audio. It returns false once a share
// was infinite or NaN, since either one times 0 gives NaN and NaN stays in the sum.
bool VocalStageChain::runWidthChains (const float* left, const float* right, int numSamples) noexcept
{
    WidthChains chains (widthAllpassA, widthAllpassB, widthMidLow650, weightMid650);
    float share = 0.0f; // the sum of the chains' shares times 0: NaN once one was not finite
    for (int i = 0; i < numSamples; ++i)
    {
        const Lanes y = chains.step ((left[i] + right[i]) * 0.5f);
        share += (y[0] - y[1]) * 0.0f;
    }
    chains.store (widthAllpassA, widthAllpassB, widthMidLow650);
    return ! std::isnan (share);
}

// widen = false runs only at width 0, after a block whose chain share was not finite.
template <bool widen>
void VocalStageChain::runWidth (float* left, float* right, int numSamples, float width) noexcept
{
    const float w = width;
    // For example, w = 1 gives a 1.5 dB mid cut, a 0.5 dB side cut and a side boost of 3.2.
    const float midGain = dbDown (1.5f * w);
    const float sideGain = dbDown (0.5f * w);
    const float sideBoost = 1.0f + 2.2f * w;
    WidthChains chains (widthAllpassA, widthAllpassB, widthMidLow650, weightMid650);

    for (int i = 0; i < numSamples; ++i)
    {
        const float mid = (left[i] + right[i]) * 0.5f;
        const float side = (left[i] - right[i]) * 0.5f;
        const Lanes y = chains.step (mid);
        const float yA = y[0], yB = y[1];

        if constexpr (widen)
        {
            const float widenedSide = sideBoost * side + (yA - yB) * 0.5f * w * 2.8f;
            left[i] = sideGain * widenedSide + midGain * mid;
            right[i] = midGain * mid - sideGain * widenedSide;
        }
        else
        {
            // Every gain is 1 and the chains' share is multiplied by 0, which
            // still carries its sign, or NaN from a chain that overflowed.
            const float widenedSide = side + (yA - yB) * 0.0f;
            left[i] = widenedSide + mid;
            right[i] = mid - widenedSide;
        }
    }

    chains.store (widthAllpassA, widthAllpassB, widthMidLow650);
}

// Only state values that are NaN or infinite are zeroed; finite states keep their values.
void VocalStageChain::sanitiseState() noexcept
{
    zeroNonFinite (airLow3200);
    zeroNonFinite (airLow7800);
    zeroNonFinite (warmthLow180);
    zeroNonFinite (warmthLow1800);
    widthMidLow650 = veldra::dsp::finiteOrZero (widthMidLow650);
    zeroNonFinite (widthAllpassA);
    zeroNonFinite (widthAllpassB);
    zeroNonFinite (polishEnvelope);
}
