#include "SwingTestSupport.h"

using namespace swingtest;

TEST (SwingEngine, PreparedLengthsFollowTheSampleRate)
{
    struct Case
    {
        double rate;
        int base, line, fade, lead; // lead: the crossfade and a guard of 1 ms or just over
    };
    const Case cases[] = {
        { 44100, 529, 11025, 66, 66 + 45 },
        { 48000, 576, 12000, 72, 72 + 48 },
        { 96000, 1152, 24000, 128, 128 + 96 },
        { 22050, 265, 5512, 33, 33 + 23 },
        { 8000, 96, 2000, 16, 16 + 8 },
        { 384000, 4608, 96000, 128, 128 + 384 },
    };
    for (const auto& c : cases)
    {
        SwingDelayEngine engine;
        engine.prepare (c.rate, 2);
        EXPECT_EQ (engine.getBaseDelaySamples(), c.base) << c.rate;
        EXPECT_EQ (engine.getDelayLineLength(), c.line) << c.rate;
        EXPECT_EQ (engine.getFadeLength(), c.fade) << c.rate;
        EXPECT_EQ (engine.getChangeLead(), c.lead) << c.rate;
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

namespace
{
// The engine written the plain way, sample by sample: the sixteenth from the
// grid position of every sample looked ahead by the crossfade and a guard of
// 1 ms in whole samples, the read position from the write position
// through clamps and wrap loops, the Catmull-Rom value per channel.
struct PlainSwingEngine
{
    explicit PlainSwingEngine (double sampleRate)
        : rate (sampleRate)
        , base (juce::roundToInt (sampleRate * 0.012))
        , fadeLength (juce::jlimit (16, 128, juce::roundToInt (sampleRate * 0.0015)))
        , lead (fadeLength + (int) std::ceil (sampleRate / 1000.0))
        , line (2, juce::roundToInt (sampleRate * 0.25))
    {
        line.clear();
        currentDelay = previousDelay = base;
    }

    float read (int c, double delay) const
    {
        const double size = line.getNumSamples();
        delay = juce::jlimit (2.0, size - 3.0, delay);
        double pos = writePosition - delay;
        while (pos < 0.0)
            pos += size;
        while (pos >= size)
            pos -= size;
        const int n = line.getNumSamples(), k = (int) std::floor (pos);
        const float t = (float) (pos - k);
        const float* x = line.getReadPointer (c);
        const float y0 = x[(k + n - 1) % n], y1 = x[k], y2 = x[(k + 1) % n], y3 = x[(k + 2) % n];
        return y1 + t * (0.5f * (y2 - y0) + t * ((y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3) + t * (1.5f * (y1 - y2) + 0.5f * (y3 - y0))));
    }

    void process (juce::AudioBuffer<float>& audio, const SwingDelayEngine::Settings& s)
    {
        const double samplesPerBeat = rate * 60.0 / s.bpm;
        const double shift = s.swing * SwingDelayEngine::maxShiftSamples (rate, s.bpm);
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            for (int c = 0; c < 2; ++c)
                line.setSample (c, writePosition, audio.getSample (c, i));
            const auto sixteenth = (juce::int64) std::floor (((i + lead) / samplesPerBeat + s.ppq) * 4.0);
            if (sixteenth != lastSixteenth)
            {
                previousDelay = currentDelay;
                lastSixteenth = sixteenth;
                fadeCounter = fadeLength;
                currentDelay = base + ((sixteenth & 1) != 0 ? shift : 0.0);
            }
            for (int c = 0; c < 2; ++c)
            {
                float y = read (c, s.bypass ? (double) base : currentDelay);
                if (! s.bypass && fadeCounter > 0)
                {
                    const float a = read (c, previousDelay), b = read (c, currentDelay);
                    y = a + (b - a) * (1.0f - (float) fadeCounter / (float) fadeLength);
                }
                audio.setSample (c, i, y);
            }
            if (fadeCounter > 0)
                --fadeCounter;
            if (++writePosition >= line.getNumSamples())
                writePosition = 0;
        }
    }

    double rate;
    int base, fadeLength, lead, writePosition = 0, fadeCounter = 0;
    juce::AudioBuffer<float> line;
    juce::int64 lastSixteenth = -999999;
    double currentDelay, previousDelay;
};
} // namespace

TEST (SwingEngine, BlockRunsMatchThePlainSampleBySampleEngineBitForBit)
{
    // Long runs of uneven blocks through tempo changes, loops, jumps back and
    // forth, swing moves and bypass, at a rate whose beat is no whole number
    // of samples.
    for (const double rate : { 44100.0, 48000.0 })
    {
        SwingDelayEngine engine;
        engine.prepare (rate, 2);
        PlainSwingEngine plain (rate);
        juce::Random random (17);
        SwingDelayEngine::Settings s;
        s.swing = 0.6;
        s.bpm = 123.4;
        s.ppq = -0.3;
        for (int block = 0; block < 3000; ++block)
        {
            if (random.nextInt (40) == 0)
                s.bpm = juce::jlimit (40.0, 240.0, 30.0 + 220.0 * random.nextDouble());
            if (random.nextInt (60) == 0)
                s.ppq = 32.0 * random.nextDouble() - 2.0;
            if (random.nextInt (50) == 0)
                s.swing = random.nextDouble();
            if (random.nextInt (150) == 0)
                s.bypass = ! s.bypass;

            const int n = 1 + random.nextInt (700);
            juce::AudioBuffer<float> audio (2, n);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    audio.setSample (c, i, random.nextFloat() - 0.5f);
            auto expected = audio;
            engine.process (audio, s);
            plain.process (expected, s);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (audio.getSample (c, i), expected.getSample (c, i)) << rate << " Hz, block " << block << ", sample " << i;

            // Most blocks go on where the last one ended; a few loop back a bar.
            s.ppq += n / (rate * 60.0 / s.bpm);
            if (random.nextInt (80) == 0)
                s.ppq -= 4.0;
        }
    }
}

TEST (SwingEngine, ReadFractionThatRoundsDifferentlyAcrossABinadeMatchesThePlainEngine)
{
    // Delays whose fraction sits just past a float rounding midpoint: read
    // positions on either side of a power of two give different fractions, so
    // neighbouring reads across it must not share one. At 48 kHz the change
    // falls at 4096, past the wrap; at 33 kHz at 8192, among the reads that
    // wrap round the 8250-sample line.
    struct Case
    {
        double rate, target;
    };
    for (const auto& [rate, target] : { Case { 48000.0, 1100.0 + 0.5 - std::ldexp (1.0, -25) - std::ldexp (1.0, -41) },
                                        Case { 33000.0, 1100.0 + 0.5 - std::ldexp (1.0, -25) - std::ldexp (1.0, -40) } })
    {
        SwingDelayEngine::Settings s;
        s.bpm = 40.0; // an odd sixteenth longer than the line
        s.ppq = 0.25;
        const double base = juce::roundToInt (rate * SwingDelayEngine::baseDelaySeconds);
        const double largest = SwingDelayEngine::maxShiftSamples (rate, s.bpm);
        s.swing = (target - base) / largest;
        for (int step = 0; step < 256 && base + s.swing * largest != target; ++step)
            s.swing = std::nextafter (s.swing, base + s.swing * largest < target ? 1.0 : 0.0);
        ASSERT_EQ (base + s.swing * largest, target);

        for (int offset = 1; offset <= 4; ++offset)
        {
            SwingDelayEngine engine;
            engine.prepare (rate, 2);
            PlainSwingEngine plain (rate);
            juce::Random random (offset);
            for (int start = 0, n = offset; start < 17000; start += n, n = 509)
            {
                juce::AudioBuffer<float> audio (2, n);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < n; ++i)
                        audio.setSample (c, i, random.nextFloat() - 0.5f);
                auto expected = audio;
                auto block = s;
                block.ppq += start / (rate * 60.0 / s.bpm);
                engine.process (audio, block);
                plain.process (expected, block);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < n; ++i)
                        ASSERT_EQ (audio.getSample (c, i), expected.getSample (c, i)) << rate << " Hz, offset " << offset << ", sample " << start + i;
            }
        }
    }
}
