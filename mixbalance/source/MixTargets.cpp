/*
 * Looks up the fixed mix-target table and the role and mode texts by index. Indices out of range
 * fall back to a default entry instead of failing. Each target row holds the long description, the
 * peak goal, the average-level goal and the balance profile. The short names come from the
 * header's text array, so the row order here must match it.
 */
#include "MixTargets.h"

#include <array>

namespace brevant
{
namespace
{
    struct MixTargetRow
    {
        const char* description;
        float peakTargetDb;
        float rmsTargetDb;
        BalanceDna dna;
    };

    // In the order of mixTargetTexts.
    constexpr std::array<MixTargetRow, numMixTargets> mixTargets { {
        { "PEAK -6.0 dB / CLEAN PRE-MASTER", -6.0f, noRmsTargetDb, { -3.2f, -0.2f } },
        { "PEAK -3.0 dB / HOT PRE-MASTER", -3.0f, noRmsTargetDb, { -2.6f, -0.4f } },
        { "AMBREL K-12 / LEVEL-MATCHED DNA", -6.0f, -12.0f, { -3.0f, -0.4f } },
        { "PEAK -1.0 dB / LOUD CLUB MASTER", -1.0f, noRmsTargetDb, { -2.0f, -0.8f } },
        { "PEAK -1.0 dB / STREAMING SAFE", -1.0f, noRmsTargetDb, { -3.3f, -0.1f } },
        { "VOCAL FORWARD / RADIO BALANCE", -2.0f, noRmsTargetDb, { -3.6f, 0.8f } },
        { "COMMERCIAL DNA / MIXDOWN TARGET", -3.0f, noRmsTargetDb, { -2.7f, 0.0f } },
    } };

    bool isTargetIndex (int index) noexcept
    {
        return index >= 0 && index < numMixTargets;
    }

    // Index 0's row stands in for any out-of-range index, so mixTargetDescription (-1) gives the
    // clean pre-master description.
    const MixTargetRow& targetRowOrFirst (int index) noexcept
    {
        return mixTargets[(size_t) (isTargetIndex (index) ? index : 0)];
    }
}

juce::String mixTargetName (int targetIndex)
{
    return mixTargetTexts[isTargetIndex (targetIndex) ? targetIndex : 0];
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
    // This lookup clamps instead of falling back to index 0. Index 9 gives the last row's profile
    // { -2.7, 0.0 } and index -1 gives the first row's { -3.2, -0.2 }.
    return mixTargets[(size_t) juce::jlimit (0, numMixTargets - 1, targetIndex)].dna;
}

juce::String roleName (int roleIndex)
{
    // Out of range falls back to OTHER rather than index 0, so roleName (8) gives "OTHER".
    if (roleIndex < 0 || roleIndex >= (int) std::size (roleTexts))
        return roleTexts[toIndex (ChannelRole::other)];
    return roleTexts[roleIndex];
}

juce::String modeName (int modeIndex)
{
    if (modeIndex < 0 || modeIndex >= (int) std::size (modeTexts))
        return modeTexts[0];
    return modeTexts[modeIndex];
}
}
