#pragma once

#include "ParameterHandles.h"

// TAMBLE's two parameters, each declared once, in the order the host lists
// them. Ids and names never change once shipped: hosts store state and
// automation by them.
namespace tamble::param
{
// The building blocks: Float, Bool, Handles.
using namespace veldra::param;

inline constexpr int versionHint = 1;

// The share, in per cent, of the largest shift given to every second sixteenth note.
inline constexpr Float swing { "swing", "Swing", 0.0f, 100.0f, 1.0f, 1.0f, 0.0f };
// On leaves the audio untouched.
inline constexpr Bool bypass { "bypass", "Bypass", false };

// Both parameters, in the order the host sees them: the layout and the
// handles are made from this list.
inline constexpr std::tuple all { &swing, &bypass };

juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

// Both parameters of a processor's tree, looked up once.
using Handles = veldra::param::Handles<all>;
} // namespace tamble::param
