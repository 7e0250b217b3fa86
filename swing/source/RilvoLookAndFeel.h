/*
 * Declares the look-and-feel that paints the editor's buttons and slider. Palette gathers every
 * ARGB colour the drawing uses, including the background, panel and text colours the editor paints
 * with directly. The three overrides replace LookAndFeel_V4's drawing.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Draws the buttons and the slider of TAMBLE's editor; buttons are told apart
// by their component names, icons are drawn as shapes.
class RilvoLookAndFeel : public juce::LookAndFeel_V4
{
public:
    struct Palette
    {
        static constexpr juce::uint32 accent = 0xFFA259FF;
        static constexpr juce::uint32 hoverHighlight = 0xFFE6D0FF;
        static constexpr juce::uint32 gear = 0xFF8F78B5;
        static constexpr juce::uint32 hoverBorder = 0xFFC084FF;
        static constexpr juce::uint32 buttonFill = 0xFF120D1B;
        static constexpr juce::uint32 activeFill = 0xFF2B1644;
        static constexpr juce::uint32 idleBorder = 0xFF37294B;
        static constexpr juce::uint32 panel = 0xFF100D18;
        // Matches the panel fill the editor paints, so the back button's body blends into the
        // panel.
        static constexpr juce::uint32 backFill = panel;
        static constexpr juce::uint32 bypassOffBorder = 0xFF4A3A60;
        static constexpr juce::uint32 bypassOnDot = 0xFF25D366;
        static constexpr juce::uint32 bypassOffDot = 0xFF5D516D;
        static constexpr juce::uint32 buttonText = 0xFFD8CDF0;
        static constexpr juce::uint32 track = 0xFF21172F;
        static constexpr juce::uint32 trackOutline = 0xFF3A2A4F;
        static constexpr juce::uint32 thumb = 0xFFD9B8FF;

        // The editor's background, panel outline and page texts.
        static constexpr juce::uint32 backgroundTop = 0xFF07050B;
        // Together with backgroundTop, this is one end of the editor's vertical background
        // gradient.
        static constexpr juce::uint32 backgroundBottom = 0xFF13091F;
        static constexpr juce::uint32 panelOutline = 0xFF342747;
        static constexpr juce::uint32 dimText = 0xFF6A5489;
        static constexpr juce::uint32 captionText = 0xFF9B83C1;
    };

    // backgroundColour is not used; the colours depend only on the button's name and state.
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // minSliderPos, maxSliderPos, style and slider are not used, so every slider is drawn as a
    // single-thumb horizontal track.
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
};
