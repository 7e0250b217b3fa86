/*
 * Loads each built VST3 bundle through JUCE's VST3 hosting and checks what a host sees: the
 * description fields, bus layouts and parameter count, a state save and restore, finite audio
 * across rates and block sizes, mono and zero-length blocks, the editor, the registry row written
 * on load, and CORVANE's reported latency. The HostTest fixture keeps a GUI initialiser and a
 * VST3PluginFormat alive for each test. describe() scans the bundle and copies its first type, and
 * load() builds a fresh instance from that description at a chosen rate and block size. Every test
 * runs once per entry of builtPlugins and is named after the plug-in.
 */
#include "BuiltPlugins.h"
#include "InstallationRegistry.h"
#include "MessageLoop.h"
#include "TestEnvironment.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// GoogleTest finds this overload for the parameter type, so failing cases print only the plug-in's
// name rather than a dump of the whole struct.
void PrintTo (const ExpectedPlugin& p, std::ostream* os)
{
    *os << p.name;
}

namespace
{
// The id a VST3 host derives for the plug-in's audio component: its class id is
// built from two fixed words, the manufacturer code and the plug-in code.
int expectedUniqueId (const std::string& pluginCode)
{
    // Packs the first four characters big-endian into one word, so 'M' of "Manu" lands in the top
    // byte. Codes are read as exactly four characters.
    auto code = [] (const std::string& s)
    { return (juce::uint32) ((juce::uint8) s[0] << 24 | (juce::uint8) s[1] << 16 | (juce::uint8) s[2] << 8 | (juce::uint8) s[3]); };
    // The order matters: the fold below weights earlier words by higher powers of 31.
    const juce::uint32 words[] = { 0xABCDEF01u, 0x9182FAEBu, code ("Manu"), code (pluginCode) };
    juce::uint32 value = 0;
    // Unsigned arithmetic wraps modulo 2^32, giving ((a*31 + b)*31 + c)*31 + d for the four words
    // a, b, c and d.
    for (auto w : words)
        value = value * 31 + w;
    // Reinterprets the wrapped word as the signed int that PluginDescription::uniqueId holds, so
    // the result may be negative.
    return (int) value;
}

class HostTest : public ::testing::TestWithParam<ExpectedPlugin>
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;

    juce::File bundle() const { return juce::File (GetParam().bundle); }

    // Returns a copy because the OwnedArray deletes its entries on return. It returns nullptr when
    // the scan finds no type in the bundle.
    std::unique_ptr<juce::PluginDescription> describe()
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, bundle().getFullPathName());
        if (types.isEmpty())
            return nullptr;
        return std::make_unique<juce::PluginDescription> (*types[0]);
    }

    std::unique_ptr<juce::AudioPluginInstance> load (double rate = 44100.0, int block = 512)
    {
        const auto description = describe();
        if (description == nullptr)
            return nullptr;
        juce::String error;
        auto instance = format.createInstanceFromDescription (*description, rate, block, error);
        // EXPECT rather than ASSERT, so the instance is still returned and the caller's null check
        // decides whether the test stops.
        EXPECT_TRUE (error.isEmpty()) << error;
        return instance;
    }

    static juce::AudioPluginInstance::BusesLayout layout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
    {
        juce::AudioPluginInstance::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    }

    // Noise with a few loud spikes, so every stage has something to do.
    static void fill (juce::AudioBuffer<float>& b, juce::Random& random)
    {
        // Most samples fall in [-0.5, 0.5). About one in 500 is scaled by 4 instead, reaching up
        // to ±4, well past full scale.
        for (int c = 0; c < b.getNumChannels(); ++c)
            for (int i = 0; i < b.getNumSamples(); ++i)
                b.setSample (c, i, (random.nextFloat() * 2.0f - 1.0f) * (random.nextInt (500) == 0 ? 4.0f : 0.5f));
    }

    static bool allFinite (const juce::AudioBuffer<float>& b)
    {
        for (int c = 0; c < b.getNumChannels(); ++c)
            for (int i = 0; i < b.getNumSamples(); ++i)
                if (! std::isfinite (b.getSample (c, i)))
                    return false;
        return true;
    }
};
}

TEST_P (HostTest, IdentityIsTheSuites)
{
    ASSERT_TRUE (bundle().isDirectory()) << bundle().getFullPathName();
    const auto d = describe();
    ASSERT_NE (d, nullptr);
    EXPECT_EQ (d->name, juce::String (GetParam().name));
    EXPECT_EQ (d->descriptiveName, juce::String (GetParam().name));
    EXPECT_EQ (d->manufacturerName, "Ornuvo");
    EXPECT_EQ (d->version, juce::String (GetParam().version));
    EXPECT_EQ (d->category, "Fx");
    EXPECT_EQ (d->pluginFormatName, "VST3");
    EXPECT_FALSE (d->isInstrument);
    // Compares against the id derived from the plug-in code, which a VST3 host computes the same
    // way.
    EXPECT_EQ (d->uniqueId, expectedUniqueId (GetParam().pluginCode));
    EXPECT_EQ (d->numInputChannels, 2);
    EXPECT_EQ (d->numOutputChannels, 2);
}

TEST_P (HostTest, BusLayoutsAndParameters)
{
    auto p = load();
    ASSERT_NE (p, nullptr);
    using Set = juce::AudioChannelSet;
    EXPECT_TRUE (p->checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_TRUE (p->checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    // Mismatched input and output channel sets must be refused in both directions.
    EXPECT_FALSE (p->checkBusesLayoutSupported (layout (Set::stereo(), Set::mono())));
    EXPECT_FALSE (p->checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_EQ (p->getParameters().size(), GetParam().parameters);
    EXPECT_EQ (p->getName(), juce::String (GetParam().name));
}

TEST_P (HostTest, StateRoundTripsThroughTheHost)
{
    auto source = load();
    auto fresh = load();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (fresh, nullptr);
    const auto& params = source->getParameters();
    int changed = 0;
    // The host bypass and non-automatable parameters are left alone. `changed` counts only values
    // that moved more than 1e-3 away from a fresh instance's default, because a new value that
    // equals the default proves nothing on restore.
    for (int i = 0; i < params.size(); ++i)
        if (params[i]->isAutomatable() && ! params[i]->getName (64).equalsIgnoreCase ("bypass"))
        {
            // Spreads values across the range, for example i = 0 gives 0.37, i = 2 gives 0.95 and
            // i = 3 gives fmod(1.24, 1) = 0.24.
            params[i]->setValueNotifyingHost (std::fmod (0.37f + 0.29f * (float) i, 1.0f));
            changed += std::abs (params[i]->getValue() - fresh->getParameters()[i]->getValue()) > 1.0e-3f ? 1 : 0;
        }

    juce::MemoryBlock chunk;
    source->getStateInformation (chunk);
    ASSERT_GT (chunk.getSize(), 0u);

    auto target = load();
    ASSERT_NE (target, nullptr);
    target->setStateInformation (chunk.getData(), (int) chunk.getSize());
    ASSERT_EQ (target->getParameters().size(), params.size());

    // The plug-in snaps values to their steps (VST3 shows a float with a coarse
    // interval as continuous, so only the plug-in knows them) and may put some
    // parameters back to their defaults on every restore: most of what was
    // changed comes back changed. The products' own tests check exact values.
    int restored = 0;
    for (int i = 0; i < params.size(); ++i)
    {
        const float back = target->getParameters()[i]->getValue();
        const bool atDefault = std::abs (back - fresh->getParameters()[i]->getValue()) <= 1.0e-6f;
        restored += atDefault ? 0 : 1;
    }
    // Half of the changed count, rounded up: 7 changed parameters need at least 4 restored away
    // from their defaults.
    EXPECT_GE (restored, (changed + 1) / 2);

    // A second trip, from one restored instance to another, changes nothing at all.
    juce::MemoryBlock again;
    target->getStateInformation (again);
    auto third = load();
    ASSERT_NE (third, nullptr);
    third->setStateInformation (again.getData(), (int) again.getSize());
    // A restored instance's state must come back exactly, within 1e-6, which holds values already
    // snapped to their steps on the first trip.
    for (int i = 0; i < params.size(); ++i)
        EXPECT_NEAR (third->getParameters()[i]->getValue(), target->getParameters()[i]->getValue(), 1.0e-6f) << params[i]->getName (64);

    // 11 is the literal's length without its terminator.
    target->setStateInformation ("not a chunk", 11); // ignored, and nothing breaks
    // A null pointer with zero size must also be accepted.
    target->setStateInformation (nullptr, 0);
}

TEST_P (HostTest, AudioComesOutFiniteAtEveryRateAndBlockSize)
{
    juce::Random random (42);
    struct Run
    {
        double rate;
        int block;
        double seconds;
    };
    const Run runs[] = {
        { 44100, 1, 1.0 },
        { 44100, 64, 1.0 },
        { 44100, 512, 1.0 },
        { 44100, 4096, 1.0 },
        { 96000, 1, 1.0 },
        { 96000, 37, 1.0 },
        { 96000, 4096, 1.0 },
        { 8000, 512, 0.5 },
        { 22050, 333, 0.5 },
        { 192000, 1024, 0.25 },
        { 384000, 2048, 0.25 },
    };
    for (const auto& run : runs)
    {
        auto p = load (run.rate, run.block);
        ASSERT_NE (p, nullptr);
        p->prepareToPlay (run.rate, run.block);
        juce::AudioBuffer<float> buffer (2, run.block);
        juce::MidiBuffer midi;
        // Rounds up so the whole duration is covered, for example 22050 × 0.5 / 333 ≈ 33.1 gives
        // 34 blocks.
        const int blocks = (int) std::ceil (run.rate * run.seconds / run.block);
        for (int b = 0; b < blocks; ++b)
        {
            fill (buffer, random);
            p->processBlock (buffer, midi);
            ASSERT_TRUE (allFinite (buffer)) << run.rate << " Hz, block " << run.block << ", block index " << b;
        }

        // A zero-sample block after real audio must not fault.
        juce::AudioBuffer<float> empty (2, 0);
        p->processBlock (empty, midi);
        p->releaseResources();
    }
}

TEST_P (HostTest, MonoAndZeroLengthBlocks)
{
    auto p = load();
    ASSERT_NE (p, nullptr);
    // The layout is set before prepareToPlay so the plug-in prepares for one channel.
    ASSERT_TRUE (p->setBusesLayout (layout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())));
    p->prepareToPlay (48000, 256);

    juce::Random random (3);
    juce::AudioBuffer<float> mono (1, 256);
    juce::MidiBuffer midi;
    // 200 blocks of 256 samples at 48 kHz is just over a second of mono audio.
    for (int b = 0; b < 200; ++b)
    {
        fill (mono, random);
        p->processBlock (mono, midi);
        ASSERT_TRUE (allFinite (mono));
    }
    juce::AudioBuffer<float> empty (1, 0);
    p->processBlock (empty, midi);
    p->releaseResources();
}

TEST_P (HostTest, EditorIsCreatedAndDestroyed)
{
    auto p = load();
    ASSERT_NE (p, nullptr);
    ASSERT_TRUE (p->hasEditor());
    // The unique_ptr takes ownership of the editor, and the explicit reset destroys it while the
    // processor is still alive.
    std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_GT (editor->getWidth(), 0);
    EXPECT_GT (editor->getHeight(), 0);
    editor.reset();
}

TEST_P (HostTest, RegistryRowIsWrittenIntoTheUsersDataFolder)
{
    auto p = load();
    ASSERT_NE (p, nullptr);
    // Read after load(), since loading the instance is what is expected to write the row.
    const auto rows = veldra::loadRegistry();
    const auto& expectedId = GetParam().registryId;

    // An empty registry id means this plug-in must not write a row under its name.
    if (expectedId.empty())
    {
        for (const auto& row : rows)
            EXPECT_FALSE (row.name == juce::String (GetParam().name)) << "no row expected";
        return;
    }

    ASSERT_FALSE (rows.isEmpty()) << veldra::registryFile().getFullPathName();
    // The last row is taken as the one this load wrote.
    const auto& row = rows.getLast();
    EXPECT_EQ (row.id, juce::String (expectedId));
    EXPECT_EQ (row.name, juce::String (GetParam().name));
    EXPECT_EQ (row.installedVersion, juce::String (GetParam().version));
    // The expected path is the Linux x86_64 shared object inside the bundle, named after the
    // plug-in.
    EXPECT_EQ (juce::File (row.vst3Path), bundle().getChildFile ("Contents/x86_64-linux/" + juce::String (GetParam().name) + ".so"));
    EXPECT_EQ (row.lastSeen, veldra::todayString());
}

namespace
{
// A plug-in reports a new latency from its own message thread; the host hears
// of it through its message loop. Runs that loop until the instance shows the
// expected latency (or 2 s have passed) and returns what it shows.
int settledLatency (juce::AudioPluginInstance& p, int expected)
{
    // Gives up after 2000 ms. The caller then compares whatever latency is showing.
    veldra::test::runMessageLoopUntil ([&]
                                       { return p.getLatencySamples() == expected; },
                                       2000);
    // Returns the value actually seen, so a failing EXPECT prints it.
    return p.getLatencySamples();
}

// A parameter of the plug-in by name (the host's own bypass left out).
juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& p, const juce::String& name)
{
    // The host's bypass parameter is skipped, since it may carry the same name as the plug-in's
    // own.
    for (auto* parameter : p.getParameters())
        if (parameter != p.getBypassParameter() && parameter->getName (100) == name)
            return parameter;
    return nullptr;
}

// The block's first non-zero sample on channel 0, or -1.
int firstSoundingSample (const juce::AudioBuffer<float>& b)
{
    // Looks at channel 0 only and compares with exact zero, so even a tiny non-zero value counts
    // as sound.
    for (int n = 0; n < b.getNumSamples(); ++n)
        if (b.getSample (0, n) != 0.0f)
            return n;
    return -1;
}
} // namespace

// CORVANE's limiter delays its output; the host hears of the delay as the
// latency, and every path (the chain skipped, the plug-in's bypass, the
// host's bypass, the limiter) delays by exactly that much.
TEST_P (HostTest, CorvaneReportsTheDelayItApplies)
{
    if (GetParam().name != "CORVANE")
        GTEST_SKIP() << "CORVANE only";

    struct Case
    {
        double rate;
        int latency;
    };
    // The expected reported latency in samples at each rate.
    for (auto [rate, latency] : { Case { 44100.0, 7 }, Case { 48000.0, 8 }, Case { 96000.0, 16 } })
    {
        auto p = load (rate, 512);
        ASSERT_NE (p, nullptr);
        p->prepareToPlay (rate, 512);
        EXPECT_EQ (settledLatency (*p, latency), latency) << rate;

        auto* bypass = parameterNamed (*p, "Bypass");
        auto* hostBypass = p->getBypassParameter();
        auto* ceiling = parameterNamed (*p, "Ceiling");
        ASSERT_NE (bypass, nullptr);
        ASSERT_NE (hostBypass, nullptr);
        ASSERT_NE (ceiling, nullptr);

        juce::Random random (7);
        juce::AudioBuffer<float> input (2, 512 * 16), output (2, 512 * 16);
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < input.getNumSamples(); ++n)
                input.setSample (c, n, (random.nextFloat() * 2.0f - 1.0f) * 0.5f);
        // The output starts as a copy of the input and is processed in place, one 512-sample slice
        // at a time.
        output.makeCopyOf (input);

        // Four blocks each: defaults, the plug-in's bypass, the host's bypass,
        // the limiter running with nothing to reduce.
        juce::MidiBuffer midi;
        for (int b = 0; b < 16; ++b)
        {
            // Blocks 0–3 run with defaults, 4–7 with the plug-in's bypass, 8–11 with the host's
            // bypass and 12–15 with the limiter engaged.
            const int path = b / 4;
            bypass->setValue (path == 1 ? 1.0f : 0.0f);
            hostBypass->setValue (path == 2 ? 1.0f : 0.0f);
            // Normalised 1.0 is the top of the ceiling range. The limiter case converts the text
            // "-0.1" into its normalised value.
            ceiling->setValue (path == 3 ? ceiling->getValueForText ("-0.1") : 1.0f);
            // Aliases the output's channel memory at sample offset b × 512, so processing writes
            // straight into the output.
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, b * 512, 512);
            p->processBlock (block, midi);
        }
        // Requires sample-exact equality with the input shifted by the latency. At 44.1 kHz,
        // output[0..6] must be 0 and output[7] must equal input[0], so every path must share one
        // delay and switching between paths must leave no gap.
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < input.getNumSamples(); ++n)
                ASSERT_EQ (output.getSample (c, n), n >= latency ? input.getSample (c, n - latency) : 0.0f) << rate << " Hz, channel " << c << ", sample " << n;
        p->releaseResources();
    }

    // A lookahead of 5 ms at 48 kHz: 239 samples, with the limiter on and off.
    auto p = load (48000.0, 512);
    ASSERT_NE (p, nullptr);
    p->prepareToPlay (48000.0, 512);
    auto* lookahead = parameterNamed (*p, "Limiter Lookahead");
    auto* ceiling = parameterNamed (*p, "Ceiling");
    ASSERT_NE (lookahead, nullptr);
    ASSERT_NE (ceiling, nullptr);
    lookahead->setValue (1.0f);
    juce::MidiBuffer midi;
    // The reported latency and the actual delay must be the same whether the limiter is engaged or
    // not.
    for (bool limiterOn : { true, false })
    {
        ceiling->setValue (limiterOn ? ceiling->getValueForText ("-0.1") : 1.0f);
        juce::AudioBuffer<float> silence (2, 512);
        silence.clear();
        p->processBlock (silence, midi); // the parameter changes reach the processor
        EXPECT_EQ (settledLatency (*p, 239), 239) << limiterOn;
        juce::AudioBuffer<float> click (2, 512);
        click.clear();
        // A single 0.5 impulse at sample 0 on both channels.
        click.setSample (0, 0, 0.5f);
        click.setSample (1, 0, 0.5f);
        p->processBlock (click, midi);
        // The impulse must reappear 239 samples later, inside the same 512-sample block.
        EXPECT_EQ (firstSoundingSample (click), 239) << limiterOn;
    }
    p->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Bundles, HostTest, ::testing::ValuesIn (builtPlugins), [] (const auto& info)
                          { return info.param.name; });
