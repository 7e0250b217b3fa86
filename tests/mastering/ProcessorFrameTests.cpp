/*
 * Checks processor-level contracts: the start values of a fresh instance, the target descriptions,
 * the single registry row per product, the accepted bus layouts, the input-gain ramp, that
 * preparing twice matches preparing once, the dB conversion of the meters, and how the meters
 * fall. Most tests build a processor with makePrepared, set parameters by name and run buffers
 * through processInBlocks or processBlock.
 */
#include "CorvaneTestSupport.h"

#include "InstallationRegistry.h"
#include "ProcessorFrameExpectations.h"

using namespace corvane::test;

TEST (CorvaneProcessorFrame, FreshInstanceHoldsItsStartValues)
{
    CorvaneAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "CORVANE");
    EXPECT_DOUBLE_EQ (processor.getCurrentSampleRate(), 44100.0);
    EXPECT_EQ (processor.getCurrentBlockSize(), 512);
    EXPECT_EQ (processor.getLatencySamples(), 7); // the limiter's default 0.18 ms at 44.1 kHz
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_TRUE (processor.hasEditor());

    // Every meter starts at the -100 dB floor, while reduction, loudness, width and correlation
    // start at 0.
    for (float db : { processor.getInputPeakDb(), processor.getInputLeftPeakDb(), processor.getInputRightPeakDb(), processor.getInputLeftRmsDb(), processor.getInputRightRmsDb(), processor.getOutputPeakDb(), processor.getOutputRmsDb() })
        EXPECT_FLOAT_EQ (db, -100.0f);
    for (float value : { processor.getCompGainReductionDb(), processor.getLimiterGainReductionDb(), processor.getLoudnessLufs(), processor.getStereoWidthPercent(), processor.getCorrelation() })
        EXPECT_FLOAT_EQ (value, 0.0f);

    EXPECT_EQ (processor.getTargetIndex(), 1);
    EXPECT_EQ (processor.getTargetDescription(), "Balanced streaming master. Safe ceiling.");
}

TEST (CorvaneProcessorFrame, TargetDescriptions)
{
    CorvaneAudioProcessor processor;
    const char* texts[] = { "Clean, open finish. Minimal processing.", "Balanced streaming master. Safe ceiling.", "Club weight, punch and width.", "Loud DJ finish. Watch limiter GR.", "Bright, vocal-forward radio polish." };
    for (int target = 0; target < 5; ++target)
    {
        setParameter (processor, "target", (float) target);
        EXPECT_EQ (processor.getTargetIndex(), target);
        EXPECT_EQ (processor.getTargetDescription(), texts[target]);
    }
}

TEST (CorvaneProcessorFrame, EveryInstanceWritesOneRegistryRow)
{
    {
        // Two instances are made and destroyed inside this scope, yet exactly one corvane row must
        // remain afterwards.
        CorvaneAudioProcessor first;
        CorvaneAudioProcessor second;
    }
    const auto rows = veldra::loadRegistry();
    int matching = 0;
    for (const auto& row : rows)
    {
        if (row.id != "corvane")
            continue;
        ++matching;
        EXPECT_EQ (row.name, "CORVANE");
        EXPECT_EQ (row.installedVersion, "0.9.2");
        EXPECT_EQ (row.lastSeen, veldra::todayString());
        EXPECT_TRUE (row.standalonePath.isEmpty());
        EXPECT_FALSE (row.vst3Path.isEmpty());
    }
    EXPECT_EQ (matching, 1);
}

TEST (CorvaneProcessorFrame, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    CorvaneAudioProcessor processor;
    veldra::test::expectMatchedMonoOrStereoLayouts (processor);
}

TEST (CorvaneProcessorFrame, InputRampLastsThirtyMillisecondsAtEveryRate)
{
    struct Case
    {
        double rate;
        int steps;
    };
    // Each step count is 30 ms of samples: 0.03 × 48000 = 1440, 0.03 × 44100 = 1323, and 0.03 ×
    // 22050 = 661.5, truncated to 661.
    for (auto [rate, steps] : { Case { 48000.0, 1440 }, Case { 44100.0, 1323 }, Case { 22050.0, 661 } })
    {
        auto processor = makePrepared (rate, 256);
        setParameter (*processor, "input", 6.0f);
        // +6 dB is a factor of 10^(6/20) ≈ 1.995.
        const float target = std::pow (10.0f, 6.0f / 20.0f);

        // The 300 samples after the ramp show that the gain holds at the target.
        juce::AudioBuffer<float> audio (2, steps + 300);
        audio.clear();
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (audio.getWritePointer (c), 0.25f, audio.getNumSamples());
        processInBlocks (*processor, audio, 256);

        // Both channels get the same gain at every frame; it reaches the target
        // exactly on the last step of the ramp and not a frame earlier (the
        // output runs the limiter's latency behind).
        const int d = processor->getLatencySamples();
        for (int n = 0; n < audio.getNumSamples(); ++n)
            ASSERT_EQ (audio.getSample (0, n), audio.getSample (1, n)) << n;
        // At the first output sample of the ramp, the gain is still close to 1.
        EXPECT_LT (audio.getSample (0, d), 0.25f * 1.01f);
        EXPECT_NE (audio.getSample (0, d + steps - 2), 0.25f * target) << rate;
        EXPECT_FLOAT_EQ (audio.getSample (0, d + steps - 1), 0.25f * target) << rate;
        EXPECT_FLOAT_EQ (audio.getSample (0, steps + 299), 0.25f * target) << rate;
    }
}

TEST (CorvaneProcessorFrame, PrepareTwiceEqualsPrepareOnce)
{
    auto once = makePrepared (48000.0, 256);
    auto twice = makePrepared (48000.0, 256);
    // The second prepare on the same instance must leave no state behind that changes its output.
    twice->prepareToPlay (48000.0, 256);
    for (auto* p : { once.get(), twice.get() })
        applyHeavySetting (*p);

    auto a = makeTestSignal (4096, 48000.0);
    auto b = makeTestSignal (4096, 48000.0);
    processInBlocks (*once, a, 256);
    processInBlocks (*twice, b, 256);
    EXPECT_TRUE (buffersIdentical (a, b));
}

TEST (CorvaneProcessorFrame, MeterGettersConvertToDecibelsWithAFloor)
{
    struct Case
    {
        float peak;
        float db;
    };
    // A peak of 0.5 gives 20·log10(0.5) ≈ -6.02 dB; 1e-6 would be -120 dB but is clamped to the
    // -100 floor, and so is 0.
    for (auto [peak, db] : { Case { 1.0f, 0.0f }, Case { 0.5f, -6.0206f }, Case { 1.0e-6f, -100.0f }, Case { 0.0f, -100.0f } })
    {
        auto processor = makePrepared (48000.0, 64);
        setParameter (*processor, "bypass", 1.0f);
        juce::AudioBuffer<float> block (2, 64);
        block.clear();
        // Only single samples are set, at 10 on the left and 20 on the right; the right one is
        // negative, so the meter has to read the absolute value.
        block.setSample (0, 10, peak);
        block.setSample (1, 20, -peak);
        juce::MidiBuffer midi;
        processor->processBlock (block, midi);
        EXPECT_NEAR (processor->getInputPeakDb(), db, 1.0e-3f) << peak;
        EXPECT_NEAR (processor->getInputLeftPeakDb(), db, 1.0e-3f) << peak;
        EXPECT_NEAR (processor->getInputRightPeakDb(), db, 1.0e-3f) << peak;
        EXPECT_NEAR (processor->getOutputPeakDb(), db, 1.0e-3f) << peak;
    }
}

TEST (CorvaneProcessorFrame, PeakMeterFallsByBlockAndRmsFollowsATenth)
{
    auto processor = makePrepared (48000.0, 64);
    juce::AudioBuffer<float> block (2, 64);
    juce::MidiBuffer midi;
    block.clear();
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (block.getWritePointer (c), 1.0f, 64);
    processor->processBlock (block, midi);
    // The output block holds the loud samples after the 8 of the latency.
    EXPECT_NEAR (processor->getOutputRmsDb(), 20.0f * std::log10 (0.1f * std::sqrt (56.0f / 64.0f)), 1.0e-4f);

    block.clear();
    processor->processBlock (block, midi);
    // After one silent block, the held input peak of 1.0 has fallen to 0.84.
    EXPECT_NEAR (processor->getInputPeakDb(), 20.0f * std::log10 (0.84f), 1.0e-4f);
    for (int i = 0; i < 9; ++i)
    {
        block.clear(); // the delayed tail of the loud block came out in it
        processor->processBlock (block, midi);
    }
    // After ten silent blocks the peak is 0.84^10 ≈ 0.175, about -15.1 dB, and the RMS is 0.1 ×
    // 0.9^10 ≈ 0.0349, about -29.2 dB.
    EXPECT_NEAR (processor->getInputPeakDb(), 20.0f * std::log10 (std::pow (0.84f, 10.0f)), 1.0e-3f);
    EXPECT_NEAR (processor->getInputLeftRmsDb(), 20.0f * std::log10 (0.1f * std::pow (0.9f, 10.0f)), 1.0e-3f);
}
