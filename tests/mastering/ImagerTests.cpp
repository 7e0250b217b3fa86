#include "CorvaneTestSupport.h"

#include "CorvaneParameters.h"
#include "StereoImager.h"

#include <complex>

using namespace corvane::test;
using corvane::StereoImager;

namespace
{
StereoImager::Settings settingsWith (std::array<float, 4> widths, float stereoize = 0.0f, bool solo = false, int soloBand = 0, float trim = 0.0f, double rate = 48000.0)
{
    return StereoImager::makeSettings ({ .trim = trim, .stereoize = stereoize, .crossovers = { 140.0f, 2000.0f, 10000.0f }, .widths = widths, .soloOn = solo, .soloBand = soloBand, .sampleRate = rate });
}

juce::AudioBuffer<float> run (const StereoImager::Settings& settings, int length = 4800)
{
    auto imager = std::make_unique<StereoImager>();
    imager->reset();
    auto audio = makeTestSignal (length, settings.sampleRate);
    imager->process (audio.getWritePointer (0), audio.getWritePointer (1), length, settings);
    return audio;
}
} // namespace

TEST (CorvaneImager, NeutralSettingLeavesTheBlockBitIdentical)
{
    const auto original = makeTestSignal (4800, 48000.0);
    EXPECT_TRUE (buffersIdentical (run (settingsWith ({ 0, 0, 0, 0 })), original));
    EXPECT_TRUE (buffersIdentical (run (settingsWith ({ 0.00005f, 0, 0, 0 })), original));
    EXPECT_FALSE (buffersIdentical (run (settingsWith ({ 0, 0, 0, 0 }, 0, false, 0, -1.0f)), original));
}

TEST (CorvaneImager, WidthsScaleTheSide)
{
    const auto original = makeTestSignal (4800, 48000.0);

    // +100 in every band doubles the side of the whole signal; the mid stays.
    // Both go through the crossovers' all-pass, so the reference is the
    // stage at widths 0 with the same trim (which makes the loop run).
    const auto unity = run (settingsWith ({ 0, 0, 0, 0 }, 0, false, 0, 1.0f));
    const auto wide = run (settingsWith ({ 100, 100, 100, 100 }, 0, false, 0, 1.0f));
    for (int n = 0; n < 4800; n += 13)
    {
        const float l = unity.getSample (0, n), r = unity.getSample (1, n);
        EXPECT_NEAR (wide.getSample (0, n) + wide.getSample (1, n), l + r, 2.0e-5f) << n;
        EXPECT_NEAR (wide.getSample (0, n) - wide.getSample (1, n), 2.0f * (l - r), 2.0e-5f) << n;
    }

    // -100 in every band makes the output mono.
    const auto mono = run (settingsWith ({ -100, -100, -100, -100 }));
    for (int n = 0; n < 4800; ++n)
        ASSERT_EQ (mono.getSample (0, n), mono.getSample (1, n)) << n;
}

TEST (CorvaneImager, SoloedBandsAddUpToTheWholeAndTheLowestIsItsFilter)
{
    // The four soloed outputs add up to the unsoloed output.
    const auto whole = run (settingsWith ({ 0, 0, 0, 0 }, 0, false, 0, 1.0f));
    std::array<juce::AudioBuffer<float>, 4> bands;
    for (int b = 0; b < 4; ++b)
        bands[(size_t) b] = run (settingsWith ({ 0, 0, 0, 0 }, 0, true, b, 1.0f));
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 4800; ++n)
        {
            float sum = 0.0f;
            for (const auto& band : bands)
                sum += band.getSample (c, n);
            ASSERT_NEAR (sum, whole.getSample (c, n), 2.0e-6f) << c << ", " << n;
        }

    // The lowest band: the low half of crossover 2 (twice its low-pass, then
    // the all-pass of crossover 3), then twice the low-pass of crossover 1,
    // run here in double precision with the same designs.
    const auto section = [] (const corvane::BiquadSection& s)
    { return std::array<double, 5> { s.b0, s.b1, s.b2, s.a1, s.a2 }; };
    std::vector<std::array<double, 5>> chain;
    const auto d1 = StereoImager::designCrossover (140.0f, 48000.0), d2 = StereoImager::designCrossover (2000.0f, 48000.0), d3 = StereoImager::designCrossover (10000.0f, 48000.0);
    for (const auto* s : { &d2.lowPass, &d2.lowPass, &d3.allPass, &d1.lowPass, &d1.lowPass })
        chain.push_back (section (*s));

    const auto original = makeTestSignal (4800, 48000.0);
    const float trim = std::pow (10.0f, 1.0f / 20.0f);
    std::vector<std::array<double, 2>> midState (chain.size()), sideState (chain.size());
    const auto runChain = [&chain] (std::vector<std::array<double, 2>>& z, double x)
    {
        for (size_t k = 0; k < chain.size(); ++k)
        {
            const auto& c = chain[k];
            const double y = c[0] * x + z[k][0];
            z[k][0] = c[1] * x - c[3] * y + z[k][1];
            z[k][1] = c[2] * x - c[4] * y;
            x = y;
        }
        return x;
    };
    for (int n = 0; n < 4800; ++n)
    {
        const double l = original.getSample (0, n), r = original.getSample (1, n);
        const double mid = runChain (midState, (l + r) * 0.5), side = runChain (sideState, (l - r) * 0.5);
        ASSERT_NEAR (bands[0].getSample (0, n), (mid + side) * trim, 2.0e-5) << n;
        ASSERT_NEAR (bands[0].getSample (1, n), (mid - side) * trim, 2.0e-5) << n;
    }

    // The designs themselves: Butterworth sections whose low-pass and
    // high-pass, each squared, add up to the all-pass at every frequency.
    for (double f : { 30.0, 140.0, 1000.0, 9000.0, 20000.0 })
    {
        const auto response = [f] (const corvane::BiquadSection& s)
        {
            const std::complex<double> z = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * f / 48000.0);
            return ((double) s.b0 + (double) s.b1 * z + (double) s.b2 * z * z) / (1.0 + (double) s.a1 * z + (double) s.a2 * z * z);
        };
        const auto lp = response (d1.lowPass), hp = response (d1.highPass);
        EXPECT_NEAR (std::abs (lp * lp + hp * hp - response (d1.allPass)), 0.0, 2.0e-4) << f;
        EXPECT_NEAR (std::abs (response (d1.allPass)), 1.0, 1.0e-5) << f;
    }
}

TEST (CorvaneImager, CrossoverClampsAndDesigns)
{
    struct Case
    {
        float c1, c2, c3;
        float e1, e2, e3;
    };
    const Case cases[] = {
        { 140.0f, 100.0f, 10000.0f, 140.0f, 250.0f, 10000.0f },
        { 140.0f, 2000.0f, 500.0f, 140.0f, 2000.0f, 2160.0f },
        { 0.0f, 0.0f, 0.0f, 30.0f, 250.0f, 1000.0f }, // missing parameters read 0
        { 900.0f, 300.0f, 1000.0f, 900.0f, 980.0f, 1140.0f },
        { 5000.0f, 9000.0f, 30000.0f, 1000.0f, 6000.0f, 18000.0f },
    };
    for (const auto& c : cases)
    {
        const auto s = StereoImager::makeSettings ({ .crossovers = { c.c1, c.c2, c.c3 }, .sampleRate = 48000.0 });
        EXPECT_FLOAT_EQ (s.crossoverHz[0], c.e1);
        EXPECT_FLOAT_EQ (s.crossoverHz[1], c.e2);
        EXPECT_FLOAT_EQ (s.crossoverHz[2], c.e3);
    }

    // At 32 kHz a crossover of 18000 Hz is designed at 15680 Hz.
    StereoImager clamped, exact;
    clamped.reset();
    exact.reset();
    float left[8] {}, right[8] {};
    clamped.process (left, right, 8, StereoImager::makeSettings ({ .crossovers = { 140.0f, 2000.0f, 18000.0f }, .sampleRate = 32000.0 }));
    exact.process (left, right, 8, StereoImager::makeSettings ({ .crossovers = { 140.0f, 2000.0f, 15680.0f }, .sampleRate = 32000.0 }));
    const auto& designed = clamped.getCrossoverDesign (2);
    EXPECT_TRUE (designed.lowPass.hasSameCoefficients (exact.getCrossoverDesign (2).lowPass));
    EXPECT_TRUE (designed.highPass.hasSameCoefficients (exact.getCrossoverDesign (2).highPass));
    EXPECT_TRUE (designed.allPass.hasSameCoefficients (exact.getCrossoverDesign (2).allPass));
    EXPECT_NEAR (designed.lowPass.b0, corvane::designBiquad (corvane::highCut, 15680.0f, 0.0f, 0.70710678f, 32000.0).b0, 1.0e-6f);
}

TEST (CorvaneImager, StereoizeDelaysTheMidIntoTheSide)
{
    EXPECT_EQ (settingsWith ({ 0, 0, 0, 0 }, 100.0f).delaySamples, 960);
    EXPECT_EQ (settingsWith ({ 0, 0, 0, 0 }, 50.0f).delaySamples, 528);
    EXPECT_EQ (settingsWith ({ 0, 0, 0, 0 }, 0.0f).delaySamples, 1);

    // A mono input leaves with a side made from the filtered, delayed mid alone.
    StereoImager imager;
    imager.reset();
    auto audio = makeSine (4800, 48000.0, 1000.0, 0.5f);
    const auto settings = settingsWith ({ 0, 0, 0, 0 }, 100.0f);
    imager.process (audio.getWritePointer (0), audio.getWritePointer (1), 4800, settings);
    for (int n = 0; n < 960; ++n)
        ASSERT_NEAR (audio.getSample (0, n), audio.getSample (1, n), 1.0e-6f) << n; // nothing delayed has arrived yet
    float side = 0.0f;
    for (int n = 1000; n < 4800; ++n)
        side = std::max (side, std::abs (audio.getSample (0, n) - audio.getSample (1, n)));
    EXPECT_GT (side, 0.05f);
    EXPECT_GT (imager.getStereoizeDepth(), 0.5f);
}

namespace
{
// Gain in dB of the imager's mid and side, and the level of the right
// channel, for a sine through the processor at 48 kHz with the crossovers at
// 140, 2000 and 10000 Hz. The signal is mid-only, side-only or left-only.
struct Probe
{
    double midDb, sideDb, rightDb;
};

enum class Placement
{
    mid,
    side,
    left
};

Probe probe (const std::array<float, 4>& widths, double frequency, Placement placement, float trimDb = 0.0f)
{
    auto processor = makePrepared (48000.0, 512);
    const char* crossovers[] = { "imageCross1", "imageCross2", "imageCross3" };
    const float hz[] = { 140.0f, 2000.0f, 10000.0f };
    for (int j = 0; j < 3; ++j)
        setParameter (*processor, crossovers[j], hz[j]);
    const auto& width = processor->handles.of<corvane::params::imageBand::width>();
    for (size_t b = 0; b < width.size(); ++b)
        width[b].set (widths[b]);
    setParameter (*processor, "imageTrim", trimDb);

    const int length = 48000;
    auto audio = makeSine (length, 48000.0, frequency, 0.25f);
    if (placement == Placement::side)
        juce::FloatVectorOperations::negate (audio.getWritePointer (1), audio.getReadPointer (1), length);
    if (placement == Placement::left)
        audio.clear (1, 0, length);
    const auto input = audio;
    processInBlocks (*processor, audio, 512);

    // Over the last half second, long past the filters' settling.
    const int start = length / 2;
    const auto level = [&] (const juce::AudioBuffer<float>& b, float sign)
    {
        std::vector<float> x ((size_t) length);
        for (int n = 0; n < length; ++n)
            x[(size_t) n] = 0.5f * (b.getSample (0, n) + sign * b.getSample (1, n));
        return rms (x.data(), start, length);
    };
    const auto ratioDb = [] (double out, double in)
    { return in > 0.0 ? 20.0 * std::log10 (std::max (out, 1.0e-12) / in) : 0.0; };
    return { ratioDb (level (audio, 1.0f), level (input, 1.0f)),
             ratioDb (level (audio, -1.0f), level (input, -1.0f)),
             ratioDb (rms (audio.getReadPointer (1), start, length), rms (input.getReadPointer (0), start, length)) };
}
} // namespace

TEST (CorvaneImager, BandsSeparateThroughTheProcessor)
{
    // Every width at 0 with the trim at +1 dB: mid and side flat, and a
    // left-only signal stays on the left.
    for (double f : { 20.0, 40.0, 100.0, 140.0, 300.0, 1000.0, 2000.0, 4500.0, 10000.0, 15000.0, 20000.0 })
    {
        EXPECT_NEAR (probe ({ 0, 0, 0, 0 }, f, Placement::mid, 1.0f).midDb, 1.0, 0.05) << f;
        EXPECT_NEAR (probe ({ 0, 0, 0, 0 }, f, Placement::side, 1.0f).sideDb, 1.0, 0.05) << f;
        EXPECT_LT (probe ({ 0, 0, 0, 0 }, f, Placement::left, 1.0f).rightDb, -80.0) << f;
    }

    // Band k at -100 takes the side out inside the band and leaves it an
    // octave outside the band's edges; at +100 it doubles the side inside.
    struct Band
    {
        double inside;
        std::vector<double> outside;
    };
    const Band bands[] = {
        { 40.0, { 280.0 } },
        { 530.0, { 70.0, 4000.0 } },
        { 4500.0, { 1000.0, 20000.0 } },
        { 20000.0, { 5000.0 } },
    };
    for (size_t k = 0; k < 4; ++k)
    {
        std::array<float, 4> mono { 0, 0, 0, 0 }, wide { 0, 0, 0, 0 };
        mono[k] = -100.0f;
        wide[k] = 100.0f;
        EXPECT_LT (probe (mono, bands[k].inside, Placement::side).sideDb, -20.0) << k;
        for (double f : bands[k].outside)
            EXPECT_NEAR (probe (mono, f, Placement::side).sideDb, 0.0, 1.0) << k << " at " << f;
        EXPECT_NEAR (probe (wide, bands[k].inside, Placement::side).sideDb, 6.0, 0.5) << k;
        EXPECT_NEAR (probe (mono, bands[k].inside, Placement::mid).midDb, 0.0, 0.05) << k;
    }
}
