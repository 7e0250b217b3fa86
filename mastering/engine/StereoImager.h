#pragma once

#include "Biquad.h"

#include <array>
#include <cstddef>

namespace corvane
{
// Mid/side imager: an optional stereoize effect adds side signal from a
// delayed, filtered copy of the mid; mid and side are split into four bands
// at three crossovers, each band's side is scaled by its width, one band can
// be soloed, and a trim gain ends the stage.
class StereoImager
{
public:
    static constexpr int ringSize = 8192;

    struct Settings
    {
        float trim = 1.0f;
        float amount = 0.0f;
        std::array<float, 3> crossoverHz { 140.0f, 2000.0f, 10000.0f };
        std::array<float, 4> width { 1.0f, 1.0f, 1.0f, 1.0f };
        bool neutralWidths = true; // every width parameter within 0.0001 of 0
        bool solo = false;
        int soloBand = 0;
        int delaySamples = 1;
        float lowpassCoefficient = 0.0f;
        float depthCoefficient = 0.0f;
        double sampleRate = 44100.0;
    };

    // The per-block settings from the parameters' values, with the crossover clamps.
    static Settings makeSettings (float trimDb,
                                  float stereoize,
                                  float cross1,
                                  float cross2,
                                  float cross3,
                                  const std::array<float,
                                                   4>& widthParameters,
                                  bool soloOn,
                                  float soloBand,
                                  double sampleRate) noexcept;

    // Crossovers back to pass-through, ring and stereoize state cleared.
    void reset() noexcept;

    // Processes the first two channels in place.
    void process (float* left, float* right, int numSamples, const Settings& settings) noexcept;

    const BiquadSection& getMidCrossoverSection (int crossover, int section) const noexcept
    {
        return midCrossovers[(std::size_t) crossover][(std::size_t) section];
    }
    float getStereoizeDepth() const noexcept { return depth; }

private:
    using Cascade = std::array<BiquadSection, 4>;

    void designCrossovers (const Settings& settings) noexcept;
    static float runCascade (Cascade& cascade, float x) noexcept;

    std::array<Cascade, 3> midCrossovers, sideCrossovers;
    std::array<float, 3> designedHz { -1.0f, -1.0f, -1.0f };
    double designedRate = 0.0;

    std::array<float, ringSize> ring {};
    int writePos = 0;
    float lowpass = 0.0f;
    float allpassIn = 0.0f;
    float allpassOut = 0.0f;
    float depth = 0.0f;
};
} // namespace corvane
