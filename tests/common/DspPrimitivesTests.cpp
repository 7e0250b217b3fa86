/*
 * Checks the shared DSP helpers against reference maths. fastTanh is compared with std::tanh, and
 * the decibel conversions with their -100 dB floor. The one-pole weights and step are checked
 * against the lowpass formula, and the biquad step against its difference equation in double.
 * largestMagnitudeBits is tried at every length and position, including denormal, infinite and NaN
 * peaks.
 */
#include "DspPrimitives.h"
#include "VectorLanes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

using namespace veldra::dsp;

TEST (DspPrimitives, FastTanhAgreesWithTanhWithinTwoTenMillionths)
{
    double worst = 0.0;
    // Covers -20 to 20 in steps of 5e-5: i = -400000 gives -20.0 and i = 400000 gives 20.0, 800001
    // points in all.
    for (int i = -400000; i <= 400000; ++i)
    {
        const float x = (float) i * 5.0e-5f;
        worst = std::max (worst, std::abs ((double) fastTanh (x) - std::tanh ((double) x)));
    }
    // Inputs far past saturation, up to ±1e30, must still land within tolerance of ±1.
    for (float x : { 25.0f, 100.0f, 1.0e30f, -1.0e30f })
        worst = std::max (worst, std::abs ((double) fastTanh (x) - std::tanh ((double) x)));
    EXPECT_LT (worst, 2.0e-7);
    EXPECT_EQ (fastTanh (0.0f), 0.0f);
    EXPECT_TRUE (std::isnan (fastTanh (std::numeric_limits<float>::quiet_NaN())));
}

TEST (DspPrimitives, DecibelConversionsAndTheirSilenceFloor)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float linear, db;
    };
    // Zero, negative, NaN and 1e-6 all map to the -100 dB floor; 0.5 gives 20 log10 0.5 = -6.0206.
    for (const auto& c : { Case { 1.0f, 0.0f }, Case { 0.5f, -6.0206f }, Case { 2.0f, 6.0206f }, Case { 1.0e-6f, -100.0f }, Case { 0.0f, -100.0f }, Case { -1.0f, -100.0f }, Case { nan, -100.0f } })
        EXPECT_NEAR (gainToDb (c.linear), c.db, 1.0e-4f) << c.linear;

    // -100 dB, -150 dB and NaN all give zero gain; 6 dB gives 10^(6/20) = 1.99526.
    for (const auto& c : { Case { 1.99526f, 6.0f }, Case { 1.0f, 0.0f }, Case { 0.251189f, -12.0f }, Case { 0.0f, -100.0f }, Case { 0.0f, -150.0f }, Case { 0.0f, nan } })
        EXPECT_NEAR (dbToGain (c.db), c.linear, 1.0e-5f) << c.db;
}

TEST (DspPrimitives, OnePoleWeightsAndStepFollowTheLowpassFormula)
{
    // From rest towards a step of 1: after one sample the state has moved by
    // the input weight 1 - exp (-2 pi f / fs), the feedback weight is what stays.
    const double fs = 48000.0, f = 1000.0;
    // exp (-2 pi 1000 / 48000) = exp (-0.1309), about 0.8773.
    const double a = std::exp (-2.0 * M_PI * f / fs);
    const float w = radiansPerSecond ((float) f);
    EXPECT_NEAR (onePoleFeedbackWeight (w, (float) fs), a, 1.0e-7);
    EXPECT_NEAR (onePoleInputWeight (w, (float) fs), 1.0 - a, 1.0e-7);

    float state = 0.0f;
    EXPECT_FLOAT_EQ (onePoleLowpassStep (1.0f, state, onePoleInputWeight (w, (float) fs)), (float) (1.0 - a));
    for (int i = 1; i < 100; ++i)
        onePoleLowpassStep (1.0f, state, onePoleInputWeight (w, (float) fs));
    // After n steps from 0 towards 1 the state is 1 - a^n.
    EXPECT_NEAR (state, 1.0 - std::pow (a, 100.0), 1.0e-5);
}

TEST (DspPrimitives, BiquadStepMatchesTheDifferenceEquation)
{
    // A resonant section driven by noise against y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2 in double.
    const BiquadCoefficients c { 0.2f, 0.4f, 0.2f, -1.1f, 0.6f };
    BiquadState s;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0, worst = 0;
    unsigned seed = 1;
    for (int i = 0; i < 5000; ++i)
    {
        // A linear congruential sequence: seed >> 8 keeps 24 bits, and dividing by 2^24 and
        // subtracting 0.5 gives noise in [-0.5, 0.5).
        seed = seed * 1664525u + 1013904223u;
        const float x = (float) (seed >> 8) / (float) (1u << 24) - 0.5f;
        const double y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        worst = std::max (worst, std::abs (biquadStep (x, c, s) - y));
        // The history shifts by one sample, as in the section's state.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
    }
    EXPECT_LT (worst, 1.0e-5);
}

TEST (VectorLanes, LargestMagnitudeBitsFindTheLargestSampleAtEveryPositionAndLength)
{
    for (int length = 1; length <= 40; ++length)
        for (int at = 0; at < length; ++at)
            for (const float peak : { 0.75f, -0.75f, 1.0e-40f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
            {
                std::vector<float> samples ((size_t) length);
                for (int n = 0; n < length; ++n)
                    samples[(size_t) n] = (n % 2 == 0 ? 1.0e-41f : -0.0f);
                samples[(size_t) at] = peak;
                const auto bits = largestMagnitudeBits (samples.data(), length);
                if (std::isfinite (peak))
                    ASSERT_EQ (std::bit_cast<float> (bits), std::abs (peak)) << length << " " << at;
                else
                    ASSERT_GE (bits, std::bit_cast<std::uint32_t> (std::numeric_limits<float>::infinity())) << length << " " << at;
            }
    // An empty input gives 0.
    EXPECT_EQ (largestMagnitudeBits (nullptr, 0), 0u);
}
