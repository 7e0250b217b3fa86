/*
 * Builds the plugin's editor window and keeps it in step with the processor's parameters. The
 * constructor styles the header, settings, tab and module buttons, binds nine of them and the
 * target box to parameters through JUCE attachments, and starts the timer. resized switches
 * between the settings layout and the module layout, all in fixed design units that the surface
 * scales to the window. Each timer tick may pull a new spectrum, syncs the controls, then runs
 * advanceFrame, which gathers only the areas whose pixels changed and repaints them. The layout
 * methods record moduleAreaBounds and footerBounds, and advanceFrame reads them, so a frame
 * assumes resized has already run.
 */
#include "CorvaneEditor.h"
#include "CorvaneParameters.h"

#include "EditorFrame.h"

#include <cmath>

namespace params = corvane::params;

// One count shared by every editor in the process, so two open editors advance the same counter
// and split its spectrum ticks between them.
std::uint32_t CorvaneAudioProcessorEditor::spectrumTickCounter = 0;

namespace
{
// Fails the build unless there is exactly one module switch per page, which keeps the five module
// toggles and pageSwitch (0..4) in line with numPages.
static_assert (params::moduleSwitches.size() == (size_t) CorvaneAudioProcessorEditor::numPages);
}

// The module display gets three callbacks into the editor: write a parameter, re-show the current
// page, and repaint. They capture this, so they must not outlive the editor.
CorvaneAudioProcessorEditor::CorvaneAudioProcessorEditor (CorvaneAudioProcessor& p)
    : juce::AudioProcessorEditor (p)
    , audioProcessor (p)
    , moduleDisplay (p, DisplayServices { [this] (const veldra::param::ParameterAccess& parameter, float value)
                                          { setParameterValue (parameter, value); },
                                          [this]
                                          { showPage (getCurrentPage()); },
                                          [this]
                                          { repaint(); } })
{
    setLookAndFeel (&lookAndFeel);

    // Every button that shares the plain style goes on the surface, not on the editor itself, so
    // the surface's scale transform also applies to it. The page tabs are handled separately
    // below.
    std::vector<juce::Button*> plainButtons { &seriesButton, &resetButton, &bypassButton, &settingsButton, &backButton };
    for (auto& b : scaleButtons)
        plainButtons.push_back (&b);
    for (auto& b : fpsButtons)
        plainButtons.push_back (&b);
    for (auto* b : { &loadReferenceButton, &autoMasterButton, &eqRangeButton, &compInButton, &peakClipButton, &autoReleaseButton })
        plainButtons.push_back (b);
    for (auto& b : moduleButtons)
        plainButtons.push_back (&b);
    for (auto* b : plainButtons)
    {
        surface.addAndMakeVisible (*b);
        styleButton (*b);
    }
    // Only these four header and compressor buttons, plus the module toggles, flip their own state
    // on click. The attachments below then bind that state to bool parameters.
    for (auto* b : { &bypassButton, &compInButton, &peakClipButton, &autoReleaseButton })
        b->setClickingTogglesState (true);
    for (auto& b : moduleButtons)
        b.setClickingTogglesState (true);

    // A click on a tab does not flip its state; the click handler calls showPage instead.
    for (auto* tab : pageTabs)
    {
        surface.addAndMakeVisible (*tab);
        styleButton (*tab);
        tab->setClickingTogglesState (false);
    }

    wireButtonHandlers();

    // Item IDs start at 1 because a JUCE ComboBox keeps ID 0 for no selection. The attachment maps
    // choice index i to ID i + 1.
    targetBox.addItemList (params::textsOf (params::target.texts), 1);
    surface.addAndMakeVisible (targetBox);

    satModeBox.addItem ("Manual", 1);
    satModeBox.addItem ("Master Set & Forget", 2);
    // dontSendNotification keeps onChange, and with it applySetup, from running while the editor
    // is built.
    satModeBox.setSelectedId (1, juce::dontSendNotification);
    satModeBox.setLookAndFeel (&lookAndFeel);
    // The selected ID, 1 for Manual or 2 for Set & Forget, is passed straight to the saturation
    // page's setup.
    satModeBox.onChange = [this]
    { moduleDisplay.saturation().applySetup (satModeBox.getSelectedId()); };
    surface.addAndMakeVisible (satModeBox);

    const auto& handles = audioProcessor.handles;
    auto* undoManager = audioProcessor.parameters.undoManager;
    targetAttachment = std::make_unique<juce::ComboBoxParameterAttachment> (handles.of<params::target>().parameter(), targetBox, undoManager);
    // The two arrays pair up by index: buttonAttachments[i] binds attachedButtons[i] to
    // attachedSwitches[i]. Entries 0-3 are bypass and the compressor switches, and entries 4-8 are
    // the module toggles with page switches 0-4. Both arrays must keep the same order.
    const std::array<juce::Button*, 9> attachedButtons { &bypassButton, &compInButton, &peakClipButton, &autoReleaseButton, &moduleButtons[0], &moduleButtons[1], &moduleButtons[2], &moduleButtons[3], &moduleButtons[4] };
    const std::array<const params::BoolHandle*, 9> attachedSwitches { &handles.of<params::bypass>(), &handles.of<params::compIn>(), &handles.of<params::compPeakClip>(), &handles.of<params::compAutoRelease>(), pageSwitch (0), pageSwitch (1), pageSwitch (2), pageSwitch (3), pageSwitch (4) };
    for (size_t i = 0; i < attachedButtons.size(); ++i)
        buttonAttachments[i] = std::make_unique<juce::ButtonParameterAttachment> (attachedSwitches[i]->parameter(), *attachedButtons[i], undoManager);

    setUpLabels();

    for (auto& knob : pageKnobs)
        initPageKnob (knob);

    // These defaults open real dialogs. setDialogsForTesting swaps them out. launchAsync returns
    // at once and calls done later with the chooser.
    dialogs.launchChooser = [] (juce::FileChooser& chooser, std::function<void (const juce::FileChooser&)> done)
    {
        chooser.launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, std::move (done));
    };
    dialogs.showReport = [this] (const juce::String& title, const juce::String& message)
    {
        // The editor is passed as the associated component, which the look and feel may use to
        // place the box.
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, title, message, "OK", this);
    };

    // The kept frame covers every pixel, so the host's window is not filled under it.
    setOpaque (true);
    // The surface starts at scale 1 and design size. setUiScale changes both later.
    surface.setScale (1.0f, designWidth, designHeight);

    // The page is shown before setAnalyserFps starts the timer, so the first tick finds a page.
    // The explicit 60 replaces the member default of 144. The final sync fills every control from
    // the current parameters.
    showPage (Page::eq);
    setAnalyserFps (60);
    syncControlsFromParameters();
}

// The timer stops first so no tick runs while members are torn down. The editor's look and feel is
// reset because lookAndFeel is a member that dies with the editor.
CorvaneAudioProcessorEditor::~CorvaneAudioProcessorEditor()
{
    stopTimer();
    setLookAndFeel (nullptr);
}

// What each button of the header, the settings page and the module view does.
void CorvaneAudioProcessorEditor::wireButtonHandlers()
{
    // The series button only opens the maker's website; it has no parameter behind it.
    seriesButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    seriesButton.onClick = []
    { veldra::openMakerWebsite(); };
    // resized reads settingsShown to pick a layout, so the flag must be set before it runs.
    // repaint then redraws the frame for the new page.
    settingsButton.onClick = [this]
    {
        settingsShown = true;
        resized();
        repaint();
    };
    backButton.onClick = [this]
    {
        settingsShown = false;
        resized();
        repaint();
    };
    resetButton.onClick = [this]
    { resetAllParameters(); };
    // Button i gets scales[i], copied into its lambda: 75 %, 100 %, 125 % or 150 %.
    static constexpr std::array<float, 4> scales { 0.75f, 1.0f, 1.25f, 1.5f };
    for (size_t i = 0; i < scaleButtons.size(); ++i)
        scaleButtons[i].onClick = [this, scale = scales[i]]
        { setUiScale (scale); };
    // The third button, labelled MAX, asks for 144. setAnalyserFps caps the timer below that
    // anyway.
    static constexpr std::array<int, 3> rates { 60, 120, 144 };
    for (size_t i = 0; i < fpsButtons.size(); ++i)
        fpsButtons[i].onClick = [this, fps = rates[i]]
        { setAnalyserFps (fps); };
    loadReferenceButton.onClick = [this]
    { openReferenceChooser(); };
    // Syncing right after auto-master shows the new values at once instead of on the next tick.
    autoMasterButton.onClick = [this]
    {
        audioProcessor.runAutoMaster();
        syncControlsFromParameters();
        repaint();
    };
    eqRangeButton.onClick = [this]
    { moduleDisplay.eq().showRangeMenu (eqRangeButton); };
    // Each tab captures its own page number by value.
    for (int page = 0; page < numPages; ++page)
        pageTabs[(size_t) page]->onClick = [this, page]
        { showPage (page); };
}

// The nine labels: fixed texts, heights, weights and colours.
void CorvaneAudioProcessorEditor::setUpLabels()
{
    // A label's style entry holds a reference to the label. A null fixedText means the label gets
    // no text here.
    struct LabelStyle
    {
        juce::Label& label;
        const char* fixedText;
        float height;
        bool bold;
        juce::Justification justification;
        bool dim;
    };
    const LabelStyle labelStyles[] {
        { targetCaptionLabel, "TARGET", 12.0f, true, juce::Justification::centredLeft, true },
        { targetDescriptionLabel, nullptr, 10.5f, false, juce::Justification::centredLeft, true },
        { titleLabel, "CORVANE", 36.0f, true, juce::Justification::centred, false },
        { taglineLabel, "REFERENCE MASTERING SUITE", 13.0f, true, juce::Justification::centred, true },
        { footerReadoutLabel, nullptr, 14.0f, true, juce::Justification::centred, false },
        { workflowLabel, "BREVANT PREP  |  REFERENCE MATCH  |  FINAL FINISH", 12.0f, true, juce::Justification::centred, true },
        { referenceHeadingLabel, "REFERENCE ANALYSIS", 12.0f, true, juce::Justification::centredLeft, true },
        { referenceSummaryLabel, nullptr, 11.4f, false, juce::Justification::centredLeft, false },
        { referenceStatusLabel, nullptr, 10.8f, false, juce::Justification::centredLeft, false },
    };
    for (const auto& style : labelStyles)
    {
        surface.addAndMakeVisible (style.label);
        styleLabel (style.label, style.height, style.bold, style.justification);
        if (style.dim)
            style.label.setColour (juce::Label::textColourId, corvane::palette::dimText);
        if (style.fixedText != nullptr)
            style.label.setText (style.fixedText, juce::dontSendNotification);
    }
    // The status line shows a pointing hand to mark it as clickable.
    referenceStatusLabel.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

//==============================================================================
void CorvaneAudioProcessorEditor::setUiScale (float scale)
{
    // Clamps the scale to 0.75-1.5, so 2.0 becomes 1.5. The window is the design size times the
    // scale; at 1.25 that is 1350 x 1050.
    uiScale = scale < 0.75f ? 0.75f : juce::jmin (1.5f, scale);
    surface.setScale (uiScale, (int) (designWidth * uiScale), (int) (designHeight * uiScale));
}

void CorvaneAudioProcessorEditor::setAnalyserFps (int fps)
{
    // The rate is clamped to 30-144. The lit button follows the rate: 60 lights the first, 120 the
    // second, and 144 lights MAX. A rate such as 90 lights none.
    analyserFps = juce::jlimit (30, 144, fps);
    fpsButtons[0].setToggleState (analyserFps == 60, juce::dontSendNotification);
    fpsButtons[1].setToggleState (analyserFps == 120, juce::dontSendNotification);
    fpsButtons[2].setToggleState (analyserFps >= 144, juce::dontSendNotification);

    // Ticks are capped at 72 per second with an integer interval. At 60 fps that is 1000 / 60 = 16
    // ms; at 120 or 144 it is 1000 / 72 = 13 ms.
    const auto ticksPerSecond = juce::jmin (analyserFps, 72);
    if (ticksPerSecond > 0)
        startTimer (1000 / ticksPerSecond);
    else
        stopTimer();
}

void CorvaneAudioProcessorEditor::timerCallback()
{
    auto& state = moduleDisplay.getState();
    const auto enabled = isPageModuleEnabled (state.currentPage);
    if (enabled)
    {
        // The spectrum is pulled every Nth tick, where N = max(1, min(fps, 72) / 24). At 60 fps, N
        // = 2, so about 30 pulls per second. At 120 or 144 fps, N = 3 of 72 ticks, so 24 per
        // second. A disabled page pulls none.
        const auto every = (std::uint32_t) juce::jmax (1, juce::jmin (analyserFps, 72) / 24);
        // The post-increment reads the shared count, so the first tick (0) pulls at once.
        const auto tick = spectrumTickCounter++;
        if (tick % every == 0)
            audioProcessor.computeSpectrum();
    }

    // Controls are synced before the frame advances, so the frame compares against the values just
    // pushed.
    syncControlsFromParameters();
    advanceFrame();

    // A switched-off page shows neither analyser nor scope; their levels
    // start afresh when it is switched on again.
    if (! enabled)
        moduleDisplay.restartLevels();
}

// A change of any parameter (or of the sample rate, which shapes the EQ
// curve) can change anything the module page, the knob panel and the footer
// draw; the meters and the displays' moving parts are compared one by one.
// Every area asked for runs across the whole width of each shape it
// touches: where an area's left edge cuts a shape's soft rows the renderer
// draws that column a shade apart, and where the right edge of all that is
// repainted cuts one it draws the last column 1/256 short.
// Labels, buttons and knobs repaint themselves when their text or state changes.
void CorvaneAudioProcessorEditor::advanceFrame()
{
    // The settings page draws nothing from the module display or meters, so no area is collected.
    if (settingsShown)
        return;

    // The display returns the areas it changed itself. The meters and parameter checks below add
    // to that list.
    auto changed = moduleDisplay.advanceFrame (moduleAreaBounds.toFloat());

    const auto page = getCurrentPage();
    const bool rowPage = ModuleDisplay::styleOf (page).knobRow;
    // Read once per frame, so the comparison and the stored values use the same readings.
    const InputMeterReadings levels { audioProcessor.getInputLeftPeakDb(), audioProcessor.getInputLeftRmsDb(), audioProcessor.getInputRightPeakDb(), audioProcessor.getInputRightRmsDb() };
    // Meters are compared only on knob-row pages whose module is on, since other pages do not draw
    // them.
    if (rowPage && isPageModuleEnabled (page))
    {
        // A meter whose bars moved repaints its whole track, which both bars lie across.
        const auto addMovedMeter = [&changed] (juce::Rectangle<float> meter, float peakBefore, float rmsBefore, float peakNow, float rmsNow)
        {
            // The comparison uses bar rectangles rather than dB values, so a level change that
            // moves no bar edge repaints nothing. The area repainted is the 0 dB rms bar, rounded
            // out to whole pixels and grown by 2.
            const auto before = levelMeterBars (meter, peakBefore, rmsBefore), now = levelMeterBars (meter, peakNow, rmsNow);
            if (before.rms != now.rms || before.peak != now.peak)
                changed.add (levelMeterBars (meter, 0.0f, 0.0f).rms.getSmallestIntegerContainer().expanded (2));
        };
        // Channel 0 is the left meter and channel 1 the right, each compared with its own stored
        // peak and rms.
        addMovedMeter (inputMeterBounds (footerBounds, 0), inputMeters.leftPeak, inputMeters.leftRms, levels.leftPeak, levels.leftRms);
        addMovedMeter (inputMeterBounds (footerBounds, 1), inputMeters.rightPeak, inputMeters.rightRms, levels.rightPeak, levels.rightRms);
    }
    // Stored on every tick, even when not compared, so a later page switch compares against fresh
    // readings.
    inputMeters = levels;

    // Any parameter or sample-rate change repaints the whole module area. On knob-row pages the
    // knob panel and footer are repainted too, all grown by 2 px.
    if (parametersMoved())
    {
        auto module = moduleAreaBounds;
        if (rowPage)
            module = module.getUnion (knobPanelBounds()).getUnion (footerBounds);
        changed.add (module.expanded (2));
    }

    // The areas are in design units, the same ones the layout methods store.
    for (const auto& area : changed)
        surface.repaint (area);
}

// The cache starts empty, so the first call sees a size mismatch and reports a move. The || skips
// only later comparisons; the value is still stored on every pass, so the cache is always
// complete.
bool CorvaneAudioProcessorEditor::parametersMoved()
{
    const auto& parameters = audioProcessor.getParameters();
    // The sample rate is compared exactly. Any new rate counts as a move, because it reshapes the
    // EQ curve.
    bool moved = shownParameterValues.size() != (size_t) parameters.size() || shownSampleRate != audioProcessor.getSampleRate();
    shownParameterValues.resize ((size_t) parameters.size());
    shownSampleRate = audioProcessor.getSampleRate();
    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto value = parameters.getUnchecked (i)->getValue();
        moved = moved || shownParameterValues[(size_t) i] != value;
        shownParameterValues[(size_t) i] = value;
    }
    return moved;
}

//==============================================================================
// The layout is in design units: the surface's transform scales it to the window.
void CorvaneAudioProcessorEditor::resized()
{
    // Header buttons sit at fixed offsets from the 1080 right edge; bypass, for example, starts at
    // 834.
    const auto w = designWidth;
    seriesButton.setBounds (36, 34, 156, 36);
    bypassButton.setBounds (w - 246, 36, 82, 34);
    resetButton.setBounds (w - 154, 36, 82, 34);
    settingsButton.setBounds (w - 58, 36, 38, 34);

    if (settingsShown)
        layoutSettingsPage();
    else
        layoutModulePage();
}

// Hides everything the module page shows and shows the back, scale and rate buttons.
void CorvaneAudioProcessorEditor::layoutSettingsPage()
{
    const auto w = designWidth;
    for (auto* b : { &seriesButton, &resetButton, &bypassButton })
        b->setVisible (false);
    settingsButton.setVisible (true);
    backButton.setVisible (true);
    for (auto& b : scaleButtons)
        b.setVisible (true);
    for (auto& b : fpsButtons)
        b.setVisible (true);

    backButton.setBounds (w - 155, 36, 90, 34);
    settingsButton.setBounds (w - 58, 36, 38, 34);
    // Both rows are centred. For the scale row, x0 = (1080 - 356) / 2 = 362, and 3 x 92 + 80 = 356
    // wide. For the rate row, x1 = (1080 - 312) / 2 = 384, and 2 x 108 + 96 = 312 wide.
    const auto x0 = (w - 356) / 2;
    for (int i = 0; i < 4; ++i)
        scaleButtons[(size_t) i].setBounds (x0 + 92 * i, 345, 80, 34);
    const auto x1 = (w - 312) / 2;
    for (int i = 0; i < 3; ++i)
        fpsButtons[(size_t) i].setBounds (x1 + 108 * i, 455, 96, 34);

    // Brought to the front of the surface so no hidden sibling's bounds sit above them.
    backButton.toFront (false);
    settingsButton.toFront (false);
    for (auto& b : scaleButtons)
        b.toFront (false);
    for (auto& b : fpsButtons)
        b.toFront (false);

    for (auto* c : std::initializer_list<juce::Component*> { &targetCaptionLabel, &targetBox, &targetDescriptionLabel, &titleLabel, &taglineLabel, &footerReadoutLabel, &workflowLabel, &referenceHeadingLabel, &referenceSummaryLabel, &referenceStatusLabel, &loadReferenceButton, &autoMasterButton, &eqRangeButton, &satModeBox, &compInButton, &peakClipButton, &autoReleaseButton })
        c->setVisible (false);
    for (auto& b : moduleButtons)
        b.setVisible (false);
    for (auto* tab : pageTabs)
        tab->setVisible (false);
    for (auto& knob : pageKnobs)
    {
        knob.slider.setVisible (false);
        knob.captionLabel.setVisible (false);
        knob.valueLabel.setVisible (false);
    }
}

void CorvaneAudioProcessorEditor::layoutModulePage()
{
    const auto w = designWidth;
    const auto h = designHeight;
    const auto page = getCurrentPage();

    // Shows every page control first; layoutModuleArea then hides or places the page's own
    // controls. Calling them in the reverse order would leave the wrong set visible.
    showModulePageControls();

    titleLabel.setBounds (0, 28, w, 34);
    taglineLabel.setBounds (0, 59, w, 18);
    targetCaptionLabel.setBounds (52, 109, 86, 14);
    targetBox.setBounds (52, 129, 176, 30);
    targetDescriptionLabel.setBounds (240, 134, 96, 18);
    loadReferenceButton.setBounds (52, 163, 84, 25);
    autoMasterButton.setBounds (146, 163, 142, 25);
    // The reference panel's bounds feed the frame layer's key, so a change here redraws the kept
    // frame.
    referencePanelBounds = { 370, 110, w - 424, 72 };
    referenceHeadingLabel.setBounds (386, 119, 230, 15);
    referenceSummaryLabel.setBounds (386, 141, w - 456, 14);
    referenceStatusLabel.setBounds (386, 162, w - 456, 14);

    // m = (1080 - 120) / 5 = 192. Tab i starts at 44 + 200i and is 138 wide. Its toggle starts 6
    // px past the tab's right edge, at 188 + 200i.
    const auto m = (w - 120) / 5;
    for (int i = 0; i < numPages; ++i)
    {
        pageTabs[(size_t) i]->setBounds (44 + i * (m + 8), 204, m - 54, 30);
        auto& toggle = moduleButtons[(size_t) i];
        toggle.setBounds (m - 4 + i * (m + 8), 209, 44, 20);
        toggle.setVisible (true);
        toggle.toFront (false);
    }

    layoutModuleArea (page);

    const bool rowPage = ModuleDisplay::styleOf (page).knobRow;
    // Knob-row pages get a 44-px footer at y 732. Other pages get a zero-height strip at y 782,
    // which leaves no room for meters.
    footerBounds = rowPage ? juce::Rectangle<int> { 30, 732, w - 60, 44 } : juce::Rectangle<int> { 30, 782, w - 60, 0 };
    footerReadoutLabel.setVisible (rowPage);
    // The readout starts at x 550 and is 470 wide, leaving the footer's left part for the meters.
    footerReadoutLabel.setBounds (footerBounds.getX() + 520, footerBounds.getY() + 10, footerBounds.getWidth() - 550, 24);
    workflowLabel.setBounds (0, h - 36, w, 18);
}

// Shows the header, the tabs and the knobs, hides the pages' own controls (the
// page shown places its own) and the settings page's.
void CorvaneAudioProcessorEditor::showModulePageControls()
{
    for (auto* b : { &seriesButton, &resetButton, &bypassButton, &settingsButton })
        b->setVisible (true);
    backButton.setVisible (false);
    for (auto& b : scaleButtons)
        b.setVisible (false);
    for (auto& b : fpsButtons)
        b.setVisible (false);

    // This list includes the page's own controls, which the next loop hides again. That way only
    // the controls the page places end up visible.
    for (auto* c : std::initializer_list<juce::Component*> { &targetBox, &targetCaptionLabel, &targetDescriptionLabel, &titleLabel, &taglineLabel, &footerReadoutLabel, &workflowLabel, &referenceHeadingLabel, &referenceSummaryLabel, &referenceStatusLabel, &loadReferenceButton, &autoMasterButton, &eqRangeButton, &compInButton, &peakClipButton, &autoReleaseButton })
        c->setVisible (true);
    for (auto& b : moduleButtons)
        b.setVisible (true);
    // The page shows those of the page's own controls it places.
    for (auto* c : std::initializer_list<juce::Component*> { &eqRangeButton, &satModeBox, &compInButton, &peakClipButton, &autoReleaseButton })
        c->setVisible (false);
    for (auto* tab : pageTabs)
        tab->setVisible (true);
    for (auto& knob : pageKnobs)
    {
        knob.slider.setVisible (true);
        knob.captionLabel.setVisible (true);
        knob.valueLabel.setVisible (true);
    }
}

// The module area under the tabs, as tall as the page asks, the display
// inside it, and the knobs and the page's own controls where the page puts
// them; a page without a knob row shows no knob but those it places.
void CorvaneAudioProcessorEditor::layoutModuleArea (int page)
{
    // The module area's height comes from the page shown, given the 840 design height.
    const auto& shown = moduleDisplay.pageAt (page);
    moduleAreaBounds = { 30, 244, designWidth - 60, shown.moduleAreaHeight (designHeight) };
    moduleDisplay.layOut (moduleAreaBounds.toFloat());

    // Knobs are hidden before placeControls runs, so a page without a row shows only the knobs it
    // places with placeKnob.
    if (! shown.style.knobRow)
        for (int i = 0; i < numKnobs; ++i)
            hideKnob (i);
    shown.placeControls (*this, moduleAreaBounds);
}

// Own is used as an index into the controls array, so the array's order must match Own's values
// 0-3.
void CorvaneAudioProcessorEditor::place (Own control, juce::Rectangle<int> bounds)
{
    // In the order of the pages' own controls.
    const std::array<juce::Component*, 4> controls { &eqRangeButton, &satModeBox, &compInButton, &peakClipButton };
    auto& c = *controls[(size_t) control];
    c.setBounds (bounds);
    c.setVisible (true);
    c.toFront (false);
}

void CorvaneAudioProcessorEditor::layOutKnobRow()
{
    // Counts the knobs bound to a parameter and clamps the count to 1..numKnobs, so a page with
    // none still gets one slot of width.
    int n = 0;
    for (const auto& knob : pageKnobs)
        if (knob.spec.parameter != nullptr)
            ++n;
    n = juce::jlimit (1, numKnobs, n);

    // Up to 7 knobs use 60/120/26 px for size, slot and gap; 8 use 52/100/12; more use 46/84/8.
    // For 6 knobs the row is 6 x 120 + 5 x 26 = 850 wide and starts at 44 + 496 - 425 = 115, which
    // centres it.
    const auto knobSize = n <= 7 ? 60 : (n == 8 ? 52 : 46);
    const auto slot = n <= 7 ? 120 : (n == 8 ? 100 : 84);
    const auto gap = n <= 7 ? 26 : (n == 8 ? 12 : 8);
    const auto startX = 44 + juce::jmax (designWidth - 88, 0) / 2 - ((n - 1) * gap + n * slot) / 2;

    int v = 0;
    for (auto& knob : pageKnobs)
    {
        // An unbound knob gets empty bounds and does not take a slot, so the bound knobs close up.
        if (knob.spec.parameter == nullptr)
        {
            knob.captionLabel.setBounds ({});
            knob.slider.setBounds ({});
            knob.valueLabel.setBounds ({});
            continue;
        }
        const auto x = startX + v * (slot + gap);
        knob.captionLabel.setBounds (x, 626, slot, 14);
        // The knob is centred in its slot and in a 60-px band from y 640; a 46-px knob sits at y
        // 647.
        knob.slider.setBounds (x + slot / 2 - knobSize / 2, 640 + (60 - knobSize) / 2, knobSize, knobSize);
        knob.valueLabel.setBounds (x, 700, slot, 14);
        knob.captionLabel.toFront (false);
        knob.slider.toFront (false);
        knob.valueLabel.toFront (false);
        ++v;
    }
}

// An out-of-range index is ignored. The knob is centred on the point pointAt gives for fractions
// fx, fy of the column.
void CorvaneAudioProcessorEditor::placeKnob (int index, juce::Rectangle<int> column, double fx, double fy, int size)
{
    if (index < 0 || index >= numKnobs)
        return;
    auto& knob = pageKnobs[(size_t) index];
    const auto [cx, cy] = pointAt (column, fx, fy);
    const auto top = cy - size / 2;
    knob.slider.setBounds (cx - size / 2, top, size, size);
    // Both labels are 156 wide and centred on the knob. The caption sits 22 px above the knob and
    // the value 8 px below it.
    knob.captionLabel.setBounds (cx - 78, top - 22, 156, 16);
    knob.valueLabel.setBounds (cx - 78, top + size + 8, 156, 17);
    for (juce::Component* part : { (juce::Component*) &knob.captionLabel, (juce::Component*) &knob.slider, (juce::Component*) &knob.valueLabel })
    {
        part->setVisible (true);
        part->toFront (false);
    }
}

// The index is not checked; callers must pass 0..numKnobs-1. Empty bounds plus hiding keep the
// knob out of the layout and out of mouse hits.
void CorvaneAudioProcessorEditor::hideKnob (int index)
{
    auto& knob = pageKnobs[(size_t) index];
    for (juce::Component* part : { (juce::Component*) &knob.slider, (juce::Component*) &knob.captionLabel, (juce::Component*) &knob.valueLabel })
    {
        part->setBounds ({});
        part->setVisible (false);
    }
}
