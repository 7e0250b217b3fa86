#pragma once

#include "CorvaneAudioProcessor.h"
#include "ModuleDisplayState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The large framed area in the middle of CORVANE's editor, in which each module
// page draws its instrument (EQ curve and analyser, compressor strip, saturation
// lanes, imager lanes and vectorscope, limiter fader and meters) and which the
// pointer edits. The editor owns one, forwards its paint and pointer events to
// it, and keeps the display's state in it.
class ModuleDisplay
{
public:
    // What the display needs of its editor.
    struct EditorServices
    {
        // Writes a parameter's plain value with host notification (the editor's setParameterValue).
        std::function<void (const juce::String& id, float plainValue)> setParameterValue;
        // Reads a parameter's plain value (the editor's getParameterValue).
        std::function<float (const juce::String& id)> getParameterValue;
        // The selected EQ or saturation band, the saturation set-up or the page changed:
        // the editor re-binds its knobs.
        std::function<void()> selectionChanged;
        // Repaints the editor.
        std::function<void()> repaint;
    };

    ModuleDisplay (CorvaneAudioProcessor& processor, EditorServices services);

    ModuleDisplayState& getState() noexcept { return state; }
    const ModuleDisplayState& getState() const noexcept { return state; }

    // Draws the display of the current page into the page area (editor coordinates).
    void paintModulePage (juce::Graphics& g, juce::Rectangle<float> pageArea);

    // Pointer events in editor coordinates, passed on by the editor while the module page shows.
    void mouseMove (const juce::MouseEvent& e);
    void mouseExit (const juce::MouseEvent& e);
    void mouseDown (const juce::MouseEvent& e);
    void mouseDrag (const juce::MouseEvent& e);
    void mouseUp (const juce::MouseEvent& e);
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel);

    // The EQ display range menu, popped up from the editor's range button.
    void showEqRangeMenu (juce::Component& targetButton);

private:
    CorvaneAudioProcessor& processor;
    EditorServices services;
    ModuleDisplayState state;
};
