#include "StateChunk.h"

#include <cmath>

namespace veldra
{
void writeStateChunk (juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destData)
{
    const auto state = parameters.copyState();
    if (const auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}

bool readStateChunk (juce::AudioProcessorValueTreeState& parameters, const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return false;

    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return false;

    parameters.replaceState (juce::ValueTree::fromXml (*xml));
    resetNonFiniteParameters (parameters.processor);
    return true;
}

void resetNonFiniteParameters (juce::AudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (! std::isfinite (ranged->getValue()))
                ranged->setValueNotifyingHost (ranged->getDefaultValue());
}
}
