#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

// The one-pole low-pass that the vocal stages, the band send and the analysis
// are built from: state = state + (1 - a) * (x - state), a = exp (-2 pi fc / fs),
// all in single precision.
namespace sorrel
{
// The feedback coefficient a for a cut-off in Hz, clamped to 20 to 20000 Hz.
inline float onePoleCoefficient (float cutoffHz, double sampleRate) noexcept
{
    const float fc = juce::jlimit (20.0f, 20000.0f, cutoffHz);
    return std::exp (-2.0f * juce::MathConstants<float>::pi * fc / (float) sampleRate);
}

// One step towards x with a coefficient from onePoleCoefficient; returns the new state.
inline float onePoleStep (float x, float& state, float coefficient) noexcept
{
    state = state + (1.0f - coefficient) * (x - state);
    return state;
}

// Zero for a value that is not a finite number, so that one bad sample from
// the host cannot stick in a filter or a delay line.
inline float finiteOrZero (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}
} // namespace sorrel
