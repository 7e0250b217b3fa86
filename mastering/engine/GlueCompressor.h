#pragma once

#include <vector>

namespace corvane
{
// Linked-stereo RMS bus compressor with stepped attack, ratio and release,
// automatic release, a gain-reduction range, makeup gain and a dry/wet mix.
class GlueCompressor
{
public:
    struct Settings
    {
        bool active = false; // compressor in, module on and a mix above 0.0001
        float thresholdDb = 0.0f; // 0 or below
        float ratio = 2.0f;
        float rangeDb = 0.0f;
        float makeup = 1.0f; // linear
        float mix = 1.0f; // 0..1
        bool autoRelease = false;
        float attackCoefficient = 0.001f;
        float releaseCoefficient = 0.0002f;
        float sidechainHighPassCoefficient = 0.0f; // 0 switches the detector filter off
        double sampleRate = 44100.0;
    };

    GlueCompressor();

    // Sizes and clears the detector filter state; envelope 0, gain 1.
    void prepare (int numChannels);

    // Compresses the block in place and returns its lowest gain in dB (0 or
    // negative). When the compressor is not active the gain relaxes toward 1
    // once per block and the audio is left alone.
    float process (float* const* channelData, int numChannels, int numSamples, const Settings& settings) noexcept;

    float getGain() const noexcept { return gain; }
    float getEnvelope() const noexcept { return envelope; }

    // The stepped tables, for a rounded index.
    static float attackMsForIndex (int index) noexcept;
    static float ratioForIndex (int index) noexcept;
    static float releaseMsForIndex (int index) noexcept;

    // The detector's one-pole high-pass coefficient rc / (rc + dt), at most 0.99999.
    static float highPassCoefficient (float cutoffHz, double sampleRate) noexcept;

    // The parameters' values for a block, and the coefficients derived from them.
    struct Parameters
    {
        bool enabled = false; // the module switch
        bool compressorIn = false; // compressor in
        float threshold = 0.0f, ratio = 0.0f, range = 0.0f, makeup = 0.0f, mix = 0.0f, release = 0.0f;
        float attackCoefficient = 0.0f, releaseCoefficient = 0.0f, sidechainCoefficient = 0.0f;
        double sampleRate = 44100.0;
    };

    // The per-block settings from the parameters' values.
    static Settings makeSettings (const Parameters& p) noexcept;

private:
    std::vector<float> previousInput, previousOutput;
    float envelope = 0.0f;
    float gain = 1.0f;
};
} // namespace corvane
