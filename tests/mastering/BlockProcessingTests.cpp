/*
 * Tests the mastering processor's block processing. Defaults and bypass must give only a delayed
 * copy of the input, and hasActiveProcessing must follow the settings that change the signal.
 * Results must not depend on how the host slices blocks, and the state must grow with the channel
 * count. No heap allocation may happen inside processBlock, and a single NaN or infinity must not
 * poison later output. The remaining tests cover the scope history, the equaliser solo ending the
 * chain and the compressor's gain reduction meter. Most tests prepare a processor at 48 kHz and
 * feed it a test signal in fixed blocks.
 */
#include "AllocationCounter.h"
#include "CorvaneTestSupport.h"

using namespace corvane::test;

TEST (CorvaneBlockProcessing, DefaultsAndBypassPassTheAudioDelayedByTheLatency)
{
    // One run keeps the defaults. The other applies the heavy setting and 6 dB of input gain, then
    // engages bypass, which must still leave the input unchanged apart from the delay.
    for (bool bypassWithEverythingOn : { false, true })
    {
        auto processor = makePrepared (48000.0, 256);
        if (bypassWithEverythingOn)
        {
            applyHeavySetting (*processor);
            setParameter (*processor, "input", 6.0f);
            setParameter (*processor, "bypass", 1.0f);
        }
        else
        {
            EXPECT_FALSE (processor->hasActiveProcessing());
        }

        const auto original = makeTestSignal (48000 / 4, 48000.0);
        auto audio = original;
        processInBlocks (*processor, audio, 256);
        // 0.18 ms of lookahead by default, 5 ms in the heavy setting.
        const int latency = bypassWithEverythingOn ? 239 : 8;
        EXPECT_EQ (processor->getLatencySamples(), latency);
        EXPECT_TRUE (isDelayedCopy (audio, original, latency)) << bypassWithEverythingOn;
        // The input and output meters still move on the passed signal, while both gain reduction
        // meters stay at zero.
        EXPECT_GT (processor->getInputPeakDb(), -10.0f);
        EXPECT_GT (processor->getOutputPeakDb(), -10.0f);
        EXPECT_EQ (processor->getCompGainReductionDb(), 0.0f);
        EXPECT_EQ (processor->getLimiterGainReductionDb(), 0.0f);
    }
}

TEST (CorvaneBlockProcessing, ActivityTestSeesEveryModuleThatChangesTheSignal)
{
    struct Case
    {
        const char* id;
        float value;
        bool active;
    };
    const Case cases[] = {
        { "input", 0.1f, true },
        { "output", -0.1f, true },
        { "eqB1On", 1.0f, false }, // a bell at 0 dB changes nothing
        { "compIn", 1.0f, true },
        { "compPeakClip", 1.0f, true },
        { "satB2Drive", 5.0f, true },
        { "satOutput", 1.0f, true },
        { "satB1Feedback", 30.0f, true },
        { "satB1Bass", 3.0f, true },
        { "satB1Dynamics", 0.5f, true },
        { "satB2Feedback", 30.0f, false }, // band 2 is not in use with one band
        { "imageB3Width", 20.0f, true },
        { "imageStereoize", 10.0f, true },
        { "imageTrim", -1.0f, true },
        { "imageSoloOn", 1.0f, true },
        { "limiterGain", 1.0f, true },
        { "ceiling", -0.5f, true },
        { "satMix", 50.0f, false }, // read by nothing on the audio path
        { "eqLow", 3.0f, false },
    };
    for (const auto& c : cases)
    {
        // Each case uses a fresh processor with only the one parameter moved from its default.
        CorvaneAudioProcessor processor;
        setParameter (processor, c.id, c.value);
        EXPECT_EQ (processor.hasActiveProcessing(), c.active) << c.id;
    }

    // A module that is switched off does not count.
    CorvaneAudioProcessor processor;
    setParameter (processor, "compIn", 1.0f);
    setParameter (processor, "compEnabled", 0.0f);
    setParameter (processor, "limiterGain", 3.0f);
    setParameter (processor, "limEnabled", 0.0f);
    setParameter (processor, "satB1Feedback", 30.0f);
    setParameter (processor, "satEnabled", 0.0f);
    // Each active setting is paired with its module's switch turned off, so the result must be
    // inactive.
    EXPECT_FALSE (processor.hasActiveProcessing());
}

TEST (CorvaneBlockProcessing, SaturationFeedbackToneAndDynamicsSoundWithoutDrive)
{
    for (const char* id : { "satB1Feedback", "satB1Treble", "satB1Dynamics" })
    {
        auto processor = makePrepared (48000.0, 256);
        // Dynamics uses 0.8 and the other two use 60.
        setParameter (*processor, id, juce::String (id).endsWith ("Dynamics") ? 0.8f : 60.0f);
        const auto original = makeTestSignal (4096, 48000.0);
        auto audio = original;
        processInBlocks (*processor, audio, 256);
        EXPECT_FALSE (buffersIdentical (audio, original)) << id;
    }
}

TEST (CorvaneBlockProcessing, TheHostsBlockSlicingDoesNotChangeTheResult)
{
    // Everything but the limiter works sample by sample, so the same audio in
    // blocks of 1, 7, the prepared size and more than the prepared size gives
    // the same result.
    juce::AudioBuffer<float> reference;
    // The first pass runs at the prepared size of 64 and becomes the reference; 1 and 7 are
    // awkward sizes, and 1000 exceeds the prepared block.
    for (int blockSize : { 64, 1, 7, 1000 })
    {
        auto processor = makePrepared (48000.0, 64);
        applyHeavySetting (*processor);
        // The limiter is switched off because, as noted above, it is the one stage whose result
        // may depend on the slicing.
        setParameter (*processor, "limEnabled", 0.0f);
        setParameter (*processor, "input", 3.0f);
        auto audio = makeTestSignal (6000, 48000.0);
        processInBlocks (*processor, audio, blockSize);
        if (reference.getNumSamples() == 0)
            reference = audio;
        else
            EXPECT_TRUE (buffersIdentical (audio, reference)) << blockSize;
    }

    // An empty block returns before any meter moves.
    auto processor = makePrepared (48000.0, 64);
    juce::AudioBuffer<float> empty (2, 0);
    juce::AudioBuffer<float> noChannels (0, 64);
    juce::MidiBuffer midi;
    processor->processBlock (empty, midi);
    processor->processBlock (noChannels, midi);
    // -100 dB is the meters' resting value, so neither empty call may have moved them.
    EXPECT_EQ (processor->getInputPeakDb(), -100.0f);
    EXPECT_EQ (processor->getOutputPeakDb(), -100.0f);
}

TEST (CorvaneBlockProcessing, GrowingChannelCountResizesTheState)
{
    // The third argument prepares the processor with one channel.
    auto grown = makePrepared (48000.0, 256, 1);
    auto stereo = makePrepared (48000.0, 256, 2);
    EXPECT_EQ (grown->getEqualiser().getNumChannels(), 1);
    for (auto* p : { grown.get(), stereo.get() })
    {
        applyHeavySetting (*p);
        setParameter (*p, "limEnabled", 0.0f);
    }

    auto a = makeTestSignal (2048, 48000.0);
    auto b = makeTestSignal (2048, 48000.0);
    processInBlocks (*grown, a, 256);
    processInBlocks (*stereo, b, 256);
    EXPECT_EQ (grown->getEqualiser().getNumChannels(), 2);
    EXPECT_EQ (grown->getSaturation().getNumChannels(), 2);
    // The grown processor must match one prepared for stereo from the start, sample for sample.
    EXPECT_TRUE (buffersIdentical (a, b));

    // Fewer channels later keep the larger state.
    auto mono = makeTestSignal (256, 48000.0, 1);
    processInBlocks (*grown, mono, 256);
    EXPECT_EQ (grown->getEqualiser().getNumChannels(), 2);
}

TEST (CorvaneBlockProcessing, NoAllocationOnTheAudioPath)
{
    auto processor = makePrepared (48000.0, 512);
    applyHeavySetting (*processor);
    setParameter (*processor, "satB1Feedback", 20.0f);
    auto audio = makeTestSignal (512, 48000.0);
    juce::MidiBuffer midi;
    // One block is processed before counting starts, so work done on the first call is not
    // counted.
    processor->processBlock (audio, midi);

    setParameter (*processor, "eqSoloOn", 1.0f);
    setParameter (*processor, "eqSoloBand", 3.0f);
    int allocations = 0;
    for (int i = 0; i < 8; ++i)
    {
        auto block = makeTestSignal (512, 48000.0);
        {
            const veldra::test::ScopedAllocationCount counter;
            processor->processBlock (block, midi);
            allocations += counter.count();
        }
        if (i == 3)
            setParameter (*processor, "eqSoloOn", 0.0f);
    }
    EXPECT_EQ (allocations, 0);
}

TEST (CorvaneBlockProcessing, OneNonFiniteSampleDoesNotPoisonLaterBlocks)
{
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        auto processor = makePrepared (48000.0, 256);
        applyHeavySetting (*processor);
        // Extra equaliser, saturation feedback and sidechain filter settings are added on top of
        // the heavy setting, so those stages also see the bad sample.
        setParameter (*processor, "eqB1Type", 0.0f);
        setParameter (*processor, "eqB1Slope", 8.0f);
        setParameter (*processor, "satB1Feedback", 40.0f);
        setParameter (*processor, "compSidechainHP", 100.0f);

        auto audio = makeTestSignal (256, 48000.0);
        audio.setSample (0, 100, bad);
        juce::MidiBuffer midi;
        processor->processBlock (audio, midi);

        auto later = makeTestSignal (48000 / 4, 48000.0);
        processInBlocks (*processor, later, 256);
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < later.getNumSamples(); ++n)
                ASSERT_TRUE (std::isfinite (later.getSample (c, n))) << c << " " << n;
        // The peak over the second half must exceed 0.05, so a muted output fails even though it
        // would be finite.
        EXPECT_GT (peakOf (later, later.getNumSamples() / 2), 0.05f);
        EXPECT_TRUE (std::isfinite (processor->getOutputRmsDb()));
        EXPECT_GT (processor->getOutputRmsDb(), -40.0f);
        EXPECT_TRUE (std::isfinite (processor->getInputLeftRmsDb()));
        EXPECT_GT (processor->getInputLeftRmsDb(), -40.0f);
    }
}

TEST (CorvaneBlockProcessing, ScopeHistory)
{
    auto processor = makePrepared (48000.0, 4096);
    setParameter (*processor, "ceiling", -0.5f); // any active chain
    std::vector<float> left (70000), right (70000);

    auto audio = makeTestSignal (70000, 48000.0);
    processInBlocks (*processor, audio, 4096);
    // A request of zero or a negative count copies nothing.
    EXPECT_EQ (processor->copyScopeHistory (left.data(), right.data(), 0), 0);
    EXPECT_EQ (processor->copyScopeHistory (left.data(), right.data(), -5), 0);
    // 70000 frames went in, but at most 65536 come back, the size of the history.
    EXPECT_EQ (processor->copyScopeHistory (left.data(), right.data(), 100000), 65536);
    ASSERT_EQ (processor->copyScopeHistory (left.data(), right.data(), 3), 3);
    for (int i = 0; i < 3; ++i)
    {
        // The copy holds the most recent frames, oldest first, so the last three output samples
        // arrive in order.
        EXPECT_EQ (left[(size_t) i], audio.getSample (0, 70000 - 3 + i));
        EXPECT_EQ (right[(size_t) i], audio.getSample (1, 70000 - 3 + i));
    }

    // A mono block neither feeds nor resets the history.
    auto mono = makeTestSignal (100, 48000.0, 1);
    // A mono block neither feeds nor resets the history, so its last frame is still sample 69999.
    processInBlocks (*processor, mono, 100);
    EXPECT_EQ (processor->copyScopeHistory (left.data(), right.data(), 3), 3);
    EXPECT_EQ (left[2], audio.getSample (0, 69999));

    // With the imager switched off the history empties.
    setParameter (*processor, "imgEnabled", 0.0f);
    auto more = makeTestSignal (64, 48000.0);
    processInBlocks (*processor, more, 64);
    EXPECT_EQ (processor->copyScopeHistory (left.data(), right.data(), 100), 0);
}

TEST (CorvaneBlockProcessing, EqualiserSoloEndsTheChain)
{
    auto processor = makePrepared (48000.0, 512);
    setParameter (*processor, "eqB4On", 1.0f);
    setParameter (*processor, "eqB4Gain", 6.0f);
    setParameter (*processor, "eqSoloOn", 1.0f);
    setParameter (*processor, "eqSoloBand", 3.0f);
    setParameter (*processor, "output", -12.0f);
    setParameter (*processor, "ceiling", -12.0f);
    setParameter (*processor, "compIn", 1.0f);
    setParameter (*processor, "compThreshold", 30.0f);

    // A 1 kHz sine sits in the middle of the soloed bell's band: it passes at
    // its level, untouched by the compressor, the limiter and the output gain.
    auto tone = makeSine (48000 / 2, 48000.0, 1000.0, 0.5f);
    processInBlocks (*processor, tone, 512);
    const auto level = rms (tone.getReadPointer (0), tone.getNumSamples() / 2, tone.getNumSamples());
    // A 0.5 sine has an RMS of about 0.354; the second half must lie within 0.2 dB of it, despite
    // the -12 dB output and ceiling and the compressor set above.
    EXPECT_NEAR (20.0 * std::log10 (level / (0.5 / std::sqrt (2.0))), 0.0, 0.2);
    EXPECT_EQ (processor->getCompGainReductionDb(), 0.0f);
    EXPECT_EQ (processor->getLimiterGainReductionDb(), 0.0f);

    auto low = makeSine (48000 / 2, 48000.0, 60.0, 0.5f);
    processInBlocks (*processor, low, 512);
    // A 60 Hz tone, far from the soloed bell, must fall below 1 % of its amplitude, which is 40 dB
    // down.
    EXPECT_LT (rms (low.getReadPointer (0), low.getNumSamples() / 2, low.getNumSamples()), 0.5 * 0.01);
}

TEST (CorvaneBlockProcessing, CompressorGainReductionReachesTheMeter)
{
    auto processor = makePrepared (48000.0, 480);
    setParameter (*processor, "compIn", 1.0f);
    setParameter (*processor, "compThreshold", 20.0f);
    setParameter (*processor, "compRatio", 1.0f);
    setParameter (*processor, "compAttack", 3.0f);

    // A steady level 10 dB above the threshold: 4:1 settles at -7.5 dB.
    juce::AudioBuffer<float> audio (2, 48000 * 2);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (audio.getWritePointer (c), std::pow (10.0f, -10.0f / 20.0f), audio.getNumSamples());
    processInBlocks (*processor, audio, 480);
    EXPECT_NEAR (processor->getCompGainReductionDb(), -7.5f, 0.05f);

    // The clipper alone leaves the compressor meter at 0; with the module off neither acts.
    setParameter (*processor, "compIn", 0.0f);
    setParameter (*processor, "compPeakClip", 1.0f);
    juce::AudioBuffer<float> loud (2, 480);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (loud.getWritePointer (c), 1.5f, 480);
    processInBlocks (*processor, loud, 480);
    EXPECT_EQ (processor->getCompGainReductionDb(), 0.0f);
    // An input of 1.5 must come out of the clipper below 1.27.
    EXPECT_LT (loud.getSample (0, 100), 1.27f);

    setParameter (*processor, "compEnabled", 0.0f);
    setParameter (*processor, "compIn", 1.0f);
    juce::AudioBuffer<float> untouched (2, 480);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (untouched.getWritePointer (c), 1.5f, 480);
    processInBlocks (*processor, untouched, 480);
    // With the compressor module switched off, the sample stays at exactly 1.5 even with compIn
    // and the clipper on.
    EXPECT_EQ (untouched.getSample (0, 100), 1.5f);
}
