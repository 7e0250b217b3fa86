#pragma once

#include "Biquad.h"
#include "CorvaneParameters.h"
#include "VectorLanes.h"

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
    // The split tree below makes four bands at three crossovers.
    static constexpr int numBands = 4;
    static constexpr int numCrossovers = numBands - 1;

    struct Settings
    {
        float trim = 1.0f;
        float amount = 0.0f;
        std::array<float, numCrossovers> crossoverHz { params::imageCross1.defaultValue, params::imageCross2.defaultValue, params::imageCross3.defaultValue };
        std::array<float, numBands> width { 1.0f, 1.0f, 1.0f, 1.0f };
        bool neutralWidths = true; // every width parameter within 0.0001 of 0
        bool solo = false;
        int soloBand = 0;
        int delaySamples = 1;
        float lowpassCoefficient = 0.0f;
        float depthCoefficient = 0.0f;
        double sampleRate = 44100.0;
    };

    // The parameters' values for a block.
    struct Parameters
    {
        float trim = 0.0f; // the trim, dB
        float stereoize = 0.0f;
        std::array<float, numCrossovers> crossovers { 0.0f, 0.0f, 0.0f };
        std::array<float, numBands> widths { 0.0f, 0.0f, 0.0f, 0.0f };
        bool soloOn = false;
        int soloBand = 0;
        double sampleRate = 44100.0;
    };

    // The per-block settings from the parameters' values, with the crossover clamps.
    static Settings makeSettings (const Parameters& p) noexcept;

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
    // Four filters side by side, one per lane of a vector: every step of the
    // tree runs on mid and side of two branches at once, each lane with the
    // arithmetic of one transposed direct form II section.
    using Float4 = veldra::dsp::Float4;
    struct SectionLanes
    {
        Float4 b0 {}, b1 {}, b2 {}, a1 {}, a2 {}, z1 {}, z2 {};

        void setLanes (const BiquadSection& first, const BiquadSection& second) noexcept;
        Float4 process (Float4 x) noexcept
        {
            const Float4 y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };

    // The tree for mid and side together. Lanes hold {mid, side} of the low
    // half, then of the high half of crossover 2.
    struct SplitTree
    {
        std::array<SectionLanes, 2> split2; // low-pass | high-pass of crossover 2
        SectionLanes allPass; // crossover 3 on the low half | crossover 1 on the high half
        std::array<SectionLanes, 2> lowerBands; // low-pass of crossover 1 | of crossover 3
        std::array<SectionLanes, 2> upperBands; // high-pass of crossover 1 | of crossover 3

        void applyDesigns (const std::array<CrossoverDesign, numCrossovers>& designs) noexcept;
        void clearStates() noexcept;
        bool isFinite() const noexcept;

        // Bands 1 and 3 ({mid, side} each) into lower, bands 2 and 4 into upper.
        void split (float mid, float side, Float4& lower, Float4& upper) noexcept;
    };

    void designCrossovers (const Settings& settings) noexcept;

    std::array<CrossoverDesign, numCrossovers> designs {};
    SplitTree tree;
    std::array<float, numCrossovers> designedHz { -1.0f, -1.0f, -1.0f };
    double designedRate = 0.0;

    std::array<float, ringSize> ring {};
    int writePos = 0;
    float lowpass = 0.0f;
    float allpassIn = 0.0f;
    float allpassOut = 0.0f;
    float depth = 0.0f;
};
} // namespace corvane
