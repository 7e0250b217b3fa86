/*
 * Tests the vocal processor's send effects: tempo-synced delay lengths, where each delay mode
 * places its echoes, the band-pass send filter, what the send buffer carries, and the reverb's
 * parameters and level law. Most tests drive a whole SorrelAudioProcessor through its parameters
 * and process calls. They then read its output, its send buffer or the reverb parameters it
 * exposes. The last test drives BandSendEffects directly, filling its send buffer before each
 * block. It compares processDelay's output bit for bit with a plain circular-line model run
 * alongside it.
 */
#include "DspPrimitives.h"
#include "SorrelTestSupport.h"

#include <bit>
#include <complex>

using namespace sorrel::test;

namespace
{
constexpr double rate = 48000.0;

// An impulse through a prepared processor at 120 bpm with every shaping stage
// off: echo amount 100 %, the given feedback and mode, "1/4" (24000 samples).
juce::AudioBuffer<float> impulseThroughDelay (int mode, float feedbackPercent, float leftImpulse, float rightImpulse, int channels = 2, int length = 60000)
{
    // A fresh processor per call, so no echo or feedback state carries over between modes. At 120
    // bpm a beat is 60 / 120 × 48000 = 24000 samples, the first tap the echo tests expect.
    SorrelAudioProcessor processor;
    prepare (processor, rate, 480, channels);
    TestPlayHead head;
    head.bpm = 120.0;
    processor.setPlayHead (&head);
    setParameter (processor, "delay", 100.0f);
    setParameter (processor, "feedback", feedbackPercent);
    setParameter (processor, "delayMode", (float) mode);

    // Only sample 0 carries the impulse, with separate left and right heights, so every later
    // non-zero sample is a wet echo.
    auto audio = makeSignal (channels, length, [&] (int c, int i)
                             { return i == 0 ? (c == 0 ? leftImpulse : rightImpulse) : 0.0f; });
    processInBlocks (processor, audio, 480);
    // The head is a local declared after the processor, so it is destroyed first; detaching it
    // keeps the processor from holding its address past that point.
    processor.setPlayHead (nullptr);
    return audio;
}

// One expected non-zero sample: its channel, index and value.
struct Echo
{
    int channel, sample;
    float value;
};

// Every sample after the dry impulse is zero except the listed echoes.
void expectEchoes (const juce::AudioBuffer<float>& audio, const std::vector<Echo>& echoes, const char* name)
{
    // Starting at index 1 skips the dry impulse on every channel. Listed samples must match within
    // 1e-5, and the absolute values of all unlisted samples together must stay under 1e-4.
    double rest = 0.0;
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 1; i < audio.getNumSamples(); ++i)
        {
            const auto listed = std::find_if (echoes.begin(), echoes.end(), [&] (const Echo& e)
                                              { return e.channel == c && e.sample == i; });
            if (listed != echoes.end())
                EXPECT_NEAR (audio.getSample (c, i), listed->value, 1.0e-5f) << name << " channel " << c << " sample " << i;
            else
                rest += std::abs (audio.getSample (c, i));
        }
    EXPECT_LT (rest, 1.0e-4) << name;
}

// The designed response of the band: a one-pole high-pass at f times a
// one-pole low-pass at h.
double bandResponseDb (double frequency, double f, double h)
{
    // H(z) = (1 − a) / (1 − a z⁻¹) with a = exp(−2π · cutoff / rate), evaluated on the unit circle
    // at the test frequency.
    const auto lowpass = [&] (double cutoff)
    {
        const double a = std::exp (-2.0 * juce::MathConstants<double>::pi * cutoff / rate);
        const auto z1 = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * frequency / rate);
        return (1.0 - a) / (1.0 - a * z1);
    };
    // The high-pass is taken as 1 minus the low-pass at f, so the band is their product; its
    // magnitude is returned in dB.
    return 20.0 * std::log10 (std::abs ((1.0 - lowpass (f)) * lowpass (h)));
}
} // namespace

TEST (BandSendEffects, DelayTimeInSamplesForTemposNoteValuesAndRates)
{
    struct TimeCase
    {
        double sampleRate, bpm;
        int index, samples;
    };
    // Each row gives rate, tempo, note index and expected whole samples. Lengths are truncated,
    // not rounded, and the tempo is held to 60..200 bpm. For example, 250 bpm gives 48000 × 60 /
    // 200 = 14400 for index 3, the same index that yields one beat, 20671 samples, at 128 bpm.
    const std::array<TimeCase, 12> cases { {
        { 48000.0, 120.0, 10, 18000 }, // "1/8D"
        { 44100.0, 128.0, 3, 20671 }, // 20671.875 cut to the sample below
        { 48000.0, 250.0, 3, 14400 }, // counts as 200 bpm
        { 48000.0, 30.0, 0, 192000 }, // counts as 60 bpm: one bar is 4 seconds
        { 48000.0, 120.0, 2, 31999 }, // "1/3": the factor is 1.3333333333, not 4/3
        { 48000.0, 120.0, 12, 31999 }, // "1/2T", the same length
        { 48000.0, 120.0, 4, 16000 }, // "1/6"
        { 48000.0, 120.0, 13, 16000 }, // "1/4T"
        { 96000.0, 90.0, 15, 10666 }, // "1/16T"
        { 44100.0, 60.0, 8, 132300 }, // "1/2D"
        { 48000.0, 120.0, 99, 24000 }, // an unknown index counts as a beat
        { 48000.0, 120.0, -1, 24000 },
    } };
    for (const auto& c : cases)
        EXPECT_EQ (BandSendEffects::delayTimeSamples (c.index, c.sampleRate, c.bpm), c.samples)
            << c.sampleRate << " Hz, " << c.bpm << " bpm, index " << c.index;

    // Indices 6 and 14 must give the same length, like the 2/12 and 4/13 pairs in the table.
    EXPECT_EQ (BandSendEffects::delayTimeSamples (6, 48000.0, 120.0), BandSendEffects::delayTimeSamples (14, 48000.0, 120.0));
}

TEST (BandSendEffects, EachDelayModePlacesEchoesOnTheirChannels)
{
    // k is the first echo's gain at amount 100 %; the factors on later echoes are what each mode
    // passes on at feedback 100 %.
    const float k = 0.58f;
    const int beat = 24000;
    const int offset = 576; // 12 ms at 48 kHz

    // CENTRE keeps both echoes on the impulse's channel. PING sends the first to the right and the
    // second back to the left. WIDE moves the left echo 576 samples early, then splits the second
    // between an early left tap and a late right one.
    expectEchoes (impulseThroughDelay (0, 100.0f, 1.0f, 0.0f),
                  { { 0, beat, k }, { 0, 2 * beat, 0.78f * k } },
                  "CENTRE");
    expectEchoes (impulseThroughDelay (1, 100.0f, 1.0f, 0.0f),
                  { { 1, beat, k }, { 0, 2 * beat, 0.82f * k } },
                  "PING");
    expectEchoes (impulseThroughDelay (2, 100.0f, 1.0f, 0.0f),
                  { { 0, beat - offset, k }, { 0, 2 * beat - offset, 0.72f * k }, { 1, 2 * beat + offset, 0.18f * k } },
                  "WIDE");
    // With feedback 0 only one echo exists: a right-only impulse comes back on the right 576
    // samples late, mirroring the early left tap.
    expectEchoes (impulseThroughDelay (2, 0.0f, 0.0f, 1.0f), { { 1, beat + offset, k } }, "WIDE, right");

    // MOTION pans the sum of both lines with an equal-power law whose phase is the
    // write position; at feedback 1 it turns at 0.28 Hz.
    const auto motion = impulseThroughDelay (3, 100.0f, 1.0f, 0.0f, 2, 30000);
    // At the first echo the write position is 24000 samples, 0.5 s, so the pan phase is 2π × 0.28
    // × 0.5 ≈ 0.88 rad and s ≈ 0.77. The 30000-sample signal ends before a second echo at 48000.
    const float s = std::sin ((float) beat / 48000.0f * juce::MathConstants<float>::twoPi * 0.28f);
    // The level the test expects before panning.
    const float m = 0.5f * 1.18f * k;
    expectEchoes (motion, { { 0, beat, m * std::sqrt ((1.0f - s) / 2.0f) }, { 1, beat, m * std::sqrt ((1.0f + s) / 2.0f) } }, "MOTION");
    // (1 − s) / 2 and (1 + s) / 2 add to 1, so the two panned samples together must have length m
    // whatever the phase.
    EXPECT_NEAR (std::hypot (motion.getSample (0, beat), motion.getSample (1, beat)), m, 1.0e-5f);
}

TEST (BandSendEffects, MonoUsesTheOneChannelLineWhateverTheMode)
{
    // A one-channel processor must give CENTRE's echoes, 0.58 at 24000 samples and 0.78 × 0.58 at
    // 48000, in every mode.
    for (const int mode : { 0, 1, 2, 3 })
        expectEchoes (impulseThroughDelay (mode, 100.0f, 1.0f, 0.0f, 1),
                      { { 0, 24000, 0.58f }, { 0, 48000, 0.78f * 0.58f } },
                      "mono");
}

TEST (BandSendEffects, BandSendFollowsItsDesignedResponse)
{
    struct BandCase
    {
        float low, high;
        double frequency;
        double effectiveLow, effectiveHigh;
    };
    // effectiveLow and effectiveHigh are the corners the filter should really use once the edges
    // are limited. A reversed pair keeps low and pushes high to 200 Hz above it. Edges are clamped
    // to 20 Hz .. 20 kHz, and a low edge above 12 kHz comes down to 12 kHz.
    const std::array<BandCase, 7> cases { {
        { 1000.0f, 4000.0f, 100.0, 1000.0, 4000.0 },
        { 1000.0f, 4000.0f, 2000.0, 1000.0, 4000.0 },
        { 1000.0f, 4000.0f, 15000.0, 1000.0, 4000.0 },
        { 12000.0f, 1000.0f, 12100.0, 12000.0, 12200.0 }, // the band is kept 200 Hz wide
        { 12000.0f, 1000.0f, 1000.0, 12000.0, 12200.0 },
        { 5.0f, 30000.0f, 50.0, 20.0, 20000.0 }, // edges clamped to 20 Hz and 20 kHz
        { 15000.0f, 16000.0f, 12100.0, 12000.0, 16000.0 },
    } };

    for (const auto& c : cases)
    {
        // A fresh filter per case, so no state from another band leaks in.
        BandSendEffects effects;
        effects.prepare (rate, 2, 512);
        const int length = 48000;
        double inEnergy = 0.0, outEnergy = 0.0;
        for (int i = 0; i < length; ++i)
        {
            const float x = sineSample (c.frequency, rate, i);
            const float y = effects.processBandSend (x, 1, c.low, c.high);
            // Only the second half-second is measured, so the filters' start-up transient does not
            // enter the energy ratio.
            if (i >= length / 2)
            {
                inEnergy += (double) x * x;
                outEnergy += (double) y * y;
            }
        }
        // Output over input energy in dB must be within 0.1 dB of the analytic response at the
        // clamped corners.
        const double measuredDb = 10.0 * std::log10 (outEnergy / inEnergy);
        EXPECT_NEAR (measuredDb, bandResponseDb (c.frequency, c.effectiveLow, c.effectiveHigh), 0.1)
            << c.low << " to " << c.high << " at " << c.frequency << " Hz";
    }

    // 100 Hz is well below a 1 to 4 kHz band, 2 kHz inside it.
    EXPECT_LT (bandResponseDb (100.0, 1000.0, 4000.0), -19.0);
    EXPECT_GT (bandResponseDb (2000.0, 1000.0, 4000.0), -3.5);
}

TEST (BandSendEffects, SendIsTheProcessedVocalWhileTheBandIsOffAndTheBandWhileOn)
{
    for (const bool bandOn : { false, true })
    {
        SorrelAudioProcessor processor;
        prepare (processor, rate, 512);
        setParameter (processor, "polish", 60.0f);
        setParameter (processor, "sat", 30.0f);
        setParameter (processor, "bandLow", 5000.0f);
        setParameter (processor, "bandHigh", 6000.0f);
        setParameter (processor, "bandEnabled", bandOn ? 1.0f : 0.0f);

        auto audio = makeSignal (2, 512, [] (int c, int i)
                                 { return sineSample (c == 0 ? 300.0 : 5500.0, rate, i, 0.5f); });
        juce::MidiBuffer midi;
        processor.processBlock (audio, midi);

        // Read after processBlock: with the band off the send must equal the processed output
        // sample for sample. With it on, the send is the band-passed signal, checked by level on a
        // 300 Hz left and a 5.5 kHz right channel.
        const auto& send = processor.getEffects().getSendBuffer();
        if (! bandOn)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    ASSERT_NEAR (send.getSample (c, i), audio.getSample (c, i), 1.0e-6f);
        }
        else
        {
            // 300 Hz is far outside 5 to 6 kHz; 5.5 kHz passes at about 0.4 of its level.
            EXPECT_LT (rms (send.getReadPointer (0, 256), 256), 0.1 * rms (audio.getReadPointer (0, 256), 256));
            // Like the line above, only samples 256..511 are compared, once the filter has started
            // up.
            EXPECT_GT (rms (send.getReadPointer (1, 256), 256), 0.3 * rms (audio.getReadPointer (1, 256), 256));
        }
    }
}

TEST (BandSendEffects, ReverbRunsOnAmountOrSizeAndGrowsWithTheSquareOfTheAmount)
{
    // Plays a 2400-sample (50 ms) burst, 500 Hz left and 700 Hz right, within one second of audio.
    // It optionally copies out the reverb parameters the effects ended on. It returns the left
    // channel's RMS over samples 9600..23999 together with the largest change any sample
    // underwent.
    const auto reverbTail = [] (float amount, float size, juce::Reverb::Parameters* used)
    {
        SorrelAudioProcessor processor;
        prepare (processor, rate, 512);
        setParameter (processor, "reverb", amount);
        setParameter (processor, "reverbSize", size);
        auto audio = makeSignal (2, 48000, [] (int c, int i)
                                 { return i < 2400 ? sineSample (c == 0 ? 500.0 : 700.0, rate, i, 0.5f) : 0.0f; });
        const auto original = audio;
        processInBlocks (processor, audio, 512);
        if (used != nullptr)
            *used = processor.getEffects().getReverbParameters();

        // WIDTH at 0 gives the input back up to rounding; a reverb return would be far above that.
        float difference = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                difference = juce::jmax (difference, std::abs (audio.getSample (c, i) - original.getSample (c, i)));
        return std::make_pair (rms (audio.getReadPointer (0, 9600), 14400), difference);
    };

    juce::Reverb::Parameters used;
    const auto silentButRunning = reverbTail (0.0f, 50.0f, &used);
    EXPECT_LT (silentButRunning.second, 1.0e-6f);
    // Size 50 % maps to roomSize 0.15 + 0.82 × 0.5 = 0.56 and damping 0.78 − 0.53 × 0.5 = 0.515,
    // while amount 0 leaves wet and dry at 0 and the output untouched.
    EXPECT_FLOAT_EQ (used.roomSize, 0.15f + 0.82f * 0.5f);
    EXPECT_FLOAT_EQ (used.damping, 0.78f - 0.53f * 0.5f);
    EXPECT_FLOAT_EQ (used.wetLevel, 0.0f);
    EXPECT_FLOAT_EQ (used.dryLevel, 0.0f);

    // With amount and size both 0 the reverb parameters must stay at juce::Reverb's defaults.
    const auto skipped = reverbTail (0.0f, 0.0f, &used);
    EXPECT_LT (skipped.second, 1.0e-6f);
    EXPECT_FLOAT_EQ (used.roomSize, juce::Reverb::Parameters().roomSize);

    const auto half = reverbTail (50.0f, 50.0f, nullptr);
    const auto full = reverbTail (100.0f, 50.0f, nullptr);
    EXPECT_GT (half.first, 1.0e-4);
    // Doubling the amount from 50 to 100 % must quadruple the tail's RMS, (100 / 50)² = 4, within
    // 0.05.
    EXPECT_NEAR (full.first / half.first, 4.0, 0.05);
}

TEST (BandSendEffects, CentreDelayMatchesThePlainLineSampleBySample)
{
    // Rates so low that the line is a few dozen samples and the echo one to a
    // few samples long, so that writes, taps and the start of the history fall
    // anywhere in a block; feedback, amount, tempo and note value keep
    // changing, with bypass clears, and sends that carry signed zeros and
    // non-finite values.
    for (const double lineRate : { 10.0, 37.0, 1000.0 })
    {
        BandSendEffects effects;
        effects.prepare (lineRate, 2, 64);
        // The model's line holds eight seconds at the line rate: 80, 296 or 8000 samples. At 10 Hz
        // and 120 bpm a beat is only 5 samples.
        const int lineLength = (int) (lineRate * 8.0);
        std::array<std::vector<float>, 2> line { std::vector<float> ((size_t) lineLength), std::vector<float> ((size_t) lineLength) };
        // w is the model's write index. history counts samples written since the last clear,
        // capped at the line length, so taps not yet refilled read 0.
        int w = 0, history = 0;
        // A fixed seed makes the sequence of settings, clears, block sizes and samples repeat on
        // every run.
        juce::Random random (3);
        BandSendEffects::DelaySettings s;
        double bpm = 120.0;

        for (int block = 0; block < 400; ++block)
        {
            // About one block in eight changes the settings, and amount and feedback are exactly 0
            // half the time, so zero gains are exercised.
            if (random.nextInt (8) == 0)
            {
                s.amount = random.nextBool() ? 0.0f : random.nextFloat();
                s.feedback = random.nextBool() ? 0.0f : random.nextFloat();
                s.timeIndex = random.nextInt (BandSendEffects::numNoteValues);
                bpm = 60.0 + 140.0 * random.nextDouble();
            }
            // About one block in forty clears the effect, and the model resets its history to
            // match. Old line contents then stay unread until history again reaches the delay
            // length.
            if (random.nextInt (40) == 0)
            {
                effects.clearForBypass();
                history = 0;
            }

            // Blocks of 1 to 150 samples; the send buffer is sized for each block before it is
            // filled.
            const int n = 1 + random.nextInt (150);
            effects.prepareSendBuffer (2, n);
            juce::AudioBuffer<float> audio (2, n);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                {
                    const int kind = random.nextInt (60);
                    // About 1 in 60 send samples is −0.0 and 1 in 60 is +infinity, and 1 in 30 dry
                    // samples is −0.0, so sign handling and non-finite writes into the line are
                    // both covered.
                    effects.getSendChannel (c)[i] = kind == 0 ? -0.0f : (kind == 1 ? std::numeric_limits<float>::infinity() : random.nextFloat() - 0.5f);
                    audio.setSample (c, i, random.nextInt (30) == 0 ? -0.0f : random.nextFloat() - 0.5f);
                }
            auto expected = audio;

            // The delay is held to 1..lineLength − 1 samples, so the read slot r never equals the
            // write slot w.
            const int length = juce::jlimit (1, lineLength - 1, BandSendEffects::delayTimeSamples (s.timeIndex, lineRate, bpm));
            for (int i = 0; i < n; ++i)
            {
                // Read index w − length, wrapped into the line.
                const int r = w - length < 0 ? w - length + lineLength : w - length;
                for (size_t c = 0; c < 2; ++c)
                {
                    // For each channel the model reads before it writes, gated by history. It
                    // writes finiteOrZero of feedback × 0.78 × tap plus the send, and adds tap ×
                    // amount × 0.58 to the output.
                    const float x = length <= history ? line[c][(size_t) r] : 0.0f;
                    line[c][(size_t) w] = veldra::dsp::finiteOrZero (0.78f * s.feedback * x + effects.getSendChannel ((int) c)[i]);
                    expected.getWritePointer ((int) c)[i] += x * (s.amount * 0.58f);
                }
                history = std::min (history + 1, lineLength);
                w = (w + 1) % lineLength;
            }

            effects.processDelay (audio, n, 2, s, bpm);
            // Bit patterns are compared, so a −0.0 where the model has +0.0, or any rounding
            // difference, fails.
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (std::bit_cast<uint32_t> (audio.getSample (c, i)), std::bit_cast<uint32_t> (expected.getSample (c, i)))
                        << lineRate << " Hz, block " << block << ", channel " << c << ", sample " << i;
        }
    }
}
