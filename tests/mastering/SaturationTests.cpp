/*
 * Tests for the multiband saturation stage. They check that neutral bands sum back to the input,
 * that feedback, tone and dynamics act at zero drive, and that the fast shapers match exact tanh
 * formulas. They also cover crossover cascade clamping, per-channel state, the processor's editor
 * accessors, and block processing against a sample-by-sample reference built from the stage's own
 * static band functions. Each check builds settings through neutralSettings or driven and calls
 * deriveBlockValues after style, drive, mix or dynamics change, before the settings are processed.
 */
#include "CorvaneTestSupport.h"

#include "DspMath.h"
#include "MultibandSaturation.h"

#include <cstring>
#include <limits>
#include <vector>

using namespace corvane::test;
using corvane::MultibandSaturation;
using corvane::SatBandSettings;

namespace
{
// Sample rate behind every coefficient and test signal in this file.
constexpr double rate = 48000.0;

// Builds settings with crossovers at 250 Hz and 4 kHz and fixed tape and tone filters. Other band
// fields keep their defaults, which the first test relies on to leave a band's input unchanged.
MultibandSaturation::Settings neutralSettings (int bandCount, int slopeIndex)
{
    MultibandSaturation::Settings s;
    s.bandCount = bandCount;
    // Maps the slope index to a section count; the cascade test below shows 0, 1, 2 and 3 giving
    // 1, 2, 4 and 8 sections.
    s.sections = MultibandSaturation::satSlopeOrder (slopeIndex);
    s.crossover1Coefficient = corvane::onePoleCoefficient (250.0f, rate);
    s.crossover2Coefficient = corvane::onePoleCoefficient (4000.0f, rate);
    s.coefficients.tape = corvane::onePoleCoefficient (3500.0f, rate);
    s.coefficients.tone250 = corvane::onePoleCoefficient (250.0f, rate);
    s.coefficients.tone2500 = corvane::onePoleCoefficient (2500.0f, rate);
    s.coefficients.tone6000 = corvane::onePoleCoefficient (6000.0f, rate);
    for (auto& band : s.bands)
        band.feedbackCoefficient = corvane::onePoleCoefficient (250.0f, rate);
    return s;
}

// Returns a band whose derived fields (preGain, curve and clipKnee among them) come from the given
// style and drive, so tests can read or override them afterwards.
SatBandSettings driven (int style, float drive)
{
    SatBandSettings band;
    band.style = style;
    band.drive = drive;
    band.deriveBlockValues();
    return band;
}
} // namespace

TEST (CorvaneSaturation, NeutralBandsRebuildTheInput)
{
    // Drive 0 without feedback, tone or dynamics leaves each band as it is for
    // every style, so whatever the mix the bands add up to the input.
    for (int bandCount : { 1, 2, 3 })
        for (int slope : { 0, 1, 2, 3 })
            for (int style = 0; style < 6; ++style)
            {
                auto settings = neutralSettings (bandCount, slope);
                for (auto& band : settings.bands)
                {
                    band.style = style;
                    band.mix = 0.37f;
                    // Derived values depend on style and mix, so they are recomputed after both
                    // are set.
                    band.deriveBlockValues();
                }
                MultibandSaturation saturation;
                saturation.prepare (2);
                auto audio = makeTestSignal (2000, rate);
                const auto original = audio;
                saturation.process (audio.getArrayOfWritePointers(), 2, 2000, settings);
                float worst = 0.0f;
                for (int c = 0; c < 2; ++c)
                    for (int n = 0; n < 2000; ++n)
                        worst = std::max (worst, std::abs (audio.getSample (c, n) - original.getSample (c, n)));
                // A single band has no crossover, so its output must match bit for bit. Split
                // bands are rebuilt as low plus (input minus low), which returns the input only to
                // within float rounding.
                if (bandCount == 1)
                    EXPECT_EQ (worst, 0.0f) << style;
                else
                    EXPECT_LT (worst, 1.0e-6f) << bandCount << " " << slope << " " << style;
            }
}

TEST (CorvaneSaturation, FeedbackToneAndDynamicsActWithoutDrive)
{
    // Only the tone and tape coefficients are taken; the band count and slope don't affect them.
    const MultibandSaturation::Coefficients k = neutralSettings (1, 2).coefficients;
    struct Case
    {
        const char* name;
        SatBandSettings band;
    };
    SatBandSettings feedback, treble, dynamics;
    feedback.feedbackAmount = 0.5f;
    feedback.feedbackCoefficient = corvane::onePoleCoefficient (250.0f, rate);
    treble.trebleGain = 2.0f;
    dynamics.dynamics = 0.8f;
    dynamics.deriveBlockValues();
    for (const auto& c : { Case { "feedback", feedback }, Case { "treble", treble }, Case { "dynamics", dynamics } })
    {
        // Fresh tape, tone and feedback state for each case, so one effect's history can't leak
        // into the next.
        float tape = 0.0f, fb = 0.0f;
        float tone[3] {};
        float difference = 0.0f;
        for (int n = 0; n < 480; ++n)
        {
            // A 0.6 amplitude sine stepping 0.3 rad per sample, about 2.3 kHz at 48 kHz.
            const float x = 0.6f * (float) std::sin (n * 0.3);
            difference = std::max (difference, std::abs (MultibandSaturation::processSaturationSample (x, c.band, k, tape, tone, fb) - x));
        }
        // Each effect alone must move some sample more than 0.01 away from the input, though drive
        // stays at zero.
        EXPECT_GT (difference, 0.01f) << c.name;
    }
}

TEST (CorvaneSaturation, ShaperCurves)
{
    const MultibandSaturation::Coefficients k = neutralSettings (1, 2).coefficients;
    float tape = 0.0f;

    // FOLD at f = 3.5 folds to -1.5, then to -0.5.
    auto fold = driven (4, 0.5f);
    // A preGain of 1 makes the shaper see the raw input, so the folds can be worked out from 3.5
    // directly.
    fold.preGain = 1.0f;
    EXPECT_FLOAT_EQ (MultibandSaturation::shapeSaturation (3.5f, fold, k, tape), -0.5f);

    // CLIP: the knee sits at 1 / curve.
    auto clip = driven (3, 1.0f);
    clip.preGain = 1.0f;
    // At drive 1 the clip style derives a curve of 13, putting the knee at 1/13, about 0.0769.
    EXPECT_FLOAT_EQ (clip.curve, 13.0f);
    // Just below the knee the input passes through unchanged; just above it the soft segment takes
    // over.
    EXPECT_FLOAT_EQ (MultibandSaturation::shapeSaturation (1.0f / 13.0f - 0.001f, clip, k, tape), 1.0f / 13.0f - 0.001f);
    EXPECT_NE (MultibandSaturation::shapeSaturation (1.0f / 13.0f + 0.01f, clip, k, tape), 1.0f / 13.0f + 0.01f);
    // With a curve of 1 the knee moves to full scale, so 0.99 passes unchanged and 1.01 is bent.
    clip.curve = 1.0f;
    clip.clipKnee = 1.0f; // as deriveBlockValues gives for a curve of 1
    EXPECT_FLOAT_EQ (MultibandSaturation::shapeSaturation (0.99f, clip, k, tape), 0.99f);
    EXPECT_NE (MultibandSaturation::shapeSaturation (1.01f, clip, k, tape), 1.01f);

    // Silence stays silence in every style, the gentle one included.
    for (int style = 0; style < 6; ++style)
    {
        auto band = driven (style, 1.0f);
        // A fresh state per style, since style 1 keeps a low-pass state between calls.
        float state = 0.0f;
        EXPECT_EQ (MultibandSaturation::shapeSaturation (0.0f, band, k, state), 0.0f) << style;
    }
}

TEST (CorvaneSaturation, FastShapersAgreeWithTheirFormulas)
{
    // The shapers evaluate tanh quickly; each stays within a millionth of full
    // scale of the formula computed with the exact tanh.
    const MultibandSaturation::Coefficients k = neutralSettings (1, 2).coefficients;
    double worst = 0.0;
    for (float drive : { 0.05f, 0.3f, 0.7f, 1.0f })
    {
        for (int i = -400; i <= 400; ++i)
        {
            // e sweeps -2 to 2 in steps of 0.005, which covers both the linear region and deep
            // saturation.
            const float e = (float) i / 200.0f;
            // Only styles 0, 1, 3 and 5 are compared with formulas here; the last branch below
            // therefore stands for style 5.
            for (int style : { 0, 1, 3, 5 })
            {
                const auto band = driven (style, drive);
                // f is the pre-gained input and kk the derived curve, matching what
                // shapeSaturation sees.
                const double f = (double) (e * band.preGain), kk = band.curve;
                double exact = 0.0;
                if (style == 0)
                {
                    // Style 0 adds a bias b of 0.08 × drive (0.08 at drive 1) and subtracts
                    // tanh(b·k1), so zero still maps to zero. k1 is floored at 1.0001 so that
                    // tanh(k1) never becomes a tiny divisor.
                    const double k1 = std::max (kk, 1.0001), b = 0.08 * drive;
                    exact = (std::tanh ((b + f) * k1) - std::tanh (b * k1)) / std::tanh (k1);
                }
                else if (style == 1)
                {
                    // Style 1 splits the input with the tape one-pole. From a zero state one step
                    // gives low = e × k.tape, and the high part is the rest.
                    const float lowState = 0.0f + (e - 0.0f) * k.tape; // one step from a fresh state
                    const double lo = lowState, hi = (double) (e - lowState);
                    // The high part saturates with 1.5 × curve and is scaled by 0.82; the low part
                    // uses 0.7 × curve. Both multipliers are floored at 1.0001.
                    const double m1 = std::max (1.5 * kk, 1.0001), m2 = std::max (0.7 * kk, 1.0001);
                    exact = 0.82 * std::tanh (hi * band.preGain * m1) / std::tanh (m1) + std::tanh (lo * band.preGain * m2) / std::tanh (m2);
                }
                else if (style == 3)
                {
                    // Style 3 is linear up to t = 1/curve (floored at 0.05) and then softly
                    // approaches t + (1 − t)/4. With a curve of 13 that ceiling is about 0.0769 +
                    // 0.923 × 0.25 ≈ 0.308.
                    const double t = std::max (1.0 / kk, 0.05);
                    exact = std::abs (f) <= t ? f : std::copysign (t + std::tanh ((std::abs (f) - t) * 4.0) * (1.0 - t) * 0.25, f);
                }
                else
                {
                    // Style 5 adds the even-order term f² × drive × 0.055 to a normalised tanh, so
                    // at drive 1 and f = 1 it adds 0.055 to a value of 1.
                    exact = std::tanh (kk * f) / std::tanh (kk) + f * f * drive * 0.055;
                }
                // A zero state here is what makes the one-step lowState above the right reference
                // for style 1.
                float state = 0.0f;
                worst = std::max (worst, std::abs (MultibandSaturation::shapeSaturation (e, band, k, state) - exact));
            }

            // Dynamics alone, on the tone section's output.
            for (float amount : { -1.0f, -0.2f, 0.3f, 1.0f })
            {
                SatBandSettings band;
                band.dynamics = amount;
                band.deriveBlockValues();
                // The tone states are preset to e, and the reference takes e as the tone output r,
                // so any difference comes only from dynamics.
                float tone[3] { e, e, e };
                // Positive amounts blend toward the tanh curve, at most 35 %. Negative amounts
                // push away from it, at most 25 %. For an amount of 1: v = 2.8 and blend 0.35.
                const double v = 1.0 + 1.8 * std::abs (amount);
                const double r = e;
                const double w = std::tanh (v * r) / std::tanh (v);
                const double exact = amount >= 0 ? r + (w - r) * std::min ((double) amount, 0.35) : r + (r - w) * std::min ((double) -amount, 0.25);
                worst = std::max (worst, std::abs (MultibandSaturation::applySaturationTone (e, band, k, tone) - exact));
            }
        }
    }
    EXPECT_LT (worst, 1.0e-6);
}

TEST (CorvaneSaturation, CrossoverCascadeAndChannels)
{
    // A change from 48 to 6 dB/oct reuses section 0; the other states follow the output.
    float states[8] {};
    // A hundred samples of 0.5 through eight sections fill all eight states.
    for (int n = 0; n < 100; ++n)
        MultibandSaturation::runOnePoleCascade (0.5f, 0.1f, 8, states);
    // With one section only state 0 filters; the call must still leave states 1 to 7 equal to its
    // output.
    const float y = MultibandSaturation::runOnePoleCascade (-0.2f, 0.1f, 1, states);
    EXPECT_FLOAT_EQ (y, states[0]);
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ (states[i], y);

    // A section count outside 0..8 stays within the eight states.
    float guarded[10] { 7.0f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 7.0f };
    // Twelve sections are clamped to eight, so only guarded[1..8] may change.
    MultibandSaturation::runOnePoleCascade (0.5f, 0.1f, 12, guarded + 1);
    // A negative count runs no sections and returns the input as it is, yet still sets every state
    // to it, as guarded[8] shows.
    EXPECT_EQ (MultibandSaturation::runOnePoleCascade (-0.3f, 0.1f, -4, guarded + 1), -0.3f);
    EXPECT_EQ (guarded[0], 7.0f);
    EXPECT_EQ (guarded[9], 7.0f);
    EXPECT_EQ (guarded[8], -0.3f);

    struct SlopeCase
    {
        int index, sections;
    };
    // Indices below 0 give one section and indices above 3 give eight.
    for (auto [index, sections] : { SlopeCase { -1, 1 }, SlopeCase { 0, 1 }, SlopeCase { 1, 2 }, SlopeCase { 2, 4 }, SlopeCase { 3, 8 }, SlopeCase { 7, 8 } })
        EXPECT_EQ (CorvaneAudioProcessor::satSlopeOrder (index), sections);
    // Slope names clamp the same way as section counts.
    EXPECT_EQ (CorvaneAudioProcessor::getSatSlopeName (9), "48 dB/oct");
    EXPECT_EQ (CorvaneAudioProcessor::getSatSlopeName (-2), "6 dB/oct");

    // Three channels, each with its own state: equal inputs give equal outputs.
    auto settings = neutralSettings (3, 2);
    for (size_t b = 0; b < 3; ++b)
        settings.bands[b] = driven ((int) b * 2, 0.8f);
    for (auto& band : settings.bands)
        band.feedbackAmount = 0.4f, band.feedbackCoefficient = corvane::onePoleCoefficient (300.0f, rate);
    MultibandSaturation saturation;
    saturation.prepare (3);
    auto audio = makeTestSignal (1024, rate, 3);
    // Channel 2 gets channel 0's samples. Identical output then shows each channel keeps its own
    // state, while channel 1's different input must give a different result.
    audio.copyFrom (2, 0, audio, 0, 0, 1024);
    saturation.process (audio.getArrayOfWritePointers(), 3, 1024, settings);
    EXPECT_EQ (std::memcmp (audio.getReadPointer (0), audio.getReadPointer (2), 1024 * sizeof (float)), 0);
    EXPECT_NE (audio.getSample (0, 500), audio.getSample (1, 500));
}

TEST (CorvaneSaturation, EditorAccessors)
{
    CorvaneAudioProcessor processor;
    // A new processor starts with one band and crossovers at 250 Hz and 4 kHz.
    EXPECT_EQ (processor.getSatBandCount(), 1);
    EXPECT_FLOAT_EQ (processor.getSatCrossoverFreq (false), 250.0f);
    EXPECT_FLOAT_EQ (processor.getSatCrossoverFreq (true), 4000.0f);
    setParameter (processor, "satBandCount", 3.0f);
    // Parameter IDs number bands from 1 and the accessors from 0, so satB3Style is read back as
    // getSatBandStyle(2).
    setParameter (processor, "satB3Style", 5.0f);
    setParameter (processor, "satB2Drive", 42.0f);
    setParameter (processor, "satB1Level", -3.5f);
    EXPECT_EQ (processor.getSatBandCount(), 3);
    EXPECT_EQ (processor.getSatBandStyle (2), 5);
    EXPECT_FLOAT_EQ (processor.getSatBandDrive (1), 42.0f);
    EXPECT_FLOAT_EQ (processor.getSatBandLevel (0), -3.5f);
    // Indices outside 0..2 return fixed values rather than a neighbouring band's: style 2 for
    // index 3, where the last band holds 5, and drive 0 for index -1.
    EXPECT_EQ (processor.getSatBandStyle (3), 2);
    EXPECT_EQ (processor.getSatBandDrive (-1), 0.0f);
}

TEST (CorvaneSaturation, BlocksMatchTheBandProcessorSampleBySample)
{
    // The stage runs a block in short runs, channels side by side and bands
    // one after another, and blocks in which every band passes its input
    // unchanged move only the states the bands keep. Its output, and the state
    // each band resumes from in the next block, equal those of the band
    // processor stepped sample by sample, bit for bit (a NaN for a NaN), over
    // blocks that alternate between passing and driven bands.
    struct Case
    {
        int bands, slope, channels;
        std::array<int, 3> styles;
        float feedback, dynamics, treble;
        bool hostile; // -0, denormals, NaN and infinities among the samples
    };
    // The cases cover one to three bands, every slope, one to three channels and all six styles,
    // with and without feedback, dynamics and treble gain.
    const Case cases[] = {
        { 1, 2, 2, { 0, 0, 0 }, 0.0f, 0.0f, 1.0f, false },
        { 1, 2, 1, { 1, 0, 0 }, 0.3f, -0.6f, 1.0f, true },
        { 2, 0, 2, { 2, 3, 0 }, 0.0f, 0.4f, 1.5f, true },
        { 2, 3, 3, { 4, 5, 0 }, 0.5f, 0.0f, 1.0f, true },
        { 3, 1, 2, { 0, 1, 2 }, 0.0f, 0.0f, 1.0f, false },
        { 3, 2, 3, { 3, 4, 5 }, 0.2f, 0.9f, 0.5f, false },
        { 3, 3, 2, { 5, 2, 1 }, 0.0f, -0.2f, 1.0f, true },
    };
    // The 460 samples alternate passing and driven blocks: 0–64 passing, 65 driven, 66–265
    // passing, 266–329 driven, 330–459 passing.
    const int blockLengths[] = { 65, 1, 200, 64, 130 };
    // Equal means identical bits, so -0 and +0 differ, or both values are NaN.
    const auto same = [] (float a, float b)
    { return std::memcmp (&a, &b, sizeof (float)) == 0 || (std::isnan (a) && std::isnan (b)); };

    for (const auto& t : cases)
    {
        auto passing = neutralSettings (t.bands, t.slope);
        // Passing blocks still apply mix, per-band level and output gain, so gains are checked
        // even when the shaping is skipped.
        passing.outputGain = 0.9f;
        for (size_t b = 0; b < 3; ++b)
        {
            passing.bands[b].mix = 0.4f + 0.2f * (float) b;
            passing.bands[b].levelGain = 1.1f - 0.1f * (float) b;
        }
        auto active = passing;
        // Driven blocks use another section count, so the states the smaller count leaves idle
        // must still track the output.
        active.sections = MultibandSaturation::satSlopeOrder ((t.slope + 2) % 4); // the unused sections follow the output
        for (size_t b = 0; b < 3; ++b)
        {
            auto& band = active.bands[b];
            band.style = t.styles[b];
            band.drive = 0.3f + 0.3f * (float) b;
            band.feedbackAmount = t.feedback;
            band.dynamics = t.dynamics;
            band.trebleGain = t.treble;
            band.deriveBlockValues();
        }

        int total = 0;
        for (int length : blockLengths)
            total += length;
        // An amplitude of 4 drives every fold style past its folding points.
        auto audio = makeTestSignal (total, rate, t.channels, 4.0f); // loud enough for every fold
        if (t.hostile)
        {
            const float specials[] = { -0.0f, 1.0e-40f, -0.0f, -1.0e-39f };
            // Every ninth sample, on a rotating channel, becomes -0 or a denormal.
            for (int n = 0; n < total; n += 9)
                audio.setSample (n % t.channels, n, specials[(size_t) (n / 9) % std::size (specials)]);
            for (int n = 70; n < 90; ++n) // a run of -0 through a passing block
                audio.setSample (0, n, -0.0f);
            audio.setSample (t.channels - 1, 150, std::numeric_limits<float>::infinity()); // clears the state of a passing block
            audio.setSample (0, 300, std::numeric_limits<float>::quiet_NaN()); // and of a driven one
        }
        const auto input = audio;

        MultibandSaturation stage;
        stage.prepare (t.channels);
        // Reference state per channel. Elements 0–7 are crossover 1, 8–15 crossover 2, 16+b band
        // b's tape, 19+3b its three tone states, and 28+b its feedback.
        std::vector<std::array<float, MultibandSaturation::statesPerChannel>> s ((size_t) t.channels);
        int start = 0, block = 0;
        for (int length : blockLengths)
        {
            // Even-numbered blocks pass and odd ones drive.
            const auto& settings = block++ % 2 == 0 ? passing : active;
            std::vector<float*> data;
            for (int c = 0; c < t.channels; ++c)
                data.push_back (audio.getWritePointer (c) + start);
            stage.process (data.data(), t.channels, length, settings);

            bool allPass = true;
            for (int b = 0; b < t.bands; ++b)
                allPass = allPass && settings.bands[(size_t) b].passesUnchanged();
            const auto& k = settings.coefficients;
            for (int c = 0; c < t.channels; ++c)
            {
                auto& st = s[(size_t) c];
                for (int n = start; n < start + length; ++n)
                {
                    const float x = input.getSample (c, n);
                    std::array<float, 3> parts { x, 0.0f, 0.0f };
                    if (t.bands >= 2)
                    {
                        // Low band from the first crossover, with the remainder as everything
                        // above it.
                        parts[0] = MultibandSaturation::runOnePoleCascade (x, settings.crossover1Coefficient, settings.sections, st.data());
                        parts[1] = x - parts[0];
                    }
                    if (t.bands == 3)
                    {
                        const float rest = parts[1];
                        // The remainder is split again at the second crossover into mid and high,
                        // using the second group of eight states.
                        parts[1] = MultibandSaturation::runOnePoleCascade (rest, settings.crossover2Coefficient, settings.sections, st.data() + 8);
                        parts[2] = rest - parts[1];
                    }
                    float out = 0.0f;
                    for (int b = 0; b < t.bands; ++b)
                    {
                        const auto& band = settings.bands[(size_t) b];
                        const float part = parts[(size_t) b];
                        // The band processor runs even in passing blocks, because those blocks
                        // still move the band states.
                        float y = MultibandSaturation::processSaturationSample (part, band, k, st[(size_t) (16 + b)], st.data() + 19 + 3 * b, st[(size_t) (28 + b)]);
                        if (allPass)
                            y = part; // a passing band returns its input
                        // With y equal to part this reduces to part × levelGain, for example 1.1 ×
                        // part for band 0.
                        const float mixed = ((y - part) * band.mix + part) * band.levelGain;
                        // The first band is assigned rather than added to zero, because 0 + (-0)
                        // would turn a -0 output into +0.
                        out = b == 0 ? mixed : out + mixed;
                    }
                    // ASSERT stops this test at the first mismatch, so one fault doesn't flood the
                    // log.
                    ASSERT_PRED2 (same, audio.getSample (c, n), out * settings.outputGain) << t.bands << " bands, style " << t.styles[0] << ", channel " << c << ", sample " << n;
                }
                float sum = 0.0f;
                for (float v : st)
                    sum += v;
                // Any infinity or NaN makes the sum non-finite. The reference then zeroes that
                // channel's state at the block's end, which the stage must do too for the next
                // block to match.
                if (! std::isfinite (sum))
                    st.fill (0.0f);
            }
            start += length;
        }
    }
}
