#pragma once

#include "CorvaneParameters.h"
#include "TrackAnalysis.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace corvane
{
enum class AutoMasterPath
{
    matched, // a reference and a playing master: moves derived from their gaps
    preset, // no reference: the preset of the target
    silentMaster // a reference, but nothing measurable playing
};

// Everything one AUTO-MASTER pass decides, in the order the writes happen.
struct AutoMasterPlan
{
    AutoMasterPath path = AutoMasterPath::preset;
    // Each written through the parameter's host-notifying setter.
    std::vector<ParameterValue> writes;

    bool matched() const noexcept { return path == AutoMasterPath::matched; }
};

// The choices of the target parameter.
enum AutoMasterTarget
{
    cleanMaster = 0,
    streaming = 1,
    club = 2,
    loudDjMaster = 3,
    radio = 4,
    numTargets
};
static_assert (std::size (params::targetTexts) == numTargets);

// The whole decision of an AUTO-MASTER pass: the start values, the target
// ceiling, then the matched, preset or silent-master moves, from the
// current master, the reference (invalid when none is loaded) and the
// rounded target index, as writes to the given handles. Every value
// written is finite.
AutoMasterPlan planAutoMaster (const params::Handles& parameters, const TrackAnalysis& master, const TrackAnalysis& reference, int targetIndex);

// The master counts as playing when its RMS and peak are above -75 dB and
// its loudness holds a reading.
bool isMasterPlaying (const TrackAnalysis& master) noexcept;
} // namespace corvane
