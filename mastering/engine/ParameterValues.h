/*
 * Gathers the raw atomic value pointer of each parameter into named members while the object is
 * built. Every pointer member is filled by a default member initializer that calls find on the
 * bound state. Per-band parameters go through findBands, which calls a member finder once per band
 * index and collects the results into arrays sized by the declared band counts. Every lookup
 * therefore needs the state reference bound before those initializers run.
 */
#pragma once

#include "CorvaneParameters.h"

#include <array>
#include <atomic>

namespace corvane
{
// The raw value of every parameter the audio path reads, looked up once from
// its declaration when the processor is built; a parameter the state does
// not hold reads as a null pointer.
struct ParameterValues
{
    using Value = std::atomic<float>*;

    // Binds the state only; the member initializers below then run in declaration order and do
    // every lookup.
    explicit ParameterValues (const juce::AudioProcessorValueTreeState& parameterState)
        : state (parameterState)
    {
    }

    template <typename Declaration>
    Value find (const Declaration& p) const
    {
        return state.getRawParameterValue (p.id);
    }

    // Band parameters take a zero-based index here but carry a one-based number in their id:
    // bandIndex 0 asks bandParameterId for band 1, and index 2 asks for band 3.
    template <typename Declaration>
    Value find (const params::BandField<Declaration>& f, size_t bandIndex) const
    {
        return state.getRawParameterValue (bandParameterId (f, (int) bandIndex + 1));
    }

    // Calls findBand, a pointer to one of the member finders below, for indices 0 to count - 1 and
    // stores each result at the same index.
    template <typename Band, size_t count>
    std::array<Band, count> findBands (Band (ParameterValues::*findBand) (size_t) const) const
    {
        std::array<Band, count> bands {};
        for (size_t b = 0; b < count; ++b)
            bands[b] = (this->*findBand) (b);
        return bands;
    }

    // Declared ahead of every Value member, because members initialize in declaration order; moved
    // below them, find would read an unbound reference.
    const juce::AudioProcessorValueTreeState& state;

    Value target = find (params::target), input = find (params::input), output = find (params::output), ceiling = find (params::ceiling), bypass = find (params::bypass);
    Value eqEnabled = find (params::eqEnabled), compEnabled = find (params::compEnabled), satEnabled = find (params::satEnabled),
          imgEnabled = find (params::imgEnabled), limEnabled = find (params::limEnabled);
    Value eqSoloOn = find (params::eqSoloOn), eqSoloBand = find (params::eqSoloBand);

    struct EqBand
    {
        // The field order must match the braced list in findEqBand, which fills these fields by
        // position; a mismatch silently assigns parameters to the wrong fields.
        Value on, type, slope, stereo, freq, gain, q;
    };
    EqBand findEqBand (size_t b) const
    {
        namespace f = params::eqBand;
        return { find (f::on, b), find (f::type, b), find (f::slope, b), find (f::stereo, b), find (f::freq, b), find (f::gain, b), find (f::q, b) };
    }
    static constexpr auto numEqBands = (size_t) params::eqBands.count;
    std::array<EqBand, numEqBands> eq = findBands<EqBand, numEqBands> (&ParameterValues::findEqBand);

    Value compIn = find (params::compIn), compPeakClip = find (params::compPeakClip), compThreshold = find (params::compThreshold),
          compRange = find (params::compRange), compMakeup = find (params::compMakeup), compAttack = find (params::compAttack),
          compRatio = find (params::compRatio), compRelease = find (params::compRelease), compMix = find (params::compMix),
          compSidechainHP = find (params::compSidechainHP);

    Value satOutput = find (params::satOutput), satBandCount = find (params::satBandCount), satCross1 = find (params::satCross1),
          satCross2 = find (params::satCross2), satSlope = find (params::satSlope);

    struct SatBand
    {
        // As with EqBand, findSatBand fills these fields by position, so the two orders must stay
        // in step.
        Value style, drive, mix, level, feedback, feedbackFreq, dynamics, bass, mid, treble, presence;
    };
    SatBand findSatBand (size_t b) const
    {
        namespace f = params::satBand;
        return { find (f::style, b), find (f::drive, b), find (f::mix, b), find (f::level, b), find (f::feedback, b), find (f::feedbackFreq, b), find (f::dynamics, b), find (f::bass, b), find (f::mid, b), find (f::treble, b), find (f::presence, b) };
    }
    static constexpr auto numSatBands = (size_t) params::satBands.count;
    std::array<SatBand, numSatBands> sat = findBands<SatBand, numSatBands> (&ParameterValues::findSatBand);

    Value imageStereoize = find (params::imageStereoize), imageTrim = find (params::imageTrim), imageCross1 = find (params::imageCross1),
          imageCross2 = find (params::imageCross2), imageCross3 = find (params::imageCross3), imageSoloOn = find (params::imageSoloOn),
          imageSoloBand = find (params::imageSoloBand);
    // Each image band has a single parameter, so its array holds the pointers directly instead of
    // a struct.
    Value findImageWidth (size_t b) const { return find (params::imageBand::width, b); }
    static constexpr auto numImageBands = (size_t) params::imageBands.count;
    std::array<Value, numImageBands> imageWidth = findBands<Value, numImageBands> (&ParameterValues::findImageWidth);

    Value limiterGain = find (params::limiterGain), limiterLookahead = find (params::limiterLookahead), limiterAttack = find (params::limiterAttack),
          limiterRelease = find (params::limiterRelease), limiterLinkTransients = find (params::limiterLinkTransients),
          limiterLinkRelease = find (params::limiterLinkRelease), limiterStyle = find (params::limiterStyle);
};
} // namespace corvane
