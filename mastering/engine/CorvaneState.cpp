#include "CorvaneState.h"

#include "StateChunk.h"

#include <cmath>

namespace corvane
{
const std::array<ForcedValue, 19>& forcedRestoreValues()
{
    static const std::array<ForcedValue, 19> values { {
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

void readCorvaneState (juce::AudioProcessorValueTreeState& parameters, const void* data, int sizeInBytes)
{
    // A parameter the chunk does not mention keeps the value it has.
    veldra::readStateChunk (parameters, data, sizeInBytes, { .keepParametersMissingFromChunk = true });
    applyForcedRestoreValues (parameters);
}

void applyForcedRestoreValues (juce::AudioProcessorValueTreeState& parameters)
{
    for (const auto& forced : forcedRestoreValues())
        if (auto* parameter = parameters.getParameter (forced.id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (forced.value));
}
} // namespace corvane
