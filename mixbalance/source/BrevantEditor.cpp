/*
 * Builds the plugin window in two forms, a hub form (the table, mix target, balance knob and scan
 * actions) and a channel form (role and mix gain), chosen each time from
 * processorRef.isHubInstance(), plus a settings page and, on the hub, a full report view. Controls
 * live on surface, whose scale transform turns the fixed design coordinates used by resized and
 * the painters into window pixels. A timer running at the meter refresh rate ticks the processor's
 * scan, refreshes labels, rows and visibility, then repaints only what changed. Painting splits
 * into a cached backdrop keyed by painted.backdrop and table meters drawn on every paint. The
 * settingsShown, reportShown and painted flags tie these paths together.
 */
#include "BrevantEditor.h"

#include "EditorFrame.h"
#include "Platform.h"
#include "UndoStore.h"

#include <cmath>

namespace
{
namespace frameNames = veldra::frameButtonNames;
namespace param = brevant::param;

constexpr juce::uint32 cream = BrevantPalette::softAccent;
constexpr juce::uint32 gold = BrevantPalette::accent;
constexpr juce::uint32 muted = BrevantPalette::mutedText;

// Painting colours.
constexpr juce::uint32 windowFill = 0xFF030303;
constexpr juce::uint32 gradientTop = 0xFF050505;
constexpr juce::uint32 gradientBottomHub = 0xFF241600;
constexpr juce::uint32 gradientBottomChannel = 0xFF071016;
constexpr juce::uint32 frameFill = BrevantPalette::deepFill;
constexpr juce::uint32 slate = 0xFF6F7782;
constexpr juce::uint32 silver = 0xFFC7D0DC;
constexpr juce::uint32 channelBadgeFill = 0xFF232A31;
constexpr juce::uint32 channelBadgeText = 0xFFD3D8DF;
constexpr juce::uint32 reportBackdrop = 0xFF080805;

// Control colours.
constexpr juce::uint32 comboText = 0xFFFFEFC8;
constexpr juce::uint32 reportBackground = 0xFF0A0A08;

// These helpers take packed 0xAARRGGBB values so the constants above pass straight in; the alpha
// overload replaces the constant's own alpha rather than multiplying it.
juce::Colour colour (juce::uint32 argb)
{
    return juce::Colour (argb);
}
juce::Colour colour (juce::uint32 argb, float alpha)
{
    return juce::Colour (argb).withAlpha (alpha);
}
juce::Colour white (float alpha)
{
    return juce::Colours::white.withAlpha (alpha);
}
juce::Colour black (float alpha)
{
    return juce::Colours::black.withAlpha (alpha);
}

// Turns an int box and a packed colour into the drawBrevantText call, so each caption on a page is
// one line.
void drawText (juce::Graphics& g, const juce::String& text, juce::uint32 argb, float height, bool bold, int x, int y, int w, int h)
{
    drawBrevantText (g, text, { x, y, w, h }, colour (argb), height, bold);
}

// One query is shared by every editor for the life of the program; while it is empty,
// detectMonitorRefreshRate asks the platform instead.
BrevantAudioProcessorEditor::MonitorRateQuery& monitorRateQuery()
{
    static BrevantAudioProcessorEditor::MonitorRateQuery query;
    return query;
}

// resized moves controls the current form doesn't use to this 1x1 box at the origin, so their old
// bounds don't overlap the active layout.
const juce::Rectangle<int> parked { 0, 0, 1, 1 };
}

//==============================================================================
BrevantAudioProcessorEditor::BrevantAudioProcessorEditor (BrevantAudioProcessor& p)
    : AudioProcessorEditor (p)
    , processorRef (p)
{
    // Rows start silent at -100 dB with empty meter bars until the first refresh gives them
    // readings.
    rowLevelDb.fill (-100.0f);
    rowMeterFill.fill (0.0f);
    // The table's form shows from the first paint on, before the first refresh fills the rows.
    channelRowCount = (int) brevant::hubtable::channelRows (p).size();

    // The user cannot resize the window; it is marked opaque because paintBackdrop fills every
    // window pixel before drawing anything else.
    setResizable (false, false);
    setOpaque (true);
    // This look-and-feel must be cleared again in the destructor before the member holding it is
    // destroyed.
    setLookAndFeel (&lookAndFeel);

    const std::array<const char*, 4> scaleCaptions { "90%", "100%", "125%", "150%" };
    // The four captions pair by position with the values in uiScales, so both must keep the same
    // order.
    veldra::addFrameButtons (*this, { seriesButton, settingsButton, backButton, scaleButtons }, "BREVANT", scaleCaptions, uiScales);

    // Choice 0 is AUTO and choices 1 to 3 are the locked rates; meterRefreshRate and
    // updateMeterRefreshButtons use this same numbering.
    addMeterRefreshButton (meterRefreshButtons[0], "AUTO", "Follow the monitor refresh rate.", 0);
    const std::array<const char*, 3> lockedRates { "60", "120", "240" };
    for (int i = 0; i < 3; ++i)
        addMeterRefreshButton (meterRefreshButtons[(size_t) i + 1], lockedRates[(size_t) i], "Lock BREVANT meters to " + juce::String (lockedRates[(size_t) i]) + " Hz.", i + 1);

    setupActionButtons();

    setupComboBox (modeBox, veldra::param::textsOf (param::instanceMode.texts));
    setupComboBox (roleBox, veldra::param::textsOf (param::role.texts));
    setupComboBox (targetBox, veldra::param::textsOf (param::targetProfile.texts));

    addCaptionLabel (modeCaption, "MODE");
    addCaptionLabel (roleCaption, "ROLE");
    addCaptionLabel (targetCaption, "MIX TARGET");
    addCaptionLabel (targetStageCaption, "TARGET STAGE", 10.5f);
    addCaptionLabel (mixGainCaption, "MIX GAIN");
    addCaptionLabel (balanceCaption, "BALANCE");
    // This text shows until the first timer tick replaces it with the processor's status.
    addCaptionLabel (statusLabel, "LOAD BREVANT ON CHANNELS, SET MASTER TO HUB");

    // These labels get their text from updateValueLabels on every tick; here they only get their
    // style.
    for (auto* label : { &targetDescriptionLabel, &targetStageLabel, &mixGainLabel, &balanceLabel, &levelLabel, &syncLabel })
        styleValueLabel (*label);
    for (auto* label : { &targetDescriptionLabel, &targetStageLabel })
    {
        label->setColour (juce::Label::textColourId, colour (cream, 0.82f));
        label->setFont (juce::Font (9.4f, juce::Font::bold));
    }

    setupKnob (mixGainKnob);
    setupKnob (balanceKnob);
    setupReportView();

    setupHubRows();

    // The boxes need their items before this, because each attachment selects the item matching
    // its parameter's current value.
    attachParameters();

    // showMainPage runs updateControlVisibility and resized for the current form; setUiScale then
    // sizes the surface and lays out and repaints again at scale 1.
    showMainPage();
    setUiScale (1.0f);
    // The timer interval uses integer division: 60 Hz gives 16 ms, 120 Hz gives 8 ms and 240 Hz
    // gives 4 ms.
    meterRefreshHz = meterRefreshRate();
    updateMeterRefreshButtons();
    if (meterRefreshHz >= 1)
        startTimer (1000 / meterRefreshHz);
    else
        stopTimer();
}

BrevantAudioProcessorEditor::~BrevantAudioProcessorEditor()
{
    // Resetting the attachments in the body detaches them from their boxes and knobs while those
    // still exist, whatever order the members are declared in.
    setLookAndFeel (nullptr);
    balanceAttachment.reset();
    mixGainAttachment.reset();
    targetAttachment.reset();
    roleAttachment.reset();
    modeAttachment.reset();
}

//==============================================================================
// RESET and the hub's four action buttons.
void BrevantAudioProcessorEditor::setupActionButtons()
{
    setupActionButton (resetButton, brevantButtonNames::reset, "RESET", "Reset BREVANT gain and hub moves.", [this]
                       { resetGains(); });
    resetButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    // Scan, Apply and Undo each act on the processor and then copy its status and report text at
    // once, so the result shows before the next timer tick.
    setupActionButton (scanButton, brevantButtonNames::ghost, "SCAN MIX", "Read all connected BREVANT channel instances.", [this]
                       {
                           processorRef.scanMix();
                           showProcessorTexts(); });
    setupActionButton (applyButton, brevantButtonNames::primary, "APPLY BALANCE", "Apply the selected mix target plus safe role-based gain moves. DNA is bypassed in v5.0.", [this]
                       {
                           processorRef.applyBalance();
                           showProcessorTexts(); });
    setupActionButton (undoButton, brevantButtonNames::ghost, "UNDO", "Undo the last Apply Balance, Reset, or manual Mix Gain move.", [this]
                       {
                           processorRef.undoLastMove();
                           showProcessorTexts(); });
    setupActionButton (reportButton, brevantButtonNames::ghost, "FULL REPORT", "Open the full structured BREVANT scan report.", [this]
                       { toggleReport(); });
}

// The boxes and knobs follow their parameters.
void BrevantAudioProcessorEditor::attachParameters()
{
    // The five attachments keep the parameter and the control in step in both directions,
    // including changes made by the host.
    const auto& handles = processorRef.handles;
    modeAttachment = std::make_unique<juce::ComboBoxParameterAttachment> (handles.of<param::instanceMode>().parameter(), modeBox);
    roleAttachment = std::make_unique<juce::ComboBoxParameterAttachment> (handles.of<param::role>().parameter(), roleBox);
    targetAttachment = std::make_unique<juce::ComboBoxParameterAttachment> (handles.of<param::targetProfile>().parameter(), targetBox);
    mixGainAttachment = std::make_unique<juce::SliderParameterAttachment> (handles.of<param::hubGain>().parameter(), mixGainKnob);
    balanceAttachment = std::make_unique<juce::SliderParameterAttachment> (handles.of<param::finish>().parameter(), balanceKnob);

    // The hub's UNDO can then give back the gains from before the drag.
    mixGainKnob.onDragStart = [this]
    { processorRef.captureUndo (brevant::manualUndoLabel); };
}

// Action buttons, boxes, knobs and labels are added to surface rather than to the editor, so the
// UI scale transform applies to them.
void BrevantAudioProcessorEditor::setupActionButton (juce::TextButton& button, const char* name, const juce::String& text, const juce::String& tooltip, std::function<void()> action)
{
    button.setName (name);
    button.setButtonText (text);
    button.setTooltip (tooltip);
    button.onClick = std::move (action);
    surface.addAndMakeVisible (button);
}

// A click never flips the toggle by itself; only updateMeterRefreshButtons sets it, from
// meterRefreshChoice, so exactly one button shows as on.
void BrevantAudioProcessorEditor::addMeterRefreshButton (juce::TextButton& button, const juce::String& text, const juce::String& tooltip, int choice)
{
    button.setName (frameNames::scale);
    button.setButtonText (text);
    button.setClickingTogglesState (false);
    button.setTooltip (tooltip);
    button.onClick = [this, choice]
    { setMeterRefreshChoice (choice); };
    surface.addAndMakeVisible (button);
}

// Item ids are the text index plus one because a JUCE combo box treats id 0 as no selection.
void BrevantAudioProcessorEditor::setupComboBox (juce::ComboBox& box, const juce::StringArray& items)
{
    surface.addAndMakeVisible (box);
    box.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    box.setColour (juce::ComboBox::backgroundColourId, colour (BrevantPalette::fill));
    box.setColour (juce::ComboBox::textColourId, colour (comboText));
    box.setColour (juce::ComboBox::outlineColourId, colour (gold));
    box.setColour (juce::ComboBox::arrowColourId, colour (cream));

    for (int i = 0; i < items.size(); ++i)
        if (items[i].isNotEmpty())
            box.addItem (items[i], i + 1);
}

void BrevantAudioProcessorEditor::setupKnob (juce::Slider& knob)
{
    surface.addAndMakeVisible (knob);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Start and end angles in radians, a sweep of about 4.89 radians; stopAtEnd true keeps a drag
    // from wrapping past either end.
    knob.setRotaryParameters (3.8397f, 8.7266f, true);
    // The attachment replaces this with the parameter's default.
    knob.setDoubleClickReturnValue (true, 0.0);
    // A full sweep from minimum to maximum takes 1300 pixels of drag, giving fine gain moves.
    knob.setMouseDragSensitivity (1300);
    knob.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void BrevantAudioProcessorEditor::addCaptionLabel (juce::Label& label, const juce::String& text, float height)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha ((juce::uint8) 148));
    label.setFont (juce::Font (height, juce::Font::bold));
    surface.addAndMakeVisible (label);
}

void BrevantAudioProcessorEditor::styleValueLabel (juce::Label& label)
{
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha ((juce::uint8) 230));
    label.setFont (juce::Font (10.5f, juce::Font::bold));
    surface.addAndMakeVisible (label);
}

void BrevantAudioProcessorEditor::setupReportView()
{
    // The report is a read-only scrolling view whose text is always replaced whole from the
    // processor's report.
    reportView.setMultiLine (true, true);
    reportView.setReadOnly (true);
    reportView.setCaretVisible (false);
    reportView.setScrollbarsShown (true);
    reportView.setPopupMenuEnabled (true);
    reportView.setColour (juce::TextEditor::backgroundColourId, colour (reportBackground));
    reportView.setColour (juce::TextEditor::textColourId, white (0.86f));
    reportView.setColour (juce::TextEditor::highlightColourId, colour (gold, 0.24f));
    reportView.setColour (juce::TextEditor::outlineColourId, colour (gold, 0.24f));
    reportView.setFont (juce::Font (12.0f, juce::Font::plain));
    surface.addAndMakeVisible (reportView);
}

//==============================================================================
void BrevantAudioProcessorEditor::timerCallback()
{
    // The only place where a running scan counts down and completes.
    processorRef.tickScan();
    // These run before repaintChanges so the comparison sees the state this tick produced.
    updateValueLabels();
    updateHubRows();
    updateControlVisibility();
    repaintChanges();
}

// The labels, buttons, boxes and sliders repaint themselves when their text,
// value, state or visibility changes; the editor repaints what it draws itself.
brevant::EditorPaintState BrevantAudioProcessorEditor::currentPaintState() const
{
    using brevant::TableForm;
    brevant::EditorPaintState state;
    const bool hub = processorRef.isHubInstance();
    // The table shows only on the hub's main page with the report closed; every other case gives
    // TableForm::none.
    const bool tableShown = hub && ! settingsShown && ! reportShown;
    // With no channels the empty form shows, more channels than numTableRows scroll, and anything
    // from one up to numTableRows fits as plain rows.
    const auto table = ! tableShown                     ? TableForm::none
                       : channelRowCount < 1            ? TableForm::empty
                       : channelRowCount > numTableRows ? TableForm::scrolling
                                                        : TableForm::rows;
    // The backdrop key includes meterRefreshHz because the settings page prints it, and uiScale
    // because a new scale changes every pixel.
    state.backdrop = { hub, settingsShown, reportShown, table, meterRefreshHz, uiScale };

    // Outside the table forms the meter and slot entries keep their defaults, so hidden rows never
    // cause repaints.
    if (table == TableForm::rows || table == TableForm::scrolling)
        for (size_t i = 0; i < (size_t) numTableRows; ++i)
        {
            state.meterFill[i] = rowMeterFill[i];
            state.slotFilled[i] = rowInstanceIds[i] != 0;
        }
    if (table == TableForm::scrolling)
        state.thumb = brevant::hubtable::scrollThumb (scrollOffset, channelRowCount);
    return state;
}

void BrevantAudioProcessorEditor::repaintWhole()
{
    // painted is set before the repaint request so paint builds the backdrop for the new key.
    painted = currentPaintState();
    repaint();
}

void BrevantAudioProcessorEditor::repaintChanges()
{
    const auto next = currentPaintState();
    // Any change in the backdrop may alter any cached pixel, so the whole window is redrawn and
    // the finer checks are skipped.
    if (! (next.backdrop == painted.backdrop))
    {
        repaintWhole();
        return;
    }

    // With the backdrop unchanged, only rows whose meter fill or filled state moved get their
    // meter track redrawn.
    for (size_t i = 0; i < (size_t) numTableRows; ++i)
        if (next.meterFill[i] != painted.meterFill[i] || next.slotFilled[i] != painted.slotFilled[i])
            repaintDesignArea (brevant::hubtable::meterTrack ((int) i));
    if (! (next.thumb == painted.thumb))
        repaintDesignArea (brevant::hubtable::scrollTrack());
    // Kept so the next tick compares against what this one asked to draw.
    painted = next;
}

// Areas are given in design coordinates; the surface transform maps them to editor pixels, so at
// scale 1.5 a track 100 wide becomes 150 wide before the margin is added.
void BrevantAudioProcessorEditor::repaintDesignArea (juce::Rectangle<float> area)
{
    // Every pixel the anti-aliased edges touch, and one to spare.
    repaint (area.transformedBy (surface.getTransform()).getSmallestIntegerContainer().expanded (1));
}

void BrevantAudioProcessorEditor::updateValueLabels()
{
    const auto hubGain = processorRef.getHubGain();
    const auto balance = processorRef.handles.of<param::finish>().get();

    mixGainLabel.setText (formatGainDb (hubGain), juce::dontSendNotification);
    // A non-finite balance shows as 0%; otherwise it is rounded, so 72.6 shows as "73%".
    balanceLabel.setText (juce::String ((int) std::lround (std::isfinite (balance) ? balance : 0.0f)) + "%", juce::dontSendNotification);
    targetDescriptionLabel.setText (processorRef.getTargetDescription(), juce::dontSendNotification);
    targetStageLabel.setText (juce::String (processorRef.getGain(), 1) + " dB", juce::dontSendNotification);

    // Smoothed per tick rather than shown raw, so the channel's LEVEL readout moves like the
    // meters.
    ownLevelDb = smoothMeterDb (ownLevelDb, processorRef.getRmsDb());
    levelLabel.setText ("LEVEL " + formatLevelDb (ownLevelDb), juce::dontSendNotification);

    const auto effective = processorRef.effectiveGainDb();
    // Within 0.005 dB of the hub gain counts as synced; otherwise the combined gain shows, for
    // example "TOTAL +1.5 dB".
    syncLabel.setText (std::abs (effective - hubGain) <= 0.005f ? juce::String ("SYNCED WITH HUB") : "TOTAL " + formatGainDb (effective),
                       juce::dontSendNotification);

    statusLabel.setText (processorRef.getStatusText(), juce::dontSendNotification);
    // The report is read again every tick only while it is open; closed, it is refreshed only by
    // the action buttons and toggleReport.
    if (reportShown)
        reportView.setText (processorRef.getReportText(), false);
}

void BrevantAudioProcessorEditor::updateControlVisibility()
{
    // While settings are open the main-page controls stay hidden; without this return the timer
    // would show them again on its next tick.
    if (settingsShown)
        return;

    const bool hub = processorRef.isHubInstance();
    constexpr int masterRole = brevant::toIndex (brevant::ChannelRole::master);

    // While the editor is open a hub carries the role MASTER and a channel never does.
    if (! hub)
    {
        // A channel left on MASTER is moved to OTHER, and a hub is moved to MASTER below;
        // setAsGesture passes each change to the host as a user edit.
        if (processorRef.getRoleIndex() == masterRole)
            processorRef.handles.of<param::role>().setAsGesture (brevant::toIndex (brevant::ChannelRole::other));
        // A channel has no report, so one left open from the hub form is closed here.
        if (reportShown)
        {
            reportShown = false;
            reportButton.setButtonText ("FULL REPORT");
        }
    }
    else if (processorRef.getRoleIndex() != masterRole)
    {
        processorRef.handles.of<param::role>().setAsGesture (masterRole);
    }

    // The hub's controls and table rows show only while the report is closed, since the report
    // view takes their place.
    const bool hubForm = hub && ! reportShown;

    // On a channel these stay visible but disabled; only the hub can scan, apply or undo.
    for (auto* button : { &scanButton, &applyButton, &undoButton, &reportButton })
        button->setEnabled (hub);
    reportButton.setVisible (true);
    reportView.setVisible (hub && reportShown);

    modeCaption.setVisible (! reportShown);
    modeBox.setVisible (! reportShown);
    // Only channels choose a role; the hub's role is held at MASTER above.
    roleCaption.setVisible (! hub);
    roleBox.setVisible (! hub);
    roleBox.setEnabled (! hub);

    using Components = std::initializer_list<juce::Component*>;
    for (auto* c : Components { &targetCaption, &targetBox, &targetDescriptionLabel, &targetStageCaption, &targetStageLabel, &balanceCaption, &balanceKnob, &balanceLabel, &hubCountLabel, &pageLabel })
        c->setVisible (hubForm);
    targetBox.setEnabled (hub);

    for (auto* c : Components { &mixGainCaption, &mixGainKnob, &mixGainLabel, &levelLabel, &syncLabel })
        c->setVisible (! hub);
    mixGainKnob.setEnabled (! hub);

    for (size_t i = 0; i < (size_t) numTableRows; ++i)
    {
        // Empty slots, with instance id 0, hide their name, level, slider and gain label.
        const bool rowShown = hubForm && rowInstanceIds[i] != 0;
        rowNameLabels[i].setVisible (rowShown);
        rowLevelLabels[i].setVisible (rowShown);
        rowGainSliders[i].setVisible (rowShown);
        rowGainLabels[i].setVisible (rowShown);
    }

    // The two forms place the controls differently.
    if (hub != lastLayoutWasHub)
    {
        // resized runs only when the form changes, not on every tick.
        lastLayoutWasHub = hub;
        resized();
    }
}

//==============================================================================
std::vector<juce::Component*> BrevantAudioProcessorEditor::mainPageControls()
{
    // Both pages show or hide this whole list at once, along with four controls for each table
    // row.
    std::vector<juce::Component*> controls { &settingsButton, &resetButton, &modeBox, &roleBox, &targetBox, &modeCaption, &roleCaption, &targetCaption, &targetStageCaption, &mixGainCaption, &balanceCaption, &mixGainKnob, &balanceKnob, &targetDescriptionLabel, &targetStageLabel, &mixGainLabel, &balanceLabel, &levelLabel, &syncLabel, &scanButton, &applyButton, &undoButton, &reportButton, &statusLabel, &hubCountLabel, &pageLabel };
    for (size_t i = 0; i < (size_t) numTableRows; ++i)
        controls.insert (controls.end(), { &rowNameLabels[i], &rowLevelLabels[i], &rowGainSliders[i], &rowGainLabels[i] });
    return controls;
}

void BrevantAudioProcessorEditor::showMainPage()
{
    settingsShown = false;

    seriesButton.setVisible (true);
    // Everything is made visible first; updateControlVisibility then hides what the current form
    // and report state don't use.
    for (auto* control : mainPageControls())
        control->setVisible (true);

    backButton.setVisible (false);
    for (auto& button : scaleButtons)
        button.setVisible (false);
    for (auto& button : meterRefreshButtons)
        button.setVisible (false);
    reportView.setVisible (false);

    // What the mode hides is left to updateControlVisibility.
    updateControlVisibility();
    resized();
    repaintWhole();
}

void BrevantAudioProcessorEditor::showSettingsPage()
{
    settingsShown = true;

    seriesButton.setVisible (true);
    backButton.setVisible (true);
    for (auto& button : scaleButtons)
        button.setVisible (true);
    for (auto& button : meterRefreshButtons)
        button.setVisible (true);
    updateMeterRefreshButtons();

    // The main-page controls are hidden here and stay hidden, because updateControlVisibility
    // returns early while settingsShown is set.
    for (auto* control : mainPageControls())
        control->setVisible (false);
    reportView.setVisible (false);

    resized();
    repaintWhole();
}

void BrevantAudioProcessorEditor::toggleReport()
{
    // The report text is loaded at once on opening rather than waiting for the next tick.
    reportShown = ! reportShown;
    reportButton.setButtonText (reportShown ? "CLOSE REPORT" : "FULL REPORT");
    reportView.setText (processorRef.getReportText(), false);

    updateControlVisibility();
    resized();
    repaintWhole();
}

void BrevantAudioProcessorEditor::showProcessorTexts()
{
    statusLabel.setText (processorRef.getStatusText(), juce::dontSendNotification);
    reportView.setText (processorRef.getReportText(), false);
}

void BrevantAudioProcessorEditor::resetGains()
{
    // Gain and finish go back to their defaults as host gestures, then the processor resets the
    // stored mix gains.
    processorRef.handles.of<param::gain>().setAsGesture (param::gain.defaultValue);
    processorRef.handles.of<param::finish>().setAsGesture (param::finish.defaultValue);
    processorRef.resetAllMixGains();
    statusLabel.setText ("RESET COMPLETE", juce::dontSendNotification);
}

//==============================================================================
void BrevantAudioProcessorEditor::setUiScale (float scale)
{
    // The scale is clamped to 0.9 through 1.5; each design dimension is multiplied by it and
    // rounded to whole pixels for the surface size.
    uiScale = juce::jlimit (0.9f, 1.5f, scale);
    veldra::showScaleChoice (scaleButtons, uiScales, uiScale, 0.01f);
    surface.setScale (uiScale, juce::roundToInt ((float) designWidth * uiScale), juce::roundToInt ((float) designHeight * uiScale));
    resized();
    repaintWhole();
}

int BrevantAudioProcessorEditor::detectMonitorRefreshRate() const
{
    const auto& query = monitorRateQuery();
    // A test query, when set, takes the place of the platform's answer.
    const double reported = query != nullptr ? query() : veldra::platform::monitorRefreshRateHz();
    if (! std::isfinite (reported))
        return 60;

    // The reading is clamped to 0 through 1000 before rounding; 144 stays 144, 300 caps at 240,
    // and 20, 1200 or NaN fall back to 60.
    const auto hz = juce::roundToInt (juce::jlimit (0.0, 1000.0, reported));
    if (hz >= 30 && hz <= 360)
        return std::min (hz, 240);
    return 60;
}

int BrevantAudioProcessorEditor::meterRefreshRate() const
{
    // Choice 0 follows the monitor, choices 1 to 3 lock the rate, and any other value also falls
    // back to the monitor.
    switch (meterRefreshChoice)
    {
        case 1:
            return 60;
        case 2:
            return 120;
        case 3:
            return 240;
        default:
            return detectMonitorRefreshRate();
    }
}

void BrevantAudioProcessorEditor::setMeterRefreshChoice (int choice)
{
    meterRefreshChoice = choice;
    meterRefreshHz = meterRefreshRate();

    // The timer is stopped first so no tick at the old interval can run before the new interval
    // takes over.
    stopTimer();
    if (meterRefreshHz > 0)
        startTimer (1000 / meterRefreshHz);

    updateMeterRefreshButtons();
    // The backdrop key holds meterRefreshHz, so the settings text with the current rate gets
    // redrawn.
    repaintWhole();
}

void BrevantAudioProcessorEditor::updateMeterRefreshButtons()
{
    for (size_t i = 0; i < meterRefreshButtons.size(); ++i)
        meterRefreshButtons[i].setToggleState ((int) i == meterRefreshChoice, juce::dontSendNotification);
}

void BrevantAudioProcessorEditor::setMonitorRateQueryForTesting (MonitorRateQuery query)
{
    monitorRateQuery() = std::move (query);
}

//==============================================================================
float BrevantAudioProcessorEditor::smoothMeterDb (float shown, float target) const
{
    // Anything at or below -99 dB counts as silence; a meter that was silent jumps straight to the
    // new reading instead of gliding up from -100.
    if (target <= -99.0f)
        target = -100.0f;
    if (shown <= -99.0f)
        return target;

    // The coefficients scale with the refresh rate, so a level moves about as far per second at any rate.
    const float k = 60.0f / (float) std::max (meterRefreshHz, 30);
    const float coefficient = target > shown ? juce::jlimit (0.025f, 0.18f, k * 0.14f)
                                             : juce::jlimit (0.004f, 0.045f, k * 0.028f);
    const float next = shown + (target - shown) * coefficient;

    // A meter falling into silence snaps to -100 once it passes -76 dB, rather than creeping
    // toward it.
    if (target <= -99.0f && next <= -76.0f)
        return -100.0f;
    return next;
}

juce::String BrevantAudioProcessorEditor::formatGainDb (float gainDb)
{
    // Values under 0.005 in size print as "0.0 dB" so a tiny negative never prints as "-0.0 dB".
    if (std::abs (gainDb) < 0.005f)
        return "0.0 dB";
    return (gainDb > 0.0f ? "+" : "") + juce::String (gainDb, 1) + " dB";
}

juce::String BrevantAudioProcessorEditor::formatLevelDb (float levelDb)
{
    // Written as a negated comparison so NaN also shows as "-INF dB", as does anything at or below
    // -72.
    if (! (levelDb > -72.0f))
        return "-INF dB";
    // Rounded to the nearest half dB: -12.3 becomes -12.5 and prints as "-12.5 dB".
    return juce::String (std::round (levelDb * 2.0f) / 2.0f, 1) + " dB";
}

//==============================================================================
void BrevantAudioProcessorEditor::resized()
{
    // The series button sits in the same place on both pages.
    seriesButton.setBounds (72, 84, 132, 30);

    // The settings page places only its own buttons; the hidden main-page controls keep their old
    // bounds.
    if (settingsShown)
    {
        backButton.setBounds (866, 82, 78, 32);
        for (int i = 0; i < 4; ++i)
        {
            scaleButtons[(size_t) i].setBounds (314 + 88 * i, 330, 78, 32);
            meterRefreshButtons[(size_t) i].setBounds (314 + 88 * i, 474, 78, 32);
        }
        return;
    }

    const bool hub = processorRef.isHubInstance();

    resetButton.setBounds (836, 82, 64, 32);
    settingsButton.setBounds (914, 87, 22, 22);
    layoutHubRows();
    // The report view fills most of the panel when open on the hub; otherwise it takes a smaller
    // box, though it stays hidden.
    reportView.setBounds (hub && reportShown ? juce::Rectangle<int> (106, 340, 768, 228) : juce::Rectangle<int> (414, 350, 466, 208));
    scanButton.setBounds (94, 628, 132, 28);
    applyButton.setBounds (244, 628, 156, 28);
    undoButton.setBounds (418, 628, 86, 28);
    reportButton.setBounds (520, 628, 110, 28);
    statusLabel.setBounds (646, 628, 242, 28);

    // Controls the current form does not use are parked.
    const auto hubOnly = [hub] (juce::Component& c, int x, int y, int w, int h)
    { c.setBounds (hub ? juce::Rectangle<int> (x, y, w, h) : parked); };
    const auto channelOnly = [hub] (juce::Component& c, int x, int y, int w, int h)
    { c.setBounds (hub ? parked : juce::Rectangle<int> (x, y, w, h)); };

    // Mode is the only control both forms show, in a different place on each.
    modeCaption.setBounds (hub ? juce::Rectangle<int> (164, 292, 110, 16) : juce::Rectangle<int> (100, 304, 108, 16));
    modeBox.setBounds (hub ? juce::Rectangle<int> (164, 310, 112, 32) : juce::Rectangle<int> (100, 322, 108, 32));
    channelOnly (roleCaption, 230, 304, 108, 16);
    channelOnly (roleBox, 230, 322, 108, 32);
    hubOnly (targetCaption, 96, 354, 244, 16);
    hubOnly (targetBox, 96, 372, 244, 32);
    hubOnly (targetDescriptionLabel, 86, 406, 264, 18);
    hubOnly (targetStageCaption, 132, 430, 174, 14);
    hubOnly (targetStageLabel, 132, 448, 174, 22);
    hubOnly (balanceCaption, 174, 488, 90, 14);
    hubOnly (balanceKnob, 188, 502, 62, 62);
    hubOnly (balanceLabel, 151, 556, 136, 14);
    channelOnly (mixGainCaption, 164, 404, 110, 16);
    channelOnly (mixGainKnob, 173, 422, 92, 92);
    channelOnly (mixGainLabel, 151, 522, 136, 16);
    channelOnly (levelLabel, 151, 544, 136, 14);
    channelOnly (syncLabel, 124, 566, 190, 14);
}

//==============================================================================
void BrevantAudioProcessorEditor::drawPanel (juce::Graphics& g, float x, float y, float width, float height) const
{
    g.setColour (colour (BrevantPalette::panel).withAlpha ((juce::uint8) 0xF5));
    g.fillRoundedRectangle (x, y, width, height, 18.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 33));
    g.drawRoundedRectangle (x, y, width, height, 18.0f, 1.05f);
}

void BrevantAudioProcessorEditor::paint (juce::Graphics& g)
{
    // What stays put between refreshes is copied from kept pixels; only the table's meter bars and
    // scroll thumb are drawn each time.
    backdropLayer.paint (g, getWidth(), getHeight(), painted.backdrop, [this] (juce::Graphics& layer)
                         { paintBackdrop (layer); });
    // The backdrop layer handles its own scaling, so the transform is added only afterwards, for
    // the meters drawn in design coordinates.
    g.addTransform (surface.getTransform());
    paintTableMeters (g);
}

void BrevantAudioProcessorEditor::paintBackdrop (juce::Graphics& g) const
{
    // The whole window is filled before the transform, so any area outside the scaled design still
    // gets covered.
    g.fillAll (colour (windowFill));
    g.addTransform (surface.getTransform());

    const bool hub = painted.backdrop.hub;

    // Hub and channel share the dark top colour, and the bottom colour tells the two forms apart.
    g.setGradientFill (juce::ColourGradient (colour (gradientTop), 490.0f, 0.0f, colour (hub ? gradientBottomHub : gradientBottomChannel), 490.0f, 720.0f, false));
    g.fillRect (0.0f, 0.0f, (float) designWidth, (float) designHeight);

    g.setColour (colour (frameFill));
    g.fillRoundedRectangle (22.0f, 20.0f, 936.0f, 680.0f, 24.0f);
    if (hub)
    {
        g.setColour (colour (gold, 0.82f));
        g.drawRoundedRectangle (22.0f, 20.0f, 936.0f, 680.0f, 24.0f, 1.75f);
    }
    else
    {
        g.setColour (colour (slate, 0.58f));
        g.drawRoundedRectangle (22.0f, 20.0f, 936.0f, 680.0f, 24.0f, 1.15f);
    }

    if (painted.backdrop.settingsShown)
        paintSettingsPage (g);
    else
        paintMainPage (g, hub);
}

void BrevantAudioProcessorEditor::paintSettingsPage (juce::Graphics& g) const
{
    drawText (g, "SETTINGS", 0xFFFFFFFF, 42.0f, true, 0, 104, 980, 50);
    drawText (g, "BREVANT v3.0", muted, 11.0f, false, 0, 154, 980, 18);
    drawText (g, "GUI SIZE", cream, 15.0f, true, 0, 250, 980, 24);
    drawText (g, "Choose how large BREVANT appears in your DAW.", muted, 12.0f, true, 0, 286, 980, 20);
    drawText (g, "METER REFRESH", cream, 15.0f, true, 0, 394, 980, 24);
    // The rate shown comes from painted.backdrop, so this text updates only when that key changes
    // and triggers a whole repaint.
    drawText (g, "Auto follows your monitor. Lower values make meters calmer on busy sessions. Current: " + juce::String (painted.backdrop.meterRefreshHz) + " Hz", muted, 12.0f, true, 0, 430, 980, 20);
    drawText (g, "VELDRA - BY VASK", muted, 11.0f, true, 0, 676, 980, 18);
}

void BrevantAudioProcessorEditor::paintMainPage (juce::Graphics& g, bool hub) const
{
    drawText (g, hub ? "BREVANT HUB" : "BREVANT CHANNEL", 0xFFFFFFFF, 48.0f, true, 0, 116, 980, 58);
    drawText (g, hub ? "MASTER CONTROL - FULL MIX COMMAND" : "CHANNEL INSTANCE - CONTROLLED BY THE HUB", hub ? cream : silver, 13.0f, true, 0, 178, 980, 22);

    g.setColour (hub ? colour (gold, 0.92f) : colour (channelBadgeFill, 0.88f));
    g.fillRoundedRectangle (404.0f, 204.0f, 172.0f, 24.0f, 12.0f);
    drawBrevantText (g, hub ? "MASTER HUB" : "CHANNEL", { 404, 204, 172, 24 }, hub ? black (0.86f) : colour (channelBadgeText), 11.0f, true);

    drawBrevantText (g, "TRANSPARENT PATH: ANALYSIS + GAIN ONLY", { 0, 232, 980, 14 }, white (0.42f), 9.5f, true);

    // With the report open the hub uses one wide panel with an inset frame behind the report view
    // instead of the two side-by-side panels.
    if (hub && reportShown)
    {
        drawPanel (g, 72.0f, 258.0f, 836.0f, 348.0f);
        drawPanel (g, 72.0f, 616.0f, 836.0f, 50.0f);
        drawText (g, "FULL MIX REPORT", cream, 16.0f, true, 94, 278, 792, 24);
        drawBrevantText (g, "Structured scan feedback with named tracks, confidence levels, and honest checks", { 94, 304, 792, 18 }, white (0.45f), 10.5f, true);

        g.setColour (black (0.22f));
        g.fillRoundedRectangle (88.0f, 322.0f, 804.0f, 266.0f, 15.0f);
        g.setColour (colour (reportBackdrop, 0.96f));
        g.fillRoundedRectangle (96.0f, 330.0f, 788.0f, 250.0f, 14.0f);
        g.setColour (colour (gold, 0.22f));
        g.drawRoundedRectangle (96.0f, 330.0f, 788.0f, 250.0f, 14.0f, 1.0f);
    }
    else
    {
        drawPanel (g, 72.0f, 258.0f, 294.0f, 348.0f);
        drawPanel (g, 386.0f, 258.0f, 522.0f, 348.0f);
        drawPanel (g, 72.0f, 616.0f, 836.0f, 50.0f);
        drawText (g, hub ? "MASTER INSTANCE" : "THIS INSTANCE", cream, 13.0f, true, 92, 278, 254, 20);
        drawText (g, "HUB CONTROL", cream, 13.0f, true, 406, 278, 482, 20);
        paintRightPanelContent (g);
    }

    drawText (g, "VELDRA - BY VASK", muted, 11.0f, true, 0, 676, 980, 18);
}
