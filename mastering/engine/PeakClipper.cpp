/*
 * Soft-clips every sample of every channel in place; samples no louder than the knee pass
 * unchanged.
 */
#include "PeakClipper.h"

#include "DspMath.h"

#include <cmath>

namespace corvane
{
namespace
{
    // Evaluated once at static initialization, which leaves clip a multiply instead of a division.
    const float inverseTanhOfDrive = 1.0f / std::tanh (1.08f);
}

float PeakClipper::clip (float x) noexcept
{
    if (std::abs (x) > knee)
        return fastTanh (1.08f * x) * inverseTanhOfDrive;
    return x;
}

void PeakClipper::process (float* const* channelData, int numChannels, int numSamples) noexcept
{
    for (int c = 0; c < numChannels; ++c)
    {
        float* data = channelData[c];
        for (int n = 0; n < numSamples; ++n)
            data[n] = clip (data[n]);
    }
}
} // namespace corvane
