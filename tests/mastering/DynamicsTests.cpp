/*
 * Tests the glue compressor's static curve, its release and relaxation, its stepped tables, the
 * coefficients the processor derives from its parameters, and the peak clipper's curve.
 * settingsFor builds compressor settings at 48 kHz with 3 ms attack and 400 ms release
 * coefficients and the sidechain filter off. runSteady feeds equal DC to both channels and returns
 * the last output sample. getGain is read after runs long enough for the detector to settle.
 */
#include "CorvaneTestSupport.h"

#include "DspMath.h"
#include "GlueCompressor.h"
#include "PeakClipper.h"

using namespace corvane::test;
using corvane::GlueCompressor;

namespace
{
constexpr double rate = 48000.0;

// The test cases expect ratioIndex 0, 1 and 2 to mean 2:1, 4:1 and 10:1. release defaults to 2,
// and a value of 6 is expected to turn on automatic release.
GlueCompressor::Settings settingsFor (float threshold, float ratioIndex, float range, float makeup = 0.0f, float mix = 100.0f, float release = 2.0f)
{
    const auto coefficient = [] (double ms)
    { return corvane::smoothingCoefficient (rate, ms * 0.001); };
    return GlueCompressor::makeSettings ({ .enabled = true,
                                           .compressorIn = true,
                                           .threshold = threshold,
                                           .ratio = ratioIndex,
                                           .range = range,
                                           .makeup = makeup,
                                           .mix = mix,
                                           .release = release,
                                           .attackCoefficient = coefficient (3.0),
                                           .releaseCoefficient = coefficient (400.0),
                                           .sidechainCoefficient = 0.0f,
                                           .sampleRate = rate });
}

// Runs a steady level (DC, the same on both channels) through the stage; returns the last output sample.
float runSteady (GlueCompressor& compressor, const GlueCompressor::Settings& settings, float level, int samples)
{
    // The stage processes in place, so the last left sample is the output once the stage has
    // settled.
    std::vector<float> left ((size_t) samples, level), right ((size_t) samples, level);
    float* channels[] = { left.data(), right.data() };
    compressor.process (channels, 2, samples, settings);
    return left.back();
}
} // namespace

TEST (CorvaneCompressor, StaticCurveRangeAndMakeup)
{
    // Worked numbers for 10 dB over the threshold. At 4:1 the cut is 10 × (1 − 1/4) = 7.5 dB, at
    // 2:1 it is 5 dB and at 10:1 it is 9 dB. A range of 6 dB caps the cut at 6 dB.
    const float level = std::pow (10.0f, -10.0f / 20.0f); // 10 dB above a threshold of 20
    struct Case
    {
        float threshold, ratioIndex, range, makeup, mix;
        float expectedGainDb;
    };
    const Case cases[] = {
        { 20.0f, 1.0f, 40.0f, 0.0f, 100.0f, -7.5f }, // 4:1
        { 20.0f, 0.0f, 40.0f, 0.0f, 100.0f, -5.0f }, // 2:1
        { 20.0f, 2.0f, 40.0f, 0.0f, 100.0f, -9.0f }, // 10:1
        { 20.0f, 1.0f, 6.0f, 0.0f, 100.0f, -6.0f }, // the range stops it
        { 20.0f, 1.0f, 0.0f, 0.0f, 100.0f, 0.0f }, // range 0: no reduction
        { 0.0f, 1.0f, 40.0f, 0.0f, 100.0f, 0.0f }, // below the threshold
    };
    for (const auto& c : cases)
    {
        GlueCompressor compressor;
        compressor.prepare (2);
        const auto settings = settingsFor (c.threshold, c.ratioIndex, c.range, c.makeup, c.mix);
        // Two seconds of steady level lets the gain settle before it is read.
        runSteady (compressor, settings, level, (int) rate * 2);
        EXPECT_NEAR (corvane::gainToDb (compressor.getGain()), c.expectedGainDb, 0.02f)
            << c.threshold << " " << c.ratioIndex << " " << c.range;
    }

    // Mix 50 with makeup 6 dB: the output is the input times 0.5 + 0.5 g m.
    GlueCompressor compressor;
    compressor.prepare (2);
    const auto settings = settingsFor (20.0f, 1.0f, 40.0f, 6.0f, 50.0f);
    const float out = runSteady (compressor, settings, level, (int) rate * 2);
    const float g = compressor.getGain();
    // With g at −7.5 dB (about 0.4217) and m = 10^(6/20) (about 1.995), the expected ratio is
    // about 0.5 + 0.5 × 0.8413, or 0.9207.
    EXPECT_NEAR (out / level, 0.5f + 0.5f * g * std::pow (10.0f, 6.0f / 20.0f), 1.0e-5f);

    // Makeup alone, without reduction, adds its gain.
    GlueCompressor quiet;
    quiet.prepare (2);
    // At a 0 threshold, 0.1 stays below it, so the output ratio is the makeup alone, about 1.995.
    EXPECT_NEAR (runSteady (quiet, settingsFor (0.0f, 1.0f, 40.0f, 6.0f), 0.1f, 4800) / 0.1f, std::pow (10.0f, 6.0f / 20.0f), 1.0e-5f);
}

TEST (CorvaneCompressor, ReleaseAndRelaxation)
{
    // Once the detector has fallen under the threshold, the gain releases with
    // the fixed coefficient, or with automatic release at a time constant of
    // 350 ms plus 600 ms times the reduction's share of 12 dB.
    for (bool automatic : { false, true })
    {
        GlueCompressor compressor;
        compressor.prepare (2);
        const auto settings = settingsFor (40.0f, 2.0f, 40.0f, 0.0f, 100.0f, automatic ? 6.0f : 2.0f);
        EXPECT_EQ (settings.autoRelease, automatic);
        // Full-scale DC is 40 dB over the threshold. At 10:1 that asks for a 36 dB cut, within the
        // 40 dB range, so the gain must fall below −30 dB.
        runSteady (compressor, settings, 1.0f, 9600);
        ASSERT_LT (corvane::gainToDb (compressor.getGain()), -30.0f);
        // 9600 silent samples let the detector fall under the threshold. The single sample after
        // that measures one release step.
        runSteady (compressor, settings, 0.0f, 9600);
        const float before = compressor.getGain();
        runSteady (compressor, settings, 0.0f, 1);
        // Worked example: a gain at −6 dB gives a share of 0.5, a time constant of 350 + 300 = 650
        // ms, and a coefficient of 1 − exp(−1/31200). The cap at 1 bounds the time constant at 950
        // ms.
        const double reduction = std::min (std::abs (corvane::levelDb (before)) / 12.0, 1.0);
        const float coefficient = automatic ? (float) (1.0 - std::exp (-1.0 / (rate * 0.001 * (350.0 + 600.0 * reduction))))
                                            : settings.releaseCoefficient;
        // One release step moves the gain a coefficient-sized share of the way toward 1.
        EXPECT_NEAR (compressor.getGain(), before + (1.0f - before) * coefficient, 1.0e-6f) << automatic;
    }

    // Recovery from deep reduction: automatic release is slower than 400 ms fixed release.
    float recovered[2] {};
    for (int automatic = 0; automatic < 2; ++automatic)
    {
        GlueCompressor compressor;
        compressor.prepare (2);
        const auto settings = settingsFor (40.0f, 2.0f, 40.0f, 0.0f, 100.0f, automatic ? 6.0f : 2.0f);
        runSteady (compressor, settings, 1.0f, 9600);
        runSteady (compressor, settings, 0.0f, (int) rate);
        recovered[automatic] = compressor.getGain();
    }
    // After one second of silence the automatic run is expected to have recovered less, so its
    // gain is still lower.
    EXPECT_LT (recovered[1], recovered[0]);

    // Switched out, the gain relaxes toward 1 once per block and the audio is untouched.
    GlueCompressor compressor;
    compressor.prepare (2);
    auto settings = settingsFor (40.0f, 2.0f, 40.0f);
    runSteady (compressor, settings, 1.0f, 4800);
    const float before = compressor.getGain();
    settings.active = false;
    // Inactive, the stage must return 0.7 unchanged. The gain moves once for the whole 64-sample
    // block, for example from 0.1 to 0.1 + 0.9 × 0.08 = 0.172.
    EXPECT_EQ (runSteady (compressor, settings, 0.7f, 64), 0.7f);
    EXPECT_NEAR (compressor.getGain(), before + (1.0f - before) * 0.08f, 1.0e-6f);
}

TEST (CorvaneCompressor, SteppedTablesAndDerivedCoefficients)
{
    // Out-of-range indices give the first or last table entry, so attack index 9 reads the same 30
    // ms as index 6.
    EXPECT_FLOAT_EQ (GlueCompressor::attackMsForIndex (-1), 0.01f);
    EXPECT_FLOAT_EQ (GlueCompressor::attackMsForIndex (6), 30.0f);
    EXPECT_FLOAT_EQ (GlueCompressor::attackMsForIndex (9), 30.0f);
    EXPECT_FLOAT_EQ (GlueCompressor::ratioForIndex (-2), 2.0f);
    EXPECT_FLOAT_EQ (GlueCompressor::ratioForIndex (5), 10.0f);
    EXPECT_FLOAT_EQ (GlueCompressor::releaseMsForIndex (-1), 100.0f);
    EXPECT_FLOAT_EQ (GlueCompressor::releaseMsForIndex (5), 1200.0f);
    EXPECT_NEAR (GlueCompressor::highPassCoefficient (100.0f, 48000.0), 0.98708f, 1.0e-5f);

    struct Case
    {
        float sidechainHz, attack, lookaheadMs, limiterAttack, limiterRelease;
        double rate;
        float sidechainCoef;
        int lookahead;
        double limiterAttackMs, limiterReleaseMs;
    };
    // The rows pair parameter values with the expected derived values. For example, 5 ms of
    // lookahead at 48 kHz is 240 samples, but at 500 kHz the row expects 2046 rather than 2500.
    // Limiter attack and release are expected to be held within limits: 275 gives 22.2 ms, 0 gives
    // 0.2 ms and 1 ms.
    const Case cases[] = {
        { 5.0f, 0.0f, 0.18f, 275.0f, 400.0f, 48000.0, 0.0f, 9, 22.2, 400.0 },
        { 100.0f, 6.0f, 5.0f, 0.0f, 0.0f, 48000.0, 0.98708f, 240, 0.2, 1.0 },
        { 2000.0f, 3.0f, 5.0f, 10000.0f, 10000.0f, 500000.0, 0.0f, 2046, 250.0, 10000.0 },
    };
    for (const auto& c : cases)
    {
        // Each row gets its own processor at its own rate, so no state carries from one row to the
        // next.
        auto processor = makePrepared (c.rate, 256);
        setParameter (*processor, "compSidechainHP", c.sidechainHz);
        setParameter (*processor, "compAttack", c.attack);
        setParameter (*processor, "limiterLookahead", c.lookaheadMs);
        setParameter (*processor, "limiterAttack", c.limiterAttack);
        setParameter (*processor, "limiterRelease", c.limiterRelease);
        processor->updateDspFromParameters();
        const auto& d = processor->getDerivedValues();
        const auto coefficient = [&] (double ms)
        { return corvane::smoothingCoefficient (c.rate, ms * 0.001); };
        // Only a row with no coefficient and a frequency of 5 Hz or less expects the filter off,
        // an exact 0. Every other row must match highPassCoefficient at that rate.
        if (c.sidechainCoef == 0.0f && c.sidechainHz <= 5.0f)
            EXPECT_EQ (d.sidechainHighPassCoef, 0.0f);
        else
            EXPECT_NEAR (d.sidechainHighPassCoef, GlueCompressor::highPassCoefficient (c.sidechainHz, c.rate), 1.0e-6f);
        // The attack value is cast to int before the table lookup.
        EXPECT_NEAR (d.compAttackCoef, coefficient (GlueCompressor::attackMsForIndex ((int) c.attack)), 1.0e-6f);
        EXPECT_EQ (d.lookaheadSamples, c.lookahead);
        EXPECT_NEAR (d.limiterAttackCoef, coefficient (c.limiterAttackMs), 1.0e-6f);
        EXPECT_NEAR (d.limiterReleaseCoef, coefficient (c.limiterReleaseMs), 1.0e-7f);
    }
}

TEST (CorvanePeakClipper, CurveTableAndFormula)
{
    struct ClipCase
    {
        float in, out;
    };
    // Up to 0.86 the curve is the identity. Above that, large inputs approach 1/tanh(1.08), about
    // 1.2607, and 1.0 maps exactly to 1. The curve is odd, so −0.9 gives −0.945.
    for (auto [in,
               out] : { ClipCase { 0.86f, 0.86f }, ClipCase { 0.5f, 0.5f }, ClipCase { 0.87f, 0.9267f }, ClipCase { 1.0f, 1.0f }, ClipCase { 2.0f, 1.2276f }, ClipCase { -0.9f, -0.9450f }, ClipCase { 100.0f, 1.2607f } })
        EXPECT_NEAR (corvane::PeakClipper::clip (in), out, 1.0e-4f) << "input " << in;

    // The fast evaluation agrees with tanh(1.08 x) / tanh(1.08) within a millionth of full scale.
    double worst = 0.0;
    for (int i = 0; i <= 20000; ++i)
    {
        // 20001 points evenly spaced over [−4, 4], a step of 0.0004.
        const float x = -4.0f + 8.0f * (float) i / 20000.0f;
        // The reference is the identity up to 0.86 in magnitude and the scaled tanh beyond it, the
        // same split as in the table above.
        const double exact = std::abs (x) > 0.86f ? std::tanh (1.08 * x) / std::tanh (1.08) : x;
        worst = std::max (worst, std::abs (corvane::PeakClipper::clip (x) - exact));
    }
    EXPECT_LT (worst, 1.0e-6);
}
