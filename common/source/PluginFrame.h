#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The frame the series' effect plug-ins share: one stereo bus in and one out,
// the layouts they accept, and the row each records of itself in the
// installation registry.
namespace veldra
{
namespace detail
{
    // Names the processor's bus description outside a processor class; never
    // constructed.
    struct ProcessorTypes : juce::AudioProcessor
    {
        using juce::AudioProcessor::BusesProperties;
    };
}
using BusesProperties = detail::ProcessorTypes::BusesProperties;

// A main input and a main output, both stereo and enabled.
BusesProperties stereoEffectBuses();

// True only when the main output is mono or stereo and the main input carries
// exactly the same channel set. A missing or disabled bus has an empty set, so
// such a layout is refused.
bool isMatchedMonoOrStereoLayout (const juce::AudioProcessor::BusesLayout& layouts);

// Writes the running plug-in's row (its module file, today's date) into the
// installation registry under the id.
void recordPluginInRegistry (const juce::String& registryId, const juce::String& name, const juce::String& version);

// The product's identity as its build target declares it: the name and
// version of the plug-in target, and the id of the registry row it keeps
// (empty for a product that keeps none). Each translation unit holds its own
// copy, taken from the definitions it is compiled with.
struct ProductIdentity
{
    const char* name;
    const char* version;
    const char* registryId;
};

#if defined(JucePlugin_Name) && defined(JucePlugin_VersionString)
    #if defined(VELDRA_REGISTRY_ID)
static constexpr ProductIdentity thisProduct { JucePlugin_Name, JucePlugin_VersionString, VELDRA_REGISTRY_ID };

// Records this product in the registry under the identity its target gives it.
static inline void recordThisPluginInRegistry()
{
    recordPluginInRegistry (thisProduct.registryId, thisProduct.name, thisProduct.version);
}
    #else
static constexpr ProductIdentity thisProduct { JucePlugin_Name, JucePlugin_VersionString, "" };
    #endif
#endif
}
