/*
 * Tests planAutoMaster, which turns a master analysis, a reference analysis and a target into an
 * ordered list of parameter writes. The snapshot capture over the same parameter list is tested
 * here too. Helpers build a playing master and a reference that differs from it by chosen gaps.
 * Other helpers read a plan by id: the last write to an id is its final value, and first and last
 * indices check order. The tests cover start values and the ceiling, presets per target, the
 * matched path, the silent-master fallback, limits on which ids and values may be written, and
 * snapshot coverage.
 */
#include "AnalysisTestSupport.h"

#include "AutoMaster.h"
#include "AutoMasterSnapshots.h"
#include "CorvaneAudioProcessor.h"

#include <map>
#include <set>

using namespace corvane;
using namespace corvane::test;

namespace
{
// Later writes overwrite earlier ones in the map, so each id ends with the value the plan leaves
// behind.
std::map<juce::String, float> finalValues (const AutoMasterPlan& plan)
{
    std::map<juce::String, float> values;
    for (const auto& w : plan.writes)
        values[w.id()] = w.value;
    return values;
}

int firstIndex (const AutoMasterPlan& plan, const juce::String& id)
{
    for (size_t i = 0; i < plan.writes.size(); ++i)
        if (plan.writes[i].id() == id)
            return (int) i;
    return -1;
}

int lastIndex (const AutoMasterPlan& plan, const juce::String& id)
{
    // The condition i-- > 0 walks from size - 1 down to 0 without wrapping the unsigned index.
    for (size_t i = plan.writes.size(); i-- > 0;)
        if (plan.writes[i].id() == id)
            return (int) i;
    return -1;
}

bool writes (const AutoMasterPlan& plan, const juce::String& id)
{
    return firstIndex (plan, id) >= 0;
}

// A playing master; the reference below differs from it by the given gaps.
TrackAnalysis playingMaster (float peakDb = -1.0f)
{
    // The defaults give a crest of peak minus RMS, so -1 - (-12) = 11 dB; a peak of -8 gives 4 dB.
    TrackAnalysis m;
    m.valid = true;
    m.name = "Current Master";
    m.peakDb = peakDb;
    m.rmsDb = -12.0f;
    m.loudnessLufs = -14.0f;
    m.dynamicsDb = m.peakDb - m.rmsDb;
    m.lowDb = m.midDb = m.highDb = -20.0f;
    m.widthPercent = 50.0f;
    m.correlation = 0.9f;
    return m;
}

// The amounts by which the reference exceeds the master. The fields initialise in order, so { 0,
// 5, -4, 6 } sets loudness, low, mid and high.
struct Gaps
{
    float loudness = 0, low = 0, mid = 0, high = 0, width = 0, dynamics = 0;
};

// The reference starts as a copy of the master, so validity and RMS carry over. Its dynamics are
// master minus gap, so a positive dynamics gap means the reference has less crest.
TrackAnalysis referenceFor (const TrackAnalysis& m, Gaps g, float peakDb = -1.0f, float correlation = 0.5f)
{
    TrackAnalysis r = m;
    r.name = "Reference";
    r.loudnessLufs = m.loudnessLufs + g.loudness;
    r.peakDb = peakDb;
    r.lowDb = m.lowDb + g.low;
    r.midDb = m.midDb + g.mid;
    r.highDb = m.highDb + g.high;
    r.widthPercent = m.widthPercent + g.width;
    r.dynamicsDb = m.dynamicsDb - g.dynamics;
    r.correlation = correlation;
    return r;
}

struct Expect
{
    const char* id;
    float value;
};

void expectValues (const AutoMasterPlan& plan, const std::vector<Expect>& expected, const juce::String& context)
{
    const auto values = finalValues (plan);
    for (const auto& e : expected)
    {
        const auto found = values.find (e.id);
        if (found == values.end())
        {
            ADD_FAILURE() << context << ": " << e.id << " not written";
            continue;
        }
        // The tolerance is relative above magnitude 1. For example, 8500 allows ±0.85, while 0.5
        // allows ±0.0001.
        EXPECT_NEAR (found->second, e.value, 1.0e-4f * std::max (1.0f, std::abs (e.value))) << context << ": " << e.id;
    }
}
} // namespace

// The plans of these tests write to the handles of one processor.
class CorvaneAutoMaster : public ::testing::Test
{
protected:
    AutoMasterPlan planAutoMaster (const TrackAnalysis& master, const TrackAnalysis& reference, int target) const
    {
        return corvane::planAutoMaster (processor.handles, master, reference, target);
    }

    CorvaneAudioProcessor processor;
};

TEST_F (CorvaneAutoMaster, StartValuesThenTargetCeiling)
{
    // Clean Master's preset touches only the compressor and the limiter gain,
    // so the start values stand at the end of its pass.
    const auto plan = planAutoMaster (playingMaster(), {}, cleanMaster);
    // The plan opens with every start value before any preset write, hence more than 100 entries.
    ASSERT_GT (plan.writes.size(), 100u);
    const char* firstIds[] = { "eqSoloOn", "imageSoloOn", "compPeakClip", "compAutoRelease", "eqB1On", "eqB1Type", "eqB1Freq", "eqB1Gain", "eqB1Q", "eqB1Slope", "eqB1Stereo", "eqB2On" };
    for (size_t i = 0; i < std::size (firstIds); ++i)
        EXPECT_EQ (plan.writes[i].id(), firstIds[i]) << i;
    // Index 6 is eqB1Freq in the list above, and index 13 is eqB2Freq.
    EXPECT_FLOAT_EQ (plan.writes[6].value, 100.0f);
    EXPECT_EQ (plan.writes[13].id(), "eqB2Freq");
    EXPECT_FLOAT_EQ (plan.writes[13].value, 1000.0f);

    // The start values end with "output", and the target ceiling follows at once.
    const int output = firstIndex (plan, "output");
    // output is the last start value and limiterStyle comes just before it; the ceiling for the
    // target is the very next write.
    EXPECT_EQ (plan.writes[(size_t) output + 1].id(), "ceiling");
    EXPECT_EQ (firstIndex (plan, "limiterStyle"), output - 1);
    // These ids are not changed by the Clean Master preset, so their final values are the start
    // values.
    expectValues (plan, { { "satB1Style", 5 }, { "satB2Style", 2 }, { "satB3Style", 1 }, { "satB1FeedbackFreq", 120 }, { "satB3FeedbackFreq", 4500 }, { "satBandCount", 3 }, { "satCross1", 250 }, { "satSlope", 2 }, { "imageCross3", 10000 }, { "limiterRelease", 400 }, { "limiterLinkTransients", 75 } }, "start");

    // Integer targets 0 to 4 index the ceiling directly; the output position from the Clean Master
    // plan is reused for each target.
    for (auto [target, ceiling] : std::initializer_list<std::pair<int, float>> { { 0, -1.0f }, { 1, -1.0f }, { 2, -0.8f }, { 3, -0.6f }, { 4, -1.0f } })
        EXPECT_FLOAT_EQ (planAutoMaster (playingMaster(), {}, target).writes[(size_t) output + 1].value, ceiling) << target;
}

TEST_F (CorvaneAutoMaster, PresetPerTargetWithoutReference)
{
    struct Case
    {
        int target;
        std::vector<Expect> expected;
    };
    // Target 7 is not named; its expected values match the streaming row's for the same ids.
    const std::vector<Case> cases = {
        { cleanMaster, { { "compIn", 0 }, { "compMix", 0 }, { "limiterGain", 1 }, { "eqB6On", 0 }, { "ceiling", -1 } } },
        { streaming, { { "eqB6On", 1 }, { "eqB6Type", 3 }, { "eqB6Freq", 8500 }, { "eqB6Gain", 0.5f }, { "eqB6Q", 0.7f }, { "compIn", 1 }, { "compThreshold", 9 }, { "compRange", 4 }, { "compRatio", 0 }, { "compAttack", 5 }, { "compRelease", 5 }, { "compSidechainHP", 100 }, { "compMix", 12 }, { "satB2Style", 5 }, { "satB2Drive", 3.5f }, { "satB2Mid", 0.1f }, { "satB2Treble", 0.2f }, { "satB2Dynamics", 0.04f }, { "limiterGain", 2.2f }, { "ceiling", -1 } } },
        { club, { { "eqB1On", 1 }, { "eqB1Type", 1 }, { "eqB1Freq", 95 }, { "eqB1Gain", 0.5f }, { "eqB6Gain", 0.6f }, { "compThreshold", 10 }, { "compRange", 5 }, { "compMix", 16 }, { "satB2Style", 2 }, { "satB2Drive", 5 }, { "satB2Mid", 0.2f }, { "satB2Treble", 0.3f }, { "satB2Dynamics", 0.08f }, { "imageB1Width", -4 }, { "imageB2Width", 0 }, { "imageB3Width", 6 }, { "imageB4Width", 5 }, { "limiterGain", 3 }, { "ceiling", -0.8f } } },
        { loudDjMaster, { { "eqB1Gain", 0.4f }, { "eqB6Freq", 9000 }, { "eqB6Gain", 0.8f }, { "compThreshold", 11 }, { "compRange", 6 }, { "compRatio", 1 }, { "compSidechainHP", 120 }, { "compMix", 18 }, { "satB2Drive", 6 }, { "satB2Presence", 0.1f }, { "satB2Dynamics", 0.1f }, { "satB3Style", 1 }, { "satB3Drive", 4 }, { "satB3Level", -0.2f }, { "satB3Treble", 0.5f }, { "satB3Presence", 0.2f }, { "satB3Dynamics", 0.05f }, { "imageB1Width", -6 }, { "imageB3Width", 8 }, { "imageB4Width", 6 }, { "limiterGain", 4 }, { "ceiling", -0.6f } } },
        { radio, { { "eqB5On", 1 }, { "eqB5Type", 2 }, { "eqB5Freq", 2500 }, { "eqB5Gain", 0.5f }, { "eqB5Q", 1 }, { "eqB6Gain", 1.0f }, { "compAttack", 4 }, { "compMix", 14 }, { "satB2Drive", 0 }, { "satB3Drive", 4 }, { "satB3Treble", 0.6f }, { "satB3Presence", 0.3f }, { "satB3Dynamics", 0.05f }, { "limiterGain", 2.7f } } },
        { 7, { { "eqB6Gain", 0.5f }, { "compMix", 12 }, { "limiterGain", 2.2f }, { "ceiling", -1 } } },
    };

    for (const auto& c : cases)
    {
        const auto plan = planAutoMaster (playingMaster(), {}, c.target);
        const auto context = "target " + juce::String (c.target);
        EXPECT_EQ (plan.path, AutoMasterPath::preset) << context;
        EXPECT_FALSE (plan.matched());
        for (const auto& e : c.expected)
            expectValues (plan, { e }, context);
        // Without a reference, every plan switches all five modules on and never writes the input
        // gain.
        for (auto* id : { "eqEnabled", "compEnabled", "satEnabled", "imgEnabled", "limEnabled" })
            expectValues (plan, { { id, 1 } }, context);
        EXPECT_FALSE (writes (plan, "input")) << context;
    }

    // Within a preset: equaliser bands (lower first), compressor, saturation, imager, limiter gain.
    const auto dj = planAutoMaster (playingMaster(), {}, loudDjMaster);
    // lastIndex is used so each check is about the preset's own writes, which come after the start
    // values for the same ids.
    EXPECT_LT (lastIndex (dj, "eqB1Stereo"), lastIndex (dj, "eqB6On"));
    EXPECT_LT (lastIndex (dj, "eqB6Stereo"), lastIndex (dj, "compIn"));
    EXPECT_LT (lastIndex (dj, "compMix"), lastIndex (dj, "satB2Style"));
    EXPECT_LT (lastIndex (dj, "satB3Dynamics"), lastIndex (dj, "imageB1Width"));
    EXPECT_LT (lastIndex (dj, "imageB4Width"), lastIndex (dj, "limiterGain"));
    EXPECT_EQ (dj.writes.back().id(), "limiterGain");
}

TEST_F (CorvaneAutoMaster, MatchedPathFollowsTheGaps)
{
    struct Case
    {
        const char* name;
        int target;
        Gaps gaps;
        float masterPeak, referencePeak, masterCorrelation, referenceCorrelation;
        std::vector<Expect> expected;
        std::vector<const char*> notWritten;
    };

    // With the reference 3 dB quieter, the plan turns the output down instead of the input,
    // switches the compressor off and sets a transparent limiter.
    const std::vector<Case> cases = {
        { "reference 3 dB quieter", streaming, { -3 }, -1, -1, 0.9f, 0.5f, { { "input", 0 }, { "output", -1.65f }, { "limiterGain", 0 }, { "limiterStyle", 1 }, { "limiterRelease", 500 }, { "limiterLinkTransients", 80 }, { "compEnabled", 0 }, { "compIn", 0 }, { "compMix", 0 } }, {} },
        { "10 dB louder, master peak -8", streaming, { 10 }, -8, -1, 0.9f, 0.5f, { { "input", 1.3f }, { "output", 0 } }, {} },
        { "10 dB louder, master peak -3.5", streaming, { 10 }, -3.5f, -1, 0.9f, 0.5f, { { "input", 0.5f } }, {} },
        { "4 dB louder", streaming, { 4 }, -8, -1, 0.9f, 0.5f, { { "input", 0 } }, {} },
        // u 6: z 0.78, y 0.47, x 0.57, rest 4.18, e 3.8456, d 0.6009.
        { "6 dB louder, streaming", streaming, { 6 }, -6, -1, 0.9f, 0.5f, { { "ceiling", -1.18f }, { "eqEnabled", 0 }, { "compEnabled", 1 }, { "satEnabled", 1 }, { "imgEnabled", 0 }, { "limEnabled", 1 }, { "input", 0.78f }, { "limiterGain", 3.8456f }, { "limiterStyle", 0 }, { "limiterLookahead", 0.871006f }, { "limiterAttack", 124.8469f }, { "limiterRelease", 412.7856f }, { "limiterLinkTransients", 67.18425f }, { "limiterLinkRelease", 91.58775f }, { "compThreshold", 9.1f }, { "compRange", 2.5f }, { "compRatio", 0 }, { "compAttack", 5 }, { "compSidechainHP", 110 }, { "compMix", 13.4f }, { "satOutput", -0.288f }, { "satB1Drive", 1.76f }, { "satB2Drive", 4.64f }, { "satB3Drive", 2.22f }, { "satB2Dynamics", 0.048f }, { "satDrive", 7.36f }, { "satMix", 9.84f }, { "satTone", 0 }, { "satColor", 19.8f }, { "satCross1", 240 }, { "satCross2", 4200 } }, {} },
        // u clamped to 12 for Club with a reference above -7.5 LUFS (caps 6.5, 8.7):
        // rest 8.74, e 8.0408, d 0.92423, Punchy.
        { "12 dB louder, club", club, { 14 }, -10, -0.5f, 0.9f, 0.5f, { { "ceiling", -0.68f }, { "input", 1.56f }, { "limiterGain", 8.0408f }, { "limiterStyle", 2 }, { "limiterLookahead", 1.2428644f }, { "limiterAttack", 68.25977f }, { "limiterRelease", 333.56368f }, { "limiterLinkTransients", 61.363862f }, { "limiterLinkRelease", 87.060782f } }, {} },
        { "small limiter gain stays transparent", club, { 1.5f }, -0.5f, -1, 0.9f, 0.5f, { { "limiterGain", 1.01f }, { "limiterStyle", 1 }, { "compEnabled", 0 }, { "satEnabled", 0 } }, {} },
        { "tone gaps of 0.1 dB", streaming, { 0, 0.1f, 0.1f, 0.1f }, -1, -1, 0.9f, 0.5f, { { "eqEnabled", 0 }, { "eqB1On", 0 }, { "eqB1Type", 1 }, { "eqB1Freq", 95 }, { "eqB1Gain", 0.03f }, { "eqB1Q", 0.7f }, { "eqB2On", 0 }, { "eqB2Freq", 260 }, { "eqB2Gain", 0 }, { "eqB4Freq", 1150 }, { "eqB4Gain", 0.022f }, { "eqB6On", 0 }, { "eqB6Freq", 5200 }, { "eqB8On", 0 }, { "eqB8Type", 3 }, { "eqB8Freq", 10500 }, { "eqB8Gain", 0.03f }, { "eqB3Freq", 1000 }, { "eqB3On", 0 } }, {} },
        { "brighter, heavier reference", streaming, { 0, 5, -4, 6 }, -1, -1, 0.9f, 0.5f, { { "eqEnabled", 1 }, { "eqB1On", 1 }, { "eqB1Gain", 1.5f }, { "eqB2Gain", -1.5f }, { "eqB4Gain", -0.88f }, { "eqB6Gain", 1.32f }, { "eqB8Gain", 1.8f }, { "satEnabled", 1 }, { "satTone", 23.4f }, { "satB1Bass", 0.4f }, { "satB1Level", 0.2f }, { "satB2Mid", -0.32f }, { "satB3Treble", 0.702f } }, {} },
        { "30 points wider", streaming, { 0, 0, 0, 0, 30 }, -1, -1, 0.8f, 0.5f, { { "imgEnabled", 1 }, { "imageStereoize", 3.96f }, { "imageB1Width", -0.65f }, { "imageB2Width", 6.075f }, { "imageB3Width", 9.45f }, { "imageB4Width", 7.425f } }, {} },
        { "30 points wider, loose master", streaming, { 0, 0, 0, 0, 30 }, -1, -1, 0.6f, 0.5f, { { "imageStereoize", 0 } }, {} },
        { "18 points wider", streaming, { 0, 0, 0, 0, 18 }, -1, -1, 0.8f, 0.5f, { { "imageStereoize", 0 } }, {} },
        { "20 points narrower, damping only widens", streaming, { 0, 0, 0, 0, -20 }, -1, -1, 0.2f, 0.5f, { { "imageB1Width", -2.9f }, { "imageB2Width", -4.05f }, { "imageB3Width", -6.3f }, { "imageB4Width", -4.95f } }, {} },
        { "reference peak -0.1, streaming", streaming, {}, -1, -0.1f, 0.9f, 0.5f, { { "ceiling", -0.6f } }, {} },
        { "reference peak -0.1, loud DJ", loudDjMaster, {}, -1, -0.1f, 0.9f, 0.5f, { { "ceiling", -0.28f } }, {} },
        { "more crest than the reference", streaming, { 0, 0, 0, 0, 0, 4 }, -1, -1, 0.9f, 0.5f, { { "compEnabled", 1 }, { "compAttack", 4 }, { "compThreshold", 10.4f }, { "compRange", 4.3f }, { "compMix", 17.6f }, { "satEnabled", 1 } }, {} },
    };

    for (const auto& c : cases)
    {
        // The master peak also moves its crest, since playingMaster derives dynamics from it.
        const auto master = playingMaster (c.masterPeak);
        // m differs from the master used for the reference only in its correlation; the reference
        // takes its own correlation from the case.
        auto m = master;
        m.correlation = c.masterCorrelation;
        const auto plan = planAutoMaster (m, referenceFor (master, c.gaps, c.referencePeak, c.referenceCorrelation), c.target);
        EXPECT_EQ (plan.path, AutoMasterPath::matched) << c.name;
        expectValues (plan, c.expected, c.name);
        for (auto* id : c.notWritten)
            EXPECT_FALSE (writes (plan, id)) << c.name << ": " << id;
    }
}

TEST_F (CorvaneAutoMaster, SilentMasterTakesTheFallbackSet)
{
    // A reference 5 dB brighter in the highs; mid and high are then set explicitly to -20 and -15.
    auto reference = referenceFor (playingMaster(), { 0, 0, 0, 5 });
    reference.midDb = -20.0f;
    reference.highDb = -15.0f;

    auto quiet = playingMaster();
    // Quiet is a master whose RMS reads -80 dB while its loudness field still shows -14 LUFS.
    quiet.rmsDb = -80.0f;

    // Just after playback stops the meters are still falling, but the live
    // loudness has no reading: that is a silent master, not a loud one.
    auto stopped = playingMaster();
    stopped.rmsDb = -30.0f;
    stopped.peakDb = -20.0f;
    stopped.loudnessLufs = -100.0f;

    for (const auto& master : { quiet, stopped })
    {
        const auto plan = planAutoMaster (master, reference, streaming);
        EXPECT_EQ (plan.path, AutoMasterPath::silentMaster);
        EXPECT_FALSE (plan.matched());
        // The fallback set looks like the streaming preset but differs in places, such as eqB6Gain
        // 0.6, compMix 10, satB2Drive 3 and limiterGain 2.
        expectValues (plan, { { "eqEnabled", 1 }, { "limEnabled", 1 }, { "eqB6On", 1 }, { "eqB6Type", 3 }, { "eqB6Freq", 8500 }, { "eqB6Gain", 0.6f }, { "eqB6Q", 0.7f }, { "compIn", 1 }, { "compThreshold", 9 }, { "compRange", 4 }, { "compMix", 10 }, { "satB2Style", 5 }, { "satB2Drive", 3 }, { "satB2Treble", 0.2f }, { "satB2Dynamics", 0.04f }, { "limiterGain", 2 }, { "ceiling", -1 } }, "silent");
        // The fallback leaves the input gain and the compressor's attack, ratio and release
        // untouched.
        for (auto* id : { "input", "compAttack", "compRatio", "compRelease" })
            EXPECT_FALSE (writes (plan, id)) << id;
    }
}

TEST_F (CorvaneAutoMaster, NeverTouchesTheProtectedParametersAndWritesOnlyFiniteValues)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    // The NaN and infinite fields check that non-finite readings never reach a written value.
    TrackAnalysis poisoned = playingMaster();
    poisoned.lowDb = nan;
    poisoned.widthPercent = std::numeric_limits<float>::infinity();
    poisoned.correlation = nan;
    auto poisonedReference = referenceFor (playingMaster(), { 3, 2, 1, -2, 20, 2 });
    poisonedReference.highDb = nan;
    poisonedReference.loudnessLufs = -std::numeric_limits<float>::infinity();

    // The set holds the target, bypass, both solo band selectors and the eight legacy controls.
    const std::set<juce::String> protectedIds = { "target", "bypass", "eqSoloBand", "imageSoloBand", "eqLow", "eqLowFreq", "eqMid", "eqHigh", "eqAir", "imageWidth", "imageLowMono", "imageAir" };
    std::vector<AutoMasterPlan> plans;
    // Six targets times five plans each give 30 plans: preset, louder and quieter references, and
    // two with poisoned inputs.
    for (int target = 0; target < 6; ++target)
    {
        plans.push_back (planAutoMaster (playingMaster(), {}, target));
        plans.push_back (planAutoMaster (playingMaster(), referenceFor (playingMaster(), { 8, 3, -2, 4, 25, 3 }), target));
        plans.push_back (planAutoMaster (playingMaster(), referenceFor (playingMaster(), { -6, -3, 2, -4, -25, -3 }), target));
        plans.push_back (planAutoMaster (poisoned, poisonedReference, target));
        plans.push_back (planAutoMaster (poisoned, {}, target));
    }

    for (const auto& plan : plans)
        for (const auto& w : plan.writes)
        {
            EXPECT_TRUE (std::isfinite (w.value)) << w.id();
            EXPECT_EQ (protectedIds.count (w.id()), 0u) << w.id();
            // No write may touch any equaliser band id ending in Dyn or Range.
            EXPECT_FALSE (w.id().startsWith ("eqB") && (w.id().endsWith ("Dyn") || w.id().endsWith ("Range"))) << w.id();
            // Every written id must exist in the processor's parameter tree.
            EXPECT_NE (processor.parameters.getParameter (w.id()), nullptr) << w.id();
        }
}

//==============================================================================
TEST (CorvaneAutoMasterSnapshots, CaptureCoversTheListInOrder)
{
    CorvaneAudioProcessor processor;
    auto& state = processor.parameters;

    const auto& handles = processor.handles;

    const auto recorded = autoMasterParameters (handles);
    // The 189 ids are all 199 parameters except the ten left out: the target, bypass and the eight
    // legacy controls.
    EXPECT_EQ (recorded.size(), 189u);
    const auto snapshot = captureParameterSnapshot (handles);
    ASSERT_EQ (snapshot.size(), 189u);
    for (size_t i = 0; i < snapshot.size(); ++i)
        EXPECT_EQ (snapshot[i].parameter, recorded[i]) << i;
    EXPECT_EQ (snapshot[2].id(), "ceiling");
    EXPECT_FLOAT_EQ (snapshot[2].value, 0.0f);
    EXPECT_EQ (snapshot[52].id(), "eqB1Freq");
    EXPECT_FLOAT_EQ (snapshot[52].value, 120.0f);
    EXPECT_EQ (snapshot[48].id(), "eqB1On");
    EXPECT_EQ (snapshot[155].id(), "eqB12Range");
    EXPECT_EQ (snapshot.back().id(), "satB3Presence");

    // Every parameter but the target, bypass and the eight legacy controls, each once.
    std::set<juce::String> ids;
    for (const auto& entry : snapshot)
        ids.insert (entry.id());
    EXPECT_EQ (ids.size(), 189u);
    EXPECT_EQ (processor.getParameters().size() - 10, 189);

    // snapshotValue returns the fallback for a parameter absent from the snapshot, here -7 for
    // three that are never recorded.
    for (const auto* unrecorded : std::initializer_list<const params::ParameterAccess*> { &handles.of<params::target>(), &handles.of<params::bypass>(), &handles.of<params::imageWidth>() })
        EXPECT_FLOAT_EQ (snapshotValue (snapshot, *unrecorded, -7.0f), -7.0f) << unrecorded->id();
    // An empty snapshot also yields the fallback.
    EXPECT_FLOAT_EQ (snapshotValue ({}, handles.of<params::ceiling>(), 0.0f), 0.0f);
    EXPECT_FLOAT_EQ (snapshotValue (snapshot, handles.of<params::limiterRelease>(), 0.0f), 400.0f);

    // A host-notifying write is seen by the next capture without an audio block.
    auto* gain = state.getParameter ("limiterGain");
    // The value is passed normalised, so 3.0 in plain units is converted to the 0..1 range first.
    gain->setValueNotifyingHost (gain->convertTo0to1 (3.0f));
    EXPECT_FLOAT_EQ (snapshotValue (captureParameterSnapshot (handles), handles.of<params::limiterGain>(), 0.0f), 3.0f);
}
