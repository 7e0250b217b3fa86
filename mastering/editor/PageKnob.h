#pragma once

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
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment; // null while unbound
    juce::String parameterId; // empty: no binding on this page
    juce::String caption;
    juce::String unitSuffix;
    int decimals = 1;

    // What the value text was last made from; the text is made again only when it changes.
    struct ShownValue
    {
        double value = 0.0;
        juce::String parameterId, caption, unitSuffix;
        int decimals = 1, page = -1;
        bool operator== (const ShownValue&) const = default;
    };
    ShownValue shownValue;
};
