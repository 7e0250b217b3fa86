#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The pieces of the plug-in editors' frame that the editors share.
namespace veldra
{
// The names the look-and-feel classes read to choose how to draw a frame button.
namespace frameButtonNames
{
    inline constexpr const char* scale = "scale";
    inline constexpr const char* settings = "settings";
    inline constexpr const char* back = "back";
    inline constexpr const char* bypass = "bypass";
    inline constexpr const char* series = "veldra";
}

// The maker's web address, set when the suite is built.
juce::String makerWebsiteAddress();

// Opens the maker's web site in the desktop's browser; a failure shows nothing.
void openMakerWebsite();

// Sets up one GUI-size button of an editor that offers setUiScale (float).
// A click does not toggle the button: setUiScale sets the toggle states itself.
template <typename Editor>
void addScaleButton (Editor& editor, juce::TextButton& button, const juce::String& caption, float scale)
{
    button.setName (frameButtonNames::scale);
    button.setButtonText (caption);
    button.setClickingTogglesState (false);
    button.setTooltip ("Set GUI size to " + caption + ".");
    button.onClick = [editorPtr = &editor, scale]
    { editorPtr->setUiScale (scale); };
    editor.addAndMakeVisible (button);
}
}
