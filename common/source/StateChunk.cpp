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

bool isStateChunkNestedTooDeeply (const void* data, int sizeInBytes)
{
    constexpr int deepestAccepted = 64;
    // No parameter tree of the suite holds more than a few hundred elements. The
    // cap bounds the depth even when text or attribute values hold closing marks
    // that would fool the depth count below.
    constexpr int mostElementsAccepted = 1024;
    constexpr int headerBytes = 8; // magic and length before the XML text
    const auto* text = static_cast<const char*> (data);
    int depth = 0;
    int elements = 0;
    for (int i = headerBytes; i + 1 < sizeInBytes; ++i)
    {
        if (text[i] == '<')
        {
            const char next = text[i + 1];
            if (next == '/')
                --depth;
            else if (next != '?' && next != '!' && (++depth > deepestAccepted || ++elements > mostElementsAccepted))
                return true;
        }
        else if (text[i] == '/' && text[i + 1] == '>')
        {
            --depth;
        }
    }
    return false;
}

bool readStateChunk (juce::AudioProcessorValueTreeState& parameters, const void* data, int sizeInBytes, StateReadOptions options)
{
    if (data == nullptr || sizeInBytes <= 0 || isStateChunkNestedTooDeeply (data, sizeInBytes))
        return false;

    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return false;

    // JUCE would take NaN as it is and clamp infinity to the range's end.
    for (auto* child : xml->getChildIterator())
        if (child->hasAttribute ("value") && ! std::isfinite (child->getDoubleAttribute ("value")))
            if (auto* parameter = parameters.getParameter (child->getStringAttribute ("id")))
                child->setAttribute ("value", parameter->convertFrom0to1 (parameter->getDefaultValue()));

    if (options.keepParametersMissingFromChunk)
    {
        for (auto* parameter : parameters.processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            if (ranged == nullptr || xml->getChildByAttribute ("id", ranged->getParameterID()) != nullptr)
                continue;
            auto* child = xml->createNewChildElement ("PARAM");
            child->setAttribute ("id", ranged->getParameterID());
            child->setAttribute ("value", ranged->convertFrom0to1 (ranged->getValue()));
        }
    }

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
