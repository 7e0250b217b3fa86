#include "CorvaneState.h"

#include "CorvaneParameters.h"

#include "StateChunk.h"

#include <cmath>

namespace corvane
{
namespace
{
    template <typename Declaration>
    ForcedValue toDefault (const Declaration& p)
    {
        return { p.id, params::defaultPlainValue (p) };
    }

    ForcedValue toDefault (const params::BandField<params::Float>& f, int band)
    {
        return { bandParameterId (f, band), f.field.defaultValue };
    }
} // namespace

const std::array<ForcedValue, 19>& forcedRestoreValues()
{
    static const std::array<ForcedValue, 19> values {
        toDefault (params::eqSoloOn),
        toDefault (params::imageWidth),
        toDefault (params::imageLowMono),
        toDefault (params::imageBand::width, 1),
        toDefault (params::imageBand::width, 2),
        toDefault (params::imageBand::width, 3),
        toDefault (params::imageBand::width, 4),
        toDefault (params::imageCross1),
        toDefault (params::imageCross2),
        toDefault (params::imageCross3),
        toDefault (params::imageStereoize),
        toDefault (params::imageSoloOn),
        toDefault (params::imageSoloBand),
        toDefault (params::imageAir),
        toDefault (params::imageTrim),
        toDefault (params::limiterGain),
        toDefault (params::compIn),
        toDefault (params::compPeakClip),
        toDefault (params::satMix),
    };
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
