#pragma once

#include "Biquad.h"
#include "DspMath.h"
#include "ParameterHandles.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <span>
#include <tuple>

// The fixed parameter set of CORVANE, each parameter declared once here: id,
// display name, range, step, skew, default and, for stepped controls, the
// texts of their steps. The layout adds them in the order the host sees
// them; every other use reaches a parameter through these declarations.
// Ids and names never change once shipped: hosts store state and automation
// by them.
namespace corvane::params
{
// The declaration types and handles the suite's products share.
using namespace veldra::param;

inline constexpr int versionHint = 0;

// The step a stepped float's value selects: rounded half away from zero, within its step texts.
inline int stepIndex (const Float& p, float value) noexcept
{
    return roundToIndex (value, (int) p.stepTexts.size() - 1);
}

//==============================================================================
inline constexpr const char* targetTexts[] = { "Clean Master", "Streaming", "Club", "Loud DJ Master", "Radio" };
inline constexpr const char* eqTypeTexts[] = { "Low Cut", "Low Shelf", "Bell", "High Shelf", "High Cut", "Notch", "Band Pass", "Tilt Shelf", "Flat Tilt", "All Pass" };
static_assert (std::size (eqTypeTexts) == numEqShapes);
inline constexpr const char* eqSlopeTexts[] = { "12 dB/oct", "18 dB/oct", "24 dB/oct", "30 dB/oct", "36 dB/oct", "48 dB/oct", "72 dB/oct", "96 dB/oct", "Brickwall" };
inline constexpr const char* eqStereoTexts[] = { "Stereo", "Mid", "Side" };
inline constexpr const char* satSlopeTexts[] = { "6 dB/oct", "12 dB/oct", "24 dB/oct", "48 dB/oct" };
inline constexpr const char* limiterStyleTexts[] = { "Modern", "Transparent", "Punchy", "Safe" };
inline constexpr const char* compAttackTexts[] = { ".01 ms", ".1 ms", ".3 ms", "1 ms", "3 ms", "10 ms", "30 ms" };
inline constexpr const char* compRatioTexts[] = { "2:1", "4:1", "10:1" };
inline constexpr const char* compReleaseTexts[] = { ".1 s", ".2 s", ".4 s", ".6 s", ".8 s", "1.2 s", "AUTO" }; // the last step is automatic release

//==============================================================================
// Global parameters. "input", "output" and "ceiling" are in dB; "eqSoloBand" is a band index from 0.
inline constexpr Choice target { "target", "Target", targetTexts, 1 };
inline constexpr Float input { "input", "Input", -18.0f, 18.0f, 0.1f, 1.0f, 0.0f };
inline constexpr Float output { "output", "Output", -18.0f, 6.0f, 0.1f, 1.0f, 0.0f };
inline constexpr Float ceiling { "ceiling", "Ceiling", -12.0f, 0.0f, 0.1f, 1.0f, 0.0f };
inline constexpr Bool bypass { "bypass", "Bypass", false };
inline constexpr Bool eqEnabled { "eqEnabled", "EQ Enabled", true };
inline constexpr Bool compEnabled { "compEnabled", "Comp Enabled", true };
inline constexpr Bool satEnabled { "satEnabled", "Sat Enabled", true };
inline constexpr Bool imgEnabled { "imgEnabled", "Image Enabled", true };
inline constexpr Bool limEnabled { "limEnabled", "Lim Enabled", true };
inline constexpr Bool eqSoloOn { "eqSoloOn", "EQ Band Solo", false };
inline constexpr Int eqSoloBand { "eqSoloBand", "EQ Solo Band", 0, 11, 0 };

// The switches of the five modules, in page order: EQ, compressor, saturation, imaging, limiter.
inline constexpr std::array<const Bool*, 5> moduleSwitches { &eqEnabled, &compEnabled, &satEnabled, &imgEnabled, &limEnabled };

// Twelve equaliser bands; their default frequencies are not in ascending order.
inline constexpr Band eqBands { "eqB", "EQ Band ", 12 };
inline constexpr float eqDefaultFrequencies[] = { 120.0f, 250.0f, 500.0f, 1000.0f, 2000.0f, 4000.0f, 8000.0f, 12000.0f, 16000.0f, 70.0f, 180.0f, 6000.0f };
static_assert (std::size (eqDefaultFrequencies) == (size_t) eqBands.count);
namespace eqBand
{
    inline constexpr BandField<Bool> on { eqBands, { "On", "On", false } };
    inline constexpr BandField<Choice> type { eqBands, { "Type", "Type", eqTypeTexts, 2 } };
    inline constexpr BandField<Choice> slope { eqBands, { "Slope", "Slope", eqSlopeTexts, 0 } };
    inline constexpr BandField<Choice> stereo { eqBands, { "Stereo", "Stereo Placement", eqStereoTexts, 0 } };
    inline constexpr BandField<Float> freq { eqBands, { "Freq", "Freq", 20.0f, 20000.0f, 0.01f, 0.25f, 1000.0f }, eqDefaultFrequencies };
    inline constexpr BandField<Float> gain { eqBands, { "Gain", "Gain", -30.0f, 30.0f, 0.1f, 1.0f, 0.0f } };
    inline constexpr BandField<Float> q { eqBands, { "Q", "Q", 0.1f, 24.0f, 0.01f, 0.32f, 1.0f } };
    inline constexpr BandField<Float> dyn { eqBands, { "Dyn", "Dynamic", -12.0f, 12.0f, 0.1f, 1.0f, 0.0f } };
    inline constexpr BandField<Float> range { eqBands, { "Range", "Range", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f } };
    inline constexpr std::tuple fields { &on, &type, &slope, &stereo, &freq, &gain, &q, &dyn, &range };
    inline constexpr Family family { eqBands, fields };
} // namespace eqBand

// The legacy equaliser: nothing reads it.
inline constexpr Float eqLow { "eqLow", "Legacy EQ Low", -6.0f, 6.0f, 0.1f, 1.0f, 0.0f };
inline constexpr Float eqLowFreq { "eqLowFreq", "Legacy EQ Low Freq", 40.0f, 250.0f, 1.0f, 1.0f, 110.0f };
inline constexpr Float eqMid { "eqMid", "Legacy EQ Mid", -6.0f, 6.0f, 0.1f, 1.0f, 0.0f };
inline constexpr Float eqHigh { "eqHigh", "Legacy EQ High", -6.0f, 6.0f, 0.1f, 1.0f, 0.0f };
inline constexpr Float eqAir { "eqAir", "Legacy EQ Air", -3.0f, 6.0f, 0.1f, 1.0f, 0.0f };

// The compressor. Attack, ratio and release are floats whose whole-number
// steps select table entries; the sidechain high-pass is in Hz.
inline constexpr Bool compIn { "compIn", "Comp In", false };
inline constexpr Bool compPeakClip { "compPeakClip", "Peak Clip In", false };
inline constexpr Bool compAutoRelease { "compAutoRelease", "Comp Auto Release", false };
inline constexpr Float compThreshold { "compThreshold", "Comp Threshold", 0.0f, 40.0f, 0.1f, 1.0f, 0.0f };
inline constexpr Float compRange { "compRange", "Comp Range", 0.0f, 40.0f, 0.1f, 1.0f, 40.0f };
inline constexpr Float compMakeup { "compMakeup", "Comp Makeup", 0.0f, 40.0f, 0.1f, 1.0f, 0.0f };
inline constexpr Float compAttack { "compAttack", "Comp Attack", 0.0f, 6.0f, 1.0f, 1.0f, 5.0f, compAttackTexts };
inline constexpr Float compRatio { "compRatio", "Comp Ratio", 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, compRatioTexts };
inline constexpr Float compRelease { "compRelease", "Comp Release", 0.0f, 6.0f, 1.0f, 1.0f, 5.0f, compReleaseTexts };
inline constexpr Float compMix { "compMix", "Comp Mix", 0.0f, 100.0f, 0.1f, 1.0f, 100.0f };
inline constexpr Float compSidechainHP { "compSidechainHP", "Comp Sidechain HP", 0.0f, 2000.0f, 1.0f, 0.45f, 0.0f };

// The saturation's global part ("satColor" is named "Sat Colour").
inline constexpr Float satDrive { "satDrive", "Sat Drive", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f };
inline constexpr Float satMix { "satMix", "Sat Mix", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f };
inline constexpr Float satColor { "satColor", "Sat Colour", -100.0f, 100.0f, 0.1f, 1.0f, 20.0f };
inline constexpr Float satTone { "satTone", "Sat Tone", -100.0f, 100.0f, 0.1f, 1.0f, 20.0f };
inline constexpr Float satOutput { "satOutput", "Sat Output", -6.0f, 6.0f, 0.1f, 1.0f, 0.0f };
inline constexpr Int satBandCount { "satBandCount", "Sat Band Count", 1, 3, 1 };
inline constexpr Float satCross1 { "satCross1", "Sat Crossover 1", 40.0f, 4000.0f, 1.0f, 0.35f, 250.0f };
inline constexpr Float satCross2 { "satCross2", "Sat Crossover 2", 1000.0f, 18000.0f, 1.0f, 0.35f, 4000.0f };
inline constexpr Choice satSlope { "satSlope", "Sat Crossover Slope", satSlopeTexts, 2 };

// Three saturation bands.
inline constexpr Band satBands { "satB", "Sat Band ", 3 };
namespace satBand
{
    inline constexpr BandField<Int> style { satBands, { "Style", "Style", 0, 5, 2 } };
    inline constexpr BandField<Float> drive { satBands, { "Drive", "Drive", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f } };
    inline constexpr BandField<Float> mix { satBands, { "Mix", "Mix", 0.0f, 100.0f, 0.1f, 1.0f, 100.0f } };
    inline constexpr BandField<Float> level { satBands, { "Level", "Level", -12.0f, 12.0f, 0.1f, 1.0f, 0.0f } };
    inline constexpr BandField<Float> feedback { satBands, { "Feedback", "Feedback", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f } };
    inline constexpr BandField<Float> feedbackFreq { satBands, { "FeedbackFreq", "Feedback Freq", 20.0f, 20000.0f, 1.0f, 0.28f, 250.0f } };
    inline constexpr BandField<Float> dynamics { satBands, { "Dynamics", "Dynamics", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f } };
    inline constexpr BandField<Float> bass { satBands, { "Bass", "Bass", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f } };
    inline constexpr BandField<Float> mid { satBands, { "Mid", "Mid", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f } };
    inline constexpr BandField<Float> treble { satBands, { "Treble", "Treble", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f } };
    inline constexpr BandField<Float> presence { satBands, { "Presence", "Presence", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f } };
    inline constexpr std::tuple fields { &style, &drive, &mix, &level, &feedback, &feedbackFreq, &dynamics, &bass, &mid, &treble, &presence };
    inline constexpr Family family { satBands, fields };
} // namespace satBand

// The imager. "imageWidth", "imageLowMono" and "imageAir" are legacy controls that nothing reads.
inline constexpr Float imageWidth { "imageWidth", "Legacy Image Width", 0.0f, 100.0f, 0.1f, 1.0f, 50.0f };
inline constexpr Float imageLowMono { "imageLowMono", "Legacy Image Low Mono", 40.0f, 250.0f, 1.0f, 1.0f, 120.0f };
inline constexpr Float imageStereoize { "imageStereoize", "Image Stereoize", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f };
inline constexpr Float imageAir { "imageAir", "Legacy Image Air", -100.0f, 100.0f, 0.1f, 1.0f, 0.0f };
inline constexpr Float imageTrim { "imageTrim", "Image Trim", -6.0f, 6.0f, 0.1f, 1.0f, 0.0f };
inline constexpr Float imageCross1 { "imageCross1", "Image Crossover 1", 30.0f, 1000.0f, 1.0f, 0.35f, 140.0f };
inline constexpr Float imageCross2 { "imageCross2", "Image Crossover 2", 250.0f, 6000.0f, 1.0f, 0.35f, 2000.0f };
inline constexpr Float imageCross3 { "imageCross3", "Image Crossover 3", 1000.0f, 18000.0f, 1.0f, 0.35f, 10000.0f };
inline constexpr std::array<const Float*, 3> imageCrossovers { &imageCross1, &imageCross2, &imageCross3 };

// Four imager band widths.
inline constexpr Band imageBands { "imageB", "Image Band ", 4 };
namespace imageBand
{
    inline constexpr BandField<Float> width { imageBands, { "Width", "Width", -100.0f, 100.0f, 0.1f, 1.0f, 0.0f } };
    inline constexpr std::tuple fields { &width };
    inline constexpr Family family { imageBands, fields };
} // namespace imageBand

// "imageSoloBand" is a band index from 0.
inline constexpr Bool imageSoloOn { "imageSoloOn", "Image Band Solo", false };
inline constexpr Int imageSoloBand { "imageSoloBand", "Image Solo Band", 0, 3, 0 };

// The limiter; the lookahead is in milliseconds, attack and release in ms.
inline constexpr Float limiterGain { "limiterGain", "Limiter Gain", 0.0f, 30.0f, 0.1f, 1.0f, 0.0f };
inline constexpr Float limiterLookahead { "limiterLookahead", "Limiter Lookahead", 0.0f, 5.0f, 0.001f, 1.0f, 0.18f };
inline constexpr Float limiterAttack { "limiterAttack", "Limiter Attack", 0.0f, 10000.0f, 1.0f, 0.25f, 275.0f };
inline constexpr Float limiterRelease { "limiterRelease", "Limiter Release", 0.0f, 10000.0f, 1.0f, 0.25f, 400.0f };
inline constexpr Float limiterLinkTransients { "limiterLinkTransients", "Limiter Transient Link", 0.0f, 100.0f, 0.1f, 1.0f, 75.0f };
inline constexpr Float limiterLinkRelease { "limiterLinkRelease", "Limiter Release Link", 0.0f, 100.0f, 0.1f, 1.0f, 100.0f };
inline constexpr Choice limiterStyle { "limiterStyle", "Limiter Style", limiterStyleTexts, 0 };

//==============================================================================
// The groups in layout order, with the band families between them.
inline constexpr std::tuple general { &target, &input, &output, &ceiling, &bypass, &eqEnabled, &compEnabled, &satEnabled, &imgEnabled, &limEnabled, &eqSoloOn, &eqSoloBand };
inline constexpr std::tuple legacyEq { &eqLow, &eqLowFreq, &eqMid, &eqHigh, &eqAir };
inline constexpr std::tuple compressor { &compIn, &compPeakClip, &compAutoRelease, &compThreshold, &compRange, &compMakeup, &compAttack, &compRatio, &compRelease, &compMix, &compSidechainHP };
inline constexpr std::tuple saturation { &satDrive, &satMix, &satColor, &satTone, &satOutput, &satBandCount, &satCross1, &satCross2, &satSlope };
inline constexpr std::tuple imager { &imageWidth, &imageLowMono, &imageStereoize, &imageAir, &imageTrim, &imageCross1, &imageCross2, &imageCross3 };
inline constexpr std::tuple imagerSolo { &imageSoloOn, &imageSoloBand };
inline constexpr std::tuple limiter { &limiterGain, &limiterLookahead, &limiterAttack, &limiterRelease, &limiterLinkTransients, &limiterLinkRelease, &limiterStyle };

// Every parameter, in the order the host sees them: the layout and the handles are made from this list.
inline constexpr auto all = std::tuple_cat (general, std::tuple { &eqBand::family }, legacyEq, compressor, saturation, std::tuple { &satBand::family }, imager, std::tuple { &imageBand::family }, imagerSolo, limiter);

using Handles = veldra::param::Handles<all>;

juce::AudioProcessorValueTreeState::ParameterLayout createLayout();
} // namespace corvane::params

namespace corvane
{
// One plain value of one parameter: what an AUTO-MASTER pass writes, what a
// restore forces, what a snapshot keeps.
struct ParameterValue
{
    const params::ParameterAccess* parameter = nullptr;
    float value = 0.0f;

    const juce::String& id() const noexcept { return parameter->id(); }
};

// The one-line description of a target by its index; any other index describes the reference workflow.
juce::String targetDescription (int index);
} // namespace corvane
