/*
 * Builds a two-page editor on a scalable surface. The main page holds the swing slider, four
 * preset buttons, bypass and the settings gear, and the settings page holds the scale choices and
 * back. settingsShown selects the page. applyPageVisibility shows that page's components, then
 * lays out and repaints. The slider and the bypass button follow processor parameters through
 * attachments, while presets set the swing parameter as a gesture. Layout and painting use fixed
 * design coordinates that the surface's transform scales.
 */
#include "SwingEditor.h"

#include "EditorFrame.h"

#include <cmath>

namespace
{
using Palette = RilvoLookAndFeel::Palette;

void drawPageText (juce::Graphics& g, const juce::String& text, juce::uint32 argb, bool bold, float height, juce::Rectangle<int> area)
{
    g.setColour (juce::Colour (argb));
    g.setFont (juce::Font (height, bold ? juce::Font::bold : juce::Font::plain));
    g.drawFittedText (text, area, juce::Justification::centred, 1);
}
}

RILVO_TESTAudioProcessorEditor::RILVO_TESTAudioProcessorEditor (RILVO_TESTAudioProcessor& p)
    : AudioProcessorEditor (p)
    , processorRef (p)
{
    // Starts at scale 1 with the unscaled design size; setUiScale later changes both.
    surface.setScale (1.0f, designWidth, designHeight);
    setLookAndFeel (&lookAndFeel);

    const std::array<const char*, 4> scaleCaptions { "75%", "100%", "125%", "150%" };
    veldra::addFrameButtons (*this, { seriesButton, settingsButton, backButton, scaleButtons }, "TAMBLE", scaleCaptions, scales);

    swingSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    swingSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Dragging 900 px covers the full range. Velocity mode uses a sensitivity of 0.55, a threshold
    // of 1 and an offset of 0.08, and the final true lets a modifier key switch modes.
    swingSlider.setMouseDragSensitivity (900);
    swingSlider.setVelocityBasedMode (true);
    swingSlider.setVelocityModeParameters (0.55, 1, 0.08, true);
    swingSlider.setScrollWheelEnabled (true);
    swingSlider.setDoubleClickReturnValue (true, tamble::param::swing.defaultValue);
    swingSlider.setTooltip ("Controls how much swing is applied to incoming audio. Higher values create stronger timing movement.");
    // paint draws the percentage from the slider's value, so each change needs a repaint.
    swingSlider.onValueChange = [this]
    { repaint(); };
    surface.addAndMakeVisible (swingSlider);

    addPresetButton (presetButtons[0], "LIGHT", 25.0f);
    addPresetButton (presetButtons[1], "MEDIUM", 50.0f);
    addPresetButton (presetButtons[2], "HEAVY", 75.0f);
    addPresetButton (presetButtons[3], "MAX", tamble::param::swing.maximum);
    presetButtons[0].setTooltip ("Subtle swing for light groove.");
    presetButtons[1].setTooltip ("Balanced swing. Good starting point.");
    presetButtons[2].setTooltip ("Strong swing for more obvious groove.");
    presetButtons[3].setTooltip ("Maximum swing effect.");

    // The look-and-feel draws the bypass pill with its dot only for a button carrying this name.
    bypassButton.setName (veldra::frameButtonNames::bypass);
    bypassButton.setButtonText ("BYPASS");
    bypassButton.setClickingTogglesState (true);
    bypassButton.setTooltip ("Turns TAMBLE on or off.");
    bypassButton.onClick = [this]
    { repaint(); };
    surface.addAndMakeVisible (bypassButton);

    // The attachment sets the slider's range and value from the parameter and writes the user's
    // moves back to it.
    swingAttachment = std::make_unique<juce::SliderParameterAttachment> (processorRef.handles.of<tamble::param::swing>().parameter(), swingSlider);
    bypassAttachment = std::make_unique<juce::ButtonParameterAttachment> (processorRef.handles.of<tamble::param::bypass>().parameter(), bypassButton);

    // Sets the first page's visibility and layout.
    showMainPage();
}

RILVO_TESTAudioProcessorEditor::~RILVO_TESTAudioProcessorEditor()
{
    // Clears the look-and-feel pointer so no component still refers to the lookAndFeel member
    // while members are destroyed.
    setLookAndFeel (nullptr);
    bypassAttachment.reset();
    swingAttachment.reset();
}

void RILVO_TESTAudioProcessorEditor::addPresetButton (juce::TextButton& button, const juce::String& caption, float value)
{
    button.setButtonText (caption);
    // value is captured by copy, so each button keeps its own preset. The repaint refreshes the
    // percentage shown.
    button.onClick = [this, value]
    {
        processorRef.handles.of<tamble::param::swing>().setAsGesture (value);
        repaint();
    };
    surface.addAndMakeVisible (button);
}

void RILVO_TESTAudioProcessorEditor::setUiScale (float scale)
{
    uiScale = scale;
    veldra::showScaleChoice (scaleButtons, scales, uiScale, 0.0f);
    // The surface size is the design size times the scale, rounded to whole pixels; resized and
    // repaint then apply it.
    surface.setScale (uiScale, juce::roundToInt ((float) designWidth * uiScale), juce::roundToInt ((float) designHeight * uiScale));
    resized();
    repaint();
}

void RILVO_TESTAudioProcessorEditor::showSettingsPage()
{
    settingsShown = true;
    applyPageVisibility();
}

void RILVO_TESTAudioProcessorEditor::showMainPage()
{
    settingsShown = false;
    applyPageVisibility();
}

void RILVO_TESTAudioProcessorEditor::applyPageVisibility()
{
    const bool main = ! settingsShown;
    // The series button shows on both pages, while the settings gear and the back button swap
    // places.
    seriesButton.setVisible (true);
    swingSlider.setVisible (main);
    for (auto& b : presetButtons)
        b.setVisible (main);
    bypassButton.setVisible (main);
    settingsButton.setVisible (main);
    backButton.setVisible (! main);
    for (auto& b : scaleButtons)
        b.setVisible (! main);

    resized();
    repaint();
}

// Bounds are in design units and the surface transform scales them. The hidden page's components
// keep their last bounds.
void RILVO_TESTAudioProcessorEditor::resized()
{
    seriesButton.setBounds (30, 40, 130, 40);

    if (! settingsShown)
    {
        bypassButton.setBounds (462, 42, 78, 30);
        settingsButton.setBounds (544, 46, 20, 20);
        swingSlider.setBounds (150, 228, 320, 34);
        for (int i = 0; i < 4; ++i)
            presetButtons[(size_t) i].setBounds (137 + 88 * i, 286, 78, 28);
    }
    else
    {
        backButton.setBounds (506, 42, 78, 30);
        for (int i = 0; i < 4; ++i)
            scaleButtons[(size_t) i].setBounds (137 + 88 * i, 226, 78, 32);
    }
}

void RILVO_TESTAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Filled before the transform, so the whole component is covered in unscaled pixels even when
    // its size is not an exact multiple of the design.
    g.fillAll (juce::Colour (Palette::backgroundTop));
    g.addTransform (surface.getTransform());

    g.setGradientFill (juce::ColourGradient (juce::Colour (Palette::backgroundTop), 310.0f, 0.0f, juce::Colour (Palette::backgroundBottom), 310.0f, 360.0f, false));
    g.fillRect (0, 0, designWidth, designHeight);

    const juce::Rectangle<float> panel (22.0f, 22.0f, 576.0f, 316.0f);
    g.setColour (juce::Colour (Palette::panel));
    g.fillRoundedRectangle (panel, 24.0f);
    g.setColour (juce::Colour (Palette::panelOutline));
    g.drawRoundedRectangle (panel, 24.0f, 1.4f);

    if (! settingsShown)
    {
        // Rounded to the nearest whole percent, so a value of 37.5 shows as "38%".
        const auto percent = juce::String ((int) std::lround (swingSlider.getValue())) + "%";
        drawPageText (g, "TAMBLE", 0xFFFFFFFF, true, 50.0f, { 0, 76, 620, 58 });
        drawPageText (g, "v1.0", Palette::dimText, false, 10.0f, { 0, 126, 620, 16 });
        drawPageText (g, percent, 0xFFFFFFFF, true, 40.0f, { 0, 148, 620, 50 });
        drawPageText (g, "SWING", Palette::captionText, true, 12.0f, { 0, 204, 620, 20 });
        drawPageText (g, "0%", Palette::dimText, true, 10.0f, { 130, 258, 40, 16 });
        drawPageText (g, "100%", Palette::dimText, true, 10.0f, { 450, 258, 50, 16 });
    }
    else
    {
        drawPageText (g, "SETTINGS", 0xFFFFFFFF, true, 38.0f, { 0, 78, 620, 46 });
        drawPageText (g, "TAMBLE v1.0", Palette::dimText, false, 10.0f, { 0, 122, 620, 16 });
        drawPageText (g, "GUI SIZE", Palette::captionText, true, 13.0f, { 0, 164, 620, 22 });
        drawPageText (g, "Choose how large TAMBLE appears in your DAW.", Palette::dimText, true, 10.0f, { 0, 194, 620, 18 });
    }
    // The footer is drawn on both pages.
    drawPageText (g, "VELDRA - BY VASK", Palette::dimText, true, 10.0f, { 0, 320, 620, 18 });
}
