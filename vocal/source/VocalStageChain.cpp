#include "VocalStageChain.h"

#include "OnePoleLowpass.h"

#include <cmath>

namespace
{
constexpr float stageOffAmount = 0.0001f;

constexpr std::array<float, 4> chainACoefficients { 0.62f, -0.41f, 0.31f, -0.22f };
constexpr std::array<float, 4> chainBCoefficients { -0.58f, 0.47f, -0.34f, 0.25f };

float dbDown (float decibels) noexcept
{
    return std::pow (10.0f, -decibels * 0.05f);
}

template <size_t N>
void zeroNonFinite (std::array<float, N>& values) noexcept
{
    for (auto& v : values)
        v = sorrel::finiteOrZero (v);
}
} // namespace

void VocalStageChain::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    coefficient3200 = sorrel::onePoleCoefficient (3200.0f, sampleRate);
    coefficient7800 = sorrel::onePoleCoefficient (7800.0f, sampleRate);
    coefficient180 = sorrel::onePoleCoefficient (180.0f, sampleRate);
    coefficient1800 = sorrel::onePoleCoefficient (1800.0f, sampleRate);
    coefficientMid650 = std::exp (-4084.0706f / (float) sampleRate);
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

float VocalStageChain::clampAmount (float amount) noexcept
{
    return amount > 0.0f ? (amount < 1.0f ? amount : 1.0f) : 0.0f;
}

float VocalStageChain::onePoleLowpass (float x, float& state, float cutoffHz) const noexcept
{
    return sorrel::onePoleStep (x, state, sorrel::onePoleCoefficient (cutoffHz, sampleRate));
}

float VocalStageChain::processPolish (float x, int channel, float amount) noexcept
{
    const float l = clampAmount (amount);
    if (l <= stageOffAmount)
        return x;

    auto& e = polishEnvelope[(size_t) clampChannel (channel)];
    const float magnitude = std::abs (x);
    if (magnitude > e)
        e = e + (magnitude - e) * 0.08f;
    else
        e = e * 0.996f;

    const float threshold = 0.98f - 0.64f * l;
    const float ratio = 1.0f + 2.2f * l;

    float gain = 1.0f;
    if (e > threshold && e > 0.0001f)
        gain = std::pow (e / threshold, -(ratio - 1.0f) / ratio);

    const float mix = juce::jlimit (0.0f, 1.0f, 0.92f * l);
    const float makeUp = 1.0f + 0.24f * l;
    return (1.0f - mix) * x + mix * (x * gain * makeUp);
}

float VocalStageChain::processAir (float x, int channel, float amount) noexcept
{
    const float h = clampAmount (amount);
    if (h <= stageOffAmount)
        return x;

    if (h != airAmountSeen)
    {
        airAmountSeen = h;
        airOutputGain = dbDown (1.5f * h);
    }

    const auto c = (size_t) clampChannel (channel);
    const float l1 = sorrel::onePoleStep (x, airLow3200[c], coefficient3200);
    const float l2 = sorrel::onePoleStep (x, airLow7800[c], coefficient7800);
    const float above7800 = x - l2;
    const float y = x + 0.42f * h * (x - l1) + 1.75f * h * above7800
                    + 0.1f * h * std::tanh ((7.0f * h + 2.2f) * above7800);
    return y * airOutputGain;
}

float VocalStageChain::processWarmth (float x, int channel, float amount) noexcept
{
    const float g = clampAmount (amount);
    if (g <= stageOffAmount)
        return x;

    if (g != warmthAmountSeen)
    {
        warmthAmountSeen = g;
        warmthOutputGain = dbDown (1.8f * g);
        warmthDriveNormaliser = std::tanh (6.0f * g + 1.0f);
    }

    const auto c = (size_t) clampChannel (channel);
    const float a = sorrel::onePoleStep (x, warmthLow180[c], coefficient180);
    const float b = sorrel::onePoleStep (x, warmthLow1800[c], coefficient1800);
    const float band = b - a;
    const float s = std::tanh ((10.0f * g + 1.5f) * band);
    const float y = (1.0f - 0.18f * g) * (x + 0.85f * g * (s - band))
                    + 0.18f * g * std::tanh ((6.0f * g + 1.0f) * x) / warmthDriveNormaliser
                    - 0.08f * g * (x - b);
    return y * warmthOutputGain;
}

float VocalStageChain::allpassStage (float x, float& state, float coefficient) noexcept
{
    const float y = state - coefficient * x;
    state = x + coefficient * y;
    return y;
}

void VocalStageChain::processWidth (float* left, float* right, int numSamples, float width) noexcept
{
    const float w = width;
    const float midGain = dbDown (1.5f * w);
    const float sideGain = dbDown (0.5f * w);
    const float sideBoost = 1.0f + 2.2f * w;

    for (int i = 0; i < numSamples; ++i)
    {
        const float mid = (left[i] + right[i]) * 0.5f;
        const float side = (left[i] - right[i]) * 0.5f;

        widthMidLow650 = widthMidLow650 + (1.0f - coefficientMid650) * (mid - widthMidLow650);
        const float highMid = mid - widthMidLow650;

        float yA = highMid;
        float yB = highMid;
        for (size_t k = 0; k < 4; ++k)
        {
            yA = allpassStage (yA, widthAllpassA[k], chainACoefficients[k]);
            yB = allpassStage (yB, widthAllpassB[k], chainBCoefficients[k]);
        }

        const float widenedSide = sideBoost * side + (yA - yB) * 0.5f * w * 2.8f;
        left[i] = sideGain * widenedSide + midGain * mid;
        right[i] = midGain * mid - sideGain * widenedSide;
    }
}

void VocalStageChain::sanitiseState() noexcept
{
    zeroNonFinite (airLow3200);
    zeroNonFinite (airLow7800);
    zeroNonFinite (warmthLow180);
    zeroNonFinite (warmthLow1800);
    widthMidLow650 = sorrel::finiteOrZero (widthMidLow650);
    zeroNonFinite (widthAllpassA);
    zeroNonFinite (widthAllpassB);
    zeroNonFinite (polishEnvelope);
}
