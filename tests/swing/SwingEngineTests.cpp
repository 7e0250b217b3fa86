#include "SwingTestSupport.h"

using namespace swingtest;

TEST (SwingEngine, PreparedLengthsFollowTheSampleRate)
{
    struct Case
    {
        double rate;
        int base, line, fade;
    };
    const Case cases[] = {
        { 44100, 529, 11025, 66 },
        { 48000, 576, 12000, 72 },
        { 96000, 1152, 24000, 128 },
        { 22050, 265, 5512, 33 },
        { 8000, 96, 2000, 16 },
        { 384000, 4608, 96000, 128 },
    };
    for (const auto& c : cases)
    {
        SwingDelayEngine engine;
        engine.prepare (c.rate, 2);
        EXPECT_EQ (engine.getBaseDelaySamples(), c.base) << c.rate;
        EXPECT_EQ (engine.getDelayLineLength(), c.line) << c.rate;
        EXPECT_EQ (engine.getFadeLength(), c.fade) << c.rate;
        EXPECT_DOUBLE_EQ (engine.getCurrentDelay(), c.base) << c.rate;
    }
}

TEST (SwingEngine, LargestShiftIsThirtyMillisecondsOrAShareOfTheSixteenth)
{
    EXPECT_DOUBLE_EQ (SwingDelayEngine::maxShiftSamples (44100, 120), 1323.0);
    EXPECT_DOUBLE_EQ (SwingDelayEngine::maxShiftSamples (44100, 240), 771.75);
    EXPECT_DOUBLE_EQ (0.5 * SwingDelayEngine::maxShiftSamples (48000, 100), 720.0);
}

TEST (SwingEngine, UnusableSampleRatesLeaveAnEmptyLineThatIsNeverTouched)
{
    for (double rate : { 0.0, -44100.0, std::nan (""), std::numeric_limits<double>::infinity(), 10.0 })
    {
        SwingDelayEngine engine;
        engine.prepare (rate, 2);
        EXPECT_EQ (engine.getDelayLineLength(), 0) << rate;

        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        buffer.setSample (0, 3, 0.5f);
        engine.process (buffer, {});
        EXPECT_EQ (buffer.getSample (0, 3), 0.5f);
    }
}

TEST (SwingEngine, ReadsAtWholeSampleDelaysAreExact)
{
    SwingDelayEngine engine;
    engine.prepare (8000, 1);
    juce::AudioBuffer<float> buffer (1, 300);
    for (int i = 0; i < 300; ++i)
        buffer.setSample (0, i, (float) i);
    engine.process (buffer, {});

    // The write position now stands at 300; whole delays return stored samples, and
    // the delay is held inside the line (2 .. length - 3).
    EXPECT_EQ (engine.readDelayed (0, 10.0), 290.0f);
    EXPECT_EQ (engine.readDelayed (0, 0.0), 298.0f);
    EXPECT_NEAR (engine.readDelayed (0, 10.5), 289.5f, 1.0e-4f);
}
