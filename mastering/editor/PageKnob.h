#pragma once

#include "CorvaneParameters.h"
#include "ModulePage.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// One reusable knob of a module page: the rotary slider with its caption above
// and its value text below. The editor re-binds it to another parameter whenever
// the page or the selected band changes.
struct PageKnob
{
    juce::Slider slider;
    juce::Label captionLabel;
    juce::Label valueLabel;
    std::unique_ptr<juce::SliderParameterAttachment> attachment; // null while unbound
    KnobSpec spec; // what the page binds it to; no parameter: no binding on this page

    // What the value text was last made from; the text is made again only when it changes.
    struct ShownValue
    {
        double value = 0.0;
        const veldra::param::ParameterAccess* parameter = nullptr;
        juce::String caption, unitSuffix;
        int decimals = 1, page = -1;
        juce::String (*text) (float, const KnobSpec&) = nullptr;
        bool operator== (const ShownValue&) const = default;
    };
    ShownValue shownValue;
};
