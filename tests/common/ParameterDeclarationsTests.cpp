/*
 * Builds a parameter list at compile time and checks how it turns into hosted parameters and typed
 * handles. The list holds a float, a bool, an int, a choice and a family of three bands, each band
 * with an on field and a frequency field. ListedProcessor builds its value tree state from
 * layoutOf and then builds handles over that state, so parameters must stay declared before
 * handles. The tests check that the hosted order, the handle walk and the handle count agree. They
 * also check the per-band defaults and ids, and that each handle kind reads, writes, clamps and
 * rounds values.
 */
#include "ParameterHandles.h"
#include "StubProcessor.h"

#include <gtest/gtest.h>

namespace
{
namespace decl
{
    using namespace veldra::param;

    enum class Shape
    {
        round,
        square,
        count
    };
    inline constexpr const char* shapeTexts[] = { "Round", "Square" };
    // This is checked at compile time, so if hasOneTextPerValue finds that shapeTexts and Shape do
    // not match, the build stops instead of a test failing.
    static_assert (hasOneTextPerValue<Shape> (shapeTexts));

    // The second test reads the default back as 3 and the maximum as 24, and expects a set of
    // -6.04 to read back as -6.0, so values snap to the grid this declaration sets.
    inline constexpr Float gain { "gain", "Gain", -24.0f, 24.0f, 0.1f, 1.0f, 3.0f };
    inline constexpr Bool bypass { "bypass", "Bypass", false };
    // The test reads the default back as 2 and later sets 4 within this range.
    inline constexpr Int voices { "voices", "Voices", 1, 4, 2 };
    // The default index 1 is Square, which the text fallback for an out-of-range index also
    // returns.
    inline constexpr Choice shape { "shape", "Shape", shapeTexts, 1 };

    // Ids take the "b" prefix and names take the "Band " prefix, followed by the band number,
    // which gives ids b1 to b3 and a hosted name such as "Band 1 Freq".
    inline constexpr Band bands { "b", "Band ", 3 };
    inline constexpr float bandFrequencies[] = { 100.0f, 1000.0f, 10000.0f };
    inline constexpr BandField<Bool> bandOn { bands, { "On", "On", true } };
    // The per-band table overrides the declared default of 500, so the three bands start at 100,
    // 1000 and 10000, which the first test reads from both the handle and its declaration.
    inline constexpr BandField<Float> bandFreq { bands, { "Freq", "Freq", 20.0f, 20000.0f, 1.0f, 1.0f, 500.0f }, bandFrequencies };
    // Because of the field order here, the ids interleave per band: b1On, b1Freq, b2On and so on,
    // not all the On fields first.
    inline constexpr Family bandFamily { bands, std::tuple { &bandOn, &bandFreq } };

    // Hosted order follows this tuple, and the family expands in its place, so gain comes first
    // and bypass follows the six band parameters.
    inline constexpr std::tuple list { &gain, &bandFamily, &bypass, &voices, &shape };
} // namespace decl

struct ListedProcessor : veldra::test::StubProcessor
{
    ListedProcessor()
        : parameters (*this, nullptr, "PARAMETERS", veldra::param::layoutOf<decl::list> (1)) {}

    const juce::String getName() const override { return "Listed"; }
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}

    juce::AudioProcessorValueTreeState parameters;
    // Handles are built from parameters, so this member must come after it or it would bind to a
    // state that is not yet constructed.
    veldra::param::Handles<decl::list> handles { parameters };
};
} // namespace

// Three views must agree: the processor's hosted list, the order in which forEach visits the
// handles, and the handle count known at compile time from the handle type.
TEST (ParameterDeclarations, LayoutAndHandlesFollowTheListWithBandsCountedFromZero)
{
    ListedProcessor p;
    const juce::StringArray expectedIds { "gain", "b1On", "b1Freq", "b2On", "b2Freq", "b3On", "b3Freq", "bypass", "voices", "shape" };
    const auto& hosted = p.getParameters();
    ASSERT_EQ (hosted.size(), expectedIds.size());
    EXPECT_EQ (decltype (p.handles)::size(), (size_t) expectedIds.size());

    juce::StringArray visited;
    p.handles.forEach ([&visited] (const veldra::param::ParameterAccess& handle)
                       { visited.add (handle.id()); });
    EXPECT_EQ (visited, expectedIds);
    for (int i = 0; i < hosted.size(); ++i)
        EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (hosted[i])->paramID, expectedIds[i]);

    // This returns one handle per band, indexed from 0, while the band number in each id starts at
    // 1.
    const auto& frequencies = p.handles.of<decl::bandFreq>();
    for (size_t band = 0; band < frequencies.size(); ++band)
    {
        EXPECT_EQ (frequencies[band].id(), "b" + juce::String (veldra::param::bandNumber (band)) + "Freq");
        EXPECT_FLOAT_EQ (frequencies[band].get(), decl::bandFrequencies[band]);
        EXPECT_FLOAT_EQ (frequencies[band].declaration.defaultValue, decl::bandFrequencies[band]);
    }
    // Index 2 is the first band's frequency: gain sits at 0 and b1On at 1.
    EXPECT_EQ (hosted[2]->getName (64), "Band 1 Freq");
}

// The checks read the defaults first, then write through each handle kind, then exercise clamping
// and rounding on the declarations alone.
TEST (ParameterDeclarations, TypedHandlesReadAndWriteTheirOwnKind)
{
    ListedProcessor p;
    const auto& gain = p.handles.of<decl::gain>();
    const auto& bypass = p.handles.of<decl::bypass>();
    const auto& voices = p.handles.of<decl::voices>();
    const auto& shape = p.handles.of<decl::shape>();

    EXPECT_FLOAT_EQ (gain.get(), 3.0f);
    EXPECT_FALSE (bypass.get());
    EXPECT_EQ (voices.get(), 2);
    EXPECT_EQ (shape.as<decl::Shape>(), decl::Shape::square);
    EXPECT_EQ (shape.text(), "Square");

    gain.set (-6.04f);
    bypass.set (true);
    // The gesture form of set must land the same value as a plain set.
    voices.setAsGesture (4);
    shape.set (0);
    EXPECT_NEAR (gain.get(), -6.0f, 1.0e-5f);
    EXPECT_TRUE (bypass.get());
    EXPECT_EQ (voices.get(), 4);
    EXPECT_EQ (shape.as<decl::Shape>(), decl::Shape::round);

    // A value that is not finite leaves the parameter as it was; one out of range is clamped by the parameter.
    gain.set (std::numeric_limits<float>::quiet_NaN());
    EXPECT_NEAR (gain.get(), -6.0f, 1.0e-5f);
    gain.set (100.0f);
    EXPECT_FLOAT_EQ (gain.get(), decl::gain.maximum);
    // Clamping is also available on the declaration, without any processor.
    EXPECT_FLOAT_EQ (decl::gain.clamp (-100.0f), decl::gain.minimum);
    // An index past the last text falls back to the default's text, here Square at index 1.
    EXPECT_STREQ (decl::shape.textOrDefault (7), "Square");

    // Whole-step reads round within the declared range, whatever the raw value holds.
    struct RoundCase
    {
        float raw;
        int index;
    };
    // With a range of 0 to 1, 0.49 gives 0 and 0.5 gives 1, 7 clamps to 1, the two huge values
    // clamp to either end, and NaN gives 0.
    for (auto [raw, index] : std::array<RoundCase, 6> { { { 0.49f, 0 }, { 0.5f, 1 }, { 7.0f, 1 }, { -3.0e9f, 0 }, { 3.0e9f, 1 }, { std::numeric_limits<float>::quiet_NaN(), 0 } } })
        EXPECT_EQ (veldra::param::roundedWithin (raw, 0, decl::shape.count() - 1), index) << "raw " << raw;
    // Unlike textOrDefault, an out-of-range index here clamps to the nearest end, so -3 gives
    // Round.
    EXPECT_STREQ (decl::shape.clampedText (-3), "Round");
}
