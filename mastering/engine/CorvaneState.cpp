/*
 * Restores the parameter tree from a state chunk and then returns a fixed set of parameters to
 * their declared defaults. forcedToDefault lists those parameters, and its order is the order of
 * the array built by forcedRestoreValues. readCorvaneState reads the chunk first and applies the
 * forced values second, so the defaults win over whatever the chunk held for those parameters.
 * Writing hands the tree straight to the shared chunk writer.
 */
#include "CorvaneState.h"

#include "StateChunk.h"

namespace corvane
{
namespace
{
    constexpr std::tuple forcedToDefault { &params::eqSoloOn,
                                           &params::imageWidth,
                                           &params::imageLowMono,
                                           &params::imageBand::width,
                                           &params::imageCross1,
                                           &params::imageCross2,
                                           &params::imageCross3,
                                           &params::imageStereoize,
                                           &params::imageSoloOn,
                                           &params::imageSoloBand,
                                           &params::imageAir,
                                           &params::imageTrim,
                                           &params::limiterGain,
                                           &params::compIn,
                                           &params::compPeakClip,
                                           &params::satMix };
    // This breaks the build if the number of handles the list expands to differs from the array
    // size declared in the header.
    static_assert (params::Handles::sizeOf<forcedToDefault>() == numForcedRestoreValues);
} // namespace

std::array<ParameterValue, numForcedRestoreValues> forcedRestoreValues (const params::Handles& handles)
{
    std::array<ParameterValue, numForcedRestoreValues> values {};
    size_t i = 0;
    // Each handle is paired with its own declaration's default plain value, in list order.
    handles.forEachOf<forcedToDefault> ([&values, &i] (const auto& handle)
                                        { values[i++] = { &handle, params::defaultPlainValue (handle.declaration) }; });
    return values;
}

void writeCorvaneState (juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destData)
{
    veldra::writeStateChunk (parameters, destData);
}

void readCorvaneState (juce::AudioProcessorValueTreeState& parameters, const params::Handles& handles, const void* data, int sizeInBytes)
{
    // A parameter the chunk does not mention keeps the value it has.
    veldra::readStateChunk (parameters, data, sizeInBytes, { .keepParametersMissingFromChunk = true });
    // This must come after the chunk is read, or the chunk would overwrite the forced defaults.
    applyForcedRestoreValues (handles);
}

void applyForcedRestoreValues (const params::Handles& handles)
{
    for (const auto& forced : forcedRestoreValues (handles))
        forced.parameter->setPlain (forced.value);
}
} // namespace corvane
