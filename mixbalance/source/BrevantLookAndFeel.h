#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The colours that BREVANT's look and feel and its editor share.
struct BrevantPalette
{
    static constexpr juce::uint32 fill = 0xFF0D0D0B;
    static constexpr juce::uint32 panel = 0xFF10100D;
    static constexpr juce::uint32 deepFill = 0xFF080808;
    static constexpr juce::uint32 mutedText = 0xFF9B9077;
    static constexpr juce::uint32 softAccent = 0xFFFFE08A; // cream
    static constexpr juce::uint32 accent = 0xFFFFC233; // amber
};

// The names of BREVANT's own button styles; the frame's names are in EditorFrame.h.
namespace brevantButtonNames
{
inline constexpr const char* primary = "primary";
inline constexpr const char* ghost = "ghost";
inline constexpr const char* reset = "reset";
}

// Text as BREVANT's painting draws it: the default typeface, fitted into the
// area on at most maxLines lines.
void drawBrevantText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Colour colour, float height, bool bold, juce::Justification justification = juce::Justification::centred, int maxLines = 1);

// The dark panel look of BREVANT's editor with amber and cream accents. The
// framework's colour scheme stays; buttons are drawn by their component names
// ("veldra", "settings", "primary", "ghost", "back", "reset", "scale").
class BrevantLookAndFeel : public juce::LookAndFeel_V4
{
public:
    struct Colours
    {
        static constexpr juce::uint32 sliderTrack = 0xFF282316;
        static constexpr juce::uint32 knobTrack = 0xFF2A2619;
        static constexpr juce::uint32 knobBodyTop = 0xFF15130C;
        static constexpr juce::uint32 knobBodyBottom = 0xFF050505;
        static constexpr juce::uint32 activeButtonBody = 0xFF4A3710;
        static constexpr juce::uint32 idleOutline = 0xFF4A4030;
        static constexpr juce::uint32 primaryOnBody = 0xFF6B4A0B;
        static constexpr juce::uint32 primaryOffBody = 0xFF2A1D06;
        static constexpr juce::uint32 buttonText = 0xFFF0E2BD;
    };

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box) override;

    juce::Font getComboBoxFont (juce::ComboBox& box) override;

    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
};
