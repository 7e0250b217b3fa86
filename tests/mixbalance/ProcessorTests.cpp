/*
 * Checks BrevantAudioProcessor's parameter layout and how stored parameter values are read back as
 * indices and gains. It also covers state save and restore, the answers given to the host, and the
 * shared list of live instances. storeRaw puts values such as NaN, infinity and out-of-range
 * numbers into a parameter, and the readers must cope with them. setParameter and the setGain and
 * setHubGain setters take the normal path. Several tests keep more than one processor alive at
 * once, because instance ids, snapshots and setHubGainById work across all processors that exist
 * at the time.
 */
#include "BrevantTestSupport.h"

#include "InstallationRegistry.h"
#include "ProcessorFrameExpectations.h"

using namespace brevant;
using namespace brevant::test;

namespace
{
using BrevantProcessorTest = BrevantTest;
}

TEST_F (BrevantProcessorTest, DeclaresEightParametersInOrderWithTheirRangesAndDefaults)
{
    BrevantAudioProcessor processor;

    // One row per parameter, in the order that getParameters must return them.
    struct Expected
    {
        const char* id;
        const char* name;
        float minimum, maximum, defaultValue;
    };
    const Expected expected[] = {
        { "bypass", "Bypass", 0.0f, 1.0f, 0.0f },
        { "instanceMode", "Mode", 0.0f, 1.0f, 0.0f },
        { "role", "Role", 0.0f, 7.0f, 6.0f },
        { "gain", "Mix Gain", -24.0f, 24.0f, 0.0f },
        { "hubGain", "Hub Mix Gain", -24.0f, 24.0f, 0.0f },
        { "finish", "Balance", 0.0f, 100.0f, 65.0f },
        { "targetProfile", "Mix Target", 0.0f, 6.0f, 0.0f },
        { "dnaProfile", "Reference DNA", 0.0f, 3.0f, 0.0f },
    };

    const auto& parameters = processor.getParameters();
    // The ASSERT stops the test before the loop could index past a shorter list.
    ASSERT_EQ (parameters.size(), 8);
    for (int i = 0; i < 8; ++i)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (ranged, nullptr);
        const auto& e = expected[i];
        EXPECT_EQ (ranged->getParameterID(), e.id);
        // getName(100) allows up to 100 characters, so the full name is compared.
        EXPECT_EQ (ranged->getName (100), e.name);
        EXPECT_EQ (ranged->getLabel(), "");
        EXPECT_FLOAT_EQ (ranged->getNormalisableRange().start, e.minimum) << e.id;
        EXPECT_FLOAT_EQ (ranged->getNormalisableRange().end, e.maximum) << e.id;
        // The default is stored normalised, so it is converted back to the plain range before
        // comparing; for example, role's default is 6 within 0–7.
        EXPECT_FLOAT_EQ (ranged->convertFrom0to1 (ranged->getDefaultValue()), e.defaultValue) << e.id;
    }

    // The choice lists fix what each index means: targetProfile index 2 is "K-12 MIXDOWN", as
    // checked further down.
    auto* target = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter ("targetProfile"));
    ASSERT_NE (target, nullptr);
    EXPECT_EQ (target->choices.joinIntoString ("|"),
               "PRE-MASTER CLEAN -6|PRE-MASTER HOT -3|K-12 MIXDOWN|CLUB MASTER|STREAMING SAFE|RADIO DANCE|REFERENCE MATCH");
    auto* dna = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter ("dnaProfile"));
    ASSERT_NE (dna, nullptr);
    EXPECT_EQ (dna->choices.joinIntoString ("|"), "AUTO|COMMERCIAL DANCE|PIANO HOUSE|TECH HOUSE");
}

TEST_F (BrevantProcessorTest, ChoiceIndicesRoundHalvesAwayFromZeroAndFallBackOnNonFiniteValues)
{
    BrevantAudioProcessor processor;
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        const char* id;
        float raw;
        int expected;
    };
    // Worked cases: 0.5 rounds to 1 and 2.5 to 3 (halves round away from zero); -0.6 rounds to -1
    // and clamps to 0; 7.6 and 99 clamp to role's top, 7. NaN and infinities fall back to each
    // parameter's default (0, 6 and 0), not to the nearest end, while a finite 7.0 clamps to 1.
    const Case cases[] = {
        { "instanceMode", 0.4f, 0 },
        { "instanceMode", 0.5f, 1 },
        { "instanceMode", -3.0f, 0 },
        { "instanceMode", 7.0f, 1 },
        { "instanceMode", nan, 0 },
        { "instanceMode", inf, 0 },
        { "role", -0.6f, 0 },
        { "role", 6.4f, 6 },
        { "role", 7.6f, 7 },
        { "role", 99.0f, 7 },
        { "role", nan, 6 },
        { "role", -inf, 6 },
        { "targetProfile", 2.4f, 2 },
        { "targetProfile", 2.5f, 3 },
        { "targetProfile", 6.7f, 6 },
        { "targetProfile", -0.7f, 0 },
        { "targetProfile", nan, 0 },
    };

    for (const auto& c : cases)
    {
        storeRaw (processor, c.id, c.raw);
        const juce::String id (c.id);
        // Each parameter has its own index getter, so the reader is chosen from the id.
        const int actual = id == "instanceMode" ? processor.getModeIndex()
                           : id == "role"       ? processor.getRoleIndex()
                                                : processor.getTargetProfileIndex();
        EXPECT_EQ (actual, c.expected) << c.id << " raw " << c.raw;
    }

    // 2.4 rounds to index 2, the K-12 profile, so every target getter below reads that profile.
    storeRaw (processor, "targetProfile", 2.4f);
    EXPECT_EQ (processor.getTargetName(), "K-12 MIXDOWN");
    EXPECT_EQ (processor.getTargetDescription(), "AMBREL K-12 / LEVEL-MATCHED DNA");
    EXPECT_TRUE (processor.isK12Target());
    EXPECT_FLOAT_EQ (processor.getTargetRmsDb(), -12.0f);
    EXPECT_FLOAT_EQ (processor.getTargetPeakDb(), -6.0f);
    storeRaw (processor, "targetProfile", 5.0f);
    EXPECT_FLOAT_EQ (processor.getTargetRmsDb(), -1000.0f);
    EXPECT_FLOAT_EQ (processor.getTargetPeakDb(), -2.0f);

    // 0.5 rounds to index 1, which the mode getters report as the hub; NaN falls back to index 0,
    // the channel.
    storeRaw (processor, "instanceMode", 0.5f);
    EXPECT_TRUE (processor.isHubInstance());
    EXPECT_EQ (processor.getModeName(), "HUB");
    storeRaw (processor, "instanceMode", nan);
    EXPECT_TRUE (processor.isChannelInstance());
    EXPECT_EQ (processor.getModeName(), "CHANNEL");
}

TEST_F (BrevantProcessorTest, GainWritesAreClampedAndSnappedToTheTenthDecibel)
{
    BrevantAudioProcessor processor;

    struct Case
    {
        float written, stored;
    };
    // Writes beyond ±24 dB clamp to the ends, and other values snap to a 0.1 dB step: 1.26 is
    // stored as 1.3 and -0.04 as 0.0. Both setters follow the same rule.
    for (const auto& [written, stored] : { Case { 30.0f, 24.0f }, Case { 1.26f, 1.3f }, Case { -30.0f, -24.0f }, Case { -0.04f, 0.0f }, Case { -2.55f, -2.5f } })
    {
        processor.setHubGain (written);
        EXPECT_NEAR (processor.getHubGain(), stored, 1.0e-4f) << "hubGain " << written;
        processor.setGain (written);
        EXPECT_NEAR (processor.getGain(), stored, 1.0e-4f) << "gain " << written;
    }

    processor.setHubGain (3.0f);
    // A NaN write is dropped, and the earlier 3 dB remains.
    processor.setHubGain (std::numeric_limits<float>::quiet_NaN());
    EXPECT_NEAR (processor.getHubGain(), 3.0f, 1.0e-4f);
}

TEST_F (BrevantProcessorTest, EffectiveGainFollowsTheModeAndNeverReadsANonFiniteValue)
{
    BrevantAudioProcessor processor;
    processor.setGain (6.0f);
    processor.setHubGain (-3.0f);

    // Mode index 1 (hub) uses "gain", and index 0 (channel) uses "hubGain".
    setParameter (processor, "instanceMode", 1.0f);
    EXPECT_NEAR (processor.effectiveGainDb(), 6.0f, 1.0e-4f);
    setParameter (processor, "instanceMode", 0.0f);
    EXPECT_NEAR (processor.effectiveGainDb(), -3.0f, 1.0e-4f);

    // A raw value a damaged state chunk left behind reads as 0 dB, never as a mute.
    storeRaw (processor, "hubGain", std::numeric_limits<float>::quiet_NaN());
    // A stored NaN gives exactly 0 dB from both effectiveGainDb and getHubGain.
    EXPECT_EQ (processor.effectiveGainDb(), 0.0f);
    EXPECT_EQ (processor.getHubGain(), 0.0f);
    storeRaw (processor, "finish", std::numeric_limits<float>::quiet_NaN());
    // finish reads back as its default of 65 when the stored value is NaN.
    EXPECT_EQ (processor.getFinishPercent(), 65.0f);

    // A stored 60, outside the ±24 dB range, reads back here as 48 dB.
    storeRaw (processor, "hubGain", 60.0f);
    EXPECT_EQ (processor.effectiveGainDb(), 48.0f);
}

TEST_F (BrevantProcessorTest, InstanceIdsGrowByOneAndAreNeverReused)
{
    auto first = std::make_unique<BrevantAudioProcessor>();
    const auto firstId = first->getInstanceId();
    EXPECT_GE (firstId, 1u);
    // Destroying the first processor must not free its id for the next one.
    first.reset();

    BrevantAudioProcessor second;
    BrevantAudioProcessor third;
    // The next two processors take the following ids, in the order they are created.
    EXPECT_EQ (second.getInstanceId(), firstId + 1);
    EXPECT_EQ (third.getInstanceId(), firstId + 2);
}

TEST_F (BrevantProcessorTest, TrackNameIsTrimmedAndAnEmptyNameFallsBackToTheRoleText)
{
    BrevantAudioProcessor processor;
    // Role index 3 has the role text "VOCAL", which the empty-name case below falls back to.
    setParameter (processor, "role", 3.0f);

    // The leading spaces and the trailing tab are removed.
    setTrackName (processor, "  Lead Vox \t");
    EXPECT_EQ (processor.getTrackName(), "Lead Vox");
    EXPECT_EQ (processor.getDisplayName(), "Lead Vox");

    // An empty name is stored as empty; only the display name falls back to the role text.
    setTrackName (processor, {});
    EXPECT_EQ (processor.getTrackName(), "");
    EXPECT_EQ (processor.getDisplayName(), "VOCAL");
    EXPECT_EQ (processor.getRoleName(), "VOCAL");
}

TEST_F (BrevantProcessorTest, StateRestoresTheEightParametersAndNothingElse)
{
    BrevantAudioProcessor source;
    setParameter (source, "bypass", 1.0f);
    setParameter (source, "instanceMode", 1.0f);
    setParameter (source, "role", 2.0f);
    source.setGain (4.5f);
    source.setHubGain (-7.2f);
    setParameter (source, "finish", 33.0f);
    setParameter (source, "targetProfile", 5.0f);
    setParameter (source, "dnaProfile", 3.0f);
    // Every value differs from its default, so a restore that skipped one would show up.
    setTrackName (source, "Drum Bus");

    juce::MemoryBlock chunk;
    source.getStateInformation (chunk);

    BrevantAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());

    for (const auto* id : { "bypass", "instanceMode", "role", "gain", "hubGain", "finish", "targetProfile", "dnaProfile" })
        EXPECT_NEAR (restored.parameters.getRawParameterValue (id)->load(), source.parameters.getRawParameterValue (id)->load(), 1.0e-4f) << id;

    // The track name, instance id, status text and report text do not come from the chunk; the
    // restored processor keeps its own values.
    EXPECT_EQ (restored.getTrackName(), "");
    EXPECT_NE (restored.getInstanceId(), source.getInstanceId());
    EXPECT_EQ (restored.getStatusText(), "LOAD BREVANT ON CHANNELS, SET MASTER TO HUB");
    EXPECT_EQ (restored.getReportText(), "Run Scan Mix from the Hub to build a full report.");
}

TEST_F (BrevantProcessorTest, StateChunksWithAForeignRootAreIgnoredAndLetterCaseDoesNotMatter)
{
    // Builds a chunk from XML text in JUCE's binary XML form, the form that setStateInformation
    // receives.
    const auto chunkOf = [] (const juce::String& xmlText)
    {
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), chunk);
        return chunk;
    };

    BrevantAudioProcessor processor;
    processor.setHubGain (2.0f);

    // A root named OTHER is ignored, so hubGain stays at 2 dB.
    const auto foreign = chunkOf (R"(<OTHER><PARAM id="hubGain" value="-9"/></OTHER>)");
    processor.setStateInformation (foreign.getData(), (int) foreign.getSize());
    EXPECT_NEAR (processor.getHubGain(), 2.0f, 1.0e-4f);

    const char garbage[] = "not a state chunk";
    // Bytes that are not a binary XML chunk also leave the state unchanged.
    processor.setStateInformation (garbage, (int) sizeof (garbage));
    EXPECT_NEAR (processor.getHubGain(), 2.0f, 1.0e-4f);

    // A lower-case root tag is accepted, so -9 dB is applied.
    const auto lowerCase = chunkOf (R"(<parameters><PARAM id="hubGain" value="-9"/></parameters>)");
    processor.setStateInformation (lowerCase.getData(), (int) lowerCase.getSize());
    EXPECT_NEAR (processor.getHubGain(), -9.0f, 1.0e-4f);

    // A value that is not a number never reaches a parameter.
    const auto damaged = chunkOf (R"(<PARAMETERS><PARAM id="hubGain" value="nan"/><PARAM id="role" value="nan"/></PARAMETERS>)");
    processor.setStateInformation (damaged.getData(), (int) damaged.getSize());
    // Neither NaN entry keeps the previous value: hubGain reads 0 dB and role reads index 6, each
    // parameter's default, and the stored hubGain is finite.
    EXPECT_EQ (processor.getHubGain(), 0.0f);
    EXPECT_EQ (processor.getRoleIndex(), 6);
    EXPECT_TRUE (std::isfinite (processor.parameters.getRawParameterValue ("hubGain")->load()));
}

TEST_F (BrevantProcessorTest, AnswersTheHostAndRecordsItsRegistryRow)
{
    BrevantAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "BREVANT");
    veldra::test::expectEffectFrameAnswers (processor);
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);

    // createEditor must return an editor; the unique_ptr deletes it before the processor is
    // destroyed.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    EXPECT_NE (editor, nullptr);

    veldra::test::expectMatchedMonoOrStereoLayouts (processor);

    // The processor must have a registry row under the id "brevant", and its lastSeen must equal
    // today's date string.
    const auto rows = veldra::loadRegistry();
    const auto row = std::find_if (rows.begin(), rows.end(), [] (const veldra::RegistryEntry& e)
                                   { return e.id == "brevant"; });
    ASSERT_NE (row, rows.end());
    EXPECT_EQ (row->name, "BREVANT");
    EXPECT_EQ (row->installedVersion, "1.0.0");
    EXPECT_EQ (row->standalonePath, "");
    EXPECT_EQ (row->lastSeen, veldra::todayString());
}

TEST_F (BrevantProcessorTest, SnapshotsListTheCallerFirstThenByIdAndGainsByIdSkipGoneInstances)
{
    // The second channel gets an empty name and no role, so its display name falls back to the
    // default role's text, "OTHER".
    auto first = makeChannel ("Kick", ChannelRole::kick);
    auto second = makeChannel ("");
    auto third = makeHub();

    // The rows start with the calling instance, marked isSelf, and then follow ascending instance
    // id, which here is creation order.
    const auto rows = collectChannelSnapshots (*second);
    ASSERT_EQ (rows.size(), 3u);
    EXPECT_EQ (rows[0].instanceId, second->getInstanceId());
    EXPECT_TRUE (rows[0].isSelf);
    EXPECT_EQ (rows[1].instanceId, first->getInstanceId());
    EXPECT_EQ (rows[2].instanceId, third->getInstanceId());
    EXPECT_TRUE (rows[2].isHub);
    EXPECT_FALSE (rows[2].isChannel);

    // No track name: the role text stands in as the display name.
    EXPECT_EQ (rows[0].trackName, "");
    EXPECT_EQ (rows[0].displayName, "OTHER");
    EXPECT_EQ (rows[1].displayName, "Kick");
    EXPECT_EQ (rows[1].roleText, "KICK");
    // active stays false until the instance has processed audio.
    EXPECT_FALSE (rows[1].active); // no audio yet

    // setHubGainById reaches another processor by its id and returns true when it finds it.
    EXPECT_TRUE (setHubGainById (first->getInstanceId(), -4.0f));
    EXPECT_NEAR (first->getHubGain(), -4.0f, 1.0e-4f);

    const auto goneId = second->getInstanceId();
    second.reset();
    // Once second is destroyed its id no longer resolves, and snapshots taken from first list only
    // the two instances that remain.
    EXPECT_FALSE (setHubGainById (goneId, 5.0f));
    EXPECT_EQ (collectChannelSnapshots (*first).size(), 2u);
}
