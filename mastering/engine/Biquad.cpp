/*
 * Designs the normalised coefficients of one second-order section for each equaliser shape, and
 * supplies Butterworth Q values, slope-to-section counts and the magnitude of a finished section.
 * designBiquad clamps Q and gain, angleOf clamps the frequency, termsFor picks the unnormalised
 * numerator and denominator for the shape, and the result is divided by a0. The denominator is
 * taken as 1 + a1·z⁻¹ + a2·z⁻², the same form biquadMagnitude evaluates, so a design can be drawn
 * without running any audio through it.
 */
#include "Biquad.h"

#include "CorvaneParameters.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace corvane
{
namespace
{
    // The unnormalised coefficients of one section.
    struct Terms
    {
        float b0, b1, b2, a0, a1, a2;
    };

    // The angle terms of the section's centre or corner frequency, held to
    // 10 Hz .. 0.49 of the rate, with the bandwidth term of its Q.
    struct Angle
    {
        float c, s, alpha;
    };

    // Frequencies above 0.49 of the rate are pulled down, so at 48 kHz a request for 30 kHz
    // becomes 23520 Hz. A NaN frequency passes both bounds unchanged and is replaced by 1000 Hz
    // below.
    Angle angleOf (float frequencyHz, float q, double fs) noexcept
    {
        float f = frequencyHz < 10.0f ? 10.0f : std::min (frequencyHz, (float) (0.49 * fs));
        if (! std::isfinite (f))
            f = 1000.0f;
        const float w0 = (float) (2.0 * 3.14159265358979323846 * (double) f / fs);
        const float s = std::sin (w0);
        return { std::cos (w0), s, s / (2.0f * q) };
    }

    // The shelf and peak gain term of a gain in dB.
    float amplitudeOf (float gainDb) noexcept
    {
        // The divisor is 40 rather than 20 because A is the square root of the linear gain, and
        // shelves and bells reach A² at full effect; +6 dB gives A ≈ 1.413. At 0 dB A is 1, and
        // every gain shape's numerator equals its denominator, so the section is flat.
        return std::pow (10.0f, gainDb / 40.0f);
    }

    Terms lowShelfTerms (float A, Angle w) noexcept
    {
        const float sqrtA = std::sqrt (A);
        return { A * ((A + 1.0f) - (A - 1.0f) * w.c + 2.0f * sqrtA * w.alpha),
                 2.0f * A * ((A - 1.0f) - (A + 1.0f) * w.c),
                 A * ((A + 1.0f) - (A - 1.0f) * w.c - 2.0f * sqrtA * w.alpha),
                 (A + 1.0f) + (A - 1.0f) * w.c + 2.0f * sqrtA * w.alpha,
                 -2.0f * ((A - 1.0f) + (A + 1.0f) * w.c),
                 (A + 1.0f) + (A - 1.0f) * w.c - 2.0f * sqrtA * w.alpha };
    }

    Terms highShelfTerms (float A, Angle w) noexcept
    {
        const float sqrtA = std::sqrt (A);
        return { A * ((A + 1.0f) + (A - 1.0f) * w.c + 2.0f * sqrtA * w.alpha),
                 -2.0f * A * ((A - 1.0f) + (A + 1.0f) * w.c),
                 A * ((A + 1.0f) + (A - 1.0f) * w.c - 2.0f * sqrtA * w.alpha),
                 (A + 1.0f) - (A - 1.0f) * w.c + 2.0f * sqrtA * w.alpha,
                 2.0f * ((A - 1.0f) - (A + 1.0f) * w.c),
                 (A + 1.0f) - (A - 1.0f) * w.c - 2.0f * sqrtA * w.alpha };
    }

    Terms peakingTerms (float A, Angle w) noexcept
    {
        return { 1.0f + w.alpha * A, -2.0f * w.c, 1.0f - w.alpha * A, 1.0f + w.alpha / A, -2.0f * w.c, 1.0f - w.alpha / A };
    }

    // The cuts, notch, band pass and all pass share one denominator.
    Terms overPlainDenominator (float b0, float b1, float b2, Angle w) noexcept
    {
        return { b0, b1, b2, 1.0f + w.alpha, -2.0f * w.c, 1.0f - w.alpha };
    }

    // An unknown shape index falls to the default case, which gives an identity section that
    // passes audio unchanged.
    Terms termsFor (int shape, float gainDb, float q, Angle w) noexcept
    {
        switch (shape)
        {
            case lowCut:
                return overPlainDenominator ((1.0f + w.c) / 2.0f, -(1.0f + w.c), (1.0f + w.c) / 2.0f, w);
            case lowShelf:
                return lowShelfTerms (amplitudeOf (gainDb), w);
            case bell:
                return peakingTerms (amplitudeOf (gainDb), w);
            case highShelf:
                return highShelfTerms (amplitudeOf (gainDb), w);
            case highCut:
                return overPlainDenominator ((1.0f - w.c) / 2.0f, 1.0f - w.c, (1.0f - w.c) / 2.0f, w);
            case notch:
                return overPlainDenominator (1.0f, -2.0f * w.c, 1.0f, w);
            case bandPass:
                return overPlainDenominator (w.alpha, 0.0f, -w.alpha, w);
            case tiltShelf:
                // Tilt reuses the high-shelf formula with its gain held to ±9 dB.
                return highShelfTerms (amplitudeOf (std::clamp (gainDb, -9.0f, 9.0f)), w);
            // Example: a request of +8 dB is clamped to +6 dB and halved to +3 dB, and Q 1 becomes
            // 0.45. The 0.25 floor keeps the band from spreading further at very low Q.
            case flatTilt:
                // Half the gain over a wider band.
                return peakingTerms (std::pow (10.0f, std::clamp (gainDb, -6.0f, 6.0f) * 0.5f / 40.0f),
                                     { w.c, w.s, w.s / (2.0f * std::max (0.45f * q, 0.25f)) });
            case allPass:
                return overPlainDenominator (1.0f - w.alpha, -2.0f * w.c, 1.0f + w.alpha, w);
            default:
                return { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
        }
    }
} // namespace

BiquadSection designBiquad (int shape, float frequencyHz, float gainDb, float q, double sampleRate) noexcept
{
    // Q is clamped before angleOf uses it, so alpha never divides by zero. A non-finite gain
    // becomes 0 dB, which makes every gain shape flat.
    q = std::clamp (q, 0.1f, 24.0f);
    if (! std::isfinite (gainDb))
        gainDb = 0.0f;

    const auto t = termsFor (shape, gainDb, q, angleOf (frequencyHz, q, std::max (sampleRate, 1.0)));

    // a0 is floored at 1e-8 so the normalisation cannot divide by zero; b0..a2 are all divided by
    // it, and a0 itself becomes 1 and is not stored.
    const float scale = 1.0f / std::max (t.a0, 1.0e-8f);
    BiquadSection section;
    section.b0 = t.b0 * scale;
    section.b1 = t.b1 * scale;
    section.b2 = t.b2 * scale;
    section.a1 = t.a1 * scale;
    section.a2 = t.a2 * scale;
    return section;
}

// Example for n = 2 (an order-4 cascade): k = 0 gives 1 / (2·cos(π/8)) ≈ 0.541 and k = 1 gives 1 /
// (2·cos(3π/8)) ≈ 1.307. Out-of-range section indices are clamped to the last or first section.
float butterworthQ (int section, int sections) noexcept
{
    const int n = std::max (sections, 1);
    const int k = std::clamp (section, 0, n - 1);
    const double q = 1.0 / (2.0 * std::cos ((2.0 * k + 1.0) * 3.14159265358979323846 / (4.0 * n)));
    return std::clamp ((float) q, 0.1f, 24.0f);
}

int eqSlopeStageCount (int slope) noexcept
{
    // Indexed by the slope choice; the static_assert ties the table's length to the slope texts. A
    // negative slope gives 1 section and any index past the end gives the last entry, 24.
    static constexpr int sections[] = { 1, 2, 2, 3, 3, 4, 6, 8, 24 };
    static_assert (std::size (sections) == std::size (params::eqSlopeTexts));
    if (slope < 0)
        return 1;
    return sections[std::min (slope, (int) std::size (sections) - 1)];
}

double biquadMagnitude (const BiquadSection& section, float frequencyHz, double sampleRate) noexcept
{
    // Evaluates H at z⁻¹ = e^(−jω) with the frequency held to 1 Hz .. 0.49 of the rate, matching
    // the denominator convention designBiquad uses.
    const double f = frequencyHz < 1.0f ? 1.0 : std::min ((double) frequencyHz, 0.49 * sampleRate);
    const double w = 2.0 * 3.14159265358979323846 * f / sampleRate;
    const std::complex<double> z = std::polar (1.0, -w);
    const auto numerator = (double) section.b0 + (double) section.b1 * z + (double) section.b2 * z * z;
    const auto denominator = 1.0 + (double) section.a1 * z + (double) section.a2 * z * z;
    return std::abs (numerator) / std::abs (denominator);
}
} // namespace corvane
