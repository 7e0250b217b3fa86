/*
 * Tests the audio processor: its name and status text, the fifteen parameters with their names and
 * defaults, bus layouts, delay line sizing and release, the state chunk round trip and how it
 * handles foreign data, restoring state while audio plays, tracking the host tempo, writes through
 * the parameter handles, and processBlock running with no heap allocation once prepared. Most
 * tests build a processor, prepare it through the support helpers and drive it with generated
 * blocks.
 */
#include "AllocationCounter.h"
#include "ProcessorFrameExpectations.h"
#include "SorrelTestSupport.h"

using namespace sorrel::test;

namespace
{
// The expected parameter id, display name and plain default value, listed in host order.
struct ParameterRow
{
    const char* id;
    const char* name;
    float defaultValue;
};

// Parses the text and stores it in the binary form copyXmlToBinary makes; text that does not parse
// gives an empty block.
juce::MemoryBlock chunkFromXml (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    if (const auto xml = juce::parseXML (xmlText))
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}
} // namespace

TEST (SorrelProcessor, ReportsIdentityAndListsFifteenParametersInOrder)
{
    SorrelAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "SORREL");
    veldra::test::expectEffectFrameAnswers (processor);
    EXPECT_EQ (processor.getMagicStatusText(), "CLICK MAGIC WHILE VOCAL PLAYS");

    const std::array<ParameterRow, 15> rows { {
        { "bypass", "Bypass", 0.0f },
        { "polish", "Control", 0.0f },
        { "air", "Air", 0.0f },
        { "sat", "Warmth", 0.0f },
        { "width", "Width", 0.0f },
        { "delay", "Delay", 0.0f },
        { "delayTime", "Delay Time", 3.0f },
        { "delayMode", "Delay Mode", 0.0f },
        { "feedback", "Feedback", 0.0f },
        { "reverb", "Reverb", 0.0f },
        { "reverbSize", "Reverb Size", 0.0f },
        { "bandEnabled", "FX Band Enabled", 0.0f },
        { "bandLow", "Band Low", 20.0f },
        { "bandHigh", "Band High", 20000.0f },
        { "output", "Output", 0.0f },
    } };

    const auto& list = processor.getParameters();
    ASSERT_EQ (list.size(), 15);
    for (int i = 0; i < 15; ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (list[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), rows[(size_t) i].id) << i;
        EXPECT_EQ (parameter->getName (64), rows[(size_t) i].name) << i;
        EXPECT_EQ (parameter->getLabel(), "") << i;
        EXPECT_FLOAT_EQ (plainValue (processor, rows[(size_t) i].id), rows[(size_t) i].defaultValue) << rows[(size_t) i].id;
    }

    // The delay time default of 3 shows as "1/4"; delay mode 0 shows "CENTRE".
    EXPECT_EQ (processor.parameters.getParameter ("delayTime")->getCurrentValueAsText(), "1/4");
    EXPECT_EQ (processor.parameters.getParameter ("delayMode")->getCurrentValueAsText(), "CENTRE");
    EXPECT_EQ (processor.parameters.getParameter ("delayTime")->getNumSteps(), 16);

    // Float parameters snap to a 0.01 interval over a linear range.
    auto* output = processor.parameters.getParameter ("output");
    EXPECT_FLOAT_EQ (output->getNormalisableRange().interval, 0.01f);
    // The range is linear with 0 at its midpoint, and writes above 12 clamp to 12 (see the handle
    // test), so output spans -12 to 12.
    EXPECT_FLOAT_EQ (output->convertFrom0to1 (0.5f), 0.0f);
    EXPECT_EQ (processor.parameters.state.getType().toString(), "PARAMETERS");
}

TEST (SorrelProcessor, AcceptsMatchingMonoOrStereoLayoutsOnly)
{
    SorrelAudioProcessor processor;
    veldra::test::expectMatchedMonoOrStereoLayouts (processor);
}

TEST (SorrelProcessor, PreparesEightSecondLineOfAtLeastTwoChannelsAndReleasesIt)
{
    SorrelAudioProcessor processor;
    // A sample rate of 0 falls back to 44100, giving 8 s × 44100 = 352800 samples; a mono request
    // still gets 2 channels.
    prepare (processor, 0.0, 256, 1);
    EXPECT_EQ (processor.getCurrentSampleRate(), 44100.0);
    EXPECT_EQ (processor.getEffects().getDelayBuffer().getNumSamples(), 352800);
    EXPECT_EQ (processor.getEffects().getDelayBuffer().getNumChannels(), 2);
    EXPECT_EQ (processor.getEffects().getSendBuffer().getNumChannels(), 2);
    EXPECT_EQ (processor.getEffects().getSendBuffer().getNumSamples(), 256);

    prepare (processor, 48000.0, 64, 2);
    // 8 s × 48000 = 384000 samples.
    EXPECT_EQ (processor.getEffects().getDelayBuffer().getNumSamples(), 384000);

    // A block longer than announced grows the send buffer once, and never shrinks it.
    juce::AudioBuffer<float> audio (2, 1000);
    audio.clear();
    juce::MidiBuffer midi;
    // 1000 samples is more than the 64 announced, so the send buffer grows to fit.
    processor.processBlock (audio, midi);
    EXPECT_EQ (processor.getEffects().getSendBuffer().getNumSamples(), 1000);
    juce::AudioBuffer<float> small (2, 10);
    small.clear();
    processor.processBlock (small, midi);
    EXPECT_EQ (processor.getEffects().getSendBuffer().getNumSamples(), 1000);

    processor.releaseResources();
    EXPECT_EQ (processor.getEffects().getDelayBuffer().getNumSamples(), 0);
    EXPECT_EQ (processor.getEffects().getSendBuffer().getNumSamples(), 0);

    // Blocks after a release skip the delay but still run the chain.
    setParameter (processor, "delay", 100.0f);
    setParameter (processor, "output", 6.0f);
    auto signal = makeSignal (2, 512, [] (int, int i)
                              { return sineSample (440.0, 48000.0, i, 0.25f); });
    const auto original = signal;
    processor.processBlock (signal, midi);
    // With no delay line, the only change at +6 dB output is a gain of 10^(6/20) = 10^0.3, about
    // 1.995.
    const float gain = std::pow (10.0f, 0.3f);
    for (int i = 0; i < 512; i += 37)
        EXPECT_NEAR (signal.getSample (0, i), original.getSample (0, i) * gain, 1.0e-5f);
}

TEST (SorrelProcessor, StateChunkRoundTripsAndIgnoresForeignOrNonFiniteData)
{
    SorrelAudioProcessor source;
    setParameter (source, "polish", 42.0f);
    setParameter (source, "delayTime", 10.0f);
    setParameter (source, "bandEnabled", 1.0f);
    setParameter (source, "output", -3.5f);
    juce::MemoryBlock chunk;
    source.getStateInformation (chunk);

    SorrelAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_FLOAT_EQ (plainValue (restored, "polish"), 42.0f);
    EXPECT_FLOAT_EQ (plainValue (restored, "delayTime"), 10.0f);
    EXPECT_FLOAT_EQ (plainValue (restored, "bandEnabled"), 1.0f);
    EXPECT_FLOAT_EQ (plainValue (restored, "output"), -3.5f);

    // Data that is not a "PARAMETERS" tree leaves every value as it was.
    const auto foreign = chunkFromXml (R"(<OTHER><PARAM id="polish" value="99"/></OTHER>)");
    restored.setStateInformation (foreign.getData(), (int) foreign.getSize());
    const char garbage[] = "not a state chunk at all";
    restored.setStateInformation (garbage, (int) sizeof (garbage));
    // A null pointer with a size of 0 must also change nothing.
    restored.setStateInformation (nullptr, 0);
    EXPECT_FLOAT_EQ (plainValue (restored, "polish"), 42.0f);

    // A stored value that is not a number leaves that parameter at its default.
    const auto withNan = chunkFromXml (R"(<PARAMETERS><PARAM id="polish" value="nan"/><PARAM id="bandHigh" value="inf"/>)"
                                       R"(<PARAM id="air" value="12"/></PARAMETERS>)");
    restored.setStateInformation (withNan.getData(), (int) withNan.getSize());
    EXPECT_FLOAT_EQ (plainValue (restored, "polish"), 0.0f);
    // Only finiteness is checked for the infinite bandHigh.
    EXPECT_TRUE (std::isfinite (plainValue (restored, "bandHigh")));
    EXPECT_FLOAT_EQ (plainValue (restored, "air"), 12.0f);
}

TEST (SorrelProcessor, RestoringStateLeavesDelayLineAndMagicPassRunning)
{
    SorrelAudioProcessor processor;
    prepare (processor, 48000.0, 512);
    setParameter (processor, "delay", 100.0f);
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);

    // An impulse goes into the line; a state restore comes in before its echo.
    auto audio = makeSignal (2, 24000 + 512, [] (int, int i)
                             { return i == 0 ? 1.0f : 0.0f; });
    processor.startMagicAnalysis();
    juce::AudioBuffer<float> first (audio.getArrayOfWritePointers(), 2, 0, 512);
    juce::MidiBuffer midi;
    processor.processBlock (first, midi);
    // The restore arrives between blocks, after the impulse has entered the line.
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (processor.getMagicStatusText(), "LISTENING...");

    juce::AudioBuffer<float> rest (audio.getArrayOfWritePointers(), 2, 512, audio.getNumSamples() - 512);
    processInBlocks (processor, rest, 512);
    // 128 beats per minute without a host tempo: a quarter note is 22500 samples.
    EXPECT_NEAR (audio.getSample (0, 22500), 0.58f, 1.0e-5f);
    EXPECT_EQ (processor.getMagicStatusText(), "LISTENING...");
}

TEST (SorrelProcessor, FollowsHostTempoAndKeepsLastGoodOne)
{
    SorrelAudioProcessor processor;
    prepare (processor, 48000.0, 64);
    juce::AudioBuffer<float> audio (2, 64);
    juce::MidiBuffer midi;
    const auto runBlock = [&]
    { audio.clear(); processor.processBlock (audio, midi); };

    runBlock();
    EXPECT_EQ (processor.getHostBpm(), 128.0);
    // Delay time index 3 ("1/4") at 128 BPM gives 22500 samples.
    EXPECT_EQ (processor.delayTimeSamples (3), 22500);

    TestPlayHead head;
    processor.setPlayHead (&head);
    struct TempoStep
    {
        std::optional<double> reported;
        bool hasPosition;
        double expected;
    };
    // A missing tempo, a missing position, NaN and infinity each keep the last good tempo of 140;
    // only the valid 90 replaces it.
    const std::array<TempoStep, 6> steps { {
        { 140.0, true, 140.0 },
        { std::nullopt, true, 140.0 },
        { std::nullopt, false, 140.0 },
        { std::numeric_limits<double>::quiet_NaN(), true, 140.0 },
        { std::numeric_limits<double>::infinity(), true, 140.0 },
        { 90.0, true, 90.0 },
    } };
    for (const auto& step : steps)
    {
        head.bpm = step.reported;
        head.hasPosition = step.hasPosition;
        runBlock();
        EXPECT_EQ (processor.getHostBpm(), step.expected);
    }

    // Bypassed blocks still follow the tempo; preparing again keeps it.
    head.bpm = 120.0;
    setParameter (processor, "bypass", 1.0f);
    runBlock();
    EXPECT_EQ (processor.getHostBpm(), 120.0);
    processor.setPlayHead (nullptr);
    prepare (processor, 48000.0, 64);
    EXPECT_EQ (processor.getHostBpm(), 120.0);
    // At 120 BPM a quarter note is 24000 samples; index 10 comes to 18000 samples, 0.375 s.
    EXPECT_EQ (processor.delayTimeSamples (10), 18000);
}

// MAGIC writes through the handles on the audio thread.
TEST (SorrelProcessor, HandleWritesSnapToTheParameterAndIgnoreValuesThatAreNotFinite)
{
    SorrelAudioProcessor processor;
    // 20.1234 snaps to the 0.01 grid as 20.12.
    processor.handles.of<sorrel::param::delay>().setPlain (20.1234f);
    EXPECT_NEAR (plainValue (processor, "delay"), 20.12f, 1.0e-4f);
    processor.handles.of<sorrel::param::delayMode>().setPlain (2.0f);
    EXPECT_EQ (processor.parameters.getParameter ("delayMode")->getCurrentValueAsText(), "WIDE");
    // 30 is above the range and clamps to 12.
    processor.handles.of<sorrel::param::output>().setPlain (30.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "output"), 12.0f);
    // NaN is ignored, so polish stays at its default of 0.
    processor.handles.of<sorrel::param::polish>().setPlain (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (plainValue (processor, "polish"), 0.0f);
}

TEST (SorrelProcessor, ProcessBlockAllocatesNothingOncePrepared)
{
    SorrelAudioProcessor processor;
    prepare (processor, 48000.0, 512);
    TestPlayHead head;
    head.bpm = 120.0;
    processor.setPlayHead (&head);
    // Every effect is driven to 100 so each stage does its work in the counted block.
    for (const auto* id : { "polish", "air", "sat", "width", "delay", "feedback", "reverb", "reverbSize", "bandEnabled" })
        setParameter (processor, id, 100.0f);
    setParameter (processor, "delayMode", 3.0f);

    auto audio = makeSignal (2, 512, [] (int c, int i)
                             { return sineSample (c == 0 ? 220.0 : 330.0, 48000.0, i, 0.4f); });
    juce::MidiBuffer midi;
    const auto countBlock = [&]
    {
        // Counts heap allocations made while it is in scope.
        const veldra::test::ScopedAllocationCount allocations;
        processor.processBlock (audio, midi);
        return allocations.count();
    };

    EXPECT_EQ (countBlock(), 0) << "ordinary block";

    // The block that completes a MAGIC pass writes thirteen parameters.
    processor.startMagicAnalysis();
    // 144000 / 512 truncates to 281 blocks, 143872 samples, so the pass is not yet complete; the
    // next counted block completes it and applies the parameters.
    for (int b = 0; b < 144000 / 512; ++b)
        processor.processBlock (audio, midi);
    ASSERT_EQ (processor.getMagicStatusText(), "LISTENING...");
    EXPECT_EQ (countBlock(), 0) << "MAGIC completion block";
    EXPECT_EQ (processor.getMagicStatusText(), "MAGIC APPLIED");

    setParameter (processor, "bypass", 1.0f);
    // The first block after bypass is turned on is also counted.
    EXPECT_EQ (countBlock(), 0) << "first bypassed block";
    processor.setPlayHead (nullptr);
}
