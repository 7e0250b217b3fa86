#pragma once

#include "EditorPalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The mastering editor's colours, shared by the look and feel and every painter.
namespace corvane::palette
{
inline const juce::Colour accent { paletteArgb::accent };
inline const juce::Colour text { paletteArgb::text };
inline const juce::Colour frame { paletteArgb::frame };
inline const juce::Colour outline { paletteArgb::outline };
inline const juce::Colour panel { paletteArgb::panel };
inline const juce::Colour white { paletteArgb::white };
inline const juce::Colour dimText { paletteArgb::dimText };
inline const juce::Colour background { paletteArgb::background };
}

// The dark, rounded style of CORVANE's editor: buttons (with the series logo and
// the settings gear), combo boxes, pop-up menus and sliders.
class CorvaneLookAndFeel : public juce::LookAndFeel_V4
{
public:
    CorvaneLookAndFeel() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText, const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight, int& idealWidth, int& idealHeight) override;

    // A menu item's text stands this far in from each side of the item: the
    // tick dot lies left of it, the sub-menu arrow right of it.
    static constexpr int popupMenuTextInset = 28;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneLookAndFeel)
};
