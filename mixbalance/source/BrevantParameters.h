#pragma once

#include "MixTargets.h"
#include "ParameterHandles.h"

// BREVANT's eight parameters, each declared once, in the order the host lists
// them. Ids and names never change once shipped: hosts store state and
// automation by them. The gains are in dB, the balance strength in per cent.
namespace brevant
{
inline constexpr float gainLimitDb = 24.0f;
// The gains' step, in the double precision of the hub table's sliders.
inline constexpr double gainStepDb = 0.1;
}

namespace brevant::param
{
// The building blocks: Float, Bool, Choice, Handles.
using namespace veldra::param;

inline constexpr int versionHint = 0;

inline constexpr Bool bypass { "bypass", "Bypass", false }; // shown to hosts; nothing reads it
inline constexpr Choice instanceMode { "instanceMode", "Mode", modeTexts, toIndex (InstanceMode::channel) };
inline constexpr Choice role { "role", "Role", roleTexts, toIndex (ChannelRole::other) };
inline constexpr Float gain { "gain", "Mix Gain", -gainLimitDb, gainLimitDb, (float) gainStepDb, 1.0f, 0.0f }; // a hub's own
inline constexpr Float hubGain { "hubGain", "Hub Mix Gain", -gainLimitDb, gainLimitDb, (float) gainStepDb, 1.0f, 0.0f }; // a channel's, set by the hub
inline constexpr Float finish { "finish", "Balance", 0.0f, 100.0f, 0.01f, 1.0f, 65.0f };
inline constexpr Choice targetProfile { "targetProfile", "Mix Target", mixTargetTexts, 0 };
inline constexpr Choice dnaProfile { "dnaProfile", "Reference DNA", dnaProfileTexts, 0 }; // kept with the state; nothing acts on it

// Every parameter, in the order the host sees them: the layout and the
// handles are made from this list.
inline constexpr std::tuple all { &bypass, &instanceMode, &role, &gain, &hubGain, &finish, &targetProfile, &dnaProfile };

juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

// Every parameter of a processor's tree, looked up once.
using Handles = veldra::param::Handles<all>;
} // namespace brevant::param
