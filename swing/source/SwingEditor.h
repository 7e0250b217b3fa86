/*
 * Declares the plug-in's editor, laid out in a fixed 620 by 360 design on a DesignSurface that the
 * editor scales. The swing slider and BYPASS button are bound to processor parameters through
 * attachments; the preset, scale, series, settings and back buttons sit beside them. uiScale holds
 * the chosen GUI size and settingsShown records which of the two pages is up. The getters hand out
 * the controls by reference.
 */
#pragma once

#include "EditorFrame.h"
#include "RilvoLookAndFeel.h"
#include "SwingProcessor.h"

#include <array>

// The window of one TAMBLE instance: the swing slider with its read-out, four
// presets, BYPASS, the series button and a settings page with the GUI sizes.
class RILVO_TESTAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int designWidth = 620;
    static constexpr int designHeight = 360;

    explicit RILVO_TESTAudioProcessorEditor (RILVO_TESTAudioProcessor&);
    ~RILVO_TESTAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void setUiScale (float scale);
    void showSettingsPage();
    void showMainPage();

    float getUiScale() const noexcept { return uiScale; }
    veldra::DesignSurface& getDesignSurface() noexcept { return surface; }
    bool isSettingsShown() const noexcept { return settingsShown; }

    juce::Slider& getSwingSlider() noexcept { return swingSlider; }
    juce::TextButton& getSeriesButton() noexcept { return seriesButton; }
    juce::TextButton& getSettingsButton() noexcept { return settingsButton; }
    juce::TextButton& getBackButton() noexcept { return backButton; }
    juce::TextButton& getBypassButton() noexcept { return bypassButton; }
    // index must lie in 0 to 3, because std::array's operator[] does no range check.
    juce::TextButton& getScaleButton (int index) noexcept { return scaleButtons[(size_t) index]; }
    juce::TextButton& getPresetButton (int index) noexcept { return presetButtons[(size_t) index]; }

    // Four sizes, as many as there are entries in scaleButtons.
    static constexpr std::array<float, 4> scales { 0.75f, 1.0f, 1.25f, 1.5f };

private:
    void addPresetButton (juce::TextButton& button, const juce::String& caption, float value);
    void applyPageVisibility();

    float uiScale = 1.0f;
    bool settingsShown = false;
    // A reference, so the processor must outlive this editor.
    RILVO_TESTAudioProcessor& processorRef;
    RilvoLookAndFeel lookAndFeel;
    // Members are built in declaration order, so surface exists before tooltipWindow takes its
    // address, and it is destroyed after it.
    veldra::DesignSurface surface { *this, designWidth, designHeight };
    juce::Slider swingSlider;
    juce::TextButton seriesButton, settingsButton, backButton;
    std::array<juce::TextButton, 4> scaleButtons;
    std::array<juce::TextButton, 4> presetButtons;
    juce::TextButton bypassButton;
    juce::TooltipWindow tooltipWindow { &surface }; // on the surface, so tooltips scale too
    // Declared last so they are destroyed first, before the slider and button they bind.
    std::unique_ptr<juce::SliderParameterAttachment> swingAttachment;
    std::unique_ptr<juce::ButtonParameterAttachment> bypassAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RILVO_TESTAudioProcessorEditor)
};
