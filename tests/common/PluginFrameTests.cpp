/*
 * Checks the plugin frame that every effect shares. The default buses are one stereo input and one
 * stereo output, both enabled. Layout acceptance follows the shared matched mono-or-stereo
 * expectations. Recording a plugin twice leaves one registry row that holds the later version and
 * today's date.
 */
#include "InstallationRegistry.h"
#include "PluginFrame.h"
#include "ProcessorFrameExpectations.h"

#include <gtest/gtest.h>

TEST (PluginFrame, StereoEffectBusesAreOneEnabledStereoPairInAndOut)
{
    const auto buses = veldra::stereoEffectBuses();
    ASSERT_EQ (buses.inputLayouts.size(), 1);
    ASSERT_EQ (buses.outputLayouts.size(), 1);
    EXPECT_EQ (buses.inputLayouts[0].defaultLayout, juce::AudioChannelSet::stereo());
    EXPECT_EQ (buses.outputLayouts[0].defaultLayout, juce::AudioChannelSet::stereo());
    EXPECT_TRUE (buses.inputLayouts[0].isActivatedByDefault);
    EXPECT_TRUE (buses.outputLayouts[0].isActivatedByDefault);
}

TEST (PluginFrame, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    veldra::test::expectMatchedMonoOrStereoRule ([] (const juce::AudioProcessor::BusesLayout& layout)
                                                 { return veldra::isMatchedMonoOrStereoLayout (layout); });
}

// The second record replaces the first. Because the upsert removes the old row and appends the new
// one, the last row is this id's row.
TEST (PluginFrame, RecordsTheRowUnderItsIdOnce)
{
    veldra::recordPluginInRegistry ("frametest", "FRAMETEST", "0.1.0");
    veldra::recordPluginInRegistry ("frametest", "FRAMETEST", "0.2.0");
    const auto rows = veldra::loadRegistry();
    const auto count = std::count_if (rows.begin(), rows.end(), [] (const auto& row)
                                      { return row.id == "frametest"; });
    ASSERT_EQ (count, 1);
    EXPECT_EQ (rows.getLast().name, "FRAMETEST");
    EXPECT_EQ (rows.getLast().installedVersion, "0.2.0");
    EXPECT_EQ (rows.getLast().lastSeen, veldra::todayString());
}
