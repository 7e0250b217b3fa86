#include "LiveAnalysis.h"

#include "DspMath.h"

#include <algorithm>
#include <cmath>

namespace corvane
{
void LiveAnalysis::prepare (double newSampleRate) noexcept
{
    sampleRate = std::max (newSampleRate, 1.0);
    coefLow = onePoleCoefficient (160.0f, sampleRate);
    coefHigh = onePoleCoefficient (5500.0f, sampleRate);
    kDesign = KWeightingDesign::forSampleRate (sampleRate);
    reset();
}

void LiveAnalysis::reset() noexcept
{
    lowpass160 = 0.0f;
    lowpass5500 = 0.0f;
    for (auto& filter : kWeighting)
        filter.reset();
    loudnessMeanSquare = 0.0f;
    loudnessLufs.store (noLoudnessReading);
}

void LiveAnalysis::analyseBlock (const float* const* channels, int numChannels, int numSamples) noexcept
{
    if (channels == nullptr || numChannels <= 0 || numSamples <= 0)
        return;

    if (coefLow <= 0.0f)
        prepare (sampleRate);

    const bool stereo = numChannels >= 2;
    const float channelScale = 1.0f / (float) numChannels;

    double sumSquares = 0.0, lowSquares = 0.0, midSquares = 0.0, highSquares = 0.0;
    double midChannelSquares = 0.0, sideSquares = 0.0, leftRight = 0.0, leftSquares = 0.0, rightSquares = 0.0;
    float largest = 0.0f;
    int frames = 0;

    for (int n = 0; n < numSamples; ++n)
    {
        float sum = 0.0f;
        double frameSquares = 0.0;
        float frameLargest = 0.0f;
        for (int c = 0; c < numChannels; ++c)
        {
            const float x = channels[c][n];
            sum += x;
            frameSquares += (double) x * (double) x;
            frameLargest = std::max (frameLargest, std::abs (x));
        }
        if (! std::isfinite (sum) || ! std::isfinite (frameSquares))
            continue;

        ++frames;
        sumSquares += frameSquares;
        largest = std::max (largest, frameLargest);

        const float mono = sum * channelScale;
        lowpass5500 += (mono - lowpass5500) * coefHigh;
        lowpass160 += (mono - lowpass160) * coefLow;
        const float low = lowpass160;
        const float mid = lowpass5500 - lowpass160;
        const float high = mono - lowpass5500;
        lowSquares += (double) low * low;
        midSquares += (double) mid * mid;
        highSquares += (double) high * high;

        if (stereo)
        {
            const double l = channels[0][n], r = channels[1][n];
            const double m = (l + r) * 0.5, s = (l - r) * 0.5;
            midChannelSquares += m * m;
            sideSquares += s * s;
            leftRight += l * r;
            leftSquares += l * l;
            rightSquares += r * r;
        }
    }

    const double count = (double) numSamples;
    const auto smooth = [] (std::atomic<float>& value, float keep, float amount, float weight)
    { value.store (value.load() * keep + amount * weight); };

    smooth (lowLevel, 0.92f, (float) std::sqrt (lowSquares / count), 0.08f);
    smooth (midLevel, 0.92f, (float) std::sqrt (midSquares / count), 0.08f);
    smooth (highLevel, 0.92f, (float) std::sqrt (highSquares / count), 0.08f);

    if (stereo)
    {
        const auto width = std::clamp ((float) (100.0 * std::sqrt (sideSquares / (midChannelSquares + 1.0e-8))), 0.0f, 200.0f);
        const auto corr = std::clamp ((float) (leftRight / (std::sqrt (leftSquares * rightSquares) + 1.0e-8)), -1.0f, 1.0f);
        smooth (widthPercent, 0.9f, width, 0.1f);
        smooth (correlation, 0.9f, corr, 0.1f);
    }

    // Silence: no loudness reading, and the average starts again from the bottom.
    const double rms = std::sqrt (sumSquares / ((double) numChannels * count));
    const bool silent = frames == 0 || (largest < 6.30957344e-5f && rms < 3.16227766e-5);
    if (silent)
    {
        for (auto& filter : kWeighting)
            filter.reset();
        loudnessMeanSquare = 0.0f;
        loudnessLufs.store (noLoudnessReading);
        return;
    }

    const int weighted = stereo ? 2 : 1;
    double power = 0.0;
    for (int c = 0; c < weighted; ++c)
    {
        auto& filter = kWeighting[(size_t) c];
        const float* data = channels[c];
        for (int n = 0; n < numSamples; ++n)
        {
            // A frame left out above is left out of the loudness too.
            const float x = data[n];
            if (! std::isfinite (x) || (stereo && ! std::isfinite (channels[1 - c][n])))
                continue;
            const double y = filter.process (x, kDesign);
            power += y * y;
        }
    }
    power /= count;

    const double alpha = 1.0 - std::exp (-(count / sampleRate) / 3.0);
    loudnessMeanSquare += (float) (alpha * (power - (double) loudnessMeanSquare));
    loudnessLufs.store (loudnessMeanSquare > 1.0e-10f ? 10.0f * std::log10 (loudnessMeanSquare) - 0.691f : noLoudnessReading);
}
} // namespace corvane
