#pragma once

namespace corvane
{
// Rounds off sample peaks above 0.86 with a fixed tanh curve that maps 1.0
// to 1.0 and bounds the output magnitude by 1 / tanh(1.08).
struct PeakClipper
{
    static constexpr float knee = 0.86f;

    static float clip (float x) noexcept;
    static void process (float* const* channelData, int numChannels, int numSamples) noexcept;
};
} // namespace corvane
