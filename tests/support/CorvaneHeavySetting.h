#pragma once

#include "AudioTestSupport.h"
#include "CorvaneAudioProcessor.h"

// The heavy setting shared by the tests and the benchmarks: every stage at
// work (twelve bells, compressor and clipper, three saturation bands, imager
// with stereoize and widths, limiter at 5 ms lookahead with drive).
namespace corvane::test
{
inline void applyHeavySetting (CorvaneAudioProcessor& processor)
{
    const auto set = [&processor] (const juce::String& id, float plainValue)
    { veldra::test::setPlainValue (processor.parameters, id, plainValue); };

    for (int b = 1; b <= 12; ++b)
    {
        const auto id = [b] (const char* field)
        { return "eqB" + juce::String (b) + field; };
        set (id ("On"), 1.0f);
        set (id ("Type"), 2.0f);
        set (id ("Gain"), (b % 2 == 0 ? 2.0f : -1.5f));
        set (id ("Q"), 1.2f);
    }
    set ("compIn", 1.0f);
    set ("compPeakClip", 1.0f);
    set ("compThreshold", 18.0f);
    set ("compRatio", 1.0f);
    set ("compMakeup", 3.0f);
    set ("satBandCount", 3.0f);
    for (int b = 1; b <= 3; ++b)
    {
        set ("satB" + juce::String (b) + "Drive", 40.0f);
        set ("satB" + juce::String (b) + "Style", (float) (b - 1));
        set ("satB" + juce::String (b) + "Mix", 60.0f);
    }
    set ("imageStereoize", 40.0f);
    set ("imageB1Width", -50.0f);
    set ("imageB3Width", 30.0f);
    set ("imageB4Width", 60.0f);
    set ("limiterLookahead", 5.0f);
    set ("limiterGain", 6.0f);
    set ("ceiling", -1.0f);
}
} // namespace corvane::test
