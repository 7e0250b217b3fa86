// A state chunk handed to a plug-in's setStateInformation, as a host restores
// a project. Built once per plug-in (see CMakeLists.txt). The state the
// plug-in then writes must read back into the same parameter values.
#include "FuzzSupport.h"
#include "XmlScanner.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstring>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
std::vector<float> valuesOf (juce::AudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());
    return values;
}
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    veldra::fuzz::initialiseOnce();
    static const std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());

    processor->setStateInformation (data, (int) size);
    for (auto v : valuesOf (*processor))
        veldra::fuzz::require (std::isfinite (v) && v >= 0.0f && v <= 1.0f);

    // What the plug-in writes is a chunk its reader takes.
    juce::MemoryBlock written;
    processor->getStateInformation (written);
    veldra::fuzz::require (written.getSize() > 9);
    const auto* text = static_cast<const char*> (written.getData()) + 8;
    veldra::fuzz::require (veldra::xmlscanner::isSafeToParse (text, std::strlen (text), 64));
    const auto before = valuesOf (*processor);
    processor->setStateInformation (written.getData(), (int) written.getSize());
    const auto after = valuesOf (*processor);
    for (size_t i = 0; i < before.size(); ++i)
        veldra::fuzz::require (std::abs (after[i] - before[i]) <= 1.0e-6f);
    return 0;
}
