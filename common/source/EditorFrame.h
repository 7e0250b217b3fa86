#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cmath>
#include <functional>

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

//==============================================================================
// The surface an editor lays out and paints on, in the units of its design.
// It holds every control of the editor and carries the GUI scale as its one
// transform, so fonts, controls, pop-up menus parented to it and pointer
// positions all scale together; the editor's window is sized to match.
// Pointer events on the surface itself go on to the editor's own mouse
// handlers, in design units; the editor's paint applies getTransform() and then
// draws in design units too.
class DesignSurface : public juce::Component
{
public:
    DesignSurface (juce::Component& editor, int designWidth, int designHeight);

    // Scales the surface and sizes the editor's window to the given pixels.
    void setScale (float scale, int windowWidth, int windowHeight);
    float getScale() const noexcept { return scale; }

    void mouseMove (const juce::MouseEvent& e) override { editor.mouseMove (e); }
    void mouseEnter (const juce::MouseEvent& e) override { editor.mouseEnter (e); }
    void mouseExit (const juce::MouseEvent& e) override { editor.mouseExit (e); }
    void mouseDown (const juce::MouseEvent& e) override { editor.mouseDown (e); }
    void mouseDrag (const juce::MouseEvent& e) override { editor.mouseDrag (e); }
    void mouseUp (const juce::MouseEvent& e) override { editor.mouseUp (e); }
    void mouseDoubleClick (const juce::MouseEvent& e) override { editor.mouseDoubleClick (e); }
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override { editor.mouseWheelMove (e, wheel); }

private:
    juce::Component& editor;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE (DesignSurface)
};

// Sets up one GUI-size button of an editor that offers setUiScale (float) and
// getDesignSurface (), on which the button is placed.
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
    editor.getDesignSurface().addAndMakeVisible (button);
}

// The frame buttons every plug-in editor with a settings page has, and its GUI sizes.
struct FrameButtons
{
    juce::TextButton& series;
    juce::TextButton& settings;
    juce::TextButton& back;
    std::array<juce::TextButton, 4>& scales;
};

// Sets up the series, settings, BACK and GUI-size buttons of an editor that
// offers showSettingsPage (), showMainPage (), setUiScale (float) and
// getDesignSurface (); BACK's tooltip names the product.
template <typename Editor>
void addFrameButtons (Editor& editor, FrameButtons buttons, const juce::String& productName, const std::array<const char*, 4>& captions, const std::array<float, 4>& scales)
{
    auto& surface = editor.getDesignSurface();

    buttons.series.setName (frameButtonNames::series);
    buttons.series.setButtonText ("VELDRA");
    buttons.series.setTooltip ("Veldra plugins by Vask");
    buttons.series.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    buttons.series.onClick = []
    { openMakerWebsite(); };
    surface.addAndMakeVisible (buttons.series);

    buttons.settings.setName (frameButtonNames::settings);
    buttons.settings.setTooltip ("Open settings.");
    buttons.settings.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    buttons.settings.onClick = [editorPtr = &editor]
    { editorPtr->showSettingsPage(); };
    surface.addAndMakeVisible (buttons.settings);

    buttons.back.setName (frameButtonNames::back);
    buttons.back.setButtonText ("BACK");
    buttons.back.setTooltip ("Return to " + productName + ".");
    buttons.back.onClick = [editorPtr = &editor]
    { editorPtr->showMainPage(); };
    surface.addAndMakeVisible (buttons.back);

    for (size_t i = 0; i < buttons.scales.size(); ++i)
        addScaleButton (editor, buttons.scales[i], captions[i], scales[i]);
}

// Turns on the GUI-size button whose scale lies within tolerance of the current
// one and every other off, without notification.
inline void showScaleChoice (std::array<juce::TextButton, 4>& buttons, const std::array<float, 4>& scales, float current, float tolerance)
{
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i].setToggleState (std::abs (scales[i] - current) <= tolerance, juce::dontSendNotification);
}
}
