#pragma once

#include "DspPrimitives.h"

// One second-order filter section in transposed direct form II and the designs
// the equaliser and the imager crossovers build from it.
namespace corvane
{
struct BiquadSection
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float z1 = 0.0f, z2 = 0.0f;

    float process (float x) noexcept { return veldra::dsp::biquadStep (x, *this, *this); }

    void setCoefficients (const BiquadSection& design) noexcept
    {
        b0 = design.b0;
        b1 = design.b1;
        b2 = design.b2;
        a1 = design.a1;
        a2 = design.a2;
    }

    void makePassThrough() noexcept
    {
        b0 = 1.0f;
        b1 = b2 = a1 = a2 = 0.0f;
    }

    bool hasSameCoefficients (const BiquadSection& other) const noexcept
    {
        return b0 == other.b0 && b1 == other.b1 && b2 == other.b2 && a1 == other.a1 && a2 == other.a2;
    }
};

// The filter shapes of the equaliser; the index is also the shape index of an EQ band.
enum EqShape
{
    lowCut = 0,
    lowShelf,
    bell,
    highShelf,
    highCut,
    notch,
    bandPass,
    tiltShelf,
    flatTilt,
    allPass,
    numEqShapes
};

// Coefficients (normalised by a0) of one section; z1 = z2 = 0.
BiquadSection designBiquad (int shape, float frequencyHz, float gainDb, float q, double sampleRate) noexcept;

// Q of section k of an n-section Butterworth cascade (an order-2n response).
float butterworthQ (int section, int sections) noexcept;

// Sections a cut shape runs for an equaliser slope index.
int eqSlopeStageCount (int slope) noexcept;

// |H| of a section at a frequency.
double biquadMagnitude (const BiquadSection& section, float frequencyHz, double sampleRate) noexcept;
} // namespace corvane
