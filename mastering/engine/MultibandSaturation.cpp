#include "MultibandSaturation.h"

#include "DspMath.h"

#include <algorithm>
#include <cmath>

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

    float dynamicsCurve (float r, const SatBandSettings& band) noexcept
    {
        const float dynamics = band.dynamics;
        const float v = 1.0f + 1.8f * std::abs (dynamics);
        const float w = fastTanh (v * r) * band.inverseDynamicsNorm;
        if (dynamics >= 0.0f)
            return r + (w - r) * std::min (dynamics, 0.35f);
        return r + (r - w) * std::min (-dynamics, 0.25f);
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
    float y = x;
    for (int i = 0; i < sections; ++i)
    {
        s[i] = s[i] + (y - s[i]) * coefficient;
        y = s[i];
    }
    for (int i = sections; i < 8; ++i)
        s[i] = y;
    return y;
}

float MultibandSaturation::shapeSaturation (float e, const SatBandSettings& band, const Coefficients& coefficients, float& tapeState) noexcept
{
    if (! (band.drive > 0.0001f))
        return e;

    const float f = e * band.preGain;
    const float k = band.curve;

    switch (band.style)
    {
        case 0: // TUBE: a biased tanh whose bias is taken out again
        {
            const float kk = std::max (k, 1.0001f);
            const float bias = 0.08f * band.drive;
            return (fastTanh ((bias + f) * kk) - band.tubeBias) * band.inverseShaperNorm;
        }
        case 1: // TAPE: the highs saturate harder than the lows
        {
            tapeState = tapeState + (e - tapeState) * coefficients.tape;
            const float lo = tapeState;
            const float hi = e - lo;
            const float m1 = std::max (1.5f * k, 1.0001f);
            const float m2 = std::max (0.7f * k, 1.0001f);
            return 0.82f * fastTanh (hi * band.preGain * m1) * band.inverseTapeNormHigh
                   + fastTanh (lo * band.preGain * m2) * band.inverseTapeNormLow;
        }
        case 2: // WARM
        {
            const float v = std::clamp (f, -1.5f, 1.5f);
            return v - v * v * v * band.warmCubeScale;
        }
        case 3: // CLIP
        {
            const float t = band.clipKnee;
            const float a = std::abs (f);
            if (a <= t)
                return f;
            return std::copysign (t + fastTanh ((a - t) * 4.0f) * (1.0f - t) * 0.25f, f);
        }
        case 4: // FOLD
        {
            float v = f;
            for (int i = 0; i < 4; ++i)
            {
                if (v > 1.0f)
                    v = 2.0f - v;
                else if (v < -1.0f)
                    v = -2.0f - v;
                else
                    break;
            }
            return v;
        }
        case 5: // GENTLE: a soft tanh with a little second harmonic; silence stays silence
            return fastTanh (k * f) * band.inverseShaperNorm + f * f * band.drive * 0.055f;
        default:
            return f;
    }
}

float MultibandSaturation::applySaturationTone (float e, const SatBandSettings& band, const Coefficients& coefficients, float* tone) noexcept
{
    tone[0] += (e - tone[0]) * coefficients.tone250;
    tone[1] += (e - tone[1]) * coefficients.tone2500;
    tone[2] += (e - tone[2]) * coefficients.tone6000;

    float r = e + (band.bassGain - 1.0f) * 0.8f * tone[0]
              + (band.midGain - 1.0f) * 0.82f * (tone[1] - tone[0])
              + (band.trebleGain - 1.0f) * 0.76f * (e - tone[1])
              + (band.presenceGain - 1.0f) * 0.6f * (e - tone[2]);

    if (std::abs (band.dynamics) > 0.0001f)
        r = dynamicsCurve (r, band);
    return r;
}

float MultibandSaturation::processSaturationSample (float x, const SatBandSettings& band, const Coefficients& coefficients, float& tapeState, float* toneState, float& feedbackState) noexcept
{
    feedbackState += (x - feedbackState) * band.feedbackCoefficient;
    const float e = x + band.feedbackAmount * feedbackState;
    const float shaped = shapeSaturation (e, band, coefficients, tapeState);
    return applySaturationTone (shaped, band, coefficients, toneState);
}

namespace
{
    // A band that passes unchanged still moves its feedback and tone states
    // as the full band processor does; the band's output is its input.
    inline void advancePassingBand (float x, const SatBandSettings& band, const MultibandSaturation::Coefficients& k, float* tone, float& feedbackState) noexcept
    {
        feedbackState += (x - feedbackState) * band.feedbackCoefficient;
        const float e = x + band.feedbackAmount * feedbackState;
        tone[0] += (e - tone[0]) * k.tone250;
        tone[1] += (e - tone[1]) * k.tone2500;
        tone[2] += (e - tone[2]) * k.tone6000;
    }

    void clearIfNotFinite (float* s, int count) noexcept
    {
        float sum = 0.0f;
        for (int i = 0; i < count; ++i)
            sum += s[i];
        if (! std::isfinite (sum))
            std::fill (s, s + count, 0.0f);
    }
} // namespace

template <bool passing>
void MultibandSaturation::runBands (float* const* channelData, int numChannels, int numSamples, const Settings& settings) noexcept
{
    const auto& b1 = settings.bands[0];
    const auto& b2 = settings.bands[1];
    const auto& b3 = settings.bands[2];
    const auto& k = settings.coefficients;
    const int sections = settings.sections;

    for (int c = 0; c < numChannels; ++c)
    {
        float* s = state.data() + (size_t) c * statesPerChannel;
        float* data = channelData[c];

        // One band processor; a band that passes unchanged returns its input
        // and moves only its feedback and tone states, so (y - x) below is
        // the full path's (y - x) exactly.
        const auto band = [&] (float x, const SatBandSettings& b, int index)
        {
            float* tone = s + toneStates + 3 * index;
            float& feedback = s[feedbackStates + index];
            if constexpr (passing)
            {
                advancePassingBand (x, b, k, tone, feedback);
                return x;
            }
            else
            {
                return processSaturationSample (x, b, k, s[tapeStates + index], tone, feedback);
            }
        };

        for (int n = 0; n < numSamples; ++n)
        {
            const float x = data[n];
            float out;

            if (settings.bandCount <= 1)
            {
                const float y1 = band (x, b1, 0);
                out = ((y1 - x) * b1.mix + x) * b1.levelGain;
            }
            else if (settings.bandCount == 2)
            {
                const float low = runOnePoleCascade (x, settings.crossover1Coefficient, sections, s + crossover1States);
                const float high = x - low;
                const float y1 = band (low, b1, 0);
                const float y2 = band (high, b2, 1);
                out = ((y1 - low) * b1.mix + low) * b1.levelGain + ((y2 - high) * b2.mix + high) * b2.levelGain;
            }
            else
            {
                const float low = runOnePoleCascade (x, settings.crossover1Coefficient, sections, s + crossover1States);
                const float rest = x - low;
                const float mid = runOnePoleCascade (rest, settings.crossover2Coefficient, sections, s + crossover2States);
                const float high = rest - mid;
                const float y1 = band (low, b1, 0);
                const float y2 = band (mid, b2, 1);
                const float y3 = band (high, b3, 2);
                out = ((y1 - low) * b1.mix + low) * b1.levelGain + ((y2 - mid) * b2.mix + mid) * b2.levelGain
                      + ((y3 - high) * b3.mix + high) * b3.levelGain;
            }

            data[n] = out * settings.outputGain;
        }

        // A non-finite sample clears this channel's state so later blocks sound again.
        clearIfNotFinite (s, statesPerChannel);
    }
}

void MultibandSaturation::process (float* const* channelData, int numChannels, int numSamples, const Settings& settings) noexcept
{
    // The state is sized for the real layout before the block runs.
    if ((int) state.size() < statesPerChannel * numChannels)
        state.resize ((size_t) statesPerChannel * (size_t) numChannels, 0.0f);

    // When every running band passes its input unchanged, only the filter
    // states they keep move, and the mixes come out as the full path forms them.
    const int running = std::clamp (settings.bandCount, 1, 3);
    bool passing = true;
    for (int b = 0; b < running; ++b)
        passing = passing && settings.bands[(size_t) b].passesUnchanged();
    if (passing)
        runBands<true> (channelData, numChannels, numSamples, settings);
    else
        runBands<false> (channelData, numChannels, numSamples, settings);
}
} // namespace corvane
