#include "MixTargets.h"

#include <array>

namespace brevant
{
namespace
{
    struct MixTargetRow
    {
        const char* name;
        const char* description;
        float peakTargetDb;
        float rmsTargetDb;
        BalanceDna dna;
    };

    constexpr std::array<MixTargetRow, numMixTargets> mixTargets { {
        { "PRE-MASTER CLEAN -6", "PEAK -6.0 dB / CLEAN PRE-MASTER", -6.0f, noRmsTargetDb, { -3.2f, -0.2f } },
        { "PRE-MASTER HOT -3", "PEAK -3.0 dB / HOT PRE-MASTER", -3.0f, noRmsTargetDb, { -2.6f, -0.4f } },
        { "K-12 MIXDOWN", "AMBREL K-12 / LEVEL-MATCHED DNA", -6.0f, -12.0f, { -3.0f, -0.4f } },
        { "CLUB MASTER", "PEAK -1.0 dB / LOUD CLUB MASTER", -1.0f, noRmsTargetDb, { -2.0f, -0.8f } },
        { "STREAMING SAFE", "PEAK -1.0 dB / STREAMING SAFE", -1.0f, noRmsTargetDb, { -3.3f, -0.1f } },
        { "RADIO DANCE", "VOCAL FORWARD / RADIO BALANCE", -2.0f, noRmsTargetDb, { -3.6f, 0.8f } },
        { "REFERENCE MATCH", "COMMERCIAL DNA / MIXDOWN TARGET", -3.0f, noRmsTargetDb, { -2.7f, 0.0f } },
    } };

    constexpr std::array<const char*, 8> roleTexts { "KICK", "BASS", "DRUMS", "VOCAL", "MUSIC", "FX", "OTHER", "MASTER" };
    constexpr std::array<const char*, 2> modeTexts { "CHANNEL", "HUB" };
    constexpr std::array<const char*, 4> dnaTexts { "AUTO", "COMMERCIAL DANCE", "PIANO HOUSE", "TECH HOUSE" };

    bool isTargetIndex (int index) noexcept
    {
        return index >= 0 && index < numMixTargets;
    }

    const MixTargetRow& targetRowOrFirst (int index) noexcept
    {
        return mixTargets[(size_t) (isTargetIndex (index) ? index : 0)];
    }

    template <size_t size>
    juce::StringArray toStringArray (const std::array<const char*, size>& texts)
    {
        juce::StringArray result;
        for (const auto* text : texts)
            result.add (text);
        return result;
    }
}

juce::String mixTargetName (int targetIndex)
{
    return targetRowOrFirst (targetIndex).name;
}
juce::String mixTargetDescription (int targetIndex)
{
    return targetRowOrFirst (targetIndex).description;
}

float peakTargetForProfile (int targetIndex)
{
    return isTargetIndex (targetIndex) ? mixTargets[(size_t) targetIndex].peakTargetDb : -6.0f;
}

float k12RmsTargetForProfile (int targetIndex)
{
    return isTargetIndex (targetIndex) ? mixTargets[(size_t) targetIndex].rmsTargetDb : noRmsTargetDb;
}

BalanceDna balanceDnaFor (int targetIndex)
{
    return mixTargets[(size_t) juce::jlimit (0, numMixTargets - 1, targetIndex)].dna;
}

juce::String roleName (int roleIndex)
{
    if (roleIndex < 0 || roleIndex >= (int) roleTexts.size())
        return roleTexts[(size_t) toIndex (ChannelRole::other)];
    return roleTexts[(size_t) roleIndex];
}

juce::String modeName (int modeIndex)
{
    if (modeIndex < 0 || modeIndex >= (int) modeTexts.size())
        return modeTexts[0];
    return modeTexts[(size_t) modeIndex];
}

juce::StringArray mixTargetNames()
{
    juce::StringArray names;
    for (const auto& target : mixTargets)
        names.add (target.name);
    return names;
}

juce::StringArray roleNames()
{
    return toStringArray (roleTexts);
}
juce::StringArray modeNames()
{
    return toStringArray (modeTexts);
}
juce::StringArray dnaProfileNames()
{
    return toStringArray (dnaTexts);
}
}
