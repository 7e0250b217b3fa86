/*
 * Tests the Magic analysis pass. Once started it listens to unbypassed input for three seconds,
 * then writes thirteen parameters in a fixed order and reports MAGIC APPLIED. A listener records
 * every parameter write so the tests can check the order, and that nothing is written early or
 * twice. expectDecision compares the resulting plain values with a table, skipping entries marked
 * any and checking six settings that come out the same for every input. The cases cover silence,
 * synthetic fixtures, bypass, restarts, starting before prepare, non-finite and huge input, and
 * the block that completes the pass.
 */
#include "SorrelTestSupport.h"

using namespace sorrel::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int passLength = 144000; // three seconds at 48 kHz

// The thirteen parameter IDs in the order a completed pass must write them; bandEnabled and bypass
// are not among them.
const std::array<const char*, 13> magicWriteOrder {
    "polish",
    "air",
    "sat",
    "width",
    "delay",
    "feedback",
    "reverb",
    "reverbSize",
    "bandLow",
    "bandHigh",
    "output",
    "delayTime",
    "delayMode"
};

// Records which parameters were set, in order.
struct WriteRecorder : juce::AudioProcessorListener
{
    // Registers in the constructor and unregisters in the destructor, so it must be destroyed
    // before the processor it watches, as a local declared after it is.
    explicit WriteRecorder (SorrelAudioProcessor& p)
        : processor (p)
    {
        processor.addListener (this);
    }
    ~WriteRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        // Looks the parameter up by index and records its ID; every parameter is expected to be a
        // RangedAudioParameter.
        ids.push_back (dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index])->getParameterID());
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    SorrelAudioProcessor& processor;
    std::vector<juce::String> ids;
};

// Feeds numSamples of a signal generator to the processor in 512-sample blocks.
void feed (SorrelAudioProcessor& processor, int channels, int numSamples, const std::function<float (int, int)>& generator, int firstSample = 0)
{
    // The generator gets firstSample + i, so a caller can continue a signal across feeds; every
    // call here starts at 0.
    auto audio = makeSignal (channels, numSamples, [&] (int c, int i)
                             { return generator (c, firstSample + i); });
    processInBlocks (processor, audio, 512);
}

// Expected plain values for the seven parameters whose choice depends on the input.
struct Expected
{
    float polish, air, sat, width, delay, reverb, output;
};

// Marks an entry of Expected as not checked.
constexpr float any = -1000.0f;

void expectDecision (SorrelAudioProcessor& processor, const Expected& e, const std::string& name)
{
    const std::array<std::pair<const char*, float>, 7> checks { { { "polish", e.polish }, { "air", e.air }, { "sat", e.sat }, { "width", e.width }, { "delay", e.delay }, { "reverb", e.reverb }, { "output", e.output } } };
    for (const auto& [id, value] : checks)
        if (value != any)
        {
            // Checked within 0.006, and only for entries not marked any.
            EXPECT_NEAR (plainValue (processor, id), value, 0.006f) << name << ": " << id;
        }

    // These six must be the same for every input: feedback 20, size 52, the full 20 Hz .. 20 kHz
    // band, a 1/8D time and PING mode.
    EXPECT_FLOAT_EQ (plainValue (processor, "feedback"), 20.0f) << name;
    EXPECT_FLOAT_EQ (plainValue (processor, "reverbSize"), 52.0f) << name;
    EXPECT_FLOAT_EQ (plainValue (processor, "bandLow"), 20.0f) << name;
    EXPECT_FLOAT_EQ (plainValue (processor, "bandHigh"), 20000.0f) << name;
    EXPECT_EQ (processor.parameters.getParameter ("delayTime")->getCurrentValueAsText(), "1/8D") << name;
    EXPECT_EQ (processor.parameters.getParameter ("delayMode")->getCurrentValueAsText(), "PING") << name;
}
} // namespace

TEST (MagicAnalysis, SilenceSetsThirteenParametersInOrderAfterThreeSeconds)
{
    for (const int channels : { 2, 1 })
    {
        SorrelAudioProcessor processor;
        prepare (processor, rate, 512, channels);
        // The band is switched on and narrowed first, to show that the pass resets its edges but
        // leaves bandEnabled alone.
        setParameter (processor, "bandEnabled", 1.0f);
        setParameter (processor, "bandLow", 3000.0f);
        EXPECT_EQ (processor.getMagicStatusText(), "CLICK MAGIC WHILE VOCAL PLAYS");

        WriteRecorder recorder (processor);
        processor.startMagicAnalysis();
        EXPECT_EQ (processor.getMagicStatusText(), "LISTENING...");

        const auto silence = [] (int, int)
        { return 0.0f; };
        // One sample short of the pass: still listening and nothing written. The next single
        // sample completes it.
        feed (processor, channels, passLength - 1, silence);
        EXPECT_EQ (processor.getMagicStatusText(), "LISTENING...");
        EXPECT_TRUE (recorder.ids.empty());

        feed (processor, channels, 1, silence);
        EXPECT_EQ (processor.getMagicStatusText(), "MAGIC APPLIED");
        ASSERT_EQ (recorder.ids.size(), magicWriteOrder.size());
        for (size_t i = 0; i < magicWriteOrder.size(); ++i)
            EXPECT_EQ (recorder.ids[i], magicWriteOrder[i]) << i;

        // For silence the mean level is 0, so delay is 12 + 0.09 × 90 = 20.1 and reverb is 16 +
        // 0.1 × 100 = 26, the formulas the fixtures use below.
        expectDecision (processor, { 25.0f, 52.0f, 16.0f, 46.0f, 20.1f, 26.0f, 2.0f }, "silence");
        EXPECT_FLOAT_EQ (plainValue (processor, "bandEnabled"), 1.0f);
        EXPECT_FLOAT_EQ (plainValue (processor, "bypass"), 0.0f);

        // Nothing more is written once the pass is done.
        feed (processor, channels, passLength, silence);
        EXPECT_EQ (recorder.ids.size(), magicWriteOrder.size());
    }
}

TEST (MagicAnalysis, FixtureSignalsAgainstTheDecisionTable)
{
    // Reproducible white noise in -1 to 1, one independent stream per seed.
    const auto noise = [] (int i, int seed)
    {
        // Mixes index and seed with multiplies and xor-shifts, then keeps the low 24 bits, which
        // divided by 2²³ span 0 to just under 2, and subtracts 1.
        auto h = (uint32_t) i * 2654435761u + (uint32_t) seed * 40503u;
        h ^= h >> 15;
        h *= 2246822519u;
        h ^= h >> 13;
        return (float) (h & 0xffffff) / (float) 0x800000 - 1.0f;
    };

    struct Fixture
    {
        const char* name;
        int channels;
        std::function<float (int, int)> signal;
        Expected expected;
    };

    // Means: a sine of peak A has a mean level of 2 A / pi.
    const float quietMean = 0.03f * 2.0f / juce::MathConstants<float>::pi;
    // Thirty clicks of 0.9, one every 4800 samples, in 144000 samples: a mean of 0.0001875.
    const float clickMean = 30.0f * 0.9f / (float) passLength;
    std::vector<Fixture> fixtures;
    fixtures.push_back ({ "quiet 1 kHz", 2, [] (int, int i)
                          { return sineSample (1000.0, rate, i, 0.03f); },
                          { 25.0f, 52.0f, 16.0f, 46.0f, 12.0f + (0.09f - quietMean) * 90.0f, 16.0f + (0.1f - quietMean) * 100.0f, 2.0f } });
    // A peak of 0.2 × π / 2 gives a mean of exactly 0.2, above both thresholds, and delay and
    // reverb come out at 12 and 16.
    fixtures.push_back ({ "loud, mean 0.2", 2, [] (int, int i)
                          { return sineSample (1000.0, rate, i, 0.2f * juce::MathConstants<float>::pi / 2.0f); },
                          { 25.0f, 52.0f, 16.0f, 46.0f, 12.0f, 16.0f, -1.5f } });
    // A ±0.05 square has mean 0.05, so delay is 12 + 0.04 × 90 = 15.6 and reverb 16 + 0.05 × 100 =
    // 21.
    fixtures.push_back ({ "square, mean 0.05", 2, [] (int, int i)
                          { return (i / 240) % 2 == 0 ? 0.05f : -0.05f; },
                          { 25.0f, any, any, 46.0f, 15.6f, 21.0f, 0.0f } });
    fixtures.push_back ({ "bright noise", 2, [noise] (int, int i)
                          { return 0.3f * noise (i, 1); },
                          { 25.0f, 14.0f, 16.0f, 46.0f, any, any, 0.0f } });
    fixtures.push_back ({ "dull 100 Hz", 2, [] (int, int i)
                          { return sineSample (100.0, rate, i, 0.1f); },
                          { 25.0f, 52.0f, 4.0f, 46.0f, any, any, 0.0f } });
    // Left and right use different seeds, so the channels are independent; the mono fixture below
    // keeps 46 like the narrow ones.
    fixtures.push_back ({ "wide: independent noise", 2, [noise] (int c, int i)
                          { return 0.2f * noise (i, c + 2); },
                          { any, any, any, 12.0f, any, any, any } });
    // L = a + b and R = a − b: a 0.1 mid sine with a 0.0314 side sine.
    fixtures.push_back ({ "a little wide", 2, [] (int c, int i)
                          { const float a = sineSample (1000.0, rate, i, 0.1f), b = sineSample (1300.0, rate, i, 0.0314f); return c == 0 ? a + b : a - b; },
                          { any, any, any, 24.0f, any, any, any } });
    fixtures.push_back ({ "mono instance, noise", 1, [noise] (int, int i)
                          { return 0.2f * noise (i, 5); },
                          { any, any, any, 46.0f, any, any, any } });
    // Polish is what separates these two: 53 for clicks, 35 for a sine with spikes, 25 for the
    // other fixtures.
    fixtures.push_back ({ "clicks", 2, [] (int, int i)
                          { return i % 4800 == 0 ? 0.9f : 0.0f; },
                          { 53.0f, any, any, any, 12.0f + (0.09f - clickMean) * 90.0f, 16.0f + (0.1f - clickMean) * 100.0f, 2.0f } });
    fixtures.push_back ({ "sine with spikes", 2, [] (int, int i)
                          { return sineSample (1000.0, rate, i, 0.1f) + (i % 1000 == 0 ? 0.2f : 0.0f); },
                          { 35.0f, any, any, any, any, any, any } });

    for (auto& fixture : fixtures)
    {
        SorrelAudioProcessor processor;
        prepare (processor, rate, 512, fixture.channels);
        processor.startMagicAnalysis();
        feed (processor, fixture.channels, passLength, fixture.signal);
        ASSERT_EQ (processor.getMagicStatusText(), "MAGIC APPLIED") << fixture.name;
        expectDecision (processor, fixture.expected, fixture.name);
    }
}

TEST (MagicAnalysis, WaitsThroughBypassAndStartsOverWhenStartedAgain)
{
    SorrelAudioProcessor processor;
    prepare (processor, rate, 512);
    WriteRecorder recorder (processor);
    const auto loud = [] (int, int i)
    { return sineSample (1000.0, rate, i, 0.5f); };

    // Bypassed blocks collect nothing.
    processor.startMagicAnalysis();
    setParameter (processor, "bypass", 1.0f);
    // The bypass write is itself recorded, so it is cleared before checking that bypassed blocks
    // write nothing.
    recorder.ids.clear();
    feed (processor, 2, passLength + 1000, loud);
    EXPECT_EQ (processor.getMagicStatusText(), "LISTENING...");
    EXPECT_TRUE (recorder.ids.empty());
    setParameter (processor, "bypass", 0.0f);
    recorder.ids.clear();

    // Two seconds, a restart, two more seconds: the restarted pass is not full yet.
    feed (processor, 2, 2 * 48000, loud);
    // Restarting discards the two seconds already heard, so two more seconds leave the pass one
    // second short.
    processor.startMagicAnalysis();
    feed (processor, 2, 2 * 48000, loud);
    EXPECT_EQ (processor.getMagicStatusText(), "LISTENING...");
    EXPECT_TRUE (recorder.ids.empty());

    feed (processor, 2, 48000, loud);
    EXPECT_EQ (processor.getMagicStatusText(), "MAGIC APPLIED");
    EXPECT_EQ (recorder.ids.size(), 13u);
    // Only the three seconds since the restart are counted.
    EXPECT_EQ (processor.getMagic().getSampleCount(), passLength);

    // Starting after a completed pass hides "MAGIC APPLIED" until the next one is done.
    processor.startMagicAnalysis();
    EXPECT_EQ (processor.getMagicStatusText(), "LISTENING...");
    EXPECT_FALSE (processor.getMagic().isApplied());
}

TEST (MagicAnalysis, PassStartedBeforePreparingLastsThreeSecondsAt44100)
{
    SorrelAudioProcessor processor;
    // Started before any prepare, the pass lasts 3 × 44100 = 132300 samples, even though prepare
    // then sets 48 kHz.
    processor.startMagicAnalysis();
    prepare (processor, rate, 512);
    feed (processor, 2, 132299, [] (int, int)
          { return 0.1f; });
    EXPECT_EQ (processor.getMagicStatusText(), "LISTENING...");
    feed (processor, 2, 1, [] (int, int)
          { return 0.1f; });
    EXPECT_EQ (processor.getMagicStatusText(), "MAGIC APPLIED");
}

TEST (MagicAnalysis, NonFiniteInputCountsAsSilenceAndEveryWriteIsFinite)
{
    SorrelAudioProcessor processor;
    prepare (processor, rate, 512);
    processor.startMagicAnalysis();
    // Every sample is NaN or ±infinity except each third one, which is 0; the decision must match
    // silence.
    feed (processor, 2, passLength, [] (int c, int i)
          {
              if (i % 3 == 0)
                  return c == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
              if (i % 3 == 1)
                  return -std::numeric_limits<float>::infinity();
              return 0.0f; });
    ASSERT_EQ (processor.getMagicStatusText(), "MAGIC APPLIED");
    for (const auto* id : magicWriteOrder)
        EXPECT_TRUE (std::isfinite (plainValue (processor, id))) << id;
    expectDecision (processor, { 25.0f, 52.0f, 16.0f, 46.0f, 20.1f, 26.0f, 2.0f }, "non-finite input");

    // Absurdly large finite samples overflow the sums, yet nothing written is a NaN.
    processor.startMagicAnalysis();
    feed (processor, 2, passLength, [] (int, int i)
          { return i % 2 == 0 ? 1.0e30f : -1.0e30f; });
    ASSERT_EQ (processor.getMagicStatusText(), "MAGIC APPLIED");
    for (const auto* id : magicWriteOrder)
        EXPECT_TRUE (std::isfinite (plainValue (processor, id))) << id;
}

TEST (MagicAnalysis, CompletingBlockIsAlreadyProcessedWithTheNewSettings)
{
    SorrelAudioProcessor processor;
    prepare (processor, rate, 512);
    processor.startMagicAnalysis();
    // Silence up to one block before the end, so the next 512-sample block is the one that
    // completes the pass.
    feed (processor, 2, passLength - 512, [] (int, int)
          { return 0.0f; });

    // Every amount is still 0 here, so without the new settings this block would pass unchanged.
    auto last = makeSignal (2, 512, [] (int, int i)
                            { return sineSample (3000.0, rate, i, 0.2f); });
    const auto original = last;
    juce::MidiBuffer midi;
    processor.processBlock (last, midi);
    ASSERT_EQ (processor.getMagicStatusText(), "MAGIC APPLIED");

    float largestChange = 0.0f;
    for (int i = 0; i < 512; ++i)
        largestChange = juce::jmax (largestChange, std::abs (last.getSample (0, i) - original.getSample (0, i)));
    // A change above 0.01 on the left channel shows the new settings were in effect when this
    // block was processed.
    EXPECT_GT (largestChange, 0.01f);
}
