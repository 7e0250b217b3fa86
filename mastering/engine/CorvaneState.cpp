#include "CorvaneState.h"

#include "StateChunk.h"

#include <cmath>

namespace corvane
{
const std::array<ForcedValue, 19>& forcedRestoreValues()
{
    static const std::array<ForcedValue, 19> values{ {
        { "eqSoloOn", 0.0f },
        { "imageWidth", 50.0f },
        { "imageLowMono", 120.0f },
        { "imageB1Width", 0.0f },
        { "imageB2Width", 0.0f },
        { "imageB3Width", 0.0f },
        { "imageB4Width", 0.0f },
        { "imageCross1", 140.0f },
        { "imageCross2", 2000.0f },
        { "imageCross3", 10000.0f },
        { "imageStereoize", 0.0f },
        { "imageSoloOn", 0.0f },
        { "imageSoloBand", 0.0f },
        { "imageAir", 0.0f },
        { "imageTrim", 0.0f },
        { "limiterGain", 0.0f },
        { "compIn", 0.0f },
        { "compPeakClip", 0.0f },
        { "satMix", 0.0f },
    } };
    return values;
}

void writeCorvaneState (juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destData)
{
    veldra::writeStateChunk (parameters, destData);
}

namespace
{
    // The parser descends once per nesting level; a chunk nested far deeper
    // than a parameter tree ever is would exhaust the stack, so it is refused
    // as malformed before parsing.
    bool isNestedTooDeeply (const void* data, int sizeInBytes)
    {
        constexpr int deepestAccepted = 64;
        const auto* text = static_cast<const char*> (data);
        int depth = 0;
        for (int i = 8; i + 1 < sizeInBytes; ++i)
        {
            if (text[i] == '<')
            {
                const char next = text[i + 1];
                if (next == '/')
                    --depth;
                else if (next != '?' && next != '!' && ++depth > deepestAccepted)
                    return true;
            }
            else if (text[i] == '/' && text[i + 1] == '>')
            {
                --depth;
            }
        }
        return false;
    }
}

void readCorvaneState (juce::AudioProcessorValueTreeState& parameters, const void* data, int sizeInBytes)
{
    std::unique_ptr<juce::XmlElement> xml;
    if (data != nullptr && sizeInBytes > 0 && ! isNestedTooDeeply (data, sizeInBytes))
        xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);

    if (xml != nullptr && xml->hasTagName (parameters.state.getType()))
    {
        // A stored value that is not a finite number ("nan", "inf", an overflowing
        // literal) never reaches its parameter: the parameter takes its default.
        for (auto* child : xml->getChildIterator())
        {
            if (!child->hasAttribute ("value"))
                continue;
            if (std::isfinite (child->getStringAttribute ("value").getDoubleValue()))
                continue;
            if (auto* parameter = parameters.getParameter (child->getStringAttribute ("id")))
                child->setAttribute ("value", parameter->convertFrom0to1 (parameter->getDefaultValue()));
        }

        // A parameter the chunk does not mention keeps the value it has.
        for (auto* parameter : parameters.processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            if (ranged == nullptr || xml->getChildByAttribute ("id", ranged->getParameterID()) != nullptr)
                continue;
            auto* child = xml->createNewChildElement ("PARAM");
            child->setAttribute ("id", ranged->getParameterID());
            child->setAttribute ("value", ranged->convertFrom0to1 (ranged->getValue()));
        }

        parameters.replaceState (juce::ValueTree::fromXml (*xml));
        veldra::resetNonFiniteParameters (parameters.processor);
    }

    applyForcedRestoreValues (parameters);
}

void applyForcedRestoreValues (juce::AudioProcessorValueTreeState& parameters)
{
    for (const auto& forced : forcedRestoreValues())
        if (auto* parameter = parameters.getParameter (forced.id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (forced.value));
}
} // namespace corvane
