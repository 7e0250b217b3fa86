#pragma once

#include <juce_core/juce_core.h>

#include <iterator>

// The fixed vocabulary of the mix balancer: the seven mix targets with their
// level goals and balance relationships, and the texts of roles and modes.
namespace brevant
{
// The role an instance declares; OTHER and MASTER leave it to the track name.
enum class ChannelRole : int
{
    kick = 0,
    bass,
    drums,
    vocal,
    music,
    fx,
    other,
    master
};

enum class InstanceMode : int
{
    channel = 0,
    hub
};

constexpr int toIndex (ChannelRole role) noexcept
{
    return static_cast<int> (role);
}
constexpr int toIndex (InstanceMode mode) noexcept
{
    return static_cast<int> (mode);
}

inline constexpr int numMixTargets = 7;
inline constexpr int k12TargetIndex = 2;

// The texts of the choices, in index order.
inline constexpr const char* mixTargetTexts[] = { "PRE-MASTER CLEAN -6", "PRE-MASTER HOT -3", "K-12 MIXDOWN", "CLUB MASTER", "STREAMING SAFE", "RADIO DANCE", "REFERENCE MATCH" };
inline constexpr const char* roleTexts[] = { "KICK", "BASS", "DRUMS", "VOCAL", "MUSIC", "FX", "OTHER", "MASTER" };
inline constexpr const char* modeTexts[] = { "CHANNEL", "HUB" };
inline constexpr const char* dnaProfileTexts[] = { "AUTO", "COMMERCIAL DANCE", "PIANO HOUSE", "TECH HOUSE" };
static_assert (std::size (mixTargetTexts) == numMixTargets);

// Stands for "this target has no average-level goal".
inline constexpr float noRmsTargetDb = -1000.0f;

// Indices outside 0..6 give the texts of index 0.
juce::String mixTargetName (int targetIndex);
juce::String mixTargetDescription (int targetIndex);

// Indices outside 0..6 give -6 dB and no average target.
float peakTargetForProfile (int targetIndex);
float k12RmsTargetForProfile (int targetIndex);

// Wanted RMS differences between scanned rows, in dB.
struct BalanceDna
{
    float bassToKickDb = 0.0f;
    float vocalToMusicDb = 0.0f;
};

BalanceDna balanceDnaFor (int targetIndex);

// "KICK" ... "MASTER"; any other index gives "OTHER".
juce::String roleName (int roleIndex);

// "CHANNEL" or "HUB"; any other index gives "CHANNEL".
juce::String modeName (int modeIndex);
}
