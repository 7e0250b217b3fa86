/*
 * Shared pieces of the series' effect plug-ins: the stereo bus description, the matched
 * mono-or-stereo layout test, and the registry write.
 */
#include "PluginFrame.h"

#include "InstallationRegistry.h"

namespace veldra
{
BusesProperties stereoEffectBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

bool isMatchedMonoOrStereoLayout (const juce::AudioProcessor::BusesLayout& layouts)
{
    const auto& output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    return output == layouts.getMainInputChannelSet();
}

void recordPluginInRegistry (const juce::String& registryId, const juce::String& name, const juce::String& version)
{
    // Builds the row with pluginRegistryEntry and hands it to upsertRegistryEntry in one call.
    upsertRegistryEntry (pluginRegistryEntry (registryId, name, version));
}
}
