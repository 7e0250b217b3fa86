/*
 * Builds the editor's two pages in a fixed design space that the surface scales. The main page
 * holds the preset bar, RESET, BYPASS, MAGIC, eleven knobs and the band strip; the settings page
 * holds the size buttons. Attachments bind nine knobs and both switches to parameters, while TIME
 * and MODE step through choices and write their indices themselves. A timer polls the processor to
 * keep the read-outs, the status line and the strip current. Presets get ids from 1 (factory) and
 * from 1000 (user files), and each load or reset refreshes every control.
 */
#include "SorrelEditor.h"

#include "AtomicWrite.h"
#include "EditorFrame.h"
#include "PresetNameDialog.h"
#include "StateChunk.h"

#include <cmath>

namespace
{
namespace names = veldra::frameButtonNames;

constexpr juce::uint32 windowFill = 0xFF060506;
constexpr juce::uint32 gradientTop = 0xFF070507;
constexpr juce::uint32 gradientBottom = 0xFF21070C;
constexpr juce::uint32 frameFill = 0xFF100D10;
constexpr juce::uint32 frameOutline = 0xFF69323B;
constexpr juce::uint32 panelFill = 0xEB0F0B0E;
constexpr juce::uint32 titleText = 0xFFFFFFFF;

// White at the alphas of the panel outline, captions, read-outs and status line.
juce::Colour whiteAt (juce::uint8 alpha)
{
    return juce::Colours::white.withAlpha (alpha);
}
const juce::Colour panelOutline = whiteAt (0x21);
const juce::Colour captionText = whiteAt (0xA6);
const juce::Colour valueText = whiteAt (0xEB);
const juce::Colour statusText = whiteAt (0x8C);
constexpr juce::uint32 selectorText = 0xFFFFD6DA;

namespace param = sorrel::param;

// The knobs bound by attachments, with their parameters' handles.
struct AttachedKnob
{
    int knob;
    const veldra::param::FloatHandle& handle;
};
// Each entry holds a reference into h, so the result is good only while h lives; the editor always
// passes the processor's handles.
std::array<AttachedKnob, 9> attachedKnobs (const param::Handles& h)
{
    return { { { SorrelAudioProcessorEditor::polishKnob, h.of<param::polish>() },
               { SorrelAudioProcessorEditor::airKnob, h.of<param::air>() },
               { SorrelAudioProcessorEditor::satKnob, h.of<param::sat>() },
               { SorrelAudioProcessorEditor::widthKnob, h.of<param::width>() },
               { SorrelAudioProcessorEditor::outputKnob, h.of<param::output>() },
               { SorrelAudioProcessorEditor::delayKnob, h.of<param::delay>() },
               { SorrelAudioProcessorEditor::feedbackKnob, h.of<param::feedback>() },
               { SorrelAudioProcessorEditor::reverbKnob, h.of<param::reverb>() },
               { SorrelAudioProcessorEditor::sizeKnob, h.of<param::reverbSize>() } } };
}

// Read at index i for knob i, so the order has to follow the knob numbering.
constexpr std::array<const char*, SorrelAudioProcessorEditor::numKnobs> knobCaptions {
    "CONTROL",
    "AIR",
    "WARMTH",
    "WIDTH",
    "OUTPUT",
    "DELAY",
    "TIME",
    "MODE",
    "FEEDBACK",
    "REVERB",
    "SIZE"
};

// The highest choice index, which is the top of the TIME and MODE knob ranges.
constexpr int lastDelayTime = param::delayTime.count() - 1;
constexpr int lastDelayMode = param::delayMode.count() - 1;

// A choice as its knob's read-out shows it, in capitals ("1 BAR").
juce::String choiceReadout (const param::Choice& choice, int index)
{
    // index has to be a valid choice index; both callers pass the parameter's current one.
    return juce::String (choice.texts[(size_t) index]).toUpperCase();
}

// A whole percentage, halves away from zero: 42.5 reads "43%".
juce::String formatPercent (float value)
{
    return juce::String ((int) std::round (value)) + "%";
}

juce::String formatDecibels (float value)
{
    // Only values above zero get a plus sign: 2 reads "+2.0 dB", 0 reads "0.0 dB" and -1.5 reads
    // "-1.5 dB".
    return (value > 0.0f ? "+" : "") + juce::String (value, 1) + " dB";
}

void drawPageText (juce::Graphics& g, const juce::String& text, juce::uint32 argb, float height, bool bold, juce::Rectangle<int> box)
{
    g.setFont (juce::Font (height, bold ? juce::Font::bold : juce::Font::plain));
    g.setColour (juce::Colour (argb));
    // One line, shrunk as needed to fit the box.
    g.drawFittedText (text, box, juce::Justification::centred, 1);
}
} // namespace

SorrelAudioProcessorEditor::SorrelAudioProcessorEditor (SorrelAudioProcessor& p)
    : AudioProcessorEditor (p)
    , audioProcessor (p)
    , bandSelector (p)
{
    // Child components take this look-and-feel from the editor.
    setLookAndFeel (&customLookAndFeel);
    setResizable (false, false);

    const std::array<const char*, 4> scaleCaptions { "75%", "100%", "125%", "150%" };
    // Built before the main controls, so its buttons come first among the editor's children.
    veldra::addFrameButtons (*this, { seriesButton, settingsButton, backButton, scaleButtons }, "SORREL", scaleCaptions, scales);
    setupMainControls();
    setupPresetBar();
    // Knobs are styled here; attachParameters below then sets the range, value and double-click
    // default of the nine bound ones.
    setupKnobs();

    fxBandToggle.setButtonText ("FX BAND");
    // The strip's paint reads the band switch, so it is asked to redraw on each click; the timer
    // also repaints it.
    fxBandToggle.onClick = [this]
    { bandSelector.repaint(); };
    surface.addAndMakeVisible (fxBandToggle);
    surface.addAndMakeVisible (bandSelector);

    attachParameters();

    // Menu filled, choice knobs and read-outs matched to the parameters, main page shown, then the
    // scale set, which lays everything out. The timer keeps them in step from then on.
    rebuildPresetMenu();
    delayTimeLabel();
    delayModeLabel();
    updateValueLabels();
    showMainPage();
    setUiScale (1.0f);
    startTimer (timerPeriodMs);
}

SorrelAudioProcessorEditor::~SorrelAudioProcessorEditor()
{
    // Detached here so that no component still points at the look-and-feel member when it is
    // destroyed.
    setLookAndFeel (nullptr);
}

//==============================================================================
// RESET, BYPASS, MAGIC and its status line.
void SorrelAudioProcessorEditor::setupMainControls()
{
    resetButton.setName ("reset");
    resetButton.setButtonText ("RESET");
    resetButton.setTooltip ("Reset SORREL controls to default.");
    resetButton.onClick = [this]
    { resetToDefaults(); };
    surface.addAndMakeVisible (resetButton);

    bypassButton.setName (names::bypass);
    bypassButton.setButtonText ("BYPASS");
    // The button toggles itself, and the bypass attachment carries its state to the parameter.
    bypassButton.setClickingTogglesState (true);
    bypassButton.setTooltip ("Turns SORREL processing on or off.");
    bypassButton.onClick = [this]
    { repaint(); };
    surface.addAndMakeVisible (bypassButton);

    magicButton.setButtonText ("MAGIC");
    magicButton.setTooltip ("Analyse the vocal and apply a smart starting point.");
    magicButton.onClick = [this]
    { onMagicClicked(); };
    surface.addAndMakeVisible (magicButton);

    // Starts with the idle status text until the timer replaces it.
    addCaptionLabel (magicStatusLabel, "CLICK MAGIC WHILE VOCAL PLAYS", 11.5f);
}

// The eleven knobs with captions and read-outs; TIME and MODE step through
// their choices and write them themselves.
void SorrelAudioProcessorEditor::setupKnobs()
{
    // knobs, captionLabels and knobCaptions share one index.
    for (size_t i = 0; i < knobs.size(); ++i)
        setupKnob (knobs[i], captionLabels[i], knobCaptions[i]);
    for (auto& label : valueLabels)
        styleValueLabel (label);

    auto& time = knobs[(size_t) timeKnob];
    // TIME has no attachment, so its range is the choice indices in whole steps, and a
    // double-click returns the parameter's default index.
    time.setRange (0.0, lastDelayTime, 1.0);
    time.setDoubleClickReturnValue (true, param::delayTime.defaultIndex);
    time.onValueChange = [this]
    { onTimeKnobChanged(); };

    auto& mode = knobs[(size_t) modeKnob];
    mode.setRange (0.0, lastDelayMode, 1.0);
    mode.setDoubleClickReturnValue (true, param::delayMode.defaultIndex);
    mode.onValueChange = [this]
    { onModeKnobChanged(); };
}

// The attachments set ranges, values and double-click defaults from the parameters.
void SorrelAudioProcessorEditor::attachParameters()
{
    const auto& handles = audioProcessor.handles;
    const auto attached = attachedKnobs (handles);
    // sliderAttachments is filled in the order of attachedKnobs, not by knob number.
    for (size_t i = 0; i < attached.size(); ++i)
        sliderAttachments[i] = std::make_unique<juce::SliderParameterAttachment> (attached[i].handle.parameter(), knobs[(size_t) attached[i].knob]);
    bandEnabledAttachment = std::make_unique<juce::ButtonParameterAttachment> (handles.of<param::bandEnabled>().parameter(), fxBandToggle);
    bypassAttachment = std::make_unique<juce::ButtonParameterAttachment> (handles.of<param::bypass>().parameter(), bypassButton);
}

void SorrelAudioProcessorEditor::setupKnob (juce::Slider& knob, juce::Label& caption, const juce::String& text)
{
    surface.addAndMakeVisible (knob);
    surface.addAndMakeVisible (caption);

    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The final true stops a drag at either end instead of letting it wrap round.
    knob.setRotaryParameters (3.8397243f, 8.726646f, true);

    caption.setText (text, juce::dontSendNotification);
    caption.setJustificationType (juce::Justification::centred);
    caption.setColour (juce::Label::textColourId, captionText);
    caption.setFont (juce::Font (11.0f, juce::Font::bold));
}

void SorrelAudioProcessorEditor::styleValueLabel (juce::Label& label)
{
    surface.addAndMakeVisible (label);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, valueText);
    label.setFont (juce::Font (12.0f, juce::Font::bold));
}

void SorrelAudioProcessorEditor::addCaptionLabel (juce::Label& label, const juce::String& text, float fontHeight)
{
    surface.addAndMakeVisible (label);
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, statusText);
    label.setFont (juce::Font (fontHeight, juce::Font::bold));
}

void SorrelAudioProcessorEditor::setupPresetBar()
{
    presetBox.setTextWhenNothingSelected ("Select preset");
    presetBox.setTextWhenNoChoicesAvailable ("No presets found");
    presetBox.setTooltip ("Load an SORREL preset.");
    presetBox.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    presetBox.setColour (juce::ComboBox::backgroundColourId, SorrelPalette::fill());
    presetBox.setColour (juce::ComboBox::textColourId, juce::Colour (selectorText));
    presetBox.setColour (juce::ComboBox::outlineColourId, SorrelPalette::accent());
    presetBox.setColour (juce::ComboBox::arrowColourId, SorrelPalette::softAccent());
    presetBox.onChange = [this]
    { presetSelectionChanged(); };
    surface.addAndMakeVisible (presetBox);

    savePresetButton.setName ("savePreset");
    savePresetButton.setButtonText ("SAVE");
    savePresetButton.setTooltip ("Save the current SORREL settings as a user preset.");
    savePresetButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    savePresetButton.onClick = [this]
    { showSavePresetDialog(); };
    surface.addAndMakeVisible (savePresetButton);
}

//==============================================================================
void SorrelAudioProcessorEditor::onTimeKnobChanged()
{
    // Set while delayTimeLabel moves the knob to the parameter's value, so a move made by the code
    // never writes back a gesture.
    if (updatingTimeKnob)
        return;
    // The knob value is rounded and clamped to a valid index: 3.6 becomes 4, and anything past the
    // last choice becomes the last.
    const int index = param::delayTime.clamp (juce::roundToInt (knobs[(size_t) timeKnob].getValue()));
    audioProcessor.handles.of<param::delayTime>().setAsGesture (index);
    delayTimeLabel();
}

void SorrelAudioProcessorEditor::onModeKnobChanged()
{
    if (updatingModeKnob)
        return;
    // The same rounding and clamping as TIME, over the mode choices.
    const int index = param::delayMode.clamp (juce::roundToInt (knobs[(size_t) modeKnob].getValue()));
    audioProcessor.handles.of<param::delayMode>().setAsGesture (index);
    delayModeLabel();
}

void SorrelAudioProcessorEditor::onMagicClicked()
{
    audioProcessor.startMagicAnalysis();
    // The status reads LISTENING at once; the timer keeps it current afterwards.
    magicStatusLabel.setText (audioProcessor.getMagicStatusText(), juce::dontSendNotification);
}

//==============================================================================
void SorrelAudioProcessorEditor::updateValueLabels()
{
    for (const auto& attached : attachedKnobs (audioProcessor.handles))
    {
        const float value = attached.handle.get();
        // OUTPUT reads in decibels and every other bound knob as a whole percentage.
        const auto text = attached.knob == outputKnob ? formatDecibels (value) : formatPercent (value);
        valueLabels[(size_t) attached.knob].setText (text, juce::dontSendNotification);
    }
}

void SorrelAudioProcessorEditor::delayTimeLabel()
{
    const int index = audioProcessor.handles.of<param::delayTime>().get();
    // The flag brackets the move, so onTimeKnobChanged ignores it even if a notification arrives.
    updatingTimeKnob = true;
    knobs[(size_t) timeKnob].setValue (index, juce::dontSendNotification);
    updatingTimeKnob = false;
    valueLabels[(size_t) timeKnob].setText (choiceReadout (param::delayTime, index), juce::dontSendNotification);
}

void SorrelAudioProcessorEditor::delayModeLabel()
{
    const int index = audioProcessor.handles.of<param::delayMode>().get();
    updatingModeKnob = true;
    knobs[(size_t) modeKnob].setValue (index, juce::dontSendNotification);
    updatingModeKnob = false;
    valueLabels[(size_t) modeKnob].setText (choiceReadout (param::delayMode, index), juce::dontSendNotification);
}

// Used after several parameters were written at once. It sets both switches without notifications
// and brings the choice knobs, read-outs, strip and editor in line with the new values.
void SorrelAudioProcessorEditor::refreshToggles()
{
    bypassButton.setToggleState (audioProcessor.handles.of<param::bypass>().get(), juce::dontSendNotification);
    fxBandToggle.setToggleState (audioProcessor.handles.of<param::bandEnabled>().get(), juce::dontSendNotification);
    delayTimeLabel();
    delayModeLabel();
    updateValueLabels();
    bandSelector.repaint();
    repaint();
}

// Polling here is what shows host automation and the end of a magic pass.
void SorrelAudioProcessorEditor::timerCallback()
{
    magicStatusLabel.setText (audioProcessor.getMagicStatusText(), juce::dontSendNotification);
    delayTimeLabel();
    delayModeLabel();
    updateValueLabels();
    bandSelector.repaint();
}

//==============================================================================
void SorrelAudioProcessorEditor::setUiScale (float scale)
{
    // A scale outside 0.75 to 1.5 is clamped. The surface gets the design size times the scale,
    // rounded, and the layout is redone.
    uiScale = juce::jlimit (0.75f, 1.5f, scale);
    veldra::showScaleChoice (scaleButtons, scales, uiScale, 0.0f);
    surface.setScale (uiScale, juce::roundToInt ((float) designWidth * uiScale), juce::roundToInt ((float) designHeight * uiScale));
    resized();
    repaint();
}

void SorrelAudioProcessorEditor::showSettingsPage()
{
    settingsShown = true;
    applyPageVisibility();
}

void SorrelAudioProcessorEditor::showMainPage()
{
    settingsShown = false;
    applyPageVisibility();
}

void SorrelAudioProcessorEditor::applyPageVisibility()
{
    const bool main = ! settingsShown;

    // The series button shows on both pages. Back and the scale buttons show only on settings;
    // everything else shows only on the main page.
    seriesButton.setVisible (true);
    backButton.setVisible (! main);
    for (auto& b : scaleButtons)
        b.setVisible (! main);

    for (juce::Component* c : { (juce::Component*) &settingsButton, (juce::Component*) &presetBox, (juce::Component*) &savePresetButton, (juce::Component*) &resetButton, (juce::Component*) &bypassButton, (juce::Component*) &magicButton, (juce::Component*) &magicStatusLabel, (juce::Component*) &fxBandToggle, (juce::Component*) &bandSelector })
        c->setVisible (main);
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        knobs[i].setVisible (main);
        captionLabels[i].setVisible (main);
        valueLabels[i].setVisible (main);
    }

    // resized() lays out only the page that is showing, so it has to run again on each switch.
    resized();
    repaint();
}

void SorrelAudioProcessorEditor::layoutKnob (KnobGeometry geometry, juce::Slider& knob, juce::Label& caption, juce::Label& value, int centreX, int captionY, int knobY, int valueY, int valueWidth)
{
    caption.setBounds (centreX - 38, captionY, 76, geometry.textHeight);
    knob.setBounds (centreX - geometry.knobSize / 2, knobY, geometry.knobSize, geometry.knobSize);
    value.setBounds (centreX - valueWidth / 2, valueY, valueWidth, geometry.textHeight);
}

void SorrelAudioProcessorEditor::resized()
{
    seriesButton.setBounds (72, 84, 132, 30);

    // The settings page places only its own buttons and returns; the hidden main controls keep
    // their last bounds.
    if (settingsShown)
    {
        backButton.setBounds (646, 82, 78, 32);
        for (int i = 0; i < 4; ++i)
            scaleButtons[(size_t) i].setBounds (203 + 88 * i, 330, 78, 32);
        return;
    }

    presetBox.setBounds (224, 82, 230, 32);
    savePresetButton.setBounds (470, 82, 58, 32);
    resetButton.setBounds (542, 82, 64, 32);
    bypassButton.setBounds (620, 82, 76, 32);
    settingsButton.setBounds (706, 87, 22, 22);
    magicButton.setBounds (280, 226, 200, 34);
    magicStatusLabel.setBounds (235, 264, 290, 14);

    struct Placement
    {
        int knob, centreX, valueWidth;
    };
    const KnobGeometry geometry;
    const auto place = [&] (Placement p, int captionY, int knobY, int valueY)
    {
        layoutKnob (geometry, knobs[(size_t) p.knob], captionLabels[(size_t) p.knob], valueLabels[(size_t) p.knob], p.centreX, captionY, knobY, valueY, p.valueWidth);
    };

    // The top row puts WIDTH left of WARMTH, not in knob order. OUTPUT's read-out is wider to fit
    // its decibel text.
    for (auto p : { Placement { polishKnob, 152, 76 }, Placement { airKnob, 257, 76 }, Placement { widthKnob, 362, 76 }, Placement { satKnob, 467, 76 }, Placement { outputKnob, 592, 94 } })
        place (p, 300, 320, 389);

    // The TIME and MODE read-outs are wider to fit their choice names.
    for (auto p : { Placement { delayKnob, 132, 76 }, Placement { timeKnob, 232, 90 }, Placement { modeKnob, 332, 110 }, Placement { feedbackKnob, 432, 76 }, Placement { reverbKnob, 552, 76 }, Placement { sizeKnob, 628, 76 } })
        place (p, 456, 476, 536);

    fxBandToggle.setBounds (112, 588, 142, 34);
    bandSelector.setBounds (112, 610, 536, 52);
}

//==============================================================================
void SorrelAudioProcessorEditor::drawPanel (juce::Graphics& g, float x, float y, float w, float h)
{
    g.setColour (juce::Colour (panelFill));
    g.fillRoundedRectangle (x, y, w, h, 18.0f);
    g.setColour (panelOutline);
    g.drawRoundedRectangle (x, y, w, h, 18.0f, 1.05f);
}

void SorrelAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (windowFill));
    // Everything after the window fill is drawn in design coordinates through the surface's
    // transform, so it scales with the controls.
    g.addTransform (surface.getTransform());

    g.setGradientFill (juce::ColourGradient (juce::Colour (gradientTop), 380.0f, 0.0f, juce::Colour (gradientBottom), 380.0f, 720.0f, false));
    g.fillRect (0, 0, designWidth, designHeight);

    g.setColour (juce::Colour (frameFill));
    g.fillRoundedRectangle (22.0f, 20.0f, 716.0f, 680.0f, 24.0f);
    g.setColour (juce::Colour (frameOutline));
    g.drawRoundedRectangle (22.0f, 20.0f, 716.0f, 680.0f, 24.0f, 1.35f);

    const auto muted = SorrelPalette::mutedText().getARGB();
    const auto soft = SorrelPalette::softAccent().getARGB();

    // The panels are drawn behind the controls that resized() places on them.
    if (! settingsShown)
    {
        drawPageText (g, "SORREL", titleText, 46.0f, true, { 0, 132, 760, 62 });
        drawPageText (g, "VOCAL POLISH ENGINE", soft, 13.0f, true, { 0, 194, 760, 22 });
        drawPanel (g, 72.0f, 282.0f, 616.0f, 140.0f);
        drawPanel (g, 72.0f, 434.0f, 400.0f, 132.0f);
        drawPanel (g, 492.0f, 434.0f, 196.0f, 132.0f);
        drawPanel (g, 72.0f, 578.0f, 616.0f, 88.0f);
    }
    else
    {
        drawPageText (g, "SETTINGS", titleText, 42.0f, true, { 0, 104, 760, 50 });
        drawPageText (g, "SORREL v1.0", muted, 11.0f, false, { 0, 154, 760, 18 });
        drawPageText (g, "GUI SIZE", soft, 15.0f, true, { 0, 250, 760, 24 });
        drawPageText (g, "Choose how large SORREL appears in your DAW.", muted, 12.0f, true, { 0, 286, 760, 20 });
    }
    drawPageText (g, "VELDRA - BY VASK", muted, 11.0f, true, { 0, 676, 760, 18 });
}

//==============================================================================
// Presets

void SorrelAudioProcessorEditor::applyFactoryPreset (const sorrel::FactoryPreset& p)
{
    // Only the parameters in presetWrites change, each written as a gesture so the host records
    // it.
    veldra::param::writeValues<sorrel::presetWrites> (audioProcessor.handles, p.values, veldra::param::Writing::asGestures);
    refreshToggles();
}

void SorrelAudioProcessorEditor::resetToDefaults()
{
    // Default-constructed values go to every parameter, bypass and the band switch included.
    veldra::param::writeValues<param::all> (audioProcessor.handles, param::Values {}, veldra::param::Writing::asGestures);
    refreshToggles();
}

void SorrelAudioProcessorEditor::loadUserPreset (const juce::File& file)
{
    auto& state = audioProcessor.parameters;
    const auto tree = sorrel::readPresetFile (file, state.state.getType());
    // A file that cannot be read into a tree of the state's type leaves everything unchanged.
    if (! tree.isValid())
        return;

    state.replaceState (tree);
    // This runs after the state is replaced, so a value from the file that is not finite is reset.
    veldra::resetNonFiniteParameters (audioProcessor);
    refreshToggles();
}

void SorrelAudioProcessorEditor::saveUserPreset (const juce::String& name)
{
    const auto trimmed = name.trim();
    // An empty or blank name saves nothing.
    if (trimmed.isEmpty())
        return;

    const auto folder = sorrel::getUserPresetFolder();
    folder.createDirectory();

    const auto file = sorrel::presetFileFor (folder, trimmed);
    // If presetFileFor gives a file that does not sit directly in the folder, nothing is written.
    if (file.getParentDirectory() != folder)
        return;

    veldra::writeTextAtomically (file, sorrel::presetFileText (audioProcessor.parameters.copyState()));

    rebuildPresetMenu();
    // The saved file's entry is selected by its id, 1000 plus its index, without loading it again.
    const int index = userPresetFiles.indexOf (file);
    if (index >= 0)
    {
        ignorePresetChange = true;
        presetBox.setSelectedId (1000 + index, juce::dontSendNotification);
        ignorePresetChange = false;
    }
}

void SorrelAudioProcessorEditor::showSavePresetDialog()
{
    // The dialog deletes itself when dismissed; its callback finds out whether
    // this editor is still there.
    auto* dialog = new PresetNameDialog();
    // Kept so that savePresetDialogFinished can read the typed name.
    savePresetDialog = dialog;

    juce::Component::SafePointer<SorrelAudioProcessorEditor> editor (this);
    dialog->enterModalState (true,
                             juce::ModalCallbackFunction::create ([editor] (int result)
                                                                  {
                                                                      // The editor may be gone by the time the dialog
                                                                      // closes; then nothing is saved.
                                                                      if (editor != nullptr)
                                                                          editor->savePresetDialogFinished (result); }),
                             true);
}

void SorrelAudioProcessorEditor::savePresetDialogFinished (int result)
{
    // Only Save, or Return, gives result 1; Cancel and Escape give 0 and save nothing.
    if (result != 1)
        return;

    juce::String name;
    // If the dialog or its field is not found, the name stays empty and saveUserPreset ignores it.
    if (savePresetDialog != nullptr)
        if (auto* field = savePresetDialog->getTextEditor (PresetNameDialog::fieldName))
            name = field->getText();
    saveUserPreset (name);
}

void SorrelAudioProcessorEditor::rebuildPresetMenu()
{
    // The selection is remembered and restored with the flag set, so rebuilding never loads a
    // preset.
    const int rememberedId = presetBox.getSelectedId();
    ignorePresetChange = true;

    presetBox.clear (juce::dontSendNotification);
    // Emptied with the menu, so that list positions and user ids are rebuilt together.
    userPresetFiles.clear();

    presetBox.addSectionHeading ("Factory Presets");
    const auto factory = sorrel::getFactoryPresets();
    for (int i = 0; i < factory.size(); ++i)
        presetBox.addItem (factory.getReference (i).name, i + 1);

    const auto folder = sorrel::getUserPresetFolder();
    folder.createDirectory();
    // Only files directly in the folder with the preset extension are listed.
    const auto files = folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + sorrel::presetFileExtension);

    if (! files.isEmpty())
    {
        presetBox.addSeparator();
        presetBox.addSectionHeading ("User Presets");
        for (int j = 0; j < files.size(); ++j)
        {
            // Each file is kept, even one whose name before the dot is empty and gets no item, so
            // index j stays paired with id 1000 + j.
            userPresetFiles.add (files.getReference (j));
            const auto fileName = files.getReference (j).getFileName();
            const auto text = fileName.substring (0, fileName.lastIndexOfChar ('.'));
            if (text.isNotEmpty())
                presetBox.addItem (text, 1000 + j);
        }
    }

    if (rememberedId > 0)
        presetBox.setSelectedId (rememberedId, juce::dontSendNotification);
    else
        presetBox.setSelectedId (0, juce::dontSendNotification);
    ignorePresetChange = false;
}

void SorrelAudioProcessorEditor::presetSelectionChanged()
{
    // Set while the code changes the selection, so that only a user's pick loads a preset.
    if (ignorePresetChange)
        return;

    const int id = presetBox.getSelectedId();
    if (id <= 0)
        return;

    const auto factory = sorrel::getFactoryPresets();
    // Ids up to the factory count are factory presets: id 3 loads the third.
    if (id <= factory.size())
    {
        applyFactoryPreset (factory.getReference (id - 1));
        return;
    }

    // Id 1003 maps to the fourth stored user file; an id outside the stored list does nothing.
    const int userIndex = id - 1000;
    if (juce::isPositiveAndBelow (userIndex, userPresetFiles.size()))
        loadUserPreset (userPresetFiles.getReference (userIndex));
}
