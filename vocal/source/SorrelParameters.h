#pragma once

#include "ParameterValues.h"

#include <tuple>

// SORREL's fifteen parameters, each declared once, in the order the host
// lists them. Ids and names never change once shipped: hosts store state and
// automation by them. The amounts run 0 to 100 in steps of 0.01.
namespace sorrel::param
{
// The building blocks: Float, Bool, Choice, Handles, Values.
using namespace veldra::param;

inline constexpr int versionHint = 1;

inline constexpr const char* delayTimeTexts[] = { "1 Bar", "1/2", "1/3", "1/4", "1/6", "1/8", "1/12", "1/16", "1/2D", "1/4D", "1/8D", "1/16D", "1/2T", "1/4T", "1/8T", "1/16T" };
inline constexpr const char* delayModeTexts[] = { "CENTRE", "PING", "WIDE", "MOTION" };

constexpr Float amount (const char* id, const char* name)
{
    return { id, name, 0.0f, 100.0f, 0.01f, 1.0f, 0.0f };
}

inline constexpr Bool bypass { "bypass", "Bypass", false };
inline constexpr Float polish = amount ("polish", "Control");
inline constexpr Float air = amount ("air", "Air");
inline constexpr Float sat = amount ("sat", "Warmth");
inline constexpr Float width = amount ("width", "Width");
inline constexpr Float delay = amount ("delay", "Delay");
inline constexpr Choice delayTime { "delayTime", "Delay Time", delayTimeTexts, 3 };
inline constexpr Choice delayMode { "delayMode", "Delay Mode", delayModeTexts, 0 };
inline constexpr Float feedback = amount ("feedback", "Feedback");
inline constexpr Float reverb = amount ("reverb", "Reverb");
inline constexpr Float reverbSize = amount ("reverbSize", "Reverb Size");
inline constexpr Bool bandEnabled { "bandEnabled", "FX Band Enabled", false };
inline constexpr Float bandLow { "bandLow", "Band Low", 20.0f, 12000.0f, 0.01f, 1.0f, 20.0f }; // Hz
inline constexpr Float bandHigh { "bandHigh", "Band High", 1000.0f, 20000.0f, 0.01f, 1.0f, 20000.0f }; // Hz
inline constexpr Float output { "output", "Output", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f }; // dB

// The band's edges stay this far apart: the strip writes them so and the
// processor reads them so.
inline constexpr float minimumBandWidth = 200.0f; // Hz

// Every parameter, in the order the host sees them: the layout, the handles
// and the sets of values are made from this list.
inline constexpr std::tuple all { &bypass, &polish, &air, &sat, &width, &delay, &delayTime, &delayMode, &feedback, &reverb, &reverbSize, &bandEnabled, &bandLow, &bandHigh, &output };

juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

// Every parameter of a processor's tree, looked up once.
using Handles = veldra::param::Handles<all>;

// A value for every parameter, starting at the defaults: a preset, what a
// MAGIC pass decided, or the defaults RESET brings back.
using Values = veldra::param::Values<all>;
} // namespace sorrel::param
