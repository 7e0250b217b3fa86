#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The four colours that recur across SORREL's drawings.
namespace SorrelPalette
{
inline juce::Colour fill()
{
    return juce::Colour (0xFF120D11);
}
inline juce::Colour mutedText()
{
    return juce::Colour (0xFF8F4F58);
}
inline juce::Colour softAccent()
{
    return juce::Colour (0xFFFF9AA3);
}
inline juce::Colour accent()
{
    return juce::Colour (0xFFF23040);
}
} // namespace SorrelPalette

// Draws the buttons, the FX BAND switch, the knobs and the preset selector box
// of SORREL's editor. Buttons are told apart by their component names; every
// size here is in the component's own pixels and ignores the GUI scale.
class SorrelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;
    // The placeholder stands where a chosen item's text stands.
    void drawComboBoxTextWhenNothingSelected (juce::Graphics& g, juce::ComboBox& box, juce::Label& label) override;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
};
