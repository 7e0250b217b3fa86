/*
 * Pins down the processor's parameter layout: how many parameters there are, their order, ids,
 * display names, kinds, ranges, step sizes, skews, choice lists and defaults, and how values that
 * are set snap to their steps. The early tests spot-check single indices and selected rows. The
 * last test rebuilds the whole list of 199 rows in layout order from small builder lambdas and
 * compares each row with the processor's parameter at the same index. Every test builds its own
 * processor, so each starts from default values.
 */
#include "CorvaneTestSupport.h"

#include <set>

using namespace corvane::test;

namespace
{
// Reads the id through the AudioProcessorParameterWithID base, which each parameter passed here
// must have.
juce::String idOf (juce::AudioProcessorParameter* parameter)
{
    return dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter)->getParameterID();
}
} // namespace

TEST (CorvaneParameterLayout, HoldsTheParametersInOrderWithUniqueIds)
{
    CorvaneAudioProcessor processor;
    const auto& all = processor.getParameters();
    // The checked indices follow from group sizes: 12 global parameters come first, then 12 EQ
    // bands of 9 each fill indices 12 to 119, so eqB12Range sits at 119 and the last parameter at
    // 198.
    ASSERT_EQ (all.size(), 199);
    EXPECT_EQ (idOf (all[0]), "target");
    EXPECT_EQ (idOf (all[12]), "eqB1On");
    EXPECT_EQ (idOf (all[119]), "eqB12Range");
    EXPECT_EQ (idOf (all[198]), "limiterStyle");

    std::set<juce::String> ids;
    // Each dynamic_cast adds 1 to the count of its kind; the expected counts, 131, 39, 23 and 6,
    // add up to 199.
    int floats = 0, choices = 0, bools = 0, ints = 0;
    for (auto* parameter : all)
    {
        ids.insert (idOf (parameter));
        floats += dynamic_cast<juce::AudioParameterFloat*> (parameter) != nullptr;
        choices += dynamic_cast<juce::AudioParameterChoice*> (parameter) != nullptr;
        bools += dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr;
        ints += dynamic_cast<juce::AudioParameterInt*> (parameter) != nullptr;
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());
    }
    // The set keeps each id once, so a size of 199 means no id repeats.
    EXPECT_EQ (ids.size(), 199u);
    EXPECT_EQ (floats, 131);
    EXPECT_EQ (choices, 39);
    EXPECT_EQ (bools, 23);
    EXPECT_EQ (ints, 6);

    // Spot checks across every group, in layout order.
    const char* expectedOrder[] = { "target", "input", "output", "ceiling", "bypass", "eqEnabled", "compEnabled", "satEnabled", "imgEnabled", "limEnabled", "eqSoloOn", "eqSoloBand", "eqB1On", "eqB1Type", "eqB1Slope", "eqB1Stereo", "eqB1Freq", "eqB1Gain", "eqB1Q", "eqB1Dyn", "eqB1Range", "eqB2On" };
    for (int i = 0; i < (int) std::size (expectedOrder); ++i)
        EXPECT_EQ (idOf (all[i]), expectedOrder[i]);
    // After the band entries come 5 legacy EQ parameters, which puts compIn at 125. Then 11
    // compressor parameters put satDrive at 136, 9 saturation globals put satB1Style at 145, 3
    // bands of 11 put imageWidth at 178, 8 image globals put imageB1Width at 186, and 4 band
    // widths put imageSoloOn at 190.
    EXPECT_EQ (idOf (all[120]), "eqLow");
    EXPECT_EQ (idOf (all[125]), "compIn");
    EXPECT_EQ (idOf (all[136]), "satDrive");
    EXPECT_EQ (idOf (all[145]), "satB1Style");
    EXPECT_EQ (idOf (all[178]), "imageWidth");
    EXPECT_EQ (idOf (all[186]), "imageB1Width");
    EXPECT_EQ (idOf (all[190]), "imageSoloOn");
    EXPECT_EQ (idOf (all[192]), "limiterGain");
}

TEST (CorvaneParameterLayout, RangesNamesAndDefaults)
{
    CorvaneAudioProcessor processor;
    struct Row
    {
        const char* id;
        const char* name;
        float minimum, maximum, step, skew, defaultValue;
    };
    // Each row gives the end points, interval, skew and default in real units; the rows sample
    // every group rather than listing all of them.
    const Row rows[] = {
        { "input", "Input", -18.0f, 18.0f, 0.1f, 1.0f, 0.0f },
        { "output", "Output", -18.0f, 6.0f, 0.1f, 1.0f, 0.0f },
        { "ceiling", "Ceiling", -12.0f, 0.0f, 0.1f, 1.0f, 0.0f },
        { "eqSoloBand", "EQ Solo Band", 0.0f, 11.0f, 1.0f, 1.0f, 0.0f },
        { "eqB1Freq", "EQ Band 1 Freq", 20.0f, 20000.0f, 0.01f, 0.25f, 120.0f },
        { "eqB10Freq", "EQ Band 10 Freq", 20.0f, 20000.0f, 0.01f, 0.25f, 70.0f },
        { "eqB11Freq", "EQ Band 11 Freq", 20.0f, 20000.0f, 0.01f, 0.25f, 180.0f },
        { "eqB12Freq", "EQ Band 12 Freq", 20.0f, 20000.0f, 0.01f, 0.25f, 6000.0f },
        { "eqB1Q", "EQ Band 1 Q", 0.1f, 24.0f, 0.01f, 0.32f, 1.0f },
        { "eqB4Dyn", "EQ Band 4 Dynamic", -12.0f, 12.0f, 0.1f, 1.0f, 0.0f },
        { "eqLowFreq", "Legacy EQ Low Freq", 40.0f, 250.0f, 1.0f, 1.0f, 110.0f },
        { "eqAir", "Legacy EQ Air", -3.0f, 6.0f, 0.1f, 1.0f, 0.0f },
        { "compRange", "Comp Range", 0.0f, 40.0f, 0.1f, 1.0f, 40.0f },
        { "compAttack", "Comp Attack", 0.0f, 6.0f, 1.0f, 1.0f, 5.0f },
        { "compRatio", "Comp Ratio", 0.0f, 2.0f, 1.0f, 1.0f, 0.0f },
        { "compSidechainHP", "Comp Sidechain HP", 0.0f, 2000.0f, 1.0f, 0.45f, 0.0f },
        { "satColor", "Sat Colour", -100.0f, 100.0f, 0.1f, 1.0f, 20.0f },
        { "satBandCount", "Sat Band Count", 1.0f, 3.0f, 1.0f, 1.0f, 1.0f },
        { "satCross1", "Sat Crossover 1", 40.0f, 4000.0f, 1.0f, 0.35f, 250.0f },
        { "satB2FeedbackFreq", "Sat Band 2 Feedback Freq", 20.0f, 20000.0f, 1.0f, 0.28f, 250.0f },
        { "satB3Dynamics", "Sat Band 3 Dynamics", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f },
        { "satB1Style", "Sat Band 1 Style", 0.0f, 5.0f, 1.0f, 1.0f, 2.0f },
        { "imageWidth", "Legacy Image Width", 0.0f, 100.0f, 0.1f, 1.0f, 50.0f },
        { "imageCross3", "Image Crossover 3", 1000.0f, 18000.0f, 1.0f, 0.35f, 10000.0f },
        { "imageB4Width", "Image Band 4 Width", -100.0f, 100.0f, 0.1f, 1.0f, 0.0f },
        { "imageSoloBand", "Image Solo Band", 0.0f, 3.0f, 1.0f, 1.0f, 0.0f },
        { "limiterLookahead", "Limiter Lookahead", 0.0f, 5.0f, 0.001f, 1.0f, 0.18f },
        { "limiterAttack", "Limiter Attack", 0.0f, 10000.0f, 1.0f, 0.25f, 275.0f },
        { "limiterLinkTransients", "Limiter Transient Link", 0.0f, 100.0f, 0.1f, 1.0f, 75.0f },
    };
    for (const auto& row : rows)
    {
        auto* parameter = processor.parameters.getParameter (row.id);
        // ASSERT ends the test at the first unknown id, since the lines after it dereference the
        // pointer.
        ASSERT_NE (parameter, nullptr) << row.id;
        const auto& range = parameter->getNormalisableRange();
        // getName(100) allows up to 100 characters, enough to return the whole name.
        EXPECT_EQ (parameter->getName (100), row.name) << row.id;
        EXPECT_FLOAT_EQ (range.start, row.minimum) << row.id;
        EXPECT_FLOAT_EQ (range.end, row.maximum) << row.id;
        EXPECT_FLOAT_EQ (range.interval, row.step) << row.id;
        EXPECT_FLOAT_EQ (range.skew, row.skew) << row.id;
        // The stored default is normalised, so it is mapped back to real units first. The
        // tolerance grows with size: 1.0e-4 up to a default of 1, and 0.6 for a default of 6000.
        EXPECT_NEAR (range.convertFrom0to1 (parameter->getDefaultValue()), row.defaultValue, 1.0e-4f * std::max (1.0f, std::abs (row.defaultValue))) << row.id;
    }

    struct NameRow
    {
        const char* id;
        const char* name;
    };
    // Six more display names are checked by id alone.
    for (auto [id, name] : { NameRow { "compPeakClip", "Peak Clip In" }, NameRow { "eqB1Stereo", "EQ Band 1 Stereo Placement" }, NameRow { "imgEnabled", "Image Enabled" }, NameRow { "eqSoloOn", "EQ Band Solo" }, NameRow { "limiterLinkRelease", "Limiter Release Link" }, NameRow { "satSlope", "Sat Crossover Slope" } })
        EXPECT_EQ (processor.parameters.getParameter (id)->getName (100), name);
}

TEST (CorvaneParameterLayout, ChoiceListsAndFreshDefaults)
{
    CorvaneAudioProcessor processor;
    // Reads the choice list of an AudioParameterChoice; only ids of choice parameters are passed
    // in.
    const auto choices = [&] (const char* id)
    { return dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (id))->choices; };
    EXPECT_EQ (choices ("target"), juce::StringArray ({ "Clean Master", "Streaming", "Club", "Loud DJ Master", "Radio" }));
    EXPECT_EQ (choices ("eqB7Type"), juce::StringArray ({ "Low Cut", "Low Shelf", "Bell", "High Shelf", "High Cut", "Notch", "Band Pass", "Tilt Shelf", "Flat Tilt", "All Pass" }));
    EXPECT_EQ (choices ("eqB2Slope"), juce::StringArray ({ "12 dB/oct", "18 dB/oct", "24 dB/oct", "30 dB/oct", "36 dB/oct", "48 dB/oct", "72 dB/oct", "96 dB/oct", "Brickwall" }));
    EXPECT_EQ (choices ("eqB12Stereo"), juce::StringArray ({ "Stereo", "Mid", "Side" }));
    EXPECT_EQ (choices ("satSlope"), juce::StringArray ({ "6 dB/oct", "12 dB/oct", "24 dB/oct", "48 dB/oct" }));
    EXPECT_EQ (choices ("limiterStyle"), juce::StringArray ({ "Modern", "Transparent", "Punchy", "Safe" }));

    // Choice and int values read back as indices: target 1 is Streaming, Type 2 is Bell, and
    // satSlope 2 is 24 dB/oct in the lists above.
    EXPECT_EQ (parameterValue (processor, "target"), 1.0f);
    // All twelve bands start switched off, as Bells.
    for (int b = 1; b <= 12; ++b)
    {
        EXPECT_EQ (parameterValue (processor, "eqB" + juce::String (b) + "On"), 0.0f);
        EXPECT_EQ (parameterValue (processor, "eqB" + juce::String (b) + "Type"), 2.0f);
    }
    for (const char* id : { "compIn", "compPeakClip", "bypass", "eqSoloOn", "imageSoloOn" })
        EXPECT_EQ (parameterValue (processor, id), 0.0f) << id;
    for (const char* id : { "eqEnabled", "compEnabled", "satEnabled", "imgEnabled", "limEnabled" })
        EXPECT_EQ (parameterValue (processor, id), 1.0f) << id;
    EXPECT_EQ (parameterValue (processor, "satBandCount"), 1.0f);
    EXPECT_EQ (parameterValue (processor, "satB1Style"), 2.0f);
    EXPECT_FLOAT_EQ (parameterValue (processor, "limiterLookahead"), 0.18f);
    EXPECT_EQ (parameterValue (processor, "satSlope"), 2.0f);
}

TEST (CorvaneParameterLayout, ValuesSnapToTheirSteps)
{
    CorvaneAudioProcessor processor;
    struct Case
    {
        const char* id;
        float set, stored;
    };
    // Each case shows one rule. eqB1Freq rounds to its 0.01 step, compAttack 2.6 rounds to the
    // whole step 3, satB1Style 7 and ceiling -20 clamp to their range ends 5 and -12, and
    // limiterLookahead rounds to its 0.001 step.
    for (auto [id, set, stored] : { Case { "eqB1Freq", 1000.004f, 1000.0f }, Case { "compAttack", 2.6f, 3.0f }, Case { "satB1Style", 7.0f, 5.0f }, Case { "ceiling", -20.0f, -12.0f }, Case { "limiterLookahead", 0.1804f, 0.18f } })
    {
        setParameter (processor, id, set);
        // The 1.0e-3 absolute tolerance allows for float error near 1000 Hz while still catching a
        // value off by a whole step.
        EXPECT_NEAR (parameterValue (processor, id), stored, 1.0e-3f) << id;
    }
}

// The whole layout, walked in order: id, display name, kind, range, step,
// skew and default of all 199 parameters.
TEST (CorvaneParameterLayout, EveryParameterMatchesTheTableInOrder)
{
    // The JUCE parameter class a row must have; it selects which checks the switch below runs.
    enum Kind
    {
        floatKind,
        choiceKind,
        boolKind,
        intKind
    };
    struct Row
    {
        juce::String id, name;
        Kind kind;
        // The member defaults give a row built from only id, name and kind a 0 to 1 range, step 0,
        // skew 1 and default 0.
        float minimum = 0.0f, maximum = 1.0f, step = 0.0f, skew = 1.0f, defaultValue = 0.0f;
    };
    // f takes the range, step, skew and default directly. b fixes a 0 to 1 range with step 1 and
    // maps the default to 0 or 1. i and c store their integer bounds as floats, and c turns a
    // choice count into a maximum index, so 5 choices give 0 to 4.
    const auto f = [] (juce::String id, juce::String name, float lo, float hi, float step, float skew, float def)
    { return Row { id, name, floatKind, lo, hi, step, skew, def }; };
    const auto b = [] (juce::String id, juce::String name, bool def)
    { return Row { id, name, boolKind, 0.0f, 1.0f, 1.0f, 1.0f, def ? 1.0f : 0.0f }; };
    const auto i = [] (juce::String id, juce::String name, int lo, int hi, int def)
    { return Row { id, name, intKind, (float) lo, (float) hi, 1.0f, 1.0f, (float) def }; };
    const auto c = [] (juce::String id, juce::String name, int count, int def)
    { return Row { id, name, choiceKind, 0.0f, (float) (count - 1), 1.0f, 1.0f, (float) def }; };

    // The twelve global parameters, in layout order.
    std::vector<Row> rows = {
        c ("target", "Target", 5, 1),
        f ("input", "Input", -18, 18, 0.1f, 1, 0),
        f ("output", "Output", -18, 6, 0.1f, 1, 0),
        f ("ceiling", "Ceiling", -12, 0, 0.1f, 1, 0),
        b ("bypass", "Bypass", false),
        b ("eqEnabled", "EQ Enabled", true),
        b ("compEnabled", "Comp Enabled", true),
        b ("satEnabled", "Sat Enabled", true),
        b ("imgEnabled", "Image Enabled", true),
        b ("limEnabled", "Lim Enabled", true),
        b ("eqSoloOn", "EQ Band Solo", false),
        i ("eqSoloBand", "EQ Solo Band", 0, 11, 0),
    };
    // The default frequency of each EQ band, indexed by band minus 1, so band 10 starts at 70 Hz.
    const float eqFrequencies[] = { 120, 250, 500, 1000, 2000, 4000, 8000, 12000, 16000, 70, 180, 6000 };
    for (int band = 1; band <= 12; ++band)
    {
        // name ends in a space so that each suffix reads, for example, as "EQ Band 3 Gain".
        const juce::String id = "eqB" + juce::String (band), name = "EQ Band " + juce::String (band) + " ";
        rows.push_back (b (id + "On", name + "On", false));
        rows.push_back (c (id + "Type", name + "Type", 10, 2));
        rows.push_back (c (id + "Slope", name + "Slope", 9, 0));
        rows.push_back (c (id + "Stereo", name + "Stereo Placement", 3, 0));
        rows.push_back (f (id + "Freq", name + "Freq", 20, 20000, 0.01f, 0.25f, eqFrequencies[band - 1]));
        rows.push_back (f (id + "Gain", name + "Gain", -30, 30, 0.1f, 1, 0));
        rows.push_back (f (id + "Q", name + "Q", 0.1f, 24, 0.01f, 0.32f, 1));
        rows.push_back (f (id + "Dyn", name + "Dynamic", -12, 12, 0.1f, 1, 0));
        rows.push_back (f (id + "Range", name + "Range", 0, 100, 0.1f, 1, 0));
    }
    for (const auto& row : {
             // The legacy EQ, compressor and saturation global rows, appended in layout order.
             f ("eqLow", "Legacy EQ Low", -6, 6, 0.1f, 1, 0),
             f ("eqLowFreq", "Legacy EQ Low Freq", 40, 250, 1, 1, 110),
             f ("eqMid", "Legacy EQ Mid", -6, 6, 0.1f, 1, 0),
             f ("eqHigh", "Legacy EQ High", -6, 6, 0.1f, 1, 0),
             f ("eqAir", "Legacy EQ Air", -3, 6, 0.1f, 1, 0),
             b ("compIn", "Comp In", false),
             b ("compPeakClip", "Peak Clip In", false),
             b ("compAutoRelease", "Comp Auto Release", false),
             f ("compThreshold", "Comp Threshold", 0, 40, 0.1f, 1, 0),
             f ("compRange", "Comp Range", 0, 40, 0.1f, 1, 40),
             f ("compMakeup", "Comp Makeup", 0, 40, 0.1f, 1, 0),
             f ("compAttack", "Comp Attack", 0, 6, 1, 1, 5),
             f ("compRatio", "Comp Ratio", 0, 2, 1, 1, 0),
             f ("compRelease", "Comp Release", 0, 6, 1, 1, 5),
             f ("compMix", "Comp Mix", 0, 100, 0.1f, 1, 100),
             f ("compSidechainHP", "Comp Sidechain HP", 0, 2000, 1, 0.45f, 0),
             f ("satDrive", "Sat Drive", 0, 100, 0.1f, 1, 0),
             f ("satMix", "Sat Mix", 0, 100, 0.1f, 1, 0),
             f ("satColor", "Sat Colour", -100, 100, 0.1f, 1, 20),
             f ("satTone", "Sat Tone", -100, 100, 0.1f, 1, 20),
             f ("satOutput", "Sat Output", -6, 6, 0.1f, 1, 0),
             i ("satBandCount", "Sat Band Count", 1, 3, 1),
             f ("satCross1", "Sat Crossover 1", 40, 4000, 1, 0.35f, 250),
             f ("satCross2", "Sat Crossover 2", 1000, 18000, 1, 0.35f, 4000),
             c ("satSlope", "Sat Crossover Slope", 4, 2) })
        rows.push_back (row);
    // Each saturation band has 11 parameters: seven single ones and four tone controls.
    for (int band = 1; band <= 3; ++band)
    {
        const juce::String id = "satB" + juce::String (band), name = "Sat Band " + juce::String (band) + " ";
        rows.push_back (i (id + "Style", name + "Style", 0, 5, 2));
        rows.push_back (f (id + "Drive", name + "Drive", 0, 100, 0.1f, 1, 0));
        rows.push_back (f (id + "Mix", name + "Mix", 0, 100, 0.1f, 1, 100));
        rows.push_back (f (id + "Level", name + "Level", -12, 12, 0.1f, 1, 0));
        rows.push_back (f (id + "Feedback", name + "Feedback", 0, 100, 0.1f, 1, 0));
        rows.push_back (f (id + "FeedbackFreq", name + "Feedback Freq", 20, 20000, 1, 0.28f, 250));
        rows.push_back (f (id + "Dynamics", name + "Dynamics", -1, 1, 0.001f, 1, 0));
        // Tone rows use a 0.01 step, finer than the 0.1 step of Level.
        for (const char* tone : { "Bass", "Mid", "Treble", "Presence" })
            rows.push_back (f (id + tone, name + tone, -12, 12, 0.01f, 1, 0));
    }
    for (const auto& row : {
             f ("imageWidth", "Legacy Image Width", 0, 100, 0.1f, 1, 50),
             f ("imageLowMono", "Legacy Image Low Mono", 40, 250, 1, 1, 120),
             f ("imageStereoize", "Image Stereoize", 0, 100, 0.1f, 1, 0),
             f ("imageAir", "Legacy Image Air", -100, 100, 0.1f, 1, 0),
             f ("imageTrim", "Image Trim", -6, 6, 0.1f, 1, 0),
             f ("imageCross1", "Image Crossover 1", 30, 1000, 1, 0.35f, 140),
             f ("imageCross2", "Image Crossover 2", 250, 6000, 1, 0.35f, 2000),
             f ("imageCross3", "Image Crossover 3", 1000, 18000, 1, 0.35f, 10000) })
        rows.push_back (row);
    for (int band = 1; band <= 4; ++band)
        rows.push_back (f ("imageB" + juce::String (band) + "Width", "Image Band " + juce::String (band) + " Width", -100, 100, 0.1f, 1, 0));
    for (const auto& row : {
             b ("imageSoloOn", "Image Band Solo", false),
             i ("imageSoloBand", "Image Solo Band", 0, 3, 0),
             f ("limiterGain", "Limiter Gain", 0, 30, 0.1f, 1, 0),
             f ("limiterLookahead", "Limiter Lookahead", 0, 5, 0.001f, 1, 0.18f),
             f ("limiterAttack", "Limiter Attack", 0, 10000, 1, 0.25f, 275),
             f ("limiterRelease", "Limiter Release", 0, 10000, 1, 0.25f, 400),
             f ("limiterLinkTransients", "Limiter Transient Link", 0, 100, 0.1f, 1, 75),
             f ("limiterLinkRelease", "Limiter Release Link", 0, 100, 0.1f, 1, 100),
             c ("limiterStyle", "Limiter Style", 4, 0) })
        rows.push_back (row);

    CorvaneAudioProcessor processor;
    const auto& all = processor.getParameters();
    // Both lengths are asserted first, so the walk below can pair row n with parameter n.
    ASSERT_EQ (rows.size(), 199u);
    ASSERT_EQ (all.size(), 199);
    for (size_t n = 0; n < rows.size(); ++n)
    {
        const auto& row = rows[n];
        // The parameter array is indexed with int, so the size_t index is cast.
        auto* parameter = all[(int) n];
        // Every failure message names both the index and the id.
        const auto where = "index " + std::to_string (n) + " (" + row.id.toStdString() + ")";
        // ASSERT stops at the first id mismatch, because one shifted entry would fail every row
        // after it.
        ASSERT_EQ (idOf (parameter), row.id) << where;
        EXPECT_EQ (parameter->getName (100), row.name) << where;
        // No parameter carries a unit label.
        EXPECT_EQ (parameter->getLabel(), juce::String()) << where;

        switch (row.kind)
        {
            case floatKind:
            {
                auto* p = dynamic_cast<juce::AudioParameterFloat*> (parameter);
                ASSERT_NE (p, nullptr) << where;
                // Only float rows compare the range end points, interval and skew.
                EXPECT_FLOAT_EQ (p->range.start, row.minimum) << where;
                EXPECT_FLOAT_EQ (p->range.end, row.maximum) << where;
                EXPECT_FLOAT_EQ (p->range.interval, row.step) << where;
                EXPECT_FLOAT_EQ (p->range.skew, row.skew) << where;
                break;
            }
            case choiceKind:
            {
                auto* p = dynamic_cast<juce::AudioParameterChoice*> (parameter);
                ASSERT_NE (p, nullptr) << where;
                // Choice rows store the count minus 1 as their maximum, so the list must hold
                // maximum plus 1 entries.
                EXPECT_EQ (p->choices.size(), (int) row.maximum + 1) << where;
                break;
            }
            case boolKind:
                ASSERT_NE (dynamic_cast<juce::AudioParameterBool*> (parameter), nullptr) << where;
                break;
            case intKind:
            {
                auto* p = dynamic_cast<juce::AudioParameterInt*> (parameter);
                ASSERT_NE (p, nullptr) << where;
                // Int rows compare the integer bounds reported by getRange.
                EXPECT_EQ (p->getRange().getStart(), (int) row.minimum) << where;
                EXPECT_EQ (p->getRange().getEnd(), (int) row.maximum) << where;
                break;
            }
        }
        // Defaults of every kind are read from the fresh processor, with the same relative
        // tolerance as in RangesNamesAndDefaults.
        EXPECT_NEAR (parameterValue (processor, row.id), row.defaultValue, 1.0e-4f * std::max (1.0f, std::abs (row.defaultValue))) << where;
    }
}
