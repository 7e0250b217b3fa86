#include "Biquad.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace corvane
{
BiquadSection designBiquad (int shape, float frequencyHz, float gainDb, float q, double sampleRate) noexcept
{
    const double fs = std::max (sampleRate, 1.0);
    float f = frequencyHz < 10.0f ? 10.0f : std::min (frequencyHz, (float) (0.49 * fs));
    if (! std::isfinite (f))
        f = 1000.0f;
    q = std::clamp (q, 0.1f, 24.0f);
    if (! std::isfinite (gainDb))
        gainDb = 0.0f;

    const float w0 = (float) (2.0 * 3.14159265358979323846 * (double) f / fs);
    const float c = std::cos (w0);
    const float s = std::sin (w0);
    float A = std::pow (10.0f, gainDb / 40.0f);
    float alpha = s / (2.0f * q);

    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a0 = 1.0f, a1 = 0.0f, a2 = 0.0f;

    const auto lowShelfTerms = [&]
    {
        const float sqrtA = std::sqrt (A);
        b0 = A * ((A + 1.0f) - (A - 1.0f) * c + 2.0f * sqrtA * alpha);
        b1 = 2.0f * A * ((A - 1.0f) - (A + 1.0f) * c);
        b2 = A * ((A + 1.0f) - (A - 1.0f) * c - 2.0f * sqrtA * alpha);
        a0 = (A + 1.0f) + (A - 1.0f) * c + 2.0f * sqrtA * alpha;
        a1 = -2.0f * ((A - 1.0f) + (A + 1.0f) * c);
        a2 = (A + 1.0f) + (A - 1.0f) * c - 2.0f * sqrtA * alpha;
    };
    const auto highShelfTerms = [&]
    {
        const float sqrtA = std::sqrt (A);
        b0 = A * ((A + 1.0f) + (A - 1.0f) * c + 2.0f * sqrtA * alpha);
        b1 = -2.0f * A * ((A - 1.0f) + (A + 1.0f) * c);
        b2 = A * ((A + 1.0f) + (A - 1.0f) * c - 2.0f * sqrtA * alpha);
        a0 = (A + 1.0f) - (A - 1.0f) * c + 2.0f * sqrtA * alpha;
        a1 = 2.0f * ((A - 1.0f) - (A + 1.0f) * c);
        a2 = (A + 1.0f) - (A - 1.0f) * c - 2.0f * sqrtA * alpha;
    };
    const auto peakingTerms = [&]
    {
        b0 = 1.0f + alpha * A;
        b1 = -2.0f * c;
        b2 = 1.0f - alpha * A;
        a0 = 1.0f + alpha / A;
        a1 = -2.0f * c;
        a2 = 1.0f - alpha / A;
    };

    switch (shape)
    {
        case lowCut:
            b0 = (1.0f + c) / 2.0f;
            b1 = -(1.0f + c);
            b2 = (1.0f + c) / 2.0f;
            a0 = 1.0f + alpha;
            a1 = -2.0f * c;
            a2 = 1.0f - alpha;
            break;
        case lowShelf:
            lowShelfTerms();
            break;
        case bell:
            peakingTerms();
            break;
        case highShelf:
            highShelfTerms();
            break;
        case highCut:
            b0 = (1.0f - c) / 2.0f;
            b1 = 1.0f - c;
            b2 = (1.0f - c) / 2.0f;
            a0 = 1.0f + alpha;
            a1 = -2.0f * c;
            a2 = 1.0f - alpha;
            break;
        case notch:
            b0 = 1.0f;
            b1 = -2.0f * c;
            b2 = 1.0f;
            a0 = 1.0f + alpha;
            a1 = -2.0f * c;
            a2 = 1.0f - alpha;
            break;
        case bandPass:
            b0 = alpha;
            b1 = 0.0f;
            b2 = -alpha;
            a0 = 1.0f + alpha;
            a1 = -2.0f * c;
            a2 = 1.0f - alpha;
            break;
        case tiltShelf:
            A = std::pow (10.0f, std::clamp (gainDb, -9.0f, 9.0f) / 40.0f);
            highShelfTerms();
            break;
        case flatTilt:
            A = std::pow (10.0f, std::clamp (gainDb, -6.0f, 6.0f) * 0.5f / 40.0f);
            alpha = s / (2.0f * std::max (0.45f * q, 0.25f));
            peakingTerms();
            break;
        case allPass:
            b0 = 1.0f - alpha;
            b1 = -2.0f * c;
            b2 = 1.0f + alpha;
            a0 = 1.0f + alpha;
            a1 = -2.0f * c;
            a2 = 1.0f - alpha;
            break;
        default:
            break;
    }

    const float scale = 1.0f / std::max (a0, 1.0e-8f);
    BiquadSection section;
    section.b0 = b0 * scale;
    section.b1 = b1 * scale;
    section.b2 = b2 * scale;
    section.a1 = a1 * scale;
    section.a2 = a2 * scale;
    return section;
}

float butterworthQ (int section, int sections) noexcept
{
    const int n = std::max (sections, 1);
    const int k = std::clamp (section, 0, n - 1);
    const double q = 1.0 / (2.0 * std::cos ((2.0 * k + 1.0) * 3.14159265358979323846 / (4.0 * n)));
    return std::clamp ((float) q, 0.1f, 24.0f);
}

int eqSlopeStageCount (int slope) noexcept
{
    static constexpr int sections[] = { 1, 2, 2, 3, 3, 4, 6, 8, 24 };
    if (slope < 0)
        return 1;
    return sections[std::min (slope, 8)];
}

double biquadMagnitude (const BiquadSection& section, float frequencyHz, double sampleRate) noexcept
{
    const double f = frequencyHz < 1.0f ? 1.0 : std::min ((double) frequencyHz, 0.49 * sampleRate);
    const double w = 2.0 * 3.14159265358979323846 * f / sampleRate;
    const std::complex<double> z = std::polar (1.0, -w);
    const auto numerator = (double) section.b0 + (double) section.b1 * z + (double) section.b2 * z * z;
    const auto denominator = 1.0 + (double) section.a1 * z + (double) section.a2 * z * z;
    return std::abs (numerator) / std::abs (denominator);
}
} // namespace corvane
