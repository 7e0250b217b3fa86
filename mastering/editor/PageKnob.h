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
};
