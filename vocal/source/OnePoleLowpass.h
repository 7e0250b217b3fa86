#pragma once

#include "DspPrimitives.h"

#include <juce_core/juce_core.h>

// The one-pole low-pass that the vocal stages, the band send and the analysis
// are built from: state = state + (1 - a) * (x - state), a = exp (-2 pi fc / fs),
// all in single precision.
namespace sorrel
{
// The input weight 1 - a for a cut-off in Hz, clamped to 20 to 20000 Hz.
inline float cutoffInputWeight (float cutoffHz, double sampleRate) noexcept
{
    const float fc = juce::jlimit (20.0f, 20000.0f, cutoffHz);
    return veldra::dsp::onePoleInputWeight (veldra::dsp::radiansPerSecond (fc), (float) sampleRate);
}
} // namespace sorrel
