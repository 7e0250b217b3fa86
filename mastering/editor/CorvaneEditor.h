#pragma once

#include "CorvaneAudioProcessor.h"
#include "CorvaneLookAndFeel.h"
#include "EditorFrame.h"
#include "KeptImage.h"
#include "ModuleDisplay.h"
#include "PageKnob.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The window of one CORVANE instance: the header with the series, bypass, reset
// and settings buttons, the target and reference area, five module pages with
// their tabs, on/off toggles, module display and knobs, the input meters in the
// footer, and a settings page with the GUI size and the analyser refresh rate.
class CorvaneAudioProcessorEditor : public juce::AudioProcessorEditor
    , public juce::FileDragAndDropTarget
    , private juce::Timer
    , private PageControls
{
public:
    static constexpr int designWidth = 1080;
    static constexpr int designHeight = 840;
    static constexpr int numPages = 5;
    static constexpr int numKnobs = knobsPerPage;

    explicit CorvaneAudioProcessorEditor (CorvaneAudioProcessor&);
    ~CorvaneAudioProcessorEditor() override;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // Every tick pulls the spectrum, brings the controls up to date and advances the frame.
    void timerCallback() override;
    // One frame: the meters and the displays read afresh, and only the areas
    // whose pixels they moved asked to be drawn again. Paints between two
    // frames draw the same pixels.
    void advanceFrame();

    //==============================================================================
    // Window and refresh settings; neither outlives the editor.
    void setUiScale (float scale);
    void setAnalyserFps (int fps);
    float getUiScale() const noexcept { return uiScale; }
    // Holds every control at design size; its transform is the GUI scale.
    veldra::DesignSurface& getDesignSurface() noexcept { return surface; }
    int getAnalyserFps() const noexcept { return analyserFps; }
    int getTimerIntervalMs() const noexcept { return getTimerInterval(); }

    // Pages and parameters.
    void showPage (int page);
    int getCurrentPage() const noexcept { return moduleDisplay.getState().currentPage; }
    bool isSettingsShown() const noexcept { return settingsShown; }
    bool isDropHighlighted() const noexcept { return dropHighlight; }
    // Writes a plain value (snapped to the parameter's range and step) and
    // tells the host; a value that is not finite is skipped.
    void setParameterValue (const veldra::param::ParameterAccess& parameter, float plainValue);
    bool isPageModuleEnabled (int page) const;
    // The on/off switch of a module page; null for a page without one.
    const corvane::params::BoolHandle* pageSwitch (int page) const noexcept;
    void resetAllParameters();
    void syncControlsFromParameters();

    // What a page's knobs bind (none for a number that is no page), and a knob's value text.
    KnobRow knobSpecsForPage (int page) const;
    juce::String formatKnobValue (const PageKnob& knob) const;

    // The module display: drawn by the module display, edited through it.
    void paintModulePage (juce::Graphics& g, juce::Rectangle<float> pageArea);
    ModuleDisplay& getModuleDisplay() noexcept { return moduleDisplay; }
    ModuleDisplayState& displayState() noexcept { return moduleDisplay.getState(); }

    // Reference workflow.
    bool loadReferenceFile (const juce::File& file);
    void openReferenceChooser();
    void referenceChooserFinished (const juce::File& result);
    void showReferenceReport();

    // Dialogs need a display; tests replace them to see what would open.
    struct Dialogs
    {
        std::function<void (juce::FileChooser&, std::function<void (const juce::FileChooser&)>)> launchChooser;
        std::function<void (const juce::String& title, const juce::String& message)> showReport;
    };
    void setDialogsForTesting (Dialogs replacement);
    juce::FileChooser* getReferenceChooser() const noexcept { return referenceChooser.get(); }

    //==============================================================================
    static juce::String moduleTitle (int page);
    static juce::String moduleHelp (int page);
    static juce::String formatDb (float db);
    static juce::String formatLevelNumber (float db);
    static juce::String formatLimiterTime (float ms);
    static juce::String formatLookahead (float ms);
    static juce::String limiterStyleName (float index);
    static juce::String compAttackText (float index);
    static juce::String compReleaseText (float index);
    static juce::String compRatioText (float index);
    static int roundedIndex (float value, int maximum);
    static float meterFraction (float db);

    // An input meter whole: its well and letter, then its bars.
    void drawLevelMeter (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& letter, float peakDb, float rmsDb);
    static void drawLevelMeterFrame (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& letter);
    static void drawLevelMeterBars (juce::Graphics& g, juce::Rectangle<float> r, float peakDb, float rmsDb);

    //==============================================================================
    // Controls and layout, for the tests and the module display.
    juce::TextButton& getSeriesButton() noexcept { return seriesButton; }
    juce::TextButton& getResetButton() noexcept { return resetButton; }
    juce::TextButton& getBypassButton() noexcept { return bypassButton; }
    juce::TextButton& getSettingsButton() noexcept { return settingsButton; }
    juce::TextButton& getBackButton() noexcept { return backButton; }
    juce::TextButton& getEqRangeButton() noexcept { return eqRangeButton; }
    juce::TextButton& getCompInButton() noexcept { return compInButton; }
    juce::TextButton& getPeakClipButton() noexcept { return peakClipButton; }
    juce::TextButton& getAutoReleaseButton() noexcept { return autoReleaseButton; }
    juce::TextButton& getScaleButton (int i) noexcept { return scaleButtons[(size_t) i]; }
    juce::TextButton& getFpsButton (int i) noexcept { return fpsButtons[(size_t) i]; }
    juce::TextButton& getLoadReferenceButton() noexcept { return loadReferenceButton; }
    juce::TextButton& getAutoMasterButton() noexcept { return autoMasterButton; }
    juce::TextButton& getModuleButton (int i) noexcept { return moduleButtons[(size_t) i]; }
    juce::TextButton& getPageTab (int i) noexcept { return *pageTabs[(size_t) i]; }
    juce::ComboBox& getTargetBox() noexcept { return targetBox; }
    juce::ComboBox& getSatModeBox() noexcept { return satModeBox; }
    juce::Label& getTargetCaptionLabel() noexcept { return targetCaptionLabel; }
    juce::Label& getTargetDescriptionLabel() noexcept { return targetDescriptionLabel; }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::Label& getTaglineLabel() noexcept { return taglineLabel; }
    juce::Label& getFooterReadoutLabel() noexcept { return footerReadoutLabel; }
    juce::Label& getWorkflowLabel() noexcept { return workflowLabel; }
    juce::Label& getReferenceHeadingLabel() noexcept { return referenceHeadingLabel; }
    juce::Label& getReferenceSummaryLabel() noexcept { return referenceSummaryLabel; }
    juce::Label& getReferenceStatusLabel() noexcept { return referenceStatusLabel; }
    PageKnob& getPageKnob (int i) noexcept { return pageKnobs[(size_t) i]; }
    CorvaneLookAndFeel& getCorvaneLookAndFeel() noexcept { return lookAndFeel; }

    juce::Rectangle<int> getReferencePanelBounds() const noexcept { return referencePanelBounds; }
    juce::Rectangle<int> getModuleAreaBounds() const noexcept { return moduleAreaBounds; }
    juce::Rectangle<int> getDisplayBounds() const noexcept { return moduleDisplay.displayBounds(); }
    juce::Rectangle<int> getFooterBounds() const noexcept { return footerBounds; }

    // Timer ticks of every editor in the process; a share of them pulls the spectrum.
    static std::uint32_t spectrumTickCounter;

private:
    void layoutSettingsPage();
    void layoutModulePage();
    void showModulePageControls();
    void layoutModuleArea (int page);
    void hideKnob (int index);
    void applyKnobStates();

    // Where the pages place the knobs and their own controls.
    void layOutKnobRow() override;
    void placeKnob (int index, juce::Rectangle<int> column, double fx, double fy, int size) override;
    void place (Own control, juce::Rectangle<int> bounds) override;

    void syncReferencePanel();
    void syncFooterReadout (bool enabled);
    void syncModuleButton (juce::Button& button, bool on);

    void wireButtonHandlers();
    void setUpLabels();
    void initPageKnob (PageKnob& knob);
    void styleLabel (juce::Label& label, float height, bool bold, juce::Justification justification);
    void styleButton (juce::Button& button);
    bool isReportClick (juce::Point<int> position) const;

    CorvaneAudioProcessor& audioProcessor;
    CorvaneLookAndFeel lookAndFeel;
    veldra::DesignSurface surface { *this, designWidth, designHeight };
    float uiScale = 1.0f;
    bool settingsShown = false;
    bool dropHighlight = false;

    // The module display: its five pages and the state they share (page, selections, pointer, meters).
    ModuleDisplay moduleDisplay;
    int analyserFps = 144;

    juce::TextButton seriesButton { "VELDRA" }, resetButton { "RESET" }, bypassButton { "BYPASS" },
        settingsButton { "" }, backButton { "BACK" }, eqRangeButton { EqPage::rangeText (moduleDisplay.eq().displayRange()) },
        compInButton { "COMP IN" }, peakClipButton { "PEAKCLIP" }, autoReleaseButton { "AUTO REL" };
    std::array<juce::TextButton, 4> scaleButtons { juce::TextButton { "75%" }, juce::TextButton { "100%" }, juce::TextButton { "125%" }, juce::TextButton { "150%" } };
    std::array<juce::TextButton, 3> fpsButtons { juce::TextButton { "60 FPS" }, juce::TextButton { "120 FPS" }, juce::TextButton { "MAX" } };
    juce::TextButton loadReferenceButton { "LOAD REF" }, autoMasterButton { "AUTO-MASTER" };
    std::array<juce::TextButton, 5> moduleButtons { juce::TextButton { "EQ" }, juce::TextButton { "COMP" }, juce::TextButton { "SAT" }, juce::TextButton { "IMG" }, juce::TextButton { "LIM" } };
    juce::TextButton eqTab { "EQ" }, compressorTab { "COMPRESSOR" }, saturationTab { "SATURATION" },
        imagingTab { "IMAGING" }, limiterTab { "LIMITER" };
    std::array<juce::TextButton*, 5> pageTabs { &eqTab, &compressorTab, &saturationTab, &imagingTab, &limiterTab };

    juce::ComboBox targetBox, satModeBox;

    juce::Label targetCaptionLabel, targetDescriptionLabel, titleLabel, taglineLabel, footerReadoutLabel,
        workflowLabel, referenceHeadingLabel, referenceSummaryLabel, referenceStatusLabel;

    std::array<PageKnob, numKnobs> pageKnobs;

    std::unique_ptr<juce::ComboBoxParameterAttachment> targetAttachment;
    std::array<std::unique_ptr<juce::ButtonParameterAttachment>, 9> buttonAttachments;
    std::unique_ptr<juce::FileChooser> referenceChooser;

    juce::Rectangle<int> referencePanelBounds, moduleAreaBounds, footerBounds;

    bool parametersMoved();
    static juce::Rectangle<float> inputMeterBounds (juce::Rectangle<int> footer, int channel);
    static juce::Rectangle<int> knobPanelBounds() noexcept { return { 30, 618, designWidth - 60, 104 }; }
    struct InputMeterReadings
    {
        float leftPeak = -100.0f, leftRms = -100.0f, rightPeak = -100.0f, rightRms = -100.0f;
        bool operator== (const InputMeterReadings&) const = default;
    };
    InputMeterReadings inputMeters; // as the last tick read them; the footer draws these
    struct LevelMeterBars
    {
        juce::Rectangle<float> letter, rms, peak;
    };
    static LevelMeterBars levelMeterBars (juce::Rectangle<float> r, float peakDb, float rmsDb);
    std::vector<float> shownParameterValues; // every parameter's value when the frame was last drawn whole
    double shownSampleRate = 0.0;

    // The editor's still frame (background, panels, the module page's frame,
    // or the settings panel), kept as an image at the physical size and pixel
    // scale it was last shown at and drawn again only when one of them, the
    // page or what the frame shows changes.
    void paintBackground (juce::Graphics& g);
    void paintFrameLayer (juce::Graphics& g);
    struct FrameLayerKey
    {
        bool settingsShown = false, dropHighlight = false;
        int page = -1;
        juce::Rectangle<int> referencePanel, moduleArea, footer;
        PageFrameState module;
        bool operator== (const FrameLayerKey&) const = default;
    };
    veldra::KeptPicture<FrameLayerKey> frameLayer;

    Dialogs dialogs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneAudioProcessorEditor)
};
