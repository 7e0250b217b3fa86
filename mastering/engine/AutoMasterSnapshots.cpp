#include "AutoMasterSnapshots.h"

#include "CorvaneParameters.h"

namespace corvane
{
std::vector<juce::String> autoMasterCandidateIds()
{
    static const char* const levels[] = { "input", "output", "ceiling" };
    static const char* const singles[] = {
        "eqSoloOn",
        "eqSoloBand",
        "compIn",
        "compPeakClip",
        "compAutoRelease",
        "compThreshold",
        "compRange",
        "compMakeup",
        "compAttack",
        "compRatio",
        "compRelease",
        "compMix",
        "compSidechainHP",
        "satDrive",
        "satMix",
        "satColor",
        "satTone",
        "satOutput",
        "satBandCount",
        "satCross1",
        "satCross2",
        "satSlope",
        "imageCross1",
        "imageCross2",
        "imageCross3",
        "imageB1Width",
        "imageB2Width",
        "imageB3Width",
        "imageB4Width",
        "imageStereoize",
        "imageTrim",
        "imageSoloOn",
        "imageSoloBand",
        "limiterGain",
        "limiterLookahead",
        "limiterAttack",
        "limiterRelease",
        "limiterLinkTransients",
        "limiterLinkRelease",
        "limiterStyle"
    };
    static const char* const eqFields[] = { "On", "Type", "Slope", "Stereo", "Freq", "Gain", "Q", "Dyn", "Range" };
    static const char* const satFields[] = { "Style", "Drive", "Mix", "Level", "Feedback", "FeedbackFreq", "Dynamics", "Bass", "Mid", "Treble", "Presence" };

    std::vector<juce::String> ids;
    ids.reserve (189);
    for (auto* id : levels)
        ids.emplace_back (id);
    for (auto* id : moduleSwitchIds)
        ids.emplace_back (id);
    for (auto* id : singles)
        ids.emplace_back (id);
    for (int band = 1; band <= 12; ++band)
        for (auto* field : eqFields)
            ids.push_back (bandParameterId ("eqB", band, field));
    for (int band = 1; band <= 3; ++band)
        for (auto* field : satFields)
            ids.push_back (bandParameterId ("satB", band, field));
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
