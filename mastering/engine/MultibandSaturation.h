#pragma once

#include "CorvaneParameters.h"

#include <array>
#include <cstddef>
#include <vector>

namespace corvane
{
// The slopes of the saturation's crossovers; the index is also the index of the slope parameter's choice.
enum class SatCrossoverSlope
{
    slope6,
    slope12,
    slope24,
    slope48,
    count
};

// One saturation band as the processor reads it for a block.
struct SatBandSettings
{
    int style = params::satBand::style.field.defaultValue;
    float drive = 0.0f;
    float mix = 1.0f;
    float levelGain = 1.0f;
    float preGain = 1.0f;
    float curve = 1.0f;
    float feedbackAmount = 0.0f;
    float feedbackFreq = params::satBand::feedbackFreq.field.defaultValue;
    float dynamics = 0.0f;
    float bassGain = 1.0f;
    float midGain = 1.0f;
    float trebleGain = 1.0f;
    float presenceGain = 1.0f;

    // Derived once per block from feedbackFreq and the sample rate.
    float feedbackCoefficient = 0.0f;

    // Constant parts of the curves, once per block, as reciprocals where the
    // audio path divides by them.
    float inverseShaperNorm = 1.0f; // 1 / tanh of the curve (TUBE, GENTLE)
    float tubeBias = 0.0f; // tanh of the TUBE bias, evaluated as the audio path does
    float inverseTapeNormHigh = 1.0f, inverseTapeNormLow = 1.0f;
    float inverseDynamicsNorm = 1.0f;
    float warmCubeScale = 0.25f; // 1 / (curve + 3)
    float clipKnee = 1.0f; // max (1 / curve, 0.05)

    // True when the band processor returns its input unchanged: no drive,
    // feedback, tone or dynamics (only its filter states move).
    bool passesUnchanged() const noexcept;

    // Fills preGain, curve and the curve constants from style, drive and dynamics.
    void deriveBlockValues() noexcept;
};

// One to three bands split by cascades of one-pole low-passes; each band
// runs feedback, a shaper, a tone section and a dynamics control, and is
// mixed with its dry part and scaled by its level. Every channel has its
// own 31 values of state.
class MultibandSaturation
{
public:
    static constexpr int statesPerChannel = 31;
    static constexpr int maxBands = 3; // two crossovers split at most three bands

    // Per-block coefficients shared by every band.
    struct Coefficients
    {
        float tape = 0.0f; // 3500 Hz split of "TAPE"
        float tone250 = 0.0f, tone2500 = 0.0f, tone6000 = 0.0f;
    };

    struct Settings
    {
        int bandCount = 1;
        float outputGain = 1.0f;
        float crossover1Coefficient = 0.0f;
        float crossover2Coefficient = 0.0f;
        int sections = 4;
        std::array<SatBandSettings, maxBands> bands;
        Coefficients coefficients;
    };

    MultibandSaturation();

    // Sizes the state for a channel count and clears it.
    void prepare (int numChannels);
    int getNumChannels() const noexcept { return (int) state.size() / statesPerChannel; }

    // The block in place. It runs in short runs, two channels side by side and
    // the bands one after another, with the output and the state of the band
    // processor below stepped sample by sample.
    void process (float* const* channelData, int numChannels, int numSamples, const Settings& settings) noexcept;

    // Style tables: dB of drive and curve slope at full drive.
    static float styleDriveDb (int style) noexcept;
    static float styleCurve (int style) noexcept;

    // One-pole sections per crossover for a slope index (6, 12, 24, 48 dB/oct).
    static int satSlopeOrder (int slopeIndex) noexcept;

    // Low-passes x through the first n of eight one-pole states (n is held to
    // 0..8); the unused states follow the output so that a steeper slope
    // starts settled.
    static float runOnePoleCascade (float x, float coefficient, int sections, float* states) noexcept;

    // One sample through one band processor: feedback, shaper, tone, dynamics.
    static float processSaturationSample (float x, const SatBandSettings& band, const Coefficients& coefficients, float& tapeState, float* toneState, float& feedbackState) noexcept;
    static float shapeSaturation (float x, const SatBandSettings& band, const Coefficients& coefficients, float& tapeState) noexcept;
    static float applySaturationTone (float x, const SatBandSettings& band, const Coefficients& coefficients, float* toneState) noexcept;

private:
    std::vector<float> state;
};
} // namespace corvane
