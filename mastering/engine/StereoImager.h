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
//
// The split is a tree of fourth-order Linkwitz-Riley crossovers: crossover 2
// divides the signal, crossover 1 divides its low half and crossover 3 its
// high half. Each half also passes the all-pass of the crossover it does not
// meet, so the four bands share one phase and sum to an all-pass: flat in
// magnitude, each band isolated from the others. Mid and side run through
// identical filters, so a signal panned to one side stays there.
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

    // One crossover's sections: the second-order Butterworth low-pass and
    // high-pass, each run twice for the Linkwitz-Riley response, and the
    // all-pass their two outputs add up to.
    struct CrossoverDesign
    {
        BiquadSection lowPass, highPass, allPass;
    };
    static CrossoverDesign designCrossover (float frequencyHz, double sampleRate) noexcept;

    const CrossoverDesign& getCrossoverDesign (int crossover) const noexcept { return designs[(std::size_t) crossover]; }
    float getStereoizeDepth() const noexcept { return depth; }

private:
    // The filter states of one signal (mid or side) through the tree.
    struct SplitTree
    {
        std::array<BiquadSection, 2> low2, high2; // crossover 2
        BiquadSection lowAllPass3, highAllPass1; // the other half's crossover
        std::array<BiquadSection, 2> low1, high1; // crossover 1, on the low half
        std::array<BiquadSection, 2> low3, high3; // crossover 3, on the high half

        void applyDesigns (const std::array<CrossoverDesign, 3>& designs) noexcept;
        void clearStates() noexcept;
        float stateSum() const noexcept;
        std::array<float, 4> split (float x) noexcept;
    };

    void designCrossovers (const Settings& settings) noexcept;

    std::array<CrossoverDesign, 3> designs {};
    SplitTree midTree, sideTree;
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
