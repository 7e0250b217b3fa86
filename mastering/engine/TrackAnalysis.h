#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace corvane
{
// One programme described by its level, loudness, dynamics, tonal balance
// and stereo image: the live output ("Current Master") or a reference file.
struct TrackAnalysis
{
    bool valid = false;
    juce::String name;
    float peakDb = -100.0f;
    float rmsDb = -100.0f;
    float loudnessLufs = -100.0f;
    float dynamicsDb = 0.0f;
    float lowDb = -100.0f;
    float midDb = -100.0f;
    float highDb = -100.0f;
    float widthPercent = 0.0f;
    float correlation = 0.0f;
};

// The programme level used wherever two analyses are compared: the
// loudness when it holds a reading above -90, otherwise the RMS level.
inline float loudnessOrRms (const TrackAnalysis& analysis) noexcept
{
    return analysis.loudnessLufs > -90.0f ? analysis.loudnessLufs : analysis.rmsDb;
}

// The same record with every field that is not a finite number put back to
// its empty value, so nothing non-finite travels further.
inline TrackAnalysis withFiniteFields (TrackAnalysis analysis) noexcept
{
    const auto fix = [] (float& value, float empty)
    { if (! std::isfinite (value)) value = empty; };
    fix (analysis.peakDb, -100.0f);
    fix (analysis.rmsDb, -100.0f);
    fix (analysis.loudnessLufs, -100.0f);
    fix (analysis.dynamicsDb, 0.0f);
    fix (analysis.lowDb, -100.0f);
    fix (analysis.midDb, -100.0f);
    fix (analysis.highDb, -100.0f);
    fix (analysis.widthPercent, 0.0f);
    fix (analysis.correlation, 0.0f);
    return analysis;
}
} // namespace corvane
