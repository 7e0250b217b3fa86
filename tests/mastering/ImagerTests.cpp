#include "CorvaneTestSupport.h"

#include "StereoImager.h"

using namespace corvane::test;
using corvane::StereoImager;

namespace
{
StereoImager::Settings settingsWith (std::array<float, 4> widths, float stereoize = 0.0f, bool solo = false, int soloBand = 0, float trim = 0.0f, double rate = 48000.0)
{
    return StereoImager::makeSettings (trim, stereoize, 140.0f, 2000.0f, 10000.0f, widths, solo, (float) soloBand, rate);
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
    const auto wide = run (settingsWith ({ 100, 100, 100, 100 }));
    for (int n = 0; n < 4800; n += 13)
    {
        const float l = original.getSample (0, n), r = original.getSample (1, n);
        EXPECT_NEAR (wide.getSample (0, n) + wide.getSample (1, n), l + r, 2.0e-5f) << n;
        EXPECT_NEAR (wide.getSample (0, n) - wide.getSample (1, n), 2.0f * (l - r), 2.0e-5f) << n;
    }

    // -100 in every band makes the output mono.
    const auto mono = run (settingsWith ({ -100, -100, -100, -100 }));
    for (int n = 0; n < 4800; ++n)
        ASSERT_EQ (mono.getSample (0, n), mono.getSample (1, n)) << n;
}

TEST (CorvaneImager, SoloPlaysOneBandOfMidAndSide)
{
    // The lowest band is the crossover-1 cascade: four Butterworth low-pass
    // sections of an eighth-order response.
    const auto solo = run (settingsWith ({ 0, 0, 0, 0 }, 0, true, 0));
    const auto original = makeTestSignal (4800, 48000.0);
    std::array<corvane::BiquadSection, 4> midCascade, sideCascade;
    for (int k = 0; k < 4; ++k)
        midCascade[(size_t) k] = sideCascade[(size_t) k] = corvane::designBiquad (corvane::highCut, 140.0f, 0.0f, corvane::butterworthQ (k, 4), 48000.0);
    for (int n = 0; n < 4800; ++n)
    {
        float mid = (original.getSample (0, n) + original.getSample (1, n)) * 0.5f;
        float side = (original.getSample (0, n) - original.getSample (1, n)) * 0.5f;
        for (int k = 0; k < 4; ++k)
        {
            mid = midCascade[(size_t) k].process (mid);
            side = sideCascade[(size_t) k].process (side);
        }
        ASSERT_NEAR (solo.getSample (0, n), mid + side, 1.0e-4f) << n;
        ASSERT_NEAR (solo.getSample (1, n), mid - side, 1.0e-4f) << n;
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
        const auto s = StereoImager::makeSettings (0.0f, 0.0f, c.c1, c.c2, c.c3, { 0, 0, 0, 0 }, false, 0.0f, 48000.0);
        EXPECT_FLOAT_EQ (s.crossoverHz[0], c.e1);
        EXPECT_FLOAT_EQ (s.crossoverHz[1], c.e2);
        EXPECT_FLOAT_EQ (s.crossoverHz[2], c.e3);
    }

    // At 32 kHz a crossover of 18000 Hz is designed at 15680 Hz.
    StereoImager clamped, exact;
    clamped.reset();
    exact.reset();
    float left[8] {}, right[8] {};
    clamped.process (left, right, 8, StereoImager::makeSettings (0.0f, 0.0f, 140.0f, 2000.0f, 18000.0f, { 0, 0, 0, 0 }, false, 0.0f, 32000.0));
    exact.process (left, right, 8, StereoImager::makeSettings (0.0f, 0.0f, 140.0f, 2000.0f, 15680.0f, { 0, 0, 0, 0 }, false, 0.0f, 32000.0));
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_TRUE (clamped.getMidCrossoverSection (2, k).hasSameCoefficients (exact.getMidCrossoverSection (2, k))) << k;
        EXPECT_NEAR (clamped.getMidCrossoverSection (2, k).b0,
                     corvane::designBiquad (corvane::highCut, 15680.0f, 0.0f, corvane::butterworthQ (k, 4), 32000.0).b0,
                     1.0e-6f);
    }
}

TEST (CorvaneImager, StereoizeDelaysTheMidIntoTheSide)
{
    EXPECT_EQ (StereoImager::makeSettings (0, 100.0f, 140, 2000, 10000, { 0, 0, 0, 0 }, false, 0, 48000.0).delaySamples, 960);
    EXPECT_EQ (StereoImager::makeSettings (0, 50.0f, 140, 2000, 10000, { 0, 0, 0, 0 }, false, 0, 48000.0).delaySamples, 528);
    EXPECT_EQ (StereoImager::makeSettings (0, 0.0f, 140, 2000, 10000, { 0, 0, 0, 0 }, false, 0, 48000.0).delaySamples, 1);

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
