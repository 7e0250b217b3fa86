#pragma once

#include "Biquad.h"
#include "CorvaneParameters.h"

#include <array>
#include <cstddef>
#include <vector>

namespace corvane
{
// Where a band works on a stereo signal; the index is also the index of a band's placement choice.
enum EqPlacement
{
    stereoPlacement = 0,
    midPlacement,
    sidePlacement,
    numEqPlacements
};
static_assert (std::size (params::eqStereoTexts) == numEqPlacements);

// One equaliser band as the processor reads it for a block; a band starts at its field's declared defaults.
struct EqBandSettings
{
    bool on = params::eqBand::on.field.defaultValue;
    int type = params::eqBand::type.field.defaultIndex;
    int slope = params::eqBand::slope.field.defaultIndex;
    int stereoMode = params::eqBand::stereo.field.defaultIndex; // an EqPlacement
    float frequencyHz = params::eqBand::freq.field.defaultValue;
    float gainDb = params::eqBand::gain.field.defaultValue;
    float q = params::eqBand::q.field.defaultValue;

    bool operator== (const EqBandSettings&) const = default;
};

using EqBandArray = std::array<EqBandSettings, (std::size_t) params::eqBands.count>;

// Twelve cascades of up to 24 biquad sections, and the solo monitor cascade
// that plays the part of the spectrum one band works on. Coefficients are
// shared by all channels; every channel has its own section states.
class Equaliser
{
public:
    static constexpr int numBands = params::eqBands.count;
    static constexpr int maxStages = 24;

    Equaliser();

    // Sizes the states for a channel count and clears them; every stage
    // becomes pass-through and the solo cascade runs one stage.
    void prepare (int numChannels);
    int getNumChannels() const noexcept { return channels; }

    // Brings the designs of the switched-on bands (and of the solo monitor,
    // when asked for) up to date. Only what changed since it was last designed
    // is designed again, with the same result as designing all of it.
    void updateDesigns (const EqBandArray& bands, int soloBand, double sampleRate, bool designSolo = true) noexcept;

    // The twelve bands in ascending order, each in its stereo placement.
    void process (float* const* channelData, int numChannels, int numSamples, const EqBandArray& bands) noexcept;

    // The solo monitor in the soloed band's placement.
    bool isSoloReady() const noexcept { return soloStageCount >= 1 && channels > 0; }
    void processSolo (float* const* channelData, int numChannels, int numSamples, int stereoMode) noexcept;
    float runBiquadCascade (float x, int channel) noexcept;
    int getSoloStageCount() const noexcept { return soloStageCount; }

    // The coefficients a band stage or solo stage runs with.
    const BiquadSection& getBandStage (int band, int stage) const noexcept { return bandCoefficients[(std::size_t) band][(std::size_t) stage]; }
    const BiquadSection& getSoloStage (int stage) const noexcept { return soloCoefficients[(std::size_t) stage]; }

    // Sections a band runs for its shape and slope.
    static int sectionsForBand (const EqBandSettings& band) noexcept;

    // The summed magnitude of every switched-on band in dB, from the same designs the audio path uses.
    static float responseDb (const EqBandArray& bands, float frequencyHz, double sampleRate) noexcept;
    // The same at count frequencies, each band designed once for all of them.
    static void responseCurveDb (const EqBandArray& bands, const float* frequenciesHz, float* responsesDb, int count, double sampleRate) noexcept;

private:
    struct State
    {
        float z1 = 0.0f, z2 = 0.0f;
    };

    struct DesignKey
    {
        int shape = -1, sections = 0;
        float frequencyHz = 0.0f, gainDb = 0.0f, q = 0.0f;
        double sampleRate = 0.0;
        bool valid = false;

        bool matches (const DesignKey& other) const noexcept
        {
            return valid && other.valid && shape == other.shape && sections == other.sections
                   && frequencyHz == other.frequencyHz && gainDb == other.gainDb && q == other.q
                   && sampleRate == other.sampleRate;
        }
    };

    static float step (const BiquadSection& c, State& s, float x) noexcept { return veldra::dsp::biquadStep (x, c, s); }

    State* bandStates (int band, int stage) noexcept
    {
        return bandState.data() + ((std::size_t) band * maxStages + (std::size_t) stage) * (std::size_t) channels;
    }

    // A switched-on band as the one- and two-channel paths run it.
    struct ActiveBand
    {
        const BiquadSection* coefficients;
        State* states;
        int sections;
        int mode;
    };
    using ActiveBandArray = std::array<ActiveBand, numBands>;

    // The switched-on bands in ascending order, with their placement (stereo for one channel); returns their count.
    int collectActiveBands (const EqBandArray& bands, int numChannels, ActiveBandArray& active) noexcept;
#if defined(__SSE2__)
    // Two channels, every active band in stereo placement: left and right in one vector.
    void processStereoVector (float* vectorLeft, float* vectorRight, int numSamples, const ActiveBandArray& active, int numActive) noexcept;
#endif
    // One or two channels frame by frame, each band in its placement.
    void processFrames (float* const* channelData, int numChannels, int numSamples, const ActiveBandArray& active, int numActive) noexcept;
    void processGeneric (float* const* channelData, int numChannels, int numSamples, const EqBandArray& bands) noexcept;
    void resetStatesIfNotFinite (const EqBandArray& bands) noexcept;

    std::array<std::array<BiquadSection, maxStages>, numBands> bandCoefficients;
    std::array<BiquadSection, maxStages> soloCoefficients;
    std::array<DesignKey, numBands> bandKeys;
    DesignKey soloKey;
    // Sections laid out for running two channels in one vector.
    struct alignas (16) VectorSection
    {
        float b0[4], b1[4], b2[4], a1[4], a2[4], z1[4], z2[4];
    };
    std::array<VectorSection, (std::size_t) numBands * maxStages> vectorSections {};

    std::vector<State> bandState;
    std::vector<State> soloState;
    int channels = 0;
    int soloStageCount = 1;
};
} // namespace corvane
