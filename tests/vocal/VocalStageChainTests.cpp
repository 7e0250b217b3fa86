/*
 * Tests of the vocal stage chain, both on its own and inside the full processor. Processor tests
 * run seeded noise, impulses or sines through processInBlocks and compare the result with the
 * input, with hand-worked gains, or with finiteness and silence bounds. Chain tests call the
 * per-sample stage methods and the block methods processChannel and processWidth directly.
 * PlainStages restates each stage one sample at a time, and the block methods must match it either
 * bit for bit or to within a millionth. Every test builds its own processor or chain, so no state
 * is shared between tests.
 */
#include "DspPrimitives.h"
#include "SorrelTestSupport.h"

#include <bit>

using namespace sorrel::test;

namespace
{
// Every echo position checked below follows from this rate; for example, a quarter note at 128 bpm
// is 48000 * 60 / 128 = 22500 samples.
constexpr double rate = 48000.0;

using veldra::dsp::dbToGain;

// Runs a constant level through one stage until every filter has settled.
float settledOutput (const std::function<float (VocalStageChain&, float)>& stage, float level)
{
    // A fresh chain for each call, so no case inherits filter or envelope state from another.
    VocalStageChain chain;
    chain.prepare (rate);
    float y = 0.0f;
    // One second of a constant input (48000 samples); only the final output is returned.
    for (int i = 0; i < (int) rate; ++i)
        y = stage (chain, level);
    return y;
}

juce::AudioBuffer<float> noise (int channels, int numSamples, float amplitude, int seed)
{
    // A fixed seed makes the noise the same on every run; 2 * nextFloat() - 1 spans [-1, 1), so
    // the samples lie in [-amplitude, amplitude).
    juce::Random random (seed);
    // The generator ignores its arguments and draws in fill order, so channel 0 takes the first
    // numSamples values and each channel gets different noise.
    return makeSignal (channels, numSamples, [&] (int, int)
                       { return amplitude * (2.0f * random.nextFloat() - 1.0f); });
}
} // namespace

// No parameter is set here, so this passes only if every default leaves the processor within 1e-6
// of its input, in both layouts.
TEST (VocalStageChain, EveryAmountAtZeroIsTransparentInStereoAndMono)
{
    for (const int channels : { 2, 1 })
    {
        SorrelAudioProcessor processor;
        prepare (processor, rate, 256, channels);
        auto audio = noise (channels, 4096, 0.8f, 7);
        const auto original = audio;
        processInBlocks (processor, audio, 256);

        float worst = 0.0f;
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                worst = juce::jmax (worst, std::abs (audio.getSample (c, i) - original.getSample (c, i)));
        EXPECT_LT (worst, 1.0e-6f) << channels << " channel(s)";
    }
}

// An impulse is loaded into the delay line, then one block runs bypassed; after bypass is lifted,
// the echo due at 22500 must not appear.
TEST (VocalStageChain, BypassLeavesAudioUntouchedAndNoEchoReturnsAfterIt)
{
    SorrelAudioProcessor processor;
    prepare (processor, rate, 500);
    for (const auto* id : { "polish", "air", "sat", "width", "delay", "feedback" })
        setParameter (processor, id, 100.0f);
    setParameter (processor, "output", -12.0f);

    // An impulse goes into the line; 1/4 at 128 bpm is 22500 samples.
    auto audio = makeSignal (2, 40000, [] (int c, int i)
                             { return i == 0 ? (c == 0 ? 1.0f : 0.5f) : 0.0f; });
    // This buffer refers to the first 10000 samples of audio without copying them, so the impulse
    // at sample 0 enters the line from here.
    juce::AudioBuffer<float> head (audio.getArrayOfWritePointers(), 2, 0, 10000);
    processInBlocks (processor, head, 500);

    // While bypassed, the buffer passes bit for bit, output gain included.
    setParameter (processor, "bypass", 1.0f);
    // Fresh noise is used for the bypassed block, so a leftover echo could not hide in it.
    auto bypassed = noise (2, 500, 0.9f, 3);
    const auto original = bypassed;
    juce::MidiBuffer midi;
    processor.processBlock (bypassed, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 500; ++i)
            ASSERT_EQ (bypassed.getSample (c, i), original.getSample (c, i));
    EXPECT_TRUE (processor.getEffects().isDelayLineClear());

    setParameter (processor, "bypass", 0.0f);
    // The next 30000 samples, starting at 10000, include sample 22500, where the echo of the
    // impulse would land.
    juce::AudioBuffer<float> tail (audio.getArrayOfWritePointers(), 2, 10000, 30000);
    processInBlocks (processor, tail, 500);
    // The input after sample 0 is all zero, so any echo or tail would lift the RMS above this
    // bound.
    EXPECT_LT (rms (tail.getReadPointer (0), tail.getNumSamples()), 1.0e-7);
    EXPECT_LT (rms (tail.getReadPointer (1), tail.getNumSamples()), 1.0e-7);
}

TEST (VocalStageChain, EchoReturnsWithoutBypass)
{
    // The counterpart of the bypass test: the same impulse comes back at 22500.
    SorrelAudioProcessor processor;
    prepare (processor, rate, 500);
    setParameter (processor, "delay", 100.0f);
    auto audio = makeSignal (2, 30000, [] (int, int i)
                             { return i == 0 ? 1.0f : 0.0f; });
    processInBlocks (processor, audio, 500);
    // The dry input at 22500 is zero, so only the tap is heard there: the line holds sample 0's
    // send of 1.0, scaled by the 0.58 delay gain at full amount.
    EXPECT_NEAR (audio.getSample (0, 22500), 0.58f, 1.0e-6f);
}

TEST (VocalStageChain, StaticGainOfEachStageAtSmallSignalAndFullScale)
{
    using Stage = std::function<float (VocalStageChain&, float)>;
    // Each factory binds an amount into a Stage; polish and warmth run on channel 0 and air on
    // channel 1.
    const auto polish = [] (float amount)
    { return Stage ([amount] (VocalStageChain& s, float x)
                    { return s.processPolish (x, 0, amount); }); };
    const auto air = [] (float amount)
    { return Stage ([amount] (VocalStageChain& s, float x)
                    { return s.processAir (x, 1, amount); }); };
    const auto warmth = [] (float amount)
    { return Stage ([amount] (VocalStageChain& s, float x)
                    { return s.processWarmth (x, 0, amount); }); };

    // Settled DC gains, worked out by hand from the stage curves:
    // POLISH below its threshold gives (1 - 0.92 l) + 0.92 l (1 + 0.24 l); above it the
    // gain (e / T)^(-(R - 1) / R) applies. AIR passes DC lowered by 1.5 h dB. WARMTH
    // passes DC as (1 - 0.18 g) x + 0.18 g tanh ((6 g + 1) x) / tanh (6 g + 1), lowered
    // by 1.8 g dB.
    struct GainCase
    {
        const char* name;
        Stage stage;
        float level, expectedOut, tolerance;
    };
    // Worked case for polish 0.5 at level 0.5: the threshold 0.98 - 0.64 * 0.5 = 0.66 lies above
    // the envelope, so g = 1 and the output is 0.5 * (0.54 + 0.46 * 1.12) = 0.5276. For polish 1
    // with a small input: 0.08 + 0.92 * 1.24 = 1.2208.
    const std::array<GainCase, 10> cases { {
        { "polish 1, small", polish (1.0f), 0.01f, 0.01f * 1.2208f, 1.0e-6f },
        { "polish 1, level 0.5", polish (1.0f), 0.5f, 0.4776f, 0.002f },
        { "polish 1, full scale", polish (1.0f), 1.0f, 0.6233f, 0.003f },
        { "polish 0.5, level 0.5", polish (0.5f), 0.5f, 0.5 * (0.54f + 0.46f * 1.12f), 1.0e-5f },
        { "air 1, small", air (1.0f), 0.001f, 0.001f * dbToGain (-1.5f), 1.0e-8f },
        { "air 1, full scale", air (1.0f), -1.0f, -dbToGain (-1.5f), 1.0e-5f },
        { "air 0.4, full scale", air (0.4f), 1.0f, dbToGain (-0.6f), 1.0e-5f },
        { "warmth 1, small", warmth (1.0f), 0.001f, 0.001f * (0.82f + 0.18f * 7.0f / std::tanh (7.0f)) * dbToGain (-1.8f), 1.0e-7f },
        { "warmth 1, full scale", warmth (1.0f), 1.0f, dbToGain (-1.8f), 1.0e-5f },
        { "warmth 0.5, level 0.5", warmth (0.5f), 0.5f, (0.91f * 0.5f + 0.09f * std::tanh (2.0f) / std::tanh (4.0f)) * dbToGain (-0.9f), 1.0e-5f },
    } };

    // Each case gets a second of settling, long enough for the envelope and the filters to reach
    // the held level before the last sample is compared.
    for (const auto& c : cases)
        EXPECT_NEAR (settledOutput (c.stage, c.level), c.expectedOut, c.tolerance) << c.name;
}

TEST (VocalStageChain, StageTurnedOffLeavesSignalAndStateAlone)
{
    VocalStageChain chain;
    chain.prepare (rate);
    // With an attack step of 0.08, 200 samples at 0.5 bring the envelope to within about 1e-7 of
    // 0.5.
    for (int i = 0; i < 200; ++i)
        chain.processPolish (0.5f, 0, 1.0f);
    const float envelope = chain.getPolishEnvelope (0);
    EXPECT_GT (envelope, 0.45f);

    // A tiny positive amount, zero and a negative amount all count as off; each stage must return
    // the sample unchanged.
    for (const float off : { 0.0001f, 0.0f, -3.0f })
    {
        EXPECT_EQ (chain.processPolish (0.3f, 0, off), 0.3f);
        EXPECT_EQ (chain.processAir (0.3f, 0, off), 0.3f);
        EXPECT_EQ (chain.processWarmth (0.3f, 0, off), 0.3f);
    }
    // The off calls must not touch the envelope either, so it still equals the value read before
    // them.
    EXPECT_EQ (chain.getPolishEnvelope (0), envelope);

    // Raised again, the envelope carries on from where it stood (here: releasing).
    chain.processPolish (0.0f, 0, 1.0f);
    // With a zero input the envelope is in release, and one step multiplies it by 0.996.
    EXPECT_FLOAT_EQ (chain.getPolishEnvelope (0), envelope * 0.996f);

    // Channel indices outside 0 and 1 share the nearest channel's state.
    chain.processPolish (0.0f, 5, 1.0f);
    // Channel 5 maps to channel 1, whose envelope was never fed, so one release step keeps it at
    // 0; channel -2 maps to channel 0 and releases it once more.
    EXPECT_FLOAT_EQ (chain.getPolishEnvelope (1), 0.0f);
    chain.processPolish (0.0f, -2, 1.0f);
    EXPECT_FLOAT_EQ (chain.getPolishEnvelope (0), envelope * 0.996f * 0.996f);
}

TEST (VocalStageChain, WidthOnPureSideAndPureMid)
{
    struct WidthCase
    {
        float width;
        bool side;
    };
    // The cases are a pure side (right = -left) and a pure mid (left = right), each at full width
    // and at half width.
    for (const auto& c : std::array<WidthCase, 4> { { { 1.0f, true }, { 0.5f, true }, { 1.0f, false }, { 0.5f, false } } })
    {
        SorrelAudioProcessor processor;
        prepare (processor, rate, 512);
        setParameter (processor, "width", c.width * 100.0f);

        const int length = 4800;
        auto audio = makeSignal (2, length, [&] (int ch, int i)
                                 { const float s = sineSample (2000.0, rate, i, 0.4f); return c.side && ch == 1 ? -s : s; });
        const auto original = audio;
        processInBlocks (processor, audio, 512);

        const float midGain = dbToGain (-1.5f * c.width);
        // At full width the side gain is dbToGain(-0.5) * 3.2, which is about 3.02; the mid gain
        // is dbToGain(-1.5), about 0.841.
        const float sideGain = dbToGain (-0.5f * c.width) * (1.0f + 2.2f * c.width);
        double sideEnergy = 0.0;
        for (int i = 0; i < length; ++i)
        {
            const float l = audio.getSample (0, i), r = audio.getSample (1, i);
            const float mid = 0.5f * (original.getSample (0, i) + original.getSample (1, i));
            const float side = 0.5f * (original.getSample (0, i) - original.getSample (1, i));
            // The mid always comes out only lowered, whatever the side does.
            ASSERT_NEAR (0.5f * (l + r), midGain * mid, 1.0e-5f) << i;
            if (c.side)
            {
                // On a pure side the mid is zero, so the allpass spread adds nothing and the side
                // is only scaled.
                ASSERT_NEAR (0.5f * (l - r), sideGain * side, 1.0e-5f) << i;
            }
            sideEnergy += 0.25 * (l - r) * (l - r);
        }
        if (! c.side)
        {
            // On a pure mid the input side is zero, so any side energy here can only come from the
            // high-passed mid spread through the two allpass chains.
            EXPECT_GT (std::sqrt (sideEnergy / length), 0.05) << "a high mid is spread into the side";
        }
    }

    // The spread comes from the mid above 650 Hz only: a steady mid stays in the centre.
    SorrelAudioProcessor processor;
    prepare (processor, rate, 512);
    setParameter (processor, "width", 100.0f);
    // At DC the high-pass part decays away, so after a second both channels hold only the mid
    // gain.
    auto dc = makeSignal (2, 48000, [] (int, int)
                          { return 0.5f; });
    processInBlocks (processor, dc, 512);
    EXPECT_NEAR (dc.getSample (0, 47999), 0.5f * dbToGain (-1.5f), 1.0e-5f);
    EXPECT_NEAR (dc.getSample (1, 47999), 0.5f * dbToGain (-1.5f), 1.0e-5f);
}

TEST (VocalStageChain, MonoSkipsWidthAndSendKeepsThePreWidthSignal)
{
    SorrelAudioProcessor mono;
    prepare (mono, rate, 256, 1);
    setParameter (mono, "width", 100.0f);
    auto monoAudio = noise (1, 1024, 0.5f, 11);
    const auto monoOriginal = monoAudio;
    processInBlocks (mono, monoAudio, 256);
    // A single channel has no side, so at full width the mono output must equal the input bit for
    // bit.
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (monoAudio.getSample (0, i), monoOriginal.getSample (0, i));

    // Stereo at full width: the output is widened, the send (the reverb's input)
    // still holds the chain output before WIDTH, here the input itself.
    SorrelAudioProcessor stereo;
    prepare (stereo, rate, 256);
    setParameter (stereo, "width", 100.0f);
    auto audio = noise (2, 256, 0.5f, 12);
    const auto original = audio;
    juce::MidiBuffer midi;
    stereo.processBlock (audio, midi);
    // After processBlock the send buffer holds this block's send.
    const auto& send = stereo.getEffects().getSendBuffer();
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (send.getSample (c, i), original.getSample (c, i));
    // This shows that width did act on the output, by more than 1e-3 at sample 100.
    EXPECT_GT (std::abs (audio.getSample (0, 100) - original.getSample (0, 100)), 1.0e-3f);
}

TEST (VocalStageChain, NonFiniteInputDoesNotPoisonLaterBlocks)
{
    SorrelAudioProcessor processor;
    prepare (processor, rate, 512);
    // Every effect is set to full, with the band send enabled and a nonzero delay mode, so the bad
    // samples reach the delay line, its feedback and the reverb.
    for (const auto* id : { "polish", "air", "sat", "width", "delay", "feedback", "reverb", "reverbSize" })
        setParameter (processor, id, 100.0f);
    setParameter (processor, "bandEnabled", 1.0f);
    setParameter (processor, "delayMode", 3.0f);

    auto bad = noise (2, 512, 0.5f, 5);
    bad.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    bad.setSample (1, 20, std::numeric_limits<float>::infinity());
    bad.setSample (0, 30, -std::numeric_limits<float>::infinity());
    // This value is finite but close to the float maximum, so sums formed from it inside the chain
    // can overflow.
    bad.setSample (1, 40, 3.0e38f);
    juce::MidiBuffer midi;
    processor.processBlock (bad, midi);

    // A bad sample counts as silence, so the rest of its own block stays finite too.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE (std::isfinite (bad.getSample (c, i))) << c << ", " << i;

    // Two seconds later, past the echo of the bad block, everything is still finite
    // and the chain still answers to new input.
    auto later = makeSignal (2, 96000, [] (int, int i)
                             { return sineSample (300.0, rate, i, 0.3f); });
    processInBlocks (processor, later, 512);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < later.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (later.getSample (c, i))) << c << ", " << i;
    // Only the second half is measured; a 0.3 sine has an RMS of about 0.21, so staying above 0.05
    // shows the chain still responds.
    EXPECT_GT (rms (later.getReadPointer (0, 48000), 48000), 0.05);
}

namespace
{
// The stages written the plain way: one sample at a time, states in place,
// std::tanh and the division of the formulas.
struct PlainStages
{
    // Each coefficient has the form exp(-2 pi fc / sampleRate) and is used by low as a one-pole
    // smoothing weight.
    explicit PlainStages (double sampleRate)
    {
        const auto a = [sampleRate] (float fc)
        { return std::exp (-2.0f * juce::MathConstants<float>::pi * fc / (float) sampleRate); };
        a3200 = a (3200.0f), a7800 = a (7800.0f), a180 = a (180.0f), a1800 = a (1800.0f);
        a650 = std::exp (-4084.0706f / (float) sampleRate);
    }

    // Moves the state a fraction (1 - a) of the way toward x, stores it, and returns it as the
    // low-passed sample.
    static float low (float x, float& s, float a) { return s = s + (1.0f - a) * (x - s); }

    // The envelope rises by 8% of the gap on louder input and otherwise decays by 0.996 per
    // sample. Both the threshold and the ratio follow the amount; at l = 1 they are t = 0.34 and r
    // = 3.2, with a mix of 0.92.
    float polish (float x, float l)
    {
        const float m = std::abs (x);
        envelope = m > envelope ? envelope + (m - envelope) * 0.08f : envelope * 0.996f;
        const float t = 0.98f - 0.64f * l, r = 1.0f + 2.2f * l;
        // The gain drops below 1 only when the envelope is above both the threshold and the 0.0001
        // floor; otherwise it is exactly 1.
        const float g = envelope > t && envelope > 0.0001f ? std::pow (envelope / t, -(r - 1.0f) / r) : 1.0f;
        const float mix = std::min (0.92f * l, 1.0f);
        return (1.0f - mix) * x + mix * (x * g * (1.0f + 0.24f * l));
    }

    float air (float x, float h)
    {
        const float l1 = low (x, air3200, a3200), l2 = low (x, air7800, a7800);
        // x minus each low-pass is its high-passed part. Two of these are boosted, and the upper
        // one is also saturated through tanh, before the level is cut by 1.5 h dB.
        const float y = x + 0.42f * h * (x - l1) + 1.75f * h * (x - l2) + 0.1f * h * std::tanh ((7.0f * h + 2.2f) * (x - l2));
        return y * std::pow (10.0f, -1.5f * h * 0.05f);
    }

    float warmth (float x, float g)
    {
        const float a = low (x, warm180, a180), b = low (x, warm1800, a1800), band = b - a;
        const float s = std::tanh ((10.0f * g + 1.5f) * band);
        // At a settled DC, both low-passes equal x, so band and x - b vanish. At g = 1 and x = 1
        // this leaves 0.82 + 0.18 * tanh(7) / tanh(7) = 1 before the -1.8 dB.
        const float y = (1.0f - 0.18f * g) * (x + 0.85f * g * (s - band))
                        + 0.18f * g * std::tanh ((6.0f * g + 1.0f) * x) / std::tanh (6.0f * g + 1.0f) - 0.08f * g * (x - b);
        return y * std::pow (10.0f, -1.8f * g * 0.05f);
    }

    void width (float& left, float& right, float w)
    {
        const float mid = (left + right) * 0.5f, side = (left - right) * 0.5f;
        // Only the high-passed part of the mid feeds the allpass chains, so a steady mid adds
        // nothing to the side.
        const float hp = mid - low (mid, mid650, a650);
        float yA = hp, yB = hp;
        for (size_t k = 0; k < 4; ++k)
        {
            yA = VocalStageChain::allpassStage (yA, allpassA[k], chainA[k]);
            yB = VocalStageChain::allpassStage (yB, allpassB[k], chainB[k]);
        }
        // The difference between the two allpass chains, whose coefficients differ, is the part of
        // the mid that is spread into the side.
        const float widened = (1.0f + 2.2f * w) * side + (yA - yB) * 0.5f * w * 2.8f;
        const float gm = std::pow (10.0f, -1.5f * w * 0.05f), gs = std::pow (10.0f, -0.5f * w * 0.05f);
        // The two channels rebuild from the mid plus or minus the widened side, each part with its
        // own dB cut.
        left = gs * widened + gm * mid;
        right = gm * mid - gs * widened;
    }

    static constexpr std::array<float, 4> chainA { 0.62f, -0.41f, 0.31f, -0.22f }, chainB { -0.58f, 0.47f, -0.34f, 0.25f };
    float a3200, a7800, a180, a1800, a650;
    float envelope = 0.0f, air3200 = 0.0f, air7800 = 0.0f, warm180 = 0.0f, warm1800 = 0.0f, mid650 = 0.0f;
    // Per-stage states for the two allpass chains; allpassStage updates them in place.
    std::array<float, 4> allpassA {}, allpassB {};
};
} // namespace

TEST (VocalStageChain, BlockStagesFollowThePlainFormulas)
{
    // POLISH and WIDTH must match bit for bit, also across blocks at width 0
    // (their states run on) and amounts at 0 (frozen); AIR and WARMTH, with
    // the fast tanh and the reciprocal, within a millionth of full scale.
    VocalStageChain chain;
    chain.prepare (rate);
    PlainStages plain (rate);
    juce::Random random (5);
    // Polish changes every block, air every 5 blocks and warmth every 25; width is offset by one
    // from polish. Over 200 blocks this covers all 125 combinations of polish, air and warmth.
    const std::array<float, 5> amounts { 0.0f, 1.0f, 0.37f, 0.0f, 0.8f };
    float worstToneDiff = 0.0f;

    for (int block = 0; block < 200; ++block)
    {
        const float polish = amounts[(size_t) block % 5], air = amounts[(size_t) (block / 5) % 5],
                    warmth = amounts[(size_t) (block / 25) % 5], width = amounts[(size_t) (block + 1) % 5];
        auto audio = noise (2, 300, 0.9f, block);
        auto expected = audio;

        // With air and warmth at 0, only polish runs on channel 0. The reference is called only
        // for a positive amount, so its envelope stays frozen exactly as the chain's does.
        chain.processChannel (audio.getWritePointer (0), 300, 0, polish, 0.0f, 0.0f);
        for (int i = 0; i < 300; ++i)
            if (polish > 0.0f)
                expected.setSample (0, i, plain.polish (expected.getSample (0, i), polish));
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ (audio.getSample (0, i), expected.getSample (0, i)) << "polish, block " << block;

        // AIR and WARMTH on channel 1, fed the same input on both sides.
        audio.copyFrom (1, 0, audio, 0, 0, 300);
        expected.copyFrom (1, 0, audio, 0, 0, 300);
        chain.processChannel (audio.getWritePointer (1), 300, 1, 0.0f, air, warmth);
        for (int i = 0; i < 300; ++i)
        {
            float x = expected.getSample (1, i);
            x = air > 0.0f ? plain.air (x, air) : x;
            x = warmth > 0.0f ? plain.warmth (x, warmth) : x;
            worstToneDiff = std::max (worstToneDiff, std::abs (audio.getSample (1, i) - x));
            // Expected takes the chain's own tone output, so the small tone error cannot leak into
            // the bit-exact width comparison.
            expected.setSample (1, i, audio.getSample (1, i));
        }

        chain.processWidth (audio.getWritePointer (0), audio.getWritePointer (1), 300, width);
        for (int i = 0; i < 300; ++i)
        {
            float l = expected.getSample (0, i), r = expected.getSample (1, i);
            plain.width (l, r, width);
            ASSERT_EQ (audio.getSample (0, i), l) << "width " << width << ", block " << block;
            ASSERT_EQ (audio.getSample (1, i), r) << "width " << width << ", block " << block;
        }
    }
    EXPECT_LT (worstToneDiff, 1.0e-6f);
}

TEST (VocalStageChain, WidthAtZeroPassesOnAnOverflowOfTheChainsAsThePlainStageDoes)
{
    // A full-scale pair overflows the mid to infinity, so the chains' share of
    // the side turns NaN, from that sample on and in the blocks after it.
    VocalStageChain chain;
    chain.prepare (rate);
    PlainStages plain (rate);
    for (int block = 0; block < 3; ++block)
    {
        auto audio = noise (2, 200, 0.9f, block);
        if (block == 1)
            for (int c = 0; c < 2; ++c)
                audio.setSample (c, 50, 3.0e38f);
        auto expected = audio;

        chain.processWidth (audio.getWritePointer (0), audio.getWritePointer (1), 200, 0.0f);
        for (int i = 0; i < 200; ++i)
        {
            float l = expected.getSample (0, i), r = expected.getSample (1, i);
            plain.width (l, r, 0.0f);
            // The comparison is on bit patterns because NaN never equals itself as a float; the
            // chain and the plain stage must produce the same NaN or infinity bits.
            ASSERT_EQ (std::bit_cast<uint32_t> (audio.getSample (0, i)), std::bit_cast<uint32_t> (l)) << "block " << block << ", sample " << i;
            ASSERT_EQ (std::bit_cast<uint32_t> (audio.getSample (1, i)), std::bit_cast<uint32_t> (r)) << "block " << block << ", sample " << i;
        }
    }
}
