#include "ModuleDisplay.h"

ModuleDisplay::ModuleDisplay (CorvaneAudioProcessor& p, EditorServices s)
    : processor (p), services (std::move (s))
{
}

void ModuleDisplay::paintModulePage (juce::Graphics&, juce::Rectangle<float>) {}
void ModuleDisplay::mouseMove (const juce::MouseEvent&) {}
void ModuleDisplay::mouseExit (const juce::MouseEvent&) {}
void ModuleDisplay::mouseDown (const juce::MouseEvent&) {}
void ModuleDisplay::mouseDrag (const juce::MouseEvent&) {}
void ModuleDisplay::mouseUp (const juce::MouseEvent&) {}
void ModuleDisplay::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}
void ModuleDisplay::showEqRangeMenu (juce::Component&) {}
