#pragma once

namespace corvane
{
// The two K-weighting stages of the loudness measurement with their fixed
// 48 kHz coefficients (used unchanged at every sample rate), each run in
// direct form II with two node values.
struct KWeightingStage
{
    float last = 0.0f;
    float older = 0.0f;

    inline float process (float v, float b0, float b1, float b2, float a1, float a2) noexcept
    {
        const float w = v - a1 * last - a2 * older;
        const float out = b0 * w + b1 * last + b2 * older;
        older = last;
        last = w;
        return out;
    }
};

struct KWeightingFilter
{
    KWeightingStage shelf, highPass;

    inline float process (float v) noexcept
    {
        const float s = shelf.process (v, 1.53512f, -2.6917f, 1.19839f, -1.69066f, 0.73248f);
        return highPass.process (s, 1.0f, -2.0f, 1.0f, -1.99005f, 0.99007f);
    }

    void reset() noexcept { *this = {}; }
};
} // namespace corvane
