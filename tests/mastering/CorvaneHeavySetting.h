/*
 * Applies one fixed, demanding parameter setting to a processor so that tests and benchmarks run
 * the same load. Each value is given in plain units and sent with host notification, one parameter
 * at a time. An id the processor does not have is skipped without error.
 */
#pragma once

#include "CorvaneAudioProcessor.h"

// The heavy setting shared by the tests and the benchmarks: every stage at
// work (twelve bells, compressor and clipper, three saturation bands, imager
// with stereoize and widths, limiter at 5 ms lookahead with drive).
namespace corvane::test
{
namespace heavy
{
    inline void setParameter (CorvaneAudioProcessor& processor, const juce::String& id, float plainValue)
    {
        // Unlike the editor fixture's setPlain, a missing id is silently ignored here.
        if (auto* parameter = processor.parameters.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }
}

inline void applyHeavySetting (CorvaneAudioProcessor& processor)
{
    // EQ ids are eqB1 to eqB12. Even bands get +2 dB and odd bands -1.5 dB, all at Q 1.2.
    for (int b = 1; b <= 12; ++b)
    {
        const auto id = [b] (const char* field)
        { return "eqB" + juce::String (b) + field; };
        heavy::setParameter (processor, id ("On"), 1.0f);
        heavy::setParameter (processor, id ("Type"), 2.0f);
        heavy::setParameter (processor, id ("Gain"), (b % 2 == 0 ? 2.0f : -1.5f));
        heavy::setParameter (processor, id ("Q"), 1.2f);
    }
    heavy::setParameter (processor, "compIn", 1.0f);
    heavy::setParameter (processor, "compPeakClip", 1.0f);
    heavy::setParameter (processor, "compThreshold", 18.0f);
    heavy::setParameter (processor, "compRatio", 1.0f);
    heavy::setParameter (processor, "compMakeup", 3.0f);
    heavy::setParameter (processor, "satBandCount", 3.0f);
    for (int b = 1; b <= 3; ++b)
    {
        heavy::setParameter (processor, "satB" + juce::String (b) + "Drive", 40.0f);
        // Bands 1, 2 and 3 get style indices 0, 1 and 2, so each band runs a different style.
        heavy::setParameter (processor, "satB" + juce::String (b) + "Style", (float) (b - 1));
        heavy::setParameter (processor, "satB" + juce::String (b) + "Mix", 60.0f);
    }
    heavy::setParameter (processor, "imageStereoize", 40.0f);
    heavy::setParameter (processor, "imageB1Width", -50.0f);
    heavy::setParameter (processor, "imageB3Width", 30.0f);
    heavy::setParameter (processor, "imageB4Width", 60.0f);
    heavy::setParameter (processor, "limiterLookahead", 5.0f);
    heavy::setParameter (processor, "limiterGain", 6.0f);
    heavy::setParameter (processor, "ceiling", -1.0f);
}
} // namespace corvane::test
