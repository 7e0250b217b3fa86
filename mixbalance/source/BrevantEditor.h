#pragma once

#include "BrevantHubTable.h"
#include "BrevantLookAndFeel.h"
#include "BrevantPaintState.h"
#include "BrevantProcessor.h"
#include "EditorFrame.h"
#include "KeptImage.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

// The window of one BREVANT instance. On a hub it is the mix console (mix
// target, BALANCE, the channel table, SCAN MIX, APPLY BALANCE, UNDO, FULL
// REPORT); on a channel it shows MODE, ROLE, the MIX GAIN knob and the level.
// Which of the two it shows is decided again on every refresh. Everything runs
// on the message thread; the editor holds no lock of its own, and the
// processor calls it makes take theirs in the subsystem's lock order.
class BrevantAudioProcessorEditor : public juce::AudioProcessorEditor
    , public juce::Timer
{
public:
    static constexpr int designWidth = 980;
    static constexpr int designHeight = 720;
    static constexpr int numTableRows = brevant::hubtable::visibleRows;

    static constexpr std::array<float, 4> uiScales { 0.9f, 1.0f, 1.25f, 1.5f };

    explicit BrevantAudioProcessorEditor (BrevantAudioProcessor&);
    ~BrevantAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    // One refresh: scan countdown, texts, table, visibility, and a repaint of what changed.
    void timerCallback() override;

    void setUiScale (float scale);
    float getUiScale() const noexcept { return uiScale; }
    veldra::DesignSurface& getDesignSurface() noexcept { return surface; }
    void setMeterRefreshChoice (int choice);
    int meterRefreshRate() const;
    int detectMonitorRefreshRate() const;

    void showMainPage();
    void showSettingsPage();
    void toggleReport();

    void updateValueLabels();
    void updateControlVisibility();
    void updateHubRows();

    // The next displayed level of a meter that shows `shown` dB and follows `target` dB.
    float smoothMeterDb (float shown, float target) const;

    static juce::String formatGainDb (float gainDb);
    static juce::String formatLevelDb (float levelDb);

    // The monitor's rate as reported by the desktop; tests replace the query.
    using MonitorRateQuery = std::function<double()>;
    static void setMonitorRateQueryForTesting (MonitorRateQuery query);

private:
    friend struct BrevantEditorInspector;

    void addCaptionLabel (juce::Label& label, const juce::String& text, float height = 11.0f);
    void styleValueLabel (juce::Label& label);
    void setupComboBox (juce::ComboBox& box, const juce::StringArray& items);
    void setupKnob (juce::Slider& knob);
    void setupActionButton (juce::TextButton& button, const char* name, const juce::String& text, const juce::String& tooltip, std::function<void()> action);
    void addMeterRefreshButton (juce::TextButton& button, const juce::String& text, const juce::String& tooltip, int choice);
    void setupReportView();
    void setupActionButtons();
    void attachParameters();
    void updateMeterRefreshButtons();
    void showProcessorTexts();
    // Every control of the main page except the series button and the report view.
    std::vector<juce::Component*> mainPageControls();
    void resetGains();

    // The channel table on the hub page.
    void setupHubRows();
    void setupRowSlider (juce::Slider& slider, int slot);
    void layoutHubRows();
    void rowGainDragStarted (int slot);
    void rowGainChanged (int slot);
    void paintRightPanelContent (juce::Graphics& g) const;
    void paintTableMeters (juce::Graphics& g) const;

    // What the editor draws itself, from the current page, mode and table.
    brevant::EditorPaintState currentPaintState() const;
    // After a page, mode or size change: the whole editor shows the current state.
    void repaintWhole();
    // After a refresh: only the areas whose drawing differs from what is shown are repainted.
    void repaintChanges();
    void repaintDesignArea (juce::Rectangle<float> area);

    void drawPanel (juce::Graphics& g, float x, float y, float width, float height) const;
    void paintBackdrop (juce::Graphics& g) const;
    void paintSettingsPage (juce::Graphics& g) const;
    void paintMainPage (juce::Graphics& g, bool hub) const;

    BrevantAudioProcessor& processorRef;
    BrevantLookAndFeel lookAndFeel;
    veldra::DesignSurface surface { *this, designWidth, designHeight };

    float uiScale = 1.0f;
    bool settingsShown = false;
    bool updatingRows = false;
    bool lastLayoutWasHub = false;
    bool reportShown = false;
    int scrollOffset = 0;
    std::array<juce::uint64, numTableRows> rowInstanceIds {};
    std::array<float, numTableRows> rowLevelDb {};
    std::array<float, numTableRows> rowMeterFill {};
    float ownLevelDb = -100.0f;
    int meterRefreshChoice = 0;
    int meterRefreshHz = 60;
    int channelRowCount = 0; // as of the last table refresh

    brevant::EditorPaintState painted; // what the editor's own drawing shows
    veldra::KeptPicture<brevant::EditorPaintState::Backdrop> backdropLayer;

    juce::TextButton seriesButton, settingsButton, backButton;
    std::array<juce::TextButton, 4> scaleButtons;
    std::array<juce::TextButton, 4> meterRefreshButtons;
    juce::TextButton resetButton;
    juce::ComboBox modeBox, roleBox, targetBox;
    juce::Slider mixGainKnob, balanceKnob;
    juce::Label modeCaption, roleCaption, targetCaption, targetDescriptionLabel;
    juce::Label targetStageCaption, targetStageLabel, mixGainCaption, balanceCaption;
    juce::Label mixGainLabel, balanceLabel, levelLabel, syncLabel;
    juce::Label statusLabel;
    juce::Label hubCountLabel, pageLabel;
    juce::TextButton scanButton, applyButton, undoButton, reportButton;
    juce::TextEditor reportView;
    std::array<juce::Label, numTableRows> rowNameLabels, rowLevelLabels, rowGainLabels;
    std::array<juce::Slider, numTableRows> rowGainSliders;
    juce::TooltipWindow tooltipWindow { &surface }; // on the surface, so tooltips scale too

    // Declared after every control, so they are released before the controls they bind.
    std::unique_ptr<juce::ComboBoxParameterAttachment> modeAttachment, roleAttachment, targetAttachment;
    std::unique_ptr<juce::SliderParameterAttachment> mixGainAttachment, balanceAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevantAudioProcessorEditor)
};
