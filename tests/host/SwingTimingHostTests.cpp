#include "BuiltPlugins.h"
#include "SettledLatency.h"
#include "SwingTimingTable.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
namespace timing = veldra::test::swingtiming;

// TAMBLE's bundle loaded as a host loads it, prepared at a rate, with the
// latency it reports settled; skipped when this build makes no TAMBLE.
class TambleTimingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto found = std::find_if (builtPlugins.begin(), builtPlugins.end(), [] (const ExpectedPlugin& p)
                                         { return p.name == "TAMBLE"; });
        if (found == builtPlugins.end())
            GTEST_SKIP() << "this build makes no TAMBLE";
        format.findAllTypesForFile (types, found->bundle);
        ASSERT_FALSE (types.isEmpty()) << found->bundle;
    }

    std::unique_ptr<juce::AudioPluginInstance> load (double rate, int expectedLatency)
    {
        juce::String error;
        auto p = format.createInstanceFromDescription (*types[0], rate, timing::blockSize, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        if (p == nullptr)
            return nullptr;
        p->prepareToPlay (rate, timing::blockSize);
        EXPECT_EQ (settledLatency (*p, expectedLatency), expectedLatency) << rate;
        return p;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
};
} // namespace

// The host tells the bundle the grid through the VST3 process context, with
// the position of either the input or the output.
TEST_F (TambleTimingTest, EveryClickOnTheGridLeavesOnceWhereverThePlayHeadStands)
{
    // One instance per rate; preparing it again starts each case afresh.
    std::unique_ptr<juce::AudioPluginInstance> p;
    for (const auto& c : timing::cases())
    {
        if (p == nullptr || p->getSampleRate() != c.rate)
            p = load (c.rate, c.baseDelay);
        ASSERT_NE (p, nullptr);
        p->prepareToPlay (c.rate, timing::blockSize);
        const auto outcome = timing::runClickTrain (*p, c);
        EXPECT_TRUE (outcome.exact()) << timing::describe (c) << ": " << outcome.describe();
        p->releaseResources();
    }
}

TEST_F (TambleTimingTest, SwingZeroIsAnExactDelayWhereverThePlayHeadStands)
{
    for (const auto head : { timing::PlayHead::input, timing::PlayHead::output })
    {
        auto p = load (44100.0, 529);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (timing::samplesOffTheBaseDelay (*p, 44100.0, head, 529), 0) << (head == timing::PlayHead::input ? "input" : "output");
        p->releaseResources();
    }
}
