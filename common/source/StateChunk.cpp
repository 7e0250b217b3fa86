#include "StateChunk.h"

#include "NumberText.h"
#include "XmlScanner.h"

#include <cmath>
#include <cstring>

namespace veldra
{
namespace
{
    // No parameter tree of the suite is more than two levels deep.
    constexpr int deepestAccepted = 64;
    constexpr int headerBytes = 8; // magic and length before the XML text
    constexpr char magic[] = { 'V', 'C', '2', '!' };

    // The XML text of a chunk, as JUCE's getXmlFromBinary cuts it out: the
    // length in the header, bounded by the bytes there are, up to any zero byte.
    std::unique_ptr<juce::XmlElement> xmlOfChunk (const void* data, int sizeInBytes)
    {
        if (data == nullptr || sizeInBytes <= headerBytes)
            return {};
        const auto* bytes = static_cast<const char*> (data);
        if (std::memcmp (bytes, magic, sizeof (magic)) != 0)
            return {};

        const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
        if (length <= 0)
            return {};

        const auto* text = bytes + headerBytes;
        const auto available = std::min ((size_t) (sizeInBytes - headerBytes), (size_t) length);
        const auto* zero = static_cast<const char*> (std::memchr (text, 0, available));
        const auto numBytes = zero != nullptr ? (size_t) (zero - text) : available;
        return xmlscanner::parseBounded (text, numBytes, deepestAccepted);
    }
}

void writeStateChunk (juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destData)
{
    const auto state = parameters.copyState();
    if (const auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}

bool readStateChunk (juce::AudioProcessorValueTreeState& parameters, const void* data, int sizeInBytes, StateReadOptions options)
{
    const auto xml = xmlOfChunk (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return false;

    // Every stored value of a parameter is read here and written back as plain
    // number text, so JUCE never reads a number itself (it would overflow on a
    // long exponent). One that is not a finite double leaves the parameter at
    // its default: JUCE would take NaN as it is and clamp infinity to the
    // range's end.
    for (auto* child : xml->getChildIterator())
    {
        if (! child->hasAttribute ("value"))
            continue;
        if (auto* parameter = parameters.getParameter (child->getStringAttribute ("id")))
        {
            const auto value = readFiniteNumber (child->getStringAttribute ("value"));
            child->setAttribute ("value", value.has_value() ? *value : (double) parameter->convertFrom0to1 (parameter->getDefaultValue()));
        }
    }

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
