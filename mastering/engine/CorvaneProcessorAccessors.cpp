// What the editor reads from CorvaneAudioProcessor: the meters, the target,
// the equaliser's bands and response, the saturation's bands and the names
// of the choices.

#include "CorvaneAudioProcessor.h"

#include "DspMath.h"

#include <algorithm>

namespace params = corvane::params;

// Returns whatever scope.copy reports for the two caller-supplied channel buffers, each sized by
// the caller for maxSamples, which is the history the vectorscope last received from
// pushScopeHistory.
int CorvaneAudioProcessor::copyScopeHistory (float* left, float* right, int maxSamples) const noexcept
{
    return scope.copy (left, right, maxSamples);
}

// The input and output meters keep linear gain in atomics written by measureInput and finishBlock,
// and each read converts one atomic load to dB, so the editor can poll while the audio thread
// writes.
float CorvaneAudioProcessor::getInputPeakDb() const noexcept
{
    return corvane::gainToDb (inputPeak.load());
}
float CorvaneAudioProcessor::getInputLeftPeakDb() const noexcept
{
    return corvane::gainToDb (inputLeftPeak.load());
}
float CorvaneAudioProcessor::getInputRightPeakDb() const noexcept
{
    return corvane::gainToDb (inputRightPeak.load());
}
float CorvaneAudioProcessor::getInputLeftRmsDb() const noexcept
{
    return corvane::gainToDb (inputLeftRms.load());
}
float CorvaneAudioProcessor::getInputRightRmsDb() const noexcept
{
    return corvane::gainToDb (inputRightRms.load());
}
float CorvaneAudioProcessor::getOutputPeakDb() const noexcept
{
    return corvane::gainToDb (outputPeak.load());
}
float CorvaneAudioProcessor::getOutputRmsDb() const noexcept
{
    return corvane::gainToDb (outputRms.load());
}
// Gain reduction is stored already in dB, and processBlock and runEqualiserOrSolo set it to 0 for
// bypassed, inactive or soloed blocks.
float CorvaneAudioProcessor::getCompGainReductionDb() const noexcept
{
    return compGainReductionDb.load();
}
float CorvaneAudioProcessor::getLimiterGainReductionDb() const noexcept
{
    return limiterGainReductionDb.load();
}
// Loudness, width and correlation are published by liveAnalysis, which finishBlock feeds through
// analyseLiveBlock after every processed or delayed block.
float CorvaneAudioProcessor::getLoudnessLufs() const noexcept
{
    return liveAnalysis.loudnessLufs.load();
}
float CorvaneAudioProcessor::getStereoWidthPercent() const noexcept
{
    return liveAnalysis.widthPercent.load();
}
float CorvaneAudioProcessor::getCorrelation() const noexcept
{
    return liveAnalysis.correlation.load();
}

int CorvaneAudioProcessor::getTargetIndex() const
{
    // The target is read straight from its parameter handle, and getTargetDescription turns that
    // same index into text.
    return handles.of<params::target>().get();
}

juce::String CorvaneAudioProcessor::getTargetDescription() const
{
    return corvane::targetDescription (getTargetIndex());
}

//==============================================================================
namespace
{
// A band index held to the family's bands.
size_t clampBand (int band, const params::Band& family)
{
    // Clamping maps an out-of-range index to the nearest band rather than to a default: with a
    // count of 8, band -1 reads band 0 and band 12 reads band 7.
    return (size_t) std::clamp (band, 0, family.count - 1);
}
} // namespace

bool CorvaneAudioProcessor::isEqBandOn (int band) const
{
    // Each equaliser band getter reads one entry of a per-band handle array, indexed through
    // clampBand, so any int is accepted.
    return handles.of<params::eqBand::on>()[clampBand (band, params::eqBands)].get();
}

int CorvaneAudioProcessor::getEqBandType (int band) const
{
    return handles.of<params::eqBand::type>()[clampBand (band, params::eqBands)].get();
}

int CorvaneAudioProcessor::getEqBandSlope (int band) const
{
    return handles.of<params::eqBand::slope>()[clampBand (band, params::eqBands)].get();
}

int CorvaneAudioProcessor::getEqBandStereoMode (int band) const
{
    return handles.of<params::eqBand::stereo>()[clampBand (band, params::eqBands)].get();
}

float CorvaneAudioProcessor::getEqBandFreq (int band) const
{
    return handles.of<params::eqBand::freq>()[clampBand (band, params::eqBands)].get();
}

float CorvaneAudioProcessor::getEqBandGain (int band) const
{
    return handles.of<params::eqBand::gain>()[clampBand (band, params::eqBands)].get();
}

float CorvaneAudioProcessor::getEqBandQ (int band) const
{
    return handles.of<params::eqBand::q>()[clampBand (band, params::eqBands)].get();
}

float CorvaneAudioProcessor::getEqResponseDb (float frequencyHz) const
{
    // The response is worked out from the current band settings at the sample rate last published
    // to publishedSampleRate, so the curve follows the rate the engine runs at.
    return corvane::Equaliser::responseDb (getEqBandSettings(), frequencyHz, publishedSampleRate.load());
}

void CorvaneAudioProcessor::getEqResponseCurveDb (const float* frequenciesHz, float* responsesDb, int count) const
{
    // Fills responsesDb[0..count) for the matching frequenciesHz in one call, from one read of the
    // band settings.
    corvane::Equaliser::responseCurveDb (getEqBandSettings(), frequenciesHz, responsesDb, count, publishedSampleRate.load());
}

// A list has no entry for the index: the field's default.
juce::String CorvaneAudioProcessor::getEqTypeName (int index)
{
    // Type, slope and stereo mode names all come from the field's textOrDefault, so the editor can
    // list choices without an instance.
    return params::eqBand::type.field.textOrDefault (index);
}

juce::String CorvaneAudioProcessor::getEqSlopeName (int index)
{
    return params::eqBand::slope.field.textOrDefault (index);
}

juce::String CorvaneAudioProcessor::getStereoModeName (int mode)
{
    return params::eqBand::stereo.field.textOrDefault (mode);
}

corvane::BiquadSection CorvaneAudioProcessor::designBiquad (int shape, float frequencyHz, float gainDb, float q, double sampleRate) noexcept
{
    // These static helpers forward to the corvane functions, so the editor can draw one band's
    // filter with the same design the engine uses.
    return corvane::designBiquad (shape, frequencyHz, gainDb, q, sampleRate);
}

int CorvaneAudioProcessor::eqSlopeStageCount (int slope) noexcept
{
    return corvane::eqSlopeStageCount (slope);
}
float CorvaneAudioProcessor::butterworthQ (int section, int sections) noexcept
{
    return corvane::butterworthQ (section, sections);
}

//==============================================================================
int CorvaneAudioProcessor::getSatBandCount() const
{
    return handles.of<params::satBandCount>().get();
}

float CorvaneAudioProcessor::getSatCrossoverFreq (bool second) const
{
    // Passing true reads satCross2 and false reads satCross1.
    return (second ? handles.of<params::satCross2>() : handles.of<params::satCross1>()).get();
}

namespace
{
// The value of a saturation band's field, or the field's default for an index outside the bands.
template <const auto& field>
auto satBandValue (const params::Handles& handles, int bandIndex)
{
    // isPositiveAndBelow accepts 0 to count - 1; for example, with 3 bands, -1 or 3 return the
    // field's default value instead of a clamped band.
    if (! juce::isPositiveAndBelow (bandIndex, params::satBands.count))
        return field.field.defaultValue;
    // The cast is made only after the range check, so a negative index never reaches size_t.
    return handles.of<field>()[(size_t) bandIndex].get();
}
} // namespace

int CorvaneAudioProcessor::getSatBandStyle (int bandIndex) const
{
    return satBandValue<params::satBand::style> (handles, bandIndex);
}

float CorvaneAudioProcessor::getSatBandDrive (int bandIndex) const
{
    return satBandValue<params::satBand::drive> (handles, bandIndex);
}

float CorvaneAudioProcessor::getSatBandLevel (int bandIndex) const
{
    return satBandValue<params::satBand::level> (handles, bandIndex);
}

juce::String CorvaneAudioProcessor::getSatSlopeName (int index)
{
    // The slope's text comes from the satSlope field's clampedText.
    return params::satSlope.clampedText (index);
}

int CorvaneAudioProcessor::satSlopeOrder (int slopeIndex) noexcept
{
    // Forwards to MultibandSaturation, so the editor uses the same slope order as the engine's
    // crossovers.
    return corvane::MultibandSaturation::satSlopeOrder (slopeIndex);
}
