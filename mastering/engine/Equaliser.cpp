/*
 * Runs each EQ band as a cascade of biquad sections and keeps a separate cascade for the solo
 * monitor. prepare sizes the filter states and invalidates every design key. updateDesigns then
 * redesigns a band only when its key differs from the last one. From bandStates(i, 0), the state
 * of section k on channel c is at k × channels + c, so mid uses slot 0 and side slot 1. process
 * picks one of three paths: band by band for more than two channels, an SSE2 vector path for
 * all-stereo pairs, or frame by frame otherwise. Every path ends by clearing states that have
 * become non-finite. responseCurveDb works from the designs alone and touches no state.
 */
#include "Equaliser.h"

#include "DspMath.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
    #include <emmintrin.h>
#endif

namespace corvane
{
namespace
{
    // The reservation in the constructor covers up to 8 channels.
    constexpr int reservedChannels = 8;

    bool isCutShape (int shape) noexcept
    {
        return shape == lowCut || shape == highCut;
    }
} // namespace

Equaliser::Equaliser()
{
    // Room for the layouts a host may grow to, so that a growing channel count
    // does not allocate on the audio thread.
    bandState.reserve ((size_t) numBands * maxStages * reservedChannels);
    soloState.reserve ((size_t) maxStages * reservedChannels);
}

void Equaliser::prepare (int numChannels)
{
    channels = std::max (numChannels, 0);
    // assign zeroes every state; it allocates only when the count goes beyond the capacity
    // reserved in the constructor.
    bandState.assign ((size_t) numBands * maxStages * (size_t) channels, State {});
    soloState.assign ((size_t) maxStages * (size_t) channels, State {});

    for (auto& band : bandCoefficients)
        for (auto& stage : band)
            stage.makePassThrough();
    for (auto& stage : soloCoefficients)
        stage.makePassThrough();

    // Invalidating the keys makes the next updateDesigns redesign every band that is on, as well
    // as the solo cascade.
    for (auto& key : bandKeys)
        key.valid = false;
    soloKey.valid = false;
    soloStageCount = 1;
}

// Cut shapes use as many sections as their slope asks for; every other shape is a single section.
int Equaliser::sectionsForBand (const EqBandSettings& band) noexcept
{
    return isCutShape (band.type) ? eqSlopeStageCount (band.slope) : 1;
}

void Equaliser::updateDesigns (const EqBandArray& bands, int soloBand, double sampleRate, bool designSolo) noexcept
{
    // A band that is off never runs; its design follows when it is switched on.
    for (size_t i = 0; i < (size_t) numBands; ++i)
    {
        const auto& band = bands[i];
        if (! band.on)
            continue;
        DesignKey key { band.type, sectionsForBand (band), band.frequencyHz, band.gainDb, band.q, sampleRate, true };
        // A band whose type, section count, frequency, gain, Q and rate all match its last key
        // keeps its coefficients.
        if (key.matches (bandKeys[i]))
            continue;

        const bool cut = isCutShape (band.type);
        for (int k = 0; k < maxStages; ++k)
        {
            auto& stage = bandCoefficients[i][(size_t) k];
            if (k < key.sections)
                stage.setCoefficients (designBiquad (band.type, band.frequencyHz, band.gainDb, cut ? butterworthQ (k, key.sections) : band.q, sampleRate));
            else
                stage.makePassThrough();
        }
        bandKeys[i] = key;
    }

    // The solo monitor: a cut band through its complementary filter, a shelf
    // through a steep filter on its own side of the corner, every other shape
    // through four band-pass sections at its frequency.
    if (! designSolo)
        return;

    // The solo index is clamped into range: 99 picks the last band, and -1 picks band 0.
    const auto& band = bands[(size_t) std::clamp (soloBand, 0, numBands - 1)];
    // The solo Q is kept within 0.35..18: 0.2 becomes 0.35, and 30 becomes 18.
    const float soloQ = band.q < 0.35f ? 0.35f : std::min (band.q, 18.0f);

    int filter = bandPass;
    int sections = 4;
    float sectionQ = soloQ;
    bool butterworth = false;

    switch (band.type)
    {
        case lowCut:
            filter = highCut;
            sections = std::max (1, eqSlopeStageCount (band.slope));
            butterworth = true;
            break;
        case lowShelf:
            filter = highCut;
            sections = 8;
            butterworth = true;
            break;
        case highShelf:
            filter = lowCut;
            sections = 8;
            butterworth = true;
            break;
        case highCut:
            filter = lowCut;
            sections = std::max (1, eqSlopeStageCount (band.slope));
            butterworth = true;
            break;
        case notch:
        case allPass:
            sectionQ = std::max (soloQ, 0.6f);
            break;
        default:
            break;
    }

    // The type field of the key encodes the filter × 100 plus 1 for Butterworth. Gain is fixed at
    // 0, so a gain-only change never redesigns the solo cascade.
    DesignKey key { filter * 100 + (butterworth ? 1 : 0), sections, band.frequencyHz, 0.0f, sectionQ, sampleRate, true };
    if (! key.matches (soloKey))
    {
        // The stage count is capped at maxStages, so a slope asking for more sections is
        // truncated.
        soloStageCount = std::min (sections, maxStages);
        for (int k = 0; k < maxStages; ++k)
        {
            auto& stage = soloCoefficients[(size_t) k];
            if (k < soloStageCount)
                stage.setCoefficients (designBiquad (filter, band.frequencyHz, 0.0f, butterworth ? butterworthQ (k, sections) : sectionQ, sampleRate));
            else
                stage.makePassThrough();
        }
        soloKey = key;
    }
}

void Equaliser::process (float* const* channelData, int numChannels, int numSamples, const EqBandArray& bands) noexcept
{
    // Only channels that prepare sized states for are processed; extra host channels pass through
    // untouched.
    numChannels = std::min (numChannels, channels);
    if (numChannels <= 0 || numSamples <= 0)
        return;

    // With more than two channels the bands run one at a time, using channels 0 and 1 as the left
    // and right of mid/side.
    if (numChannels > 2)
    {
        processGeneric (channelData, numChannels, numSamples, bands);
        resetStatesIfNotFinite (bands);
        return;
    }

    // One or two channels: frame by frame through every band, so that the
    // bands' filters overlap in the processor instead of waiting on each other.
    std::array<ActiveBand, numBands> active;
    // With no band on, the block is left unchanged and the finite-state check is skipped.
    const int numActive = collectActiveBands (bands, numChannels, active);
    if (numActive == 0)
        return;

#if defined(__SSE2__)
    // Two channels with every band in stereo placement: both channels share
    // each section's coefficients, so one vector runs left and right together
    // with exactly the arithmetic of the scalar path.
    bool allStereo = numChannels == 2;
    // The vector path applies only to two channels where every active band uses stereo placement.
    for (int b = 0; b < numActive && allStereo; ++b)
        allStereo = active[(size_t) b].mode == stereoPlacement;

    if (allStereo)
    {
        processStereoVector (channelData[0], channelData[1], numSamples, active, numActive);
        resetStatesIfNotFinite (bands);
        return;
    }
#endif

    processFrames (channelData, numChannels, numSamples, active, numActive);
    resetStatesIfNotFinite (bands);
}

int Equaliser::collectActiveBands (const EqBandArray& bands, int numChannels, ActiveBandArray& active) noexcept
{
    int numActive = 0;
    for (int i = 0; i < numBands; ++i)
    {
        const auto& band = bands[(size_t) i];
        if (! band.on)
            continue;
        const int mode = numChannels >= 2 ? band.stereoMode : (int) stereoPlacement;
        active[(size_t) numActive++] = { bandCoefficients[(size_t) i].data(), bandStates (i, 0), sectionsForBand (band), mode };
    }
    return numActive;
}

#if defined(__SSE2__)
void Equaliser::processStereoVector (float* vectorLeft, float* vectorRight, int numSamples, const ActiveBandArray& active, int numActive) noexcept
{
    // The states are strided by the prepared channel count, not by the two channels being
    // processed.
    const size_t stride = (size_t) channels;

    // Every section of the active bands, in order, with left and right side by side.
    int numSections = 0;
    for (int b = 0; b < numActive; ++b)
    {
        const auto& band = active[(size_t) b];
        for (int k = 0; k < band.sections; ++k)
        {
            const auto& c = band.coefficients[k];
            auto& v = vectorSections[(size_t) numSections];
            // Lanes 2 and 3 stay zero; only lanes 0 and 1, left and right, are read back.
            v = { { c.b0, c.b0, 0, 0 },
                  { c.b1, c.b1, 0, 0 },
                  { c.b2, c.b2, 0, 0 },
                  { c.a1, c.a1, 0, 0 },
                  { c.a2, c.a2, 0, 0 },
                  { band.states[(std::size_t) k * stride].z1, band.states[(std::size_t) k * stride + 1].z1, 0, 0 },
                  { band.states[(std::size_t) k * stride].z2, band.states[(std::size_t) k * stride + 1].z2, 0, 0 } };
            ++numSections;
        }
    }

    for (int n = 0; n < numSamples; ++n)
    {
        // Each section is a transposed direct form II step: y = b0·x + z1, then z1 = b1·x − a1·y +
        // z2, then z2 = b2·x − a2·y.
        __m128 x = _mm_setr_ps (vectorLeft[n], vectorRight[n], 0.0f, 0.0f);
        for (int i = 0; i < numSections; ++i)
        {
            auto& v = vectorSections[(size_t) i];
            const __m128 z1 = _mm_load_ps (v.z1);
            const __m128 z2 = _mm_load_ps (v.z2);
            const __m128 y = _mm_add_ps (_mm_mul_ps (_mm_load_ps (v.b0), x), z1);
            _mm_store_ps (v.z1, _mm_add_ps (_mm_sub_ps (_mm_mul_ps (_mm_load_ps (v.b1), x), _mm_mul_ps (_mm_load_ps (v.a1), y)), z2));
            _mm_store_ps (v.z2, _mm_sub_ps (_mm_mul_ps (_mm_load_ps (v.b2), x), _mm_mul_ps (_mm_load_ps (v.a2), y)));
            x = y;
        }
        alignas (16) float out[4];
        _mm_store_ps (out, x);
        vectorLeft[n] = out[0];
        vectorRight[n] = out[1];
    }

    // The states back into the bands' sections.
    int index = 0;
    for (int b = 0; b < numActive; ++b)
    {
        const auto& band = active[(size_t) b];
        for (int k = 0; k < band.sections; ++k, ++index)
        {
            const auto& v = vectorSections[(size_t) index];
            band.states[(std::size_t) k * stride] = { v.z1[0], v.z2[0] };
            band.states[(std::size_t) k * stride + 1] = { v.z1[1], v.z2[1] };
        }
    }
}
#endif

void Equaliser::processFrames (float* const* channelData, int numChannels, int numSamples, const ActiveBandArray& active, int numActive) noexcept
{
    const size_t stride = (size_t) channels;
    float* left = channelData[0];
    // A mono block has no right pointer; collectActiveBands forces stereo placement in that case,
    // so the mid/side branch is never taken.
    float* right = numChannels > 1 ? channelData[1] : nullptr;

    for (int n = 0; n < numSamples; ++n)
    {
        float l = left[n];
        float r = right != nullptr ? right[n] : 0.0f;

        for (int b = 0; b < numActive; ++b)
        {
            const auto& band = active[(size_t) b];
            if (band.mode == stereoPlacement)
            {
                for (int k = 0; k < band.sections; ++k)
                {
                    State* s = band.states + (size_t) k * stride;
                    l = step (band.coefficients[k], s[0], l);
                    if (right != nullptr)
                        r = step (band.coefficients[k], s[1], r);
                }
            }
            else
            {
                // Mid/side split: l = 1 and r = 0.5 give m = 0.75 and sd = 0.25, and with neither
                // filtered the rebuild gives back l = 1 and r = 0.5.
                float m = (l + r) * 0.5f;
                float sd = (l - r) * 0.5f;
                if (band.mode == midPlacement)
                    for (int k = 0; k < band.sections; ++k)
                        m = step (band.coefficients[k], band.states[(size_t) k * stride], m);
                else
                    for (int k = 0; k < band.sections; ++k)
                        sd = step (band.coefficients[k], band.states[(size_t) k * stride + 1], sd);
                l = m + sd;
                r = m - sd;
            }
        }

        left[n] = l;
        if (right != nullptr)
            right[n] = r;
    }
}

void Equaliser::processGeneric (float* const* channelData, int numChannels, int numSamples, const EqBandArray& bands) noexcept
{
    const size_t stride = (size_t) channels;

    for (int i = 0; i < numBands; ++i)
    {
        const auto& band = bands[(size_t) i];
        if (! band.on)
            continue;

        const int sections = sectionsForBand (band);
        const auto* coefficients = bandCoefficients[(size_t) i].data();
        State* states = bandStates (i, 0);

        if (band.stereoMode != stereoPlacement)
        {
            // Mid runs on state slot 0 and side on slot 1 of each section.
            const size_t channel = band.stereoMode == midPlacement ? 0 : 1;
            float* left = channelData[0];
            float* right = channelData[1];
            for (int n = 0; n < numSamples; ++n)
            {
                float m = (left[n] + right[n]) * 0.5f;
                float sd = (left[n] - right[n]) * 0.5f;
                float& filtered = band.stereoMode == midPlacement ? m : sd;
                for (int k = 0; k < sections; ++k)
                    filtered = step (coefficients[k], states[(size_t) k * stride + channel], filtered);
                left[n] = m + sd;
                right[n] = m - sd;
            }
            continue;
        }

        // In stereo placement, each channel runs the whole cascade with its own state column.
        for (int c = 0; c < numChannels; ++c)
        {
            float* data = channelData[c];
            for (int n = 0; n < numSamples; ++n)
            {
                float x = data[n];
                for (int k = 0; k < sections; ++k)
                    x = step (coefficients[k], states[(size_t) k * stride + (size_t) c], x);
                data[n] = x;
            }
        }
    }
}

void Equaliser::resetStatesIfNotFinite (const EqBandArray& bands) noexcept
{
    // A non-finite sample leaves its band's states non-finite for good; clear
    // them so that the following blocks sound again.
    for (int i = 0; i < numBands; ++i)
    {
        if (! bands[(size_t) i].on)
            continue;
        State* states = bandStates (i, 0);
        // A single sum picks up a NaN or an infinity in any state of the band's used sections.
        const int count = sectionsForBand (bands[(size_t) i]) * channels;
        float sum = 0.0f;
        for (int s = 0; s < count; ++s)
            sum += states[s].z1 + states[s].z2;
        // The clear covers all maxStages sections of the band, not only the ones in use.
        if (! std::isfinite (sum))
            std::fill (states, states + maxStages * channels, State {});
    }
}

void Equaliser::processSolo (float* const* channelData, int numChannels, int numSamples, int stereoMode) noexcept
{
    // Mid solo sends the filtered mid to both sides; side solo sends y to the left and −y to the
    // right, as pure side.
    if (numChannels >= 2 && stereoMode != stereoPlacement)
    {
        float* left = channelData[0];
        float* right = channelData[1];
        for (int n = 0; n < numSamples; ++n)
        {
            if (stereoMode == midPlacement)
            {
                const float y = runBiquadCascade ((left[n] + right[n]) * 0.5f, 0);
                left[n] = y;
                right[n] = y;
            }
            else
            {
                const float y = runBiquadCascade ((left[n] - right[n]) * 0.5f, 1);
                left[n] = y;
                right[n] = -y;
            }
        }
    }
    else
    {
        // In stereo placement, or with fewer than two channels, each channel runs the solo cascade
        // on its own state.
        for (int c = 0; c < numChannels; ++c)
            for (int n = 0; n < numSamples; ++n)
                channelData[c][n] = runBiquadCascade (channelData[c][n], c);
    }

    // The same non-finite check as for the bands, applied across the whole solo state.
    float sum = 0.0f;
    for (const auto& s : soloState)
        sum += s.z1 + s.z2;
    if (! std::isfinite (sum))
        std::fill (soloState.begin(), soloState.end(), State {});
}

float Equaliser::runBiquadCascade (float x, int channel) noexcept
{
    if (channels <= 0)
        return x;
    // The channel is clamped into 0..channels − 1, so an index out of range reuses the nearest
    // state column.
    const int stages = std::clamp (soloStageCount, 1, maxStages);
    const size_t c = (size_t) std::min (channels - 1, std::max (channel, 0));
    for (int k = 0; k < stages; ++k)
        x = step (soloCoefficients[(size_t) k], soloState[(size_t) k * (size_t) channels + c], x);
    return x;
}

float Equaliser::responseDb (const EqBandArray& bands, float frequencyHz, double sampleRate) noexcept
{
    float db = 0.0f;
    responseCurveDb (bands, &frequencyHz, &db, 1, sampleRate);
    return db;
}

void Equaliser::responseCurveDb (const EqBandArray& bands, const float* frequenciesHz, float* responsesDb, int count, double sampleRate) noexcept
{
    // Each section is designed once for a run of points; every point multiplies
    // the section magnitudes in band order, as a single point would.
    constexpr int pointsPerRun = 512;
    for (int first = 0; first < count; first += pointsPerRun)
    {
        const int points = std::min (pointsPerRun, count - first);
        std::array<double, pointsPerRun> products;
        std::fill (products.begin(), products.begin() + points, 1.0);

        for (const auto& band : bands)
        {
            if (! band.on)
                continue;
            const int sections = sectionsForBand (band);
            const bool cut = isCutShape (band.type);
            for (int k = 0; k < sections; ++k)
            {
                const auto design = designBiquad (band.type, band.frequencyHz, band.gainDb, cut ? butterworthQ (k, sections) : band.q, sampleRate);
                for (int i = 0; i < points; ++i)
                    products[(size_t) i] *= biquadMagnitude (design, frequenciesHz[first + i], sampleRate);
            }
        }

        for (int i = 0; i < points; ++i)
        {
            const auto product = products[(size_t) i];
            // A product of 0.5 gives about −6.02 dB; any result at or below −100 dB, or a product
            // that is not positive, gives −100.
            responsesDb[first + i] = product > 0.0 ? std::max ((float) (20.0 * std::log10 (product)), -100.0f) : -100.0f;
        }
    }
}
} // namespace corvane
