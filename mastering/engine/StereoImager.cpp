#include "StereoImager.h"

#include "DspMath.h"

#include <algorithm>
#include <cmath>

namespace corvane
{
StereoImager::Settings StereoImager::makeSettings (float trimDb,
                                                   float stereoize,
                                                   float cross1,
                                                   float cross2,
                                                   float cross3,
                                                   const std::array<float,
                                                                    4>& widthParameters,
                                                   bool soloOn,
                                                   float soloBand,
                                                   double sampleRate) noexcept
{
    Settings s;
    s.sampleRate = sampleRate;
    s.trim = std::pow (10.0f, std::clamp (trimDb, -6.0f, 6.0f) / 20.0f);
    s.amount = std::clamp (stereoize / 100.0f, 0.0f, 1.0f);

    // The crossovers stay ordered, at least 80 Hz and 160 Hz apart.
    const float c1 = std::clamp (cross1, 30.0f, 1000.0f);
    const float low2 = std::max (c1 + 80.0f, 250.0f);
    const float c2 = cross2 < low2 ? low2 : std::min (cross2, 6000.0f);
    const float low3 = std::max (c2 + 160.0f, 1000.0f);
    const float c3 = cross3 < low3 ? low3 : std::min (cross3, 18000.0f);
    s.crossoverHz = { c1, c2, c3 };

    s.neutralWidths = true;
    for (size_t k = 0; k < 4; ++k)
    {
        s.width[k] = std::clamp (1.0f + std::clamp (widthParameters[k], -100.0f, 100.0f) / 100.0f, 0.0f, 2.0f);
        if (std::abs (widthParameters[k]) > 0.0001f)
            s.neutralWidths = false;
    }

    s.solo = soloOn;
    s.soloBand = roundToIndex (soloBand, 3);

    const float delayMs = s.amount > 0.0001f ? 2.0f + 18.0f * s.amount : 0.0f;
    s.delaySamples = std::clamp ((int) std::round (sampleRate * (double) delayMs * 0.001), 1, ringSize - 2);
    s.lowpassCoefficient = onePoleCoefficient (155.0f, sampleRate);
    s.depthCoefficient = onePoleCoefficient (18.0f, sampleRate);
    return s;
}

void StereoImager::reset() noexcept
{
    for (auto* set : { &midCrossovers, &sideCrossovers })
        for (auto& cascade : *set)
            for (auto& section : cascade)
                section = BiquadSection {};
    designedHz = { -1.0f, -1.0f, -1.0f };
    designedRate = 0.0;
    ring.fill (0.0f);
    writePos = 0;
    lowpass = allpassIn = allpassOut = depth = 0.0f;
}

void StereoImager::designCrossovers (const Settings& settings) noexcept
{
    // Designs are redone only for a crossover whose frequency moved; the states carry over.
    const double fs = std::max (settings.sampleRate, 1.0);
    for (size_t j = 0; j < 3; ++j)
    {
        if (settings.crossoverHz[j] == designedHz[j] && fs == designedRate)
            continue;

        const float f = std::clamp (settings.crossoverHz[j], 10.0f, (float) (0.49 * fs));
        const float w = (float) (2.0 * 3.14159265358979323846 * (double) f / fs);
        const float cosw = std::cos (w);
        const float sinw = std::sin (w);
        for (size_t k = 0; k < 4; ++k)
        {
            const float q = butterworthQ ((int) k, 4);
            const float alpha = sinw / (2.0f * q);
            const float a0 = std::max (1.0f + alpha, 1.0e-8f);
            BiquadSection design;
            design.b0 = (1.0f - cosw) / 2.0f / a0;
            design.b1 = (1.0f - cosw) / a0;
            design.b2 = design.b0;
            design.a1 = -2.0f * cosw / a0;
            design.a2 = (1.0f - alpha) / a0;
            midCrossovers[j][k].setCoefficients (design);
            sideCrossovers[j][k].setCoefficients (design);
        }
        designedHz[j] = settings.crossoverHz[j];
    }
    designedRate = fs;
}

float StereoImager::runCascade (Cascade& cascade, float x) noexcept
{
    for (auto& section : cascade)
        x = section.process (x);
    return x;
}

void StereoImager::process (float* left, float* right, int numSamples, const Settings& settings) noexcept
{
    designCrossovers (settings);

    const bool stereoize = settings.amount > 0.0001f;
    if (settings.neutralWidths && ! stereoize && ! settings.solo && std::abs (settings.trim - 1.0f) <= 0.0001f)
        return;

    const float targetDepth = std::sqrt (settings.amount);
    const int delay = settings.delaySamples;
    const auto& w = settings.width;

    for (int n = 0; n < numSamples; ++n)
    {
        const float mid = (left[n] + right[n]) * 0.5f;
        float side = (left[n] - right[n]) * 0.5f;

        if (stereoize)
        {
            const float delayed = ring[(size_t) ((writePos + ringSize - delay) % ringSize)];
            ring[(size_t) writePos] = mid;
            writePos = (writePos + 1) % ringSize;
            lowpass += (delayed - lowpass) * settings.lowpassCoefficient;
            const float high = delayed - lowpass;
            const float ap = allpassIn - 0.58f * high + 0.58f * allpassOut;
            allpassIn = high;
            allpassOut = ap;
            depth += (targetDepth - depth) * settings.depthCoefficient;
            side += (0.45f * ap + 0.55f * high) * depth * 0.62f;
        }
        else
        {
            depth += (0.0f - depth) * settings.depthCoefficient;
        }

        const float m1 = runCascade (midCrossovers[0], mid);
        const float mr = mid - m1;
        const float m2 = runCascade (midCrossovers[1], mr);
        const float mr2 = mr - m2;
        const float m3 = runCascade (midCrossovers[2], mr2);
        const float m4 = mr2 - m3;

        const float s1 = runCascade (sideCrossovers[0], side);
        const float sr = side - s1;
        const float s2 = runCascade (sideCrossovers[1], sr);
        const float sr2 = sr - s2;
        const float s3 = runCascade (sideCrossovers[2], sr2);
        const float s4 = sr2 - s3;

        float newMid = mid;
        float newSide;
        if (settings.solo)
        {
            const float mids[] = { m1, m2, m3, m4 };
            const float sides[] = { s1, s2, s3, s4 };
            newMid = mids[settings.soloBand];
            newSide = sides[settings.soloBand];
        }
        else
        {
            newSide = w[0] * s1 + w[1] * s2 + w[2] * s3 + w[3] * s4;
        }

        left[n] = (newMid + newSide) * settings.trim;
        right[n] = (newMid - newSide) * settings.trim;
    }

    // A non-finite sample leaves the crossover states non-finite; clear the
    // whole stage so that the following blocks sound again.
    float sum = lowpass + allpassIn + allpassOut + depth;
    for (const auto* set : { &midCrossovers, &sideCrossovers })
        for (const auto& cascade : *set)
            for (const auto& section : cascade)
                sum += section.z1 + section.z2;
    if (! std::isfinite (sum))
    {
        for (auto* set : { &midCrossovers, &sideCrossovers })
            for (auto& cascade : *set)
                for (auto& section : cascade)
                    section.z1 = section.z2 = 0.0f;
        ring.fill (0.0f);
        writePos = 0;
        lowpass = allpassIn = allpassOut = depth = 0.0f;
    }
}
} // namespace corvane
