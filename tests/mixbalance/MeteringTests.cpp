/*
 * Checks the processor's audio path and its metering. Unity gain must leave samples untouched, and
 * a channel gain must scale them. analyseBlock turns one buffer into width, RMS, peak, crest and
 * band ratios, and the processor's meters smooth those values over many blocks. valuesOf runs one
 * block through a new AnalysisFilters, and stereoBlock fills both channels from a Signal. The
 * later tests feed in non-finite samples and bad sample rates, then check that the meters, the
 * capture and the stored rate stay finite and usable.
 */
#include "BrevantTestSupport.h"

using namespace brevant;
using namespace brevant::test;

namespace
{
using BrevantMeteringTest = BrevantTest;

BlockValues valuesOf (const juce::AudioBuffer<float>& buffer, double sampleRate = 48000.0)
{
    // A new filter set on each call means no filter state carries over, so each result depends on
    // that buffer alone.
    AnalysisFilters filters;
    return blockValuesFrom (analyseBlock (buffer, filters, sampleRate));
}

juce::AudioBuffer<float> stereoBlock (int numSamples, const Signal& signal)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, signal (c, i));
    return buffer;
}
}

TEST_F (BrevantMeteringTest, UnityGainPassesAudioBitForBitAndAChannelGainScalesIt)
{
    BrevantAudioProcessor processor;
    prepare (processor, 48000.0, 256);

    juce::Random random (7);
    juce::AudioBuffer<float> input (2, 256);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            input.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

    juce::AudioBuffer<float> buffer (input);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    // memcmp compares raw bytes, so the default path fails here on any change at all, not just a
    // large error.
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (std::memcmp (buffer.getReadPointer (c), input.getReadPointer (c), 256 * sizeof (float)), 0);

    // A channel applies "hubGain"; the hub's own "gain" does nothing there.
    processor.setHubGain (-6.0f);
    processor.setGain (12.0f);
    buffer.makeCopyOf (input);
    processor.processBlock (buffer, midi);
    // Worked value: 10^(-6 × 0.05) = 10^-0.3 ≈ 0.501, the linear factor for -6 dB; the +12 dB
    // written to "gain" must not appear in it.
    const auto factor = std::pow (10.0f, -6.0f * 0.05f);
    // Stepping by 37 samples checks positions spread across the right channel.
    for (int i = 0; i < 256; i += 37)
        EXPECT_NEAR (buffer.getSample (1, i), input.getSample (1, i) * factor, 1.0e-6f);
}

TEST_F (BrevantMeteringTest, BlockValuesGiveWidthLevelsAndEmptyBlocks)
{
    const auto tone = sine (1000.0, 48000.0, 0.5f);

    // Identical channels carry no side signal, so the width is 0.
    EXPECT_NEAR (valuesOf (stereoBlock (480, tone)).width, 0.0f, 1.0e-6f);
    // Inverting one channel leaves only side signal, so the width reaches 1.
    EXPECT_NEAR (valuesOf (stereoBlock (480, [&] (int c, juce::int64 i)
                                        { return c == 0 ? tone (0, i) : -tone (0, i); }))
                     .width,
                 1.0f,
                 1.0e-5f);

    juce::AudioBuffer<float> mono (1, 480);
    for (int i = 0; i < 480; ++i)
        mono.setSample (0, i, tone (0, i));
    const auto monoValues = valuesOf (mono);
    // A single channel gives a width of exactly 0, not an estimate.
    EXPECT_EQ (monoValues.width, 0.0f);
    // Worked value: a sine with peak 0.5 has RMS 0.5/√2 ≈ 0.354, and 20·log10(0.354) ≈ -9.03 dB;
    // crest is peak over RMS, which is √2.
    EXPECT_NEAR (gainToDb (monoValues.rms), -9.03f, 0.02f);
    EXPECT_NEAR (monoValues.peak, 0.5f, 1.0e-3f);
    EXPECT_NEAR (monoValues.crest, std::sqrt (2.0f), 1.0e-2f);

    // A zero-length buffer must give zero for every value rather than NaN.
    juce::AudioBuffer<float> empty (2, 0);
    const auto none = valuesOf (empty);
    EXPECT_EQ (none.rms, 0.0f);
    EXPECT_EQ (none.bandRms[0], 0.0f);
    EXPECT_EQ (none.lowRatio, 0.0f);
    EXPECT_EQ (none.highRatio, 0.0f);
    EXPECT_EQ (none.crest, 0.0f);

    // gainToDb bottoms out at -100 dB: 0.00001 is exactly -100, and 0 gives the same floor instead
    // of minus infinity; 0.1 gives -20.
    for (const auto& [level, db] : { std::pair { 1.0f, 0.0f }, std::pair { 0.00001f, -100.0f }, std::pair { 0.0f, -100.0f }, std::pair { 0.1f, -20.0f } })
        EXPECT_NEAR (gainToDb (level), db, 1.0e-4f) << level;
}

TEST_F (BrevantMeteringTest, MetersFollowTheSignalAndTheClipFlagFollowsTheLatestBlock)
{
    BrevantAudioProcessor processor;
    prepare (processor, 48000.0, 512);
    const auto& meters = processor.getMeters();

    const auto tone = sine (1000.0, 48000.0, 0.5f);
    const Signal inverted = [&] (int c, juce::int64 i)
    { return c == 0 ? tone (0, i) : -tone (0, i); };
    // 100 blocks of 512 samples give the smoothed meters time to settle near the per-block values.
    runBlocks (processor, 100, 512, inverted);
    EXPECT_GT (meters.meterWidth.load(), 0.99f);
    // The expected -9.03 dB matches a 0.5 sine, because inverting a channel does not change its
    // RMS.
    EXPECT_NEAR (processor.getRmsDb(), -9.03f, 0.05f);

    // Mono blocks measure width 0, so the meter falls towards it.
    prepare (processor, 48000.0, 512, 1);
    runBlocks (processor, 100, 512, tone, 1);
    EXPECT_LT (meters.meterWidth.load(), 0.01f);

    prepare (processor, 48000.0, 512);
    // prepare resets the meters to zero even after the loud blocks above.
    EXPECT_EQ (meters.meterRms.load(), 0.0f);
    const Signal oneHotSample = [] (int, juce::int64 i)
    { return i == 100 ? 0.999f : 0.1f; };
    // One sample at 0.999 is enough to set the clip flag for that block.
    runBlocks (processor, 1, 512, oneHotSample);
    EXPECT_TRUE (meters.meterClip.load());
    // A whole block at 0.998 stays below the clip level, and the flag clears because it reflects
    // only the latest block, not a held peak.
    runBlocks (processor, 1, 512, [] (int, juce::int64)
               { return 0.998f; });
    EXPECT_FALSE (meters.meterClip.load());
}

TEST_F (BrevantMeteringTest, ALowSineFallsMostlyIntoTheLowBand)
{
    BrevantAudioProcessor processor;
    prepare (processor, 48000.0, 480);
    // 200 blocks of 480 samples, two seconds at 48 kHz, let the band meters settle for a 50 Hz
    // tone.
    runBlocks (processor, 200, 480, sine (50.0, 48000.0, 0.5f));
    EXPECT_NEAR (processor.getMeters().meterLowRatio.load(), 0.7f, 0.05f);
    EXPECT_LT (processor.getMeters().meterHighRatio.load(), 0.05f);
}

TEST_F (BrevantMeteringTest, NonFiniteSamplesLeaveNoTraceInMetersFiltersOrCapture)
{
    BrevantAudioProcessor processor;
    prepare (processor, 48000.0, 256);
    processor.startCapture (1.0);

    const auto tone = sine (375.0, 48000.0, 0.25f); // two whole periods per block
    auto frame = runBlocks (processor, 10, 256, tone);
    // One block with NaN in every 50th left-channel sample, starting at index 3.
    frame = runBlocks (
        processor,
        1,
        256,
        [] (int c, juce::int64 i)
        { return c == 0 && i % 50 == 3 ? std::numeric_limits<float>::quiet_NaN() : 0.1f; },
        2,
        frame);
    // Then one block that is infinite on both channels.
    runBlocks (
        processor,
        1,
        256,
        [] (int, juce::int64)
        { return std::numeric_limits<float>::infinity(); },
        2,
        frame);
    // 300 clean blocks follow; the checks below fail if a NaN or an infinity is left in the filter
    // or meter state.
    runBlocks (processor, 300, 256, tone, 2, frame);

    const auto snapshot = makeChannelSnapshot (processor, true);
    for (const auto value : { snapshot.peakDb, snapshot.rmsDb, snapshot.bandDb[0], snapshot.bandDb[3], snapshot.lowRatio, snapshot.highRatio, snapshot.stereoWidth, snapshot.crest })
        EXPECT_TRUE (std::isfinite (value));
    // Worked value: 0.25/√2 ≈ 0.177, about -15.05 dB, the RMS of the clean tone.
    EXPECT_NEAR (snapshot.rmsDb, gainToDb (0.25f / std::sqrt (2.0f)), 0.1f);

    const auto capture = processor.getCapture();
    EXPECT_TRUE (capture.valid);
    EXPECT_NEAR (capture.rmsDb, gainToDb (0.25f / std::sqrt (2.0f)), 0.1f);
    EXPECT_TRUE (std::isfinite (capture.lowRatio));
}

TEST_F (BrevantMeteringTest, PrepareStoresAUsableSampleRateAndClearsTheMeters)
{
    BrevantAudioProcessor processor;
    // A valid 96000 Hz is kept, while zero, negative, NaN and infinite rates are all stored as
    // 44100 Hz.
    for (const auto& [given, stored] : { std::pair { 96000.0, 96000.0 }, std::pair { 0.0, 44100.0 }, std::pair { -48000.0, 44100.0 }, std::pair { std::numeric_limits<double>::quiet_NaN(), 44100.0 }, std::pair { std::numeric_limits<double>::infinity(), 44100.0 } })
    {
        // Loud blocks before each prepare make the peak meter nonzero, so the zero check proves
        // the reset.
        runBlocks (processor, 4, 64, [] (int, juce::int64)
                   { return 0.5f; });
        processor.prepareToPlay (given, 64);
        EXPECT_EQ (processor.getCurrentSampleRate(), stored) << given;
        EXPECT_EQ (processor.getMeters().meterPeak.load(), 0.0f);
    }
}
