/*
 * Runs RILVO_TESTAudioProcessor under a play head the test controls and compares its output sample
 * for sample with delayed copies of the input. At 44.1 kHz and 120 bpm a sixteenth is 5512.5
 * samples, the reported latency is 529 and full swing adds 1323 to odd sixteenths, so an impulse
 * must leave after exactly 529 or 1852 samples whatever the block size. Other tests cover exact
 * delays at swing 0 and in bypass, the clamping of host tempo, position and swing, extreme
 * positions and odd blocks, bus layouts, state chunks, and the identity and registry row.
 */
#include "InstallationRegistry.h"
#include "ProcessorFrameExpectations.h"
#include "SwingTestSupport.h"
#include "SwingTimingTable.h"

using namespace swingtest;

namespace
{
constexpr double rate = 44100.0;
constexpr double sixteenth = rate * 60.0 / 120.0 / 4.0; // 5512.5 samples at 120 bpm
// Each impulse lands 100 samples after its sixteenth line, so it sits inside sixteenth k rather
// than on the boundary with k - 1.
constexpr int offsetIntoSixteenth = 100;

juce::AudioBuffer<float> impulsesAfterEachSixteenth (int count)
{
    // One more sixteenth than there are impulses leaves room for the last delay: with 16 impulses
    // the buffer has 93712 samples, and the last impulse, at 82787 on odd sixteenth 15, comes out
    // at 84639.
    juce::AudioBuffer<float> input (2, (int) (sixteenth * (count + 1)));
    input.clear();
    for (int k = 0; k < count; ++k)
    {
        const int at = (int) std::floor (k * sixteenth) + offsetIntoSixteenth;
        input.setSample (0, at, 1.0f);
        input.setSample (1, at, -0.5f);
    }
    return input;
}

// The fixed seed returns the same noise on every call.
juce::AudioBuffer<float> noise (int channels, int length)
{
    juce::Random random (7);
    juce::AudioBuffer<float> b (channels, length);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            b.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
    return b;
}

// Equality is exact, so the delay must be a pure copy with no interpolation, and the first delay
// samples must be silent.
void expectDelayedCopy (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, int delay)
{
    for (int c = 0; c < in.getNumChannels(); ++c)
        for (int i = 0; i < in.getNumSamples(); ++i)
        {
            const float expected = i >= delay ? in.getSample (c, i - delay) : 0.0f;
            ASSERT_EQ (out.getSample (c, i), expected) << "channel " << c << " sample " << i;
        }
}
}

TEST (SwingProcessor, OddSixteenthsComeOutLateAndBlockSizeChangesNothing)
{
    constexpr int count = 16;
    const auto input = impulsesAfterEachSixteenth (count);
    std::optional<juce::AudioBuffer<float>> reference;

    // Block sizes of 1, 37, 512 and 4096 put sixteenth lines at different places inside blocks;
    // every run must match the first one bit for bit.
    for (int blockSize : { 1, 37, 512, 4096 })
    {
        RILVO_TESTAudioProcessor p;
        FakePlayHead head;
        head.bpm = 120.0;
        p.setPlayHead (&head);
        setSwing (p, 100.0f);
        prepare (p, rate, blockSize);
        EXPECT_EQ (p.getLatencySamples(), 529);

        const auto output = run (p, input, blockSize, &head, rate);

        for (int k = 0; k < count; ++k)
        {
            const int at = (int) std::floor (k * sixteenth) + offsetIntoSixteenth;
            // For example, k = 1 starts at 5612 and, being odd, must come out at 5612 + 1852 =
            // 7464.
            const int delay = (k % 2 == 0) ? 529 : 529 + 1323;
            EXPECT_EQ (output.getSample (0, at + delay), 1.0f) << "sixteenth " << k << " block " << blockSize;
            EXPECT_EQ (output.getSample (1, at + delay), -0.5f) << "sixteenth " << k << " block " << blockSize;
        }
        // Nothing else sounds: exactly one impulse per input impulse.
        int nonZero = 0;
        // Only channel 0 is counted; any stray or smeared output there would push the count past
        // 16.
        for (int i = 0; i < output.getNumSamples(); ++i)
            nonZero += output.getSample (0, i) != 0.0f ? 1 : 0;
        EXPECT_EQ (nonZero, count) << "block " << blockSize;

        if (! reference)
            reference = output;
        else
            for (int c = 0; c < 2; ++c)
                EXPECT_EQ (std::memcmp (reference->getReadPointer (c), output.getReadPointer (c), sizeof (float) * (size_t) output.getNumSamples()), 0)
                    << "block " << blockSize;
    }
}

// 173 bpm and 333-sample blocks put sixteenth changes at uneven places inside blocks; without
// swing set, these changes must not disturb the copy.
TEST (SwingProcessor, SwingZeroIsAnExactDelayAcrossSixteenths)
{
    const auto input = noise (2, 30000);
    RILVO_TESTAudioProcessor p;
    FakePlayHead head;
    head.bpm = 173.0;
    p.setPlayHead (&head);
    prepare (p, rate, 333);
    expectDelayedCopy (input, run (p, input, 333, &head, rate), 529);

    // Also where the play head gives the position of the output.
    namespace timing = veldra::test::swingtiming;
    // A second processor, at 48 kHz with a 576-sample base delay, runs under a play head that
    // reports where the output is heard.
    RILVO_TESTAudioProcessor q;
    prepare (q, 48000.0, timing::blockSize);
    EXPECT_EQ (timing::samplesOffTheBaseDelay (q, 48000.0, timing::PlayHead::output, 576), 0);
}

TEST (SwingProcessor, EveryClickOnTheGridLeavesOnceWhereverThePlayHeadStands)
{
    namespace timing = veldra::test::swingtiming;
    // Three rates, two kinds of play head and three click offsets give 18 cases, each prepared on
    // a new processor.
    for (const auto& c : timing::cases())
    {
        RILVO_TESTAudioProcessor p;
        prepare (p, c.rate, timing::blockSize);
        // ASSERT stops the loop, because the click positions the table expects are built on this
        // latency.
        ASSERT_EQ (p.getLatencySamples(), c.baseDelay);
        const auto outcome = timing::runClickTrain (p, c);
        EXPECT_TRUE (outcome.exact()) << timing::describe (c) << ": " << outcome.describe();
    }
}

TEST (SwingProcessor, BypassDelaysByExactlyTheReportedLatency)
{
    const auto input = noise (2, 20000);
    // Bypass comes once from the parameter and once from the host; even at full swing and with no
    // play head, both must give a plain 576-sample copy.
    for (bool hostBypass : { false, true })
    {
        RILVO_TESTAudioProcessor p;
        setSwing (p, 100.0f);
        setBypass (p, ! hostBypass);
        prepare (p, 48000.0, 256);
        EXPECT_EQ (p.getLatencySamples(), 576);
        expectDelayedCopy (input, run (p, input, 256, nullptr, 48000.0, hostBypass), 576);
    }
}

TEST (SwingProcessor, BlockSettingsFromTheHost)
{
    struct Case
    {
        std::optional<double> bpm, ppq;
        bool hasPosition;
        double swing;
        double expectBpm, expectPpq, expectSwing;
    };
    const double nan = std::nan (""), inf = std::numeric_limits<double>::infinity();
    // For example, 300 bpm is clamped to 240 and 20 to 40; a missing ppq gives 0 and a missing bpm
    // 120; NaN or infinite values fall back to 120, 0 and swing 0; swing 50 becomes 0.5; with no
    // position, the tempo and position take their defaults but swing is still read.
    const Case cases[] = {
        { 300.0, 1.5, true, 50, 240.0, 1.5, 0.5 },
        { 20.0, -0.1, true, 100, 40.0, -0.1, 1.0 },
        { 90.0, {}, true, 0, 90.0, 0.0, 0.0 },
        { {}, 3.0, true, 0, 120.0, 3.0, 0.0 },
        { nan, nan, true, nan, 120.0, 0.0, 0.0 },
        { inf, -inf, true, inf, 120.0, 0.0, 0.0 },
        { 100.0, 2.0, false, 25, 120.0, 0.0, 0.25 },
    };
    for (const auto& c : cases)
    {
        RILVO_TESTAudioProcessor p;
        FakePlayHead head;
        head.bpm = c.bpm;
        head.ppq = c.ppq;
        head.hasPosition = c.hasPosition;
        p.setPlayHead (&head);
        // A non-finite swing can only arrive through the raw value (a state chunk or a host).
        p.parameters.getRawParameterValue ("swing")->store ((float) c.swing);

        const auto s = p.readBlockSettings (false);
        EXPECT_DOUBLE_EQ (s.bpm, c.expectBpm);
        EXPECT_DOUBLE_EQ (s.ppq, c.expectPpq);
        EXPECT_DOUBLE_EQ (s.swing, c.expectSwing);
    }

    // A processor with no play head at all falls back to 120 bpm at position 0.
    RILVO_TESTAudioProcessor noHead;
    const auto s = noHead.readBlockSettings (false);
    EXPECT_DOUBLE_EQ (s.bpm, 120.0);
    EXPECT_DOUBLE_EQ (s.ppq, 0.0);
}

TEST (SwingProcessor, NegativePositionStartsOnAnOddSixteenth)
{
    RILVO_TESTAudioProcessor p;
    FakePlayHead head;
    head.bpm = 120.0;
    head.ppq = -0.1;
    p.setPlayHead (&head);
    setSwing (p, 100.0f);
    prepare (p, rate, 64);

    juce::AudioBuffer<float> block (2, 1);
    block.clear();
    juce::MidiBuffer midi;
    p.processBlock (block, midi);
    EXPECT_EQ (p.getEngine().getLastSixteenth(), -1);
    EXPECT_DOUBLE_EQ (p.getEngine().getCurrentDelay(), 529.0 + 1323.0);
}

TEST (SwingProcessor, HugePositionsAndOddBlocksStayInRange)
{
    RILVO_TESTAudioProcessor p;
    FakePlayHead head;
    head.bpm = 120.0;
    p.setPlayHead (&head);
    setSwing (p, 100.0f);
    juce::MidiBuffer midi;

    // Before prepareToPlay the line is empty: the block passes untouched.
    auto early = noise (2, 128);
    const auto copy = early;
    p.processBlock (early, midi);
    EXPECT_EQ (std::memcmp (early.getReadPointer (0), copy.getReadPointer (0), 128 * sizeof (float)), 0);

    prepare (p, rate, 64);
    // Positions far past any real song must still give finite samples, with no overflow reaching
    // the read position.
    for (double ppq : { 1.0e12, -1.0e15, 4.0e18, 1.0e300 })
    {
        head.ppq = ppq;
        auto block = noise (2, 64);
        p.processBlock (block, midi);
        for (int i = 0; i < 64; ++i)
            ASSERT_TRUE (std::isfinite (block.getSample (0, i)));
    }

    // A zero-length block, a 20000-sample block longer than the 11025-sample line, and a block
    // with four channels must all pass without fault; channel 3 must come back unchanged.
    juce::AudioBuffer<float> empty (2, 0);
    p.processBlock (empty, midi);
    auto large = noise (2, 20000); // larger than prepared, longer than the line
    p.processBlock (large, midi);
    auto wide = noise (4, 64); // more channels than the line: the extra ones are left alone
    const auto wideCopy = wide;
    p.processBlock (wide, midi);
    EXPECT_EQ (wide.getSample (3, 10), wideCopy.getSample (3, 10));
}

TEST (SwingProcessor, BusLayouts)
{
    RILVO_TESTAudioProcessor p;
    veldra::test::expectMatchedMonoOrStereoRule ([&p] (const juce::AudioProcessor::BusesLayout& layout)
                                                 { return p.isBusesLayoutSupported (layout); });
}

// A chunk round-trips swing and bypass; a foreign XML root and four junk bytes leave the loaded 75
// in place, and a NaN swing in a chunk loads as 0.
TEST (SwingProcessor, StateRoundTripAndForeignChunks)
{
    RILVO_TESTAudioProcessor source;
    setSwing (source, 75.0f);
    setBypass (source, true);
    juce::MemoryBlock chunk;
    source.getStateInformation (chunk);

    RILVO_TESTAudioProcessor target;
    target.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_FLOAT_EQ (target.parameters.getRawParameterValue ("swing")->load(), 75.0f);
    EXPECT_FLOAT_EQ (target.parameters.getRawParameterValue ("bypass")->load(), 1.0f);

    juce::MemoryBlock foreign;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("OTHER"), foreign);
    target.setStateInformation (foreign.getData(), (int) foreign.getSize());
    target.setStateInformation ("junk", 4);
    EXPECT_FLOAT_EQ (target.parameters.getRawParameterValue ("swing")->load(), 75.0f);

    juce::MemoryBlock nanChunk;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML ("<PARAMETERS><PARAM id=\"swing\" value=\"nan\"/></PARAMETERS>"), nanChunk);
    target.setStateInformation (nanChunk.getData(), (int) nanChunk.getSize());
    EXPECT_FLOAT_EQ (target.parameters.getRawParameterValue ("swing")->load(), 0.0f);
}

// Two parameters exist; the last registry row must describe this plug-in, with an existing VST3
// file, no standalone path and today's date as last seen.
TEST (SwingProcessor, IdentityProgramsAndRegistryRow)
{
    RILVO_TESTAudioProcessor p;
    EXPECT_EQ (p.getName(), "TAMBLE");
    veldra::test::expectEffectFrameAnswers (p);
    EXPECT_EQ (p.getParameters().size(), 2);

    const auto rows = veldra::loadRegistry();
    ASSERT_FALSE (rows.isEmpty());
    const auto& row = rows.getLast();
    EXPECT_EQ (row.id, "tamble");
    EXPECT_EQ (row.name, "TAMBLE");
    EXPECT_EQ (row.installedVersion, "1.0.0");
    EXPECT_TRUE (juce::File (row.vst3Path).existsAsFile());
    EXPECT_EQ (row.standalonePath, "");
    EXPECT_EQ (row.lastSeen, veldra::todayString());
}
