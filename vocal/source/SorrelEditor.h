/*
 * Declares the editor window of one plug-in instance, which draws everything on a
 * veldra::DesignSurface of fixed design size scaled by one of four UI factors. The controls live
 * in fixed-size arrays indexed by the Knob enum, and parameter attachments tie sliders and buttons
 * to the processor's parameters. The public getters give other code direct access to each control.
 * A timer with a fixed period drives periodic updates, and flags such as settingsShown and uiScale
 * hold the page and zoom state that the frame methods change.
 */
#pragma once

#include "EditorFrame.h"
#include "FXBandComponent.h"
#include "SorrelLookAndFeel.h"
#include "SorrelPresets.h"
#include "SorrelProcessor.h"

#include <array>

// The window of one SORREL instance: the main page with the preset bar, MAGIC,
// eleven knobs and the FX BAND section, and a settings page with the GUI sizes.
class SorrelAudioProcessorEditor : public juce::AudioProcessorEditor
    , public juce::Timer
{
public:
    // Design size in unscaled units; the surface below is built with these, so layout works in
    // this 760 by 720 space whatever the UI scale.
    static constexpr int designWidth = 760;
    static constexpr int designHeight = 720;
    // Sizes the three parallel arrays of sliders, captions and value labels, and matches the
    // eleven enumerators of Knob.
    static constexpr int numKnobs = 11;
    // A 66 ms period gives about 15 timer callbacks per second.
    static constexpr int timerPeriodMs = 66;
    // Four UI scale factors, one per entry in scaleButtons; the default uiScale of 1.0 is the
    // second entry.
    static constexpr std::array<float, 4> scales { 0.75f, 1.0f, 1.25f, 1.5f };

    // Knob indices; the order of the parameters, not of the screen.
    enum Knob
    {
        // The enumerators run from 0 to 10, so each one can be used directly as an index into
        // knobs, captionLabels and valueLabels.
        polishKnob,
        airKnob,
        satKnob,
        widthKnob,
        outputKnob,
        delayKnob,
        timeKnob,
        modeKnob,
        feedbackKnob,
        reverbKnob,
        sizeKnob
    };

    explicit SorrelAudioProcessorEditor (SorrelAudioProcessor&);
    ~SorrelAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    // Sets the toggles and read-outs from the parameters after a preset or RESET.
    void refreshToggles();

    // Presets.
    void applyFactoryPreset (const sorrel::FactoryPreset& preset);
    void resetToDefaults();
    void loadUserPreset (const juce::File& file);
    void saveUserPreset (const juce::String& name);
    void showSavePresetDialog();
    void savePresetDialogFinished (int result);
    void rebuildPresetMenu();
    void presetSelectionChanged();

    // The frame.
    void setUiScale (float scale);
    void showSettingsPage();
    void showMainPage();

    float getUiScale() const noexcept { return uiScale; }
    veldra::DesignSurface& getDesignSurface() noexcept { return surface; }
    bool isSettingsShown() const noexcept { return settingsShown; }
    const juce::Array<juce::File>& getUserPresetFiles() const noexcept { return userPresetFiles; }

    juce::TextButton& getSeriesButton() noexcept { return seriesButton; }
    juce::TextButton& getSettingsButton() noexcept { return settingsButton; }
    juce::TextButton& getBackButton() noexcept { return backButton; }
    // Does not check its bounds: the index must be 0 to 3, matching the entries of scales.
    juce::TextButton& getScaleButton (int index) noexcept { return scaleButtons[(size_t) index]; }
    juce::TextButton& getResetButton() noexcept { return resetButton; }
    juce::TextButton& getBypassButton() noexcept { return bypassButton; }
    juce::TextButton& getMagicButton() noexcept { return magicButton; }
    juce::ComboBox& getPresetBox() noexcept { return presetBox; }
    juce::TextButton& getSavePresetButton() noexcept { return savePresetButton; }
    juce::ToggleButton& getFxBandToggle() noexcept { return fxBandToggle; }
    juce::Label& getMagicStatusLabel() noexcept { return magicStatusLabel; }
    // The index must be 0 to numKnobs - 1, normally a Knob value; the same rule holds for the
    // caption and value label getters.
    juce::Slider& getKnob (int index) noexcept { return knobs[(size_t) index]; }
    juce::Label& getCaptionLabel (int index) noexcept { return captionLabels[(size_t) index]; }
    juce::Label& getValueLabel (int index) noexcept { return valueLabels[(size_t) index]; }
    FXBandComponent& getBandSelector() noexcept { return bandSelector; }

private:
    // Default knob size and text height in design units, passed by value to layoutKnob.
    struct KnobGeometry
    {
        int knobSize = 62;
        int textHeight = 18;
    };

    void updateValueLabels();
    void delayTimeLabel();
    void delayModeLabel();

    void setupKnob (juce::Slider& knob, juce::Label& caption, const juce::String& text);
    void styleValueLabel (juce::Label& label);
    void addCaptionLabel (juce::Label& label, const juce::String& text, float fontHeight);
    void setupPresetBar();
    void setupMainControls();
    void setupKnobs();
    void attachParameters();

    void layoutKnob (KnobGeometry geometry, juce::Slider& knob, juce::Label& caption, juce::Label& value, int centreX, int captionY, int knobY, int valueY, int valueWidth);
    void drawPanel (juce::Graphics& g, float x, float y, float w, float h);

    void onTimeKnobChanged();
    void onModeKnobChanged();
    void onMagicClicked();

    void applyPageVisibility();

    // A reference, so the processor must outlive this editor.
    SorrelAudioProcessor& audioProcessor;
    // Declared before every control, so it is destroyed after them and no control is left pointing
    // at a destroyed look and feel.
    SorrelLookAndFeel customLookAndFeel;
    // Built from *this and the design size; it must be declared before tooltipWindow, which takes
    // its address during construction.
    veldra::DesignSurface surface { *this, designWidth, designHeight };
    FXBandComponent bandSelector;
    float uiScale = 1.0f;
    bool settingsShown = false;
    bool updatingTimeKnob = false;
    bool updatingModeKnob = false;
    bool ignorePresetChange = false;

    juce::TextButton seriesButton;
    juce::TextButton settingsButton;
    juce::TextButton backButton;
    std::array<juce::TextButton, 4> scaleButtons;
    juce::TextButton resetButton;
    juce::TextButton bypassButton;
    juce::TextButton magicButton { "MAGIC" };
    juce::ComboBox presetBox;
    juce::TextButton savePresetButton;
    juce::ToggleButton fxBandToggle { "FX BAND" };
    juce::Label magicStatusLabel;
    std::array<juce::Slider, numKnobs> knobs;
    std::array<juce::Label, numKnobs> captionLabels;
    std::array<juce::Label, numKnobs> valueLabels;
    // Declared after the sliders and buttons they bind, so they are destroyed first, while their
    // controls still exist.
    std::array<std::unique_ptr<juce::SliderParameterAttachment>, 9> sliderAttachments;
    std::unique_ptr<juce::ButtonParameterAttachment> bandEnabledAttachment;
    std::unique_ptr<juce::ButtonParameterAttachment> bypassAttachment;
    juce::Array<juce::File> userPresetFiles;

    // A SafePointer becomes null if the dialog is deleted elsewhere, so it can be tested before
    // use.
    juce::Component::SafePointer<juce::AlertWindow> savePresetDialog;
    juce::TooltipWindow tooltipWindow { &surface }; // on the surface, so tooltips scale too

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SorrelAudioProcessorEditor)
};
