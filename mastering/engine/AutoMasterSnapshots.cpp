#include "AutoMasterSnapshots.h"

#include "CorvaneParameters.h"

namespace corvane
{
std::vector<juce::String> autoMasterCandidateIds()
{
    std::vector<juce::String> ids;
    ids.reserve (189);
    const auto addId = [&ids] (const auto& p)
    { ids.emplace_back (p.id); };
    const auto addBands = [&ids] (const params::Band& band, const auto& fields)
    {
        for (int number = 1; number <= band.count; ++number)
            params::forEach (fields, [&ids, number] (const auto& field)
                             { ids.push_back (bandParameterId (field, number)); });
    };

    params::forEach (std::tuple { &params::input, &params::output, &params::ceiling }, addId);
    for (const auto* moduleSwitch : params::moduleSwitches)
        addId (*moduleSwitch);
    params::forEach (std::tuple { &params::eqSoloOn, &params::eqSoloBand }, addId);
    params::forEach (params::compressor, addId);
    params::forEach (params::saturation, addId);
    for (const auto* crossover : params::imageCrossovers)
        addId (*crossover);
    addBands (params::imageBands, params::imageBand::fields);
    params::forEach (std::tuple { &params::imageStereoize, &params::imageTrim }, addId);
    params::forEach (params::imagerSolo, addId);
    params::forEach (params::limiter, addId);
    addBands (params::eqBands, params::eqBand::fields);
    addBands (params::satBands, params::satBand::fields);
    return ids;
}

std::vector<juce::String> autoMasterParameterIds (const juce::AudioProcessorValueTreeState& state)
{
    auto ids = autoMasterCandidateIds();
    ids.erase (std::remove_if (ids.begin(), ids.end(), [&state] (const juce::String& id)
                               { return state.getParameter (id) == nullptr; }),
               ids.end());
    return ids;
}

ParameterSnapshot captureParameterSnapshot (const juce::AudioProcessorValueTreeState& state)
{
    const auto ids = autoMasterParameterIds (state);
    ParameterSnapshot snapshot;
    snapshot.reserve (ids.size());
    for (const auto& id : ids)
    {
        const auto* raw = state.getRawParameterValue (id);
        snapshot.push_back ({ id, raw != nullptr ? raw->load() : 0.0f });
    }
    return snapshot;
}

float snapshotValue (const ParameterSnapshot& snapshot, const juce::String& id, float fallback) noexcept
{
    for (const auto& entry : snapshot)
        if (entry.parameterId == id)
            return entry.value;
    return fallback;
}
} // namespace corvane
