/*
 * Checks the DspMath helpers against known values and exact formulas. It covers the gain and dB
 * conversions with their -100 dB floor, index rounding clamped to a range, and the limits of the
 * one-pole coefficient. It then sweeps the fast natural-log and exponential level paths against 20
 * log10 and 10^(dB / 20).
 */
#include "DspMath.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (CorvaneFastMath, DecibelConversions)
{
    struct Case
    {
        float linear, db;
    };
    // Zero, negative and NaN gains all land on the same -100 dB floor as 1e-6, which is exactly
    // -100 dB.
    for (auto [linear,
               db] : { Case { 1.0f, 0.0f }, Case { 0.5f, -6.0206f }, Case { 1.0e-6f, -100.0f }, Case { 0.0f, -100.0f }, Case { -1.0f, -100.0f }, Case { std::numeric_limits<float>::quiet_NaN(), -100.0f } })
        EXPECT_NEAR (corvane::gainToDb (linear), db, 1.0e-4f) << linear;
    // At and below the -100 dB floor the gain is exactly zero, not the 1e-5 that 10^(-100 / 20)
    // would give.
    EXPECT_EQ (corvane::dbToGain (-100.0f), 0.0f);
    EXPECT_EQ (corvane::dbToGain (-150.0f), 0.0f);
    EXPECT_NEAR (corvane::dbToGain (6.0f), 1.99526f, 1.0e-5f);

    struct IndexCase
    {
        float value;
        int largest, index;
    };
    // Rounds to nearest and clamps into 0..largest: 2.5 gives 3 and 1.49 gives 1, while -2.5
    // clamps to 0 and 9.0 to 6.
    for (auto [value, largest, index] : { IndexCase { 2.5f, 6, 3 }, IndexCase { -2.5f, 6, 0 }, IndexCase { 9.0f, 6, 6 }, IndexCase { 1.49f, 2, 1 } })
        EXPECT_EQ (corvane::roundToIndex (value, largest), index) << value;
    // Even extreme inputs keep the coefficient between 0.00001 and 0.9999.
    EXPECT_NEAR (corvane::onePoleCoefficient (1.0e9f, 48000.0), 0.9999f, 1.0e-7f);
    EXPECT_NEAR (corvane::onePoleCoefficient (0.0f, 48000.0), 0.00001f, 1.0e-9f);
}

TEST (CorvaneFastMath, FastLevelAndGainAgreeWithTheirFormulas)
{
    // The dynamics stages take dB through the natural logarithm and back through
    // the exponential; both agree with 20 log10 and 10^(dB / 20).
    double worstDb = 0.0, worstGain = 0.0;
    for (int i = 0; i <= 100000; ++i)
    {
        // The exponent runs from -6 to +1, so x sweeps 1e-6 to 10 on a log scale.
        const float x = std::pow (10.0f, -6.0f + 7.0f * (float) i / 100000.0f); // 1e-6 .. 10
        const double exactDb = std::max (20.0 * std::log10 ((double) x + 1.0e-8), -100.0);
        worstDb = std::max (worstDb, std::abs (corvane::levelDb (x) - exactDb));

        const float db = -60.0f + 66.0f * (float) i / 100000.0f;
        worstGain = std::max (worstGain, std::abs (corvane::fastDbToGain (db) - std::pow (10.0, db / 20.0)));
    }
    EXPECT_LT (worstDb, 2.0e-5); // dB
    EXPECT_LT (worstGain, 1.0e-6); // full scale, gains up to +6 dB
    EXPECT_EQ (corvane::fastDbToGain (0.0f), 1.0f);
    EXPECT_EQ (corvane::fastDbToGain (-100.0f), 0.0f);
    // 8.6858... is 20 / ln 10, so this is 20 log10(1e-8) = -160 dB, floored to -100.
    EXPECT_EQ (corvane::levelDb (0.0f), std::max (8.68588963806503655f * std::log (1.0e-8f), -100.0f));
}
