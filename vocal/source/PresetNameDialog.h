#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The window SAVE opens to ask for a preset's name: the field "presetName"
// above "Save" (result 1, Return) and "Cancel" (result 0, Escape).
//
// The name field holds the keyboard focus whenever the window has it, so a
// typed name goes into the field and Return saves it. An alert window puts
// its buttons first in its focus order, and a top-level window that its
// window manager maps later cannot take the focus when it is first shown.
class PresetNameDialog : public juce::AlertWindow
{
public:
    static constexpr const char* fieldName = "presetName";

    PresetNameDialog();

    void broughtToFront() override;
};
