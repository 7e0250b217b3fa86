/*
 * Exercises LookaheadLimiter directly and through the processor. It checks that the ceiling holds
 * across styles, lookaheads, drives and rates, and that audio leaves delayed by the lookahead
 * window minus one sample. It also checks that one delay line stays continuous across block sizes
 * and on/off switches, and covers hold behaviour per style, the transient link, the
 * soft-saturation formula and the processor's latency reporting. limiterSettings turns millisecond
 * values into the sample counts and coefficients that makeSettings takes. loudProgramme and
 * runBlocks supply a stress signal and feed it in fixed-size blocks.
 */
#include "CorvaneTestSupport.h"

#include "DspMath.h"
#include "LookaheadLimiter.h"

#include <vector>

using namespace corvane::test;
using corvane::LookaheadLimiter;

namespace
{
LookaheadLimiter::Settings limiterSettings (double rate, float lookaheadMs, float gainDb, float ceilingDb, int style, float transientLink = 75.0f, float releaseMs = 400.0f, float releaseLink = 100.0f)
{
    const auto coefficient = [rate] (double ms)
    { return corvane::smoothingCoefficient (rate, ms * 0.001); };
    // Window in samples is round(rate × ms / 1000), clamped to 0..2046. For example, 5 ms at 48
    // kHz is 240 and 0.18 ms at 48 kHz is 8.64, which rounds to 9.
    const int lookahead = juce::jlimit (0, 2046, (int) std::round (rate * lookaheadMs * 0.001));
    // The attack time is fixed at 275 × 0.08 + 0.2 = 22.2 ms. The release time is floored at 1 ms
    // before it becomes a coefficient.
    return LookaheadLimiter::makeSettings ({ .enabled = true,
                                             .gain = gainDb,
                                             .ceiling = ceilingDb,
                                             .transientLink = transientLink,
                                             .releaseLink = releaseLink,
                                             .release = releaseMs,
                                             .style = style,
                                             .lookaheadSamples = lookahead,
                                             .attackCoefficient = coefficient (275.0 * 0.08 + 0.2),
                                             .releaseCoefficient = coefficient (std::max (1.0f, releaseMs)),
                                             .sampleRate = rate });
}

// Loud programme with sharp transients and inter-sample overs.
juce::AudioBuffer<float> loudProgramme (int length, double rate)
{
    juce::AudioBuffer<float> audio (2, length);
    // A fixed seed makes the noise, and so every test using this signal, repeatable.
    juce::Random random (99);
    for (int n = 0; n < length; ++n)
    {
        // A 0.9 tone at 11025 Hz with a phase offset. The left channel adds 1.9 bursts on 5 of
        // every 1500 samples and ±0.1 noise; the right carries -0.6 × tone plus -2.0 spikes on 3
        // of every 2100 samples, so both channels exceed full scale at different times.
        const float tone = 0.9f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 11025.0 * n / rate + 0.7);
        const float burst = (n % 1500) < 5 ? 1.9f : 0.0f;
        audio.setSample (0, n, tone + burst + 0.2f * (random.nextFloat() - 0.5f));
        audio.setSample (1, n, -0.6f * tone + (n % 2100 < 3 ? -2.0f : 0.0f));
    }
    return audio;
}

void runBlocks (LookaheadLimiter& limiter, juce::AudioBuffer<float>& audio, int blockSize, const LookaheadLimiter::Settings& settings)
{
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        // The last block is shorter whenever the length is not a multiple of blockSize.
        const int length = std::min (blockSize, audio.getNumSamples() - start);
        // A one-channel buffer passes null for the right channel, which the limiter treats as
        // mono.
        limiter.process (audio.getWritePointer (0) + start, audio.getNumChannels() > 1 ? audio.getWritePointer (1) + start : nullptr, length, settings);
    }
}
} // namespace

TEST (CorvaneLimiter, HoldsTheCeilingForEveryStyleLookaheadDriveAndRate)
{
    // Covers 2 rates × 4 styles × 3 lookaheads × 3 drives × 2 ceilings = 144 runs. The 97-sample
    // blocks divide neither the window nor the signal length, so block edges land at odd places.
    for (double rate : { 44100.0, 96000.0 })
        for (int style = 0; style < 4; ++style)
            for (float lookahead : { 0.0f, 0.18f, 5.0f })
                for (float drive : { 0.0f, 9.0f, 24.0f })
                    for (float ceilingDb : { -1.0f, -6.5f })
                    {
                        LookaheadLimiter limiter;
                        limiter.reset();
                        auto audio = loudProgramme (6000, rate);
                        runBlocks (limiter, audio, 97, limiterSettings (rate, lookahead, drive, ceilingDb, style));
                        const float ceiling = std::pow (10.0f, ceilingDb / 20.0f);
                        // Only a 1e-6 relative margin is allowed, so any overshoot counts as a
                        // failure.
                        ASSERT_LE (peakOf (audio), ceiling * (1.0f + 1.0e-6f))
                            << "rate " << rate << " style " << style << " lookahead " << lookahead << " drive " << drive;
                    }
}

TEST (CorvaneLimiter, DelaysByTheLookaheadWindow)
{
    struct Case
    {
        double rate;
        float lookaheadMs;
        int delay;
    };
    // Each expected delay is the window minus one: 0.18 ms at 48 kHz is 9 samples, giving a delay
    // of 8, 44.1 samples round to 44, giving 43, and 0 stays 0.
    for (auto [rate, lookaheadMs, delay] : { Case { 48000.0, 0.18f, 8 }, Case { 48000.0, 0.0f, 0 }, Case { 48000.0, 5.0f, 239 }, Case { 44100.0, 1.0f, 43 }, Case { 192000.0, 5.0f, 959 } })
    {
        LookaheadLimiter limiter;
        limiter.reset();
        juce::AudioBuffer<float> audio (2, 2048);
        audio.clear();
        audio.setSample (0, 100, 0.5f);
        audio.setSample (1, 100, 0.25f);
        // With a -0.1 dB ceiling the 0.5 and 0.25 impulses need no reduction, so they must come
        // out bit-exact, only shifted.
        runBlocks (limiter, audio, 256, limiterSettings (rate, lookaheadMs, 0.0f, -0.1f, 0));
        for (int n = 0; n < 2048; ++n)
        {
            ASSERT_EQ (audio.getSample (0, n), n == 100 + delay ? 0.5f : 0.0f) << rate << " " << lookaheadMs << " at " << n;
            ASSERT_EQ (audio.getSample (1, n), n == 100 + delay ? 0.25f : 0.0f);
        }
    }

    // A full-scale click with 0.18 ms lookahead is already reduced when it leaves the line.
    LookaheadLimiter limiter;
    limiter.reset();
    juce::AudioBuffer<float> click (2, 512);
    click.clear();
    click.setSample (0, 50, 1.0f);
    click.setSample (1, 50, 1.0f);
    // A 9-sample window means a delay of 8, so the click entering at 50 leaves at 58, already
    // under -3 dB (about 0.708).
    runBlocks (limiter, click, 512, limiterSettings (48000.0, 0.18f, 0.0f, -3.0f, 3));
    EXPECT_LE (click.getSample (0, 58), std::pow (10.0f, -3.0f / 20.0f) * 1.000001f);
}

TEST (CorvaneLimiter, DelayLineShiftsBlocksOfAnyLengthByItsDelay)
{
    // Blocks shorter and longer than the line, with the shortest and the longest delay.
    for (int delay : { 0, 1, 239, LookaheadLimiter::maxLookahead - 1 })
        for (int blockSize : { 1, 7, 512, LookaheadLimiter::lineSize, 5000 })
        {
            LookaheadLimiter limiter;
            limiter.reset();
            const int total = 12000;
            std::vector<float> left ((size_t) total), right ((size_t) total);
            for (int n = 0; n < total; ++n)
            {
                // Samples hold n + 1 rather than n, so a zero in the output can only mean the
                // line's initial silence.
                left[(size_t) n] = (float) (n + 1);
                right[(size_t) n] = -(float) (n + 1);
            }
            for (int start = 0; start < total; start += blockSize)
                limiter.delayOnly (left.data() + start, right.data() + start, std::min (blockSize, total - start), delay + 1);
            for (int n = 0; n < total; ++n)
            {
                // The first delay outputs are the zeroed line; after that, output n is input n -
                // delay.
                const float expected = n < delay ? 0.0f : (float) (n - delay + 1);
                ASSERT_EQ (left[(size_t) n], expected) << delay << " " << blockSize << " at " << n;
                ASSERT_EQ (right[(size_t) n], -expected) << delay << " " << blockSize << " at " << n;
            }
        }
}

TEST (CorvaneLimiter, OffWhenNeitherGainNorCeilingAsks)
{
    LookaheadLimiter limiter;
    limiter.reset();
    auto audio = loudProgramme (1000, 48000.0);
    const auto original = audio;
    auto settings = limiterSettings (48000.0, 1.0f, 0.0f, 0.0f, 0);
    // A 0 dB gain and a 0 dB ceiling give the limiter nothing to do, so the settings report
    // inactive.
    EXPECT_FALSE (settings.isActive());
    float left[1] { 0.0f };
    // Off, it only delays the block by its window (48 samples at 1 ms).
    EXPECT_EQ (limiter.process (audio.getWritePointer (0), audio.getWritePointer (1), 1000, settings), 0.0f);
    EXPECT_TRUE (isDelayedCopy (audio, original, 47));

    // Even with 3 dB of gain, a disabled limiter stays inactive.
    settings = limiterSettings (48000.0, 1.0f, 3.0f, 0.0f, 0);
    settings.enabled = false;
    EXPECT_FALSE (settings.isActive());
    (void) left;
}

TEST (CorvaneLimiter, SafeStyleBringsASteadyFullScaleSineToTheCeiling)
{
    LookaheadLimiter limiter;
    limiter.reset();
    auto audio = makeSine (48000, 48000.0, 997.0, 1.0f);
    runBlocks (limiter, audio, 512, limiterSettings (48000.0, 1.0f, 0.0f, -1.0f, 3));
    // Once settled, over the second half, the 997 Hz full-scale sine peaks at the -1 dB ceiling,
    // 10^(-1/20) ≈ 0.89125, within 0.003. The whole run never passes 0.8913.
    EXPECT_NEAR (peakOf (audio, 24000), std::pow (10.0f, -1.0f / 20.0f), 0.003f);
    EXPECT_LE (peakOf (audio), 0.8913f);
}

TEST (CorvaneLimiter, PunchyHoldsTheGainTransparentReleasesAtOnce)
{
    struct Case
    {
        int style;
        int held;
    };
    for (auto [style, held] : { Case { 2, 384 }, Case { 1, 0 } })
    {
        LookaheadLimiter limiter;
        limiter.reset();
        // A 0.5 ms window, 1 ms release and zero release link. A steady 0.9 input against a -6 dB
        // ceiling (about 0.501) drives the gain below 0.6 first.
        const auto settings = limiterSettings (48000.0, 0.5f, 0.0f, -6.0f, style, 75.0f, 1.0f, 0.0f);
        std::vector<float> left (20000, 0.9f), right (20000, 0.9f);
        limiter.process (left.data(), right.data(), 20000, settings);
        ASSERT_LT (limiter.getCurrentGain(), 0.6f);

        // After the last attack the gain stays put for the hold time, then releases.
        int run = 0, longest = 0;
        float previous = limiter.getCurrentGain();
        for (int n = 0; n < 1000; ++n)
        {
            float l = 0.0f, r = 0.0f;
            limiter.process (&l, &r, 1, settings);
            // run counts consecutive silent samples with an unchanged gain. Style 2 keeps it flat
            // for 384 samples (8 ms at 48 kHz); in style 1 it moves on every sample.
            run = limiter.getCurrentGain() == previous ? run + 1 : 0;
            longest = std::max (longest, run);
            previous = limiter.getCurrentGain();
        }
        EXPECT_EQ (longest, held) << style;
    }
}

TEST (CorvaneLimiter, TransientLinkAndMono)
{
    struct Case
    {
        float link, envelope;
    };
    // Left at 0.5 and right at 0: the expected envelope goes linearly from 0.25, the channels'
    // average, at link 0 to 0.5, the louder channel, at link 100.
    for (auto [link, envelope] : { Case { 0.0f, 0.25f }, Case { 100.0f, 0.5f }, Case { 50.0f, 0.375f } })
    {
        LookaheadLimiter limiter;
        limiter.reset();
        std::vector<float> left (64, 0.5f), right (64, 0.0f);
        limiter.process (left.data(), right.data(), 64, limiterSettings (48000.0, 0.0f, 0.0f, -12.0f, 0, link));
        EXPECT_FLOAT_EQ (limiter.getEnvelope(), envelope) << link;
    }

    // A mono block reads and writes channel 0 only and uses it for both sides.
    LookaheadLimiter limiter;
    limiter.reset();
    std::vector<float> mono (64, 0.5f);
    // With a null right channel the envelope is 0.5 even at link 0, because channel 0 stands for
    // both sides. The output still ends under -12 dB.
    limiter.process (mono.data(), nullptr, 64, limiterSettings (48000.0, 0.0f, 0.0f, -12.0f, 0, 0.0f));
    EXPECT_FLOAT_EQ (limiter.getEnvelope(), 0.5f);
    EXPECT_LE (mono.back(), std::pow (10.0f, -12.0f / 20.0f) * 1.000001f);
}

TEST (CorvaneLimiter, OnAndOffShareOneContinuousDelay)
{
    // Blocks alternately limited (nothing to reduce) and switched off: the
    // output is the input delayed by the window, bit for bit, across every switch.
    const auto on = limiterSettings (48000.0, 5.0f, 0.0f, -0.1f, 0);
    auto off = on;
    off.enabled = false;
    LookaheadLimiter limiter;
    limiter.reset();
    const auto original = makeTestSignal (4096, 48000.0);
    auto audio = original;
    for (int start = 0, block = 0; start < 4096; start += 64, ++block)
        limiter.process (audio.getWritePointer (0) + start, audio.getWritePointer (1) + start, 64, block % 3 == 0 ? off : on);
    EXPECT_TRUE (isDelayedCopy (audio, original, 239));
    // latencyFor is the window minus one, floored at zero.
    EXPECT_EQ (LookaheadLimiter::latencyFor (240), 239);
    EXPECT_EQ (LookaheadLimiter::latencyFor (1), 0);
    EXPECT_EQ (LookaheadLimiter::latencyFor (0), 0);
}

TEST (CorvaneLimiter, SoftSaturationAgreesWithItsFormula)
{
    // The fast tanh keeps the soft curve within a millionth of full scale of
    // the formula; full drive in "Modern" bends toward 1.32 x (1 + 1 / 4.25).
    double worst = 0.0;
    for (float amount : { 0.2f, 1.0f })
        for (float steepness : { 1.15f, 4.25f, 5.35f })
            for (int i = 0; i <= 4000; ++i)
            {
                const float x = -8.0f + 16.0f * (float) i / 4000.0f;
                const double u = 1.32, a = std::abs (x);
                // Above the threshold u, the distance past u is blended by amount toward a
                // tanh-shaped curve; below it the input passes unchanged, with its sign kept.
                const double exact = a > u ? std::copysign (a + amount * (u * (1.0 + std::tanh (steepness * (a - u) / u) / steepness) - a), (double) x) : x;
                worst = std::max (worst, std::abs (LookaheadLimiter::softSaturate (x, amount, 1.32f, steepness) - exact));
            }
    EXPECT_LT (worst, 1.0e-6);
    // As the input grows, tanh goes to 1, so full amount approaches u(1 + 1 / steepness).
    EXPECT_NEAR (LookaheadLimiter::softSaturate (50.0f, 1.0f, 1.32f, 4.25f), 1.32f * (1.0f + 1.0f / 4.25f), 1.0e-4f);
    // 1.3 lies under the 1.32 threshold, so it must pass through exactly.
    EXPECT_EQ (LookaheadLimiter::softSaturate (1.3f, 1.0f, 1.32f, 4.25f), 1.3f);
}

TEST (CorvaneLimiter, ProcessorPublishesGainReductionAndClearsItWhenOff)
{
    auto processor = makePrepared (48000.0, 512);
    setParameter (*processor, "ceiling", -6.0f);
    auto audio = makeSine (48000 / 4, 48000.0, 500.0, 0.9f);
    processInBlocks (*processor, audio, 512);
    // A 0.9 sine (about -0.9 dB) against a -6 dB ceiling needs about 5.1 dB of reduction, so the
    // readout must be below -4 dB.
    EXPECT_LT (processor->getLimiterGainReductionDb(), -4.0f);
    EXPECT_LE (peakOf (audio), std::pow (10.0f, -6.0f / 20.0f) * 1.000001f);

    setParameter (*processor, "limEnabled", 0.0f);
    setParameter (*processor, "input", 1.0f);
    auto more = makeSine (512, 48000.0, 500.0, 0.9f);
    processInBlocks (*processor, more, 512);
    // With the limiter disabled the readout must drop to exactly zero, even with 1 dB of input
    // gain.
    EXPECT_EQ (processor->getLimiterGainReductionDb(), 0.0f);
}

TEST (CorvaneLimiter, EveryPathDelaysByTheReportedLatency)
{
    // Blocks through the skipped chain, the "bypass" parameter, the host's
    // bypass and the limiter (nothing to reduce) in turn: the output is the
    // input delayed by the reported latency, bit for bit.
    struct Case
    {
        double rate;
        int latency;
    };
    for (auto [rate, latency] : { Case { 44100.0, 7 }, Case { 48000.0, 8 }, Case { 96000.0, 16 } })
    {
        auto processor = makePrepared (rate, 256);
        EXPECT_EQ (processor->getLatencySamples(), latency) << rate;
        const auto original = makeTestSignal (256 * 12, rate);
        auto audio = original;
        juce::MidiBuffer midi;
        for (int b = 0; b < 12; ++b)
        {
            // The block aliases audio's channel pointers at offset b × 256, so processing writes
            // the result in place.
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, b * 256, 256);
            // Each group of four blocks runs the plain chain with a 0 dB ceiling, then the bypass
            // parameter, then the host's bypass, then the limiter at -0.1 dB. Parameters are reset
            // each block so the paths do not overlap.
            setParameter (*processor, "bypass", b % 4 == 1 ? 1.0f : 0.0f);
            setParameter (*processor, "ceiling", b % 4 == 3 ? -0.1f : 0.0f);
            if (b % 4 == 2)
                processor->processBlockBypassed (block, midi);
            else
                processor->processBlock (block, midi);
        }
        EXPECT_TRUE (isDelayedCopy (audio, original, latency)) << rate;
    }

    // A lookahead of 5 ms at 48 kHz: a click leaves at sample 239 with the
    // limiter on, off, and off with the chain running (output +6 dB).
    auto processor = makePrepared (48000.0, 512);
    setParameter (*processor, "limiterLookahead", 5.0f);
    // 5 ms at 48 kHz is a 240-sample window, reported as 239.
    EXPECT_EQ (processor->getLatencySamples(), 239);
    for (int path = 0; path < 3; ++path)
    {
        setParameter (*processor, "ceiling", path == 0 ? -0.1f : 0.0f);
        setParameter (*processor, "output", path == 2 ? 6.0f : 0.0f);
        juce::AudioBuffer<float> click (2, 1024);
        click.clear();
        click.setSample (0, 0, 0.5f);
        click.setSample (1, 0, 0.5f);
        processInBlocks (*processor, click, 512);
        int position = -1;
        for (int n = 0; n < 1024; ++n)
            if (click.getSample (0, n) != 0.0f)
            {
                position = n;
                break;
            }
        EXPECT_EQ (position, 239) << path;
        // Path 2 scales by 10^(6/20) ≈ 1.995. The first two paths must keep the 0.5 click
        // unchanged.
        EXPECT_NEAR (click.getSample (0, 239), path == 2 ? 0.5f * std::pow (10.0f, 6.0f / 20.0f) : 0.5f, 1.0e-6f) << path;
    }

    // Moving the lookahead back reports the shorter delay at once.
    setParameter (*processor, "limiterLookahead", 0.0f);
    // The new latency is reported as soon as the parameter changes, without processing another
    // block.
    EXPECT_EQ (processor->getLatencySamples(), 0);
}
