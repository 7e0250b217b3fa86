/*
 * Switches the editor between module pages and keeps the shared row of page knobs bound to the
 * parameters of the page shown. showPage records the page in the module display's state, tells
 * every page whether it is now current, rebinds each knob slot, updates tabs and visibility, then
 * resyncs, lays out and repaints. Most other methods forward to ModuleDisplay or to
 * corvane::display, so text shown by both the editor and the display comes from one definition.
 */
#include "CorvaneEditor.h"
#include "CorvaneParameters.h"
#include "DisplayDrawing.h"
#include "ModuleDisplay.h"

#include <algorithm>
#include <cmath>

namespace params = corvane::params;

//==============================================================================
void CorvaneAudioProcessorEditor::setParameterValue (const veldra::param::ParameterAccess& parameter, float plainValue)
{
    parameter.setPlain (plainValue);
}

bool CorvaneAudioProcessorEditor::isPageModuleEnabled (int page) const
{
    return moduleDisplay.isPageModuleEnabled (page);
}

const corvane::params::BoolHandle* CorvaneAudioProcessorEditor::pageSwitch (int page) const noexcept
{
    return moduleDisplay.pageSwitch (page);
}

juce::String CorvaneAudioProcessorEditor::moduleTitle (int page)
{
    return ModuleDisplay::moduleTitle (page);
}

juce::String CorvaneAudioProcessorEditor::moduleHelp (int page)
{
    return ModuleDisplay::moduleHelp (page);
}

//==============================================================================
KnobRow CorvaneAudioProcessorEditor::knobSpecsForPage (int page) const
{
    return moduleDisplay.pageAt (page).knobRow();
}

// The knobs bind what the page shows; the switch writes what the page
// switch writes (the EQ and imager solo), then lays the page out.
void CorvaneAudioProcessorEditor::showPage (int page)
{
    moduleDisplay.getState().currentPage = page;
    for (int p = 0; p < numPages; ++p)
        moduleDisplay.pageAt (p).switchedTo (p == page);

    const auto rows = knobSpecsForPage (page);
    // rows must hold an entry for every knob slot; a slot whose entry has no parameter gets no
    // attachment and an empty name, and is hidden below.
    for (size_t k = 0; k < pageKnobs.size(); ++k)
    {
        auto& knob = pageKnobs[k];
        const auto& row = rows[k];
        // The old attachment is dropped first: assigning the new one would construct it, setting
        // the slider to the new parameter's range and value, while the old attachment still
        // listened and could write that value to the old parameter.
        knob.attachment.reset();
        knob.spec = row;
        knob.captionLabel.setText (row.caption, juce::dontSendNotification);
        knob.slider.setName (row.parameter != nullptr ? row.parameter->id() : juce::String());
        if (row.parameter != nullptr)
            knob.attachment = std::make_unique<juce::SliderParameterAttachment> (row.parameter->parameter(), knob.slider, audioProcessor.parameters.undoManager);
    }

    for (int p = 0; p < numPages; ++p)
        pageTabs[(size_t) p]->setToggleState (p == page, juce::dontSendNotification);

    for (auto& knob : pageKnobs)
    {
        // Knobs are hidden on empty slots and while the settings panel covers the page.
        const bool shown = knob.spec.parameter != nullptr && ! settingsShown;
        knob.slider.setVisible (shown);
        knob.captionLabel.setVisible (shown);
        knob.valueLabel.setVisible (shown);
    }
    applyKnobStates();

    syncControlsFromParameters();
    resized();
    repaint();
}

void CorvaneAudioProcessorEditor::applyKnobStates()
{
    const auto page = getCurrentPage();
    const bool enabled = isPageModuleEnabled (page);
    const bool live = moduleDisplay.pageAt (page).knobsLive();

    // Three levels: a switched-off module dims to 0.24 and 0.28, a page whose knobs are not live
    // to 0.35 and 0.45, and a live page shows at full opacity.
    const auto sliderAlpha = ! enabled ? 0.24f : (live ? 1.0f : 0.35f);
    const auto labelAlpha = ! enabled ? 0.28f : (live ? 1.0f : 0.45f);
    for (auto& knob : pageKnobs)
    {
        // A knob takes input only when its module is on, the page is live and the slot has a
        // parameter.
        knob.slider.setEnabled (enabled && live && knob.spec.parameter != nullptr);
        knob.slider.setAlpha (sliderAlpha);
        knob.captionLabel.setAlpha (labelAlpha);
        knob.valueLabel.setAlpha (labelAlpha);
    }
}

//==============================================================================
juce::String CorvaneAudioProcessorEditor::formatKnobValue (const PageKnob& knob) const
{
    // Uses the slider's current value, passed through the spec's text function.
    return knob.spec.textOf ((float) knob.slider.getValue());
}

// The value texts that the module display draws too have one definition there.
juce::String CorvaneAudioProcessorEditor::formatDb (float db)
{
    return corvane::display::formatDb (db);
}
juce::String CorvaneAudioProcessorEditor::formatLevelNumber (float db)
{
    return corvane::display::formatLevelNumber (db);
}
juce::String CorvaneAudioProcessorEditor::formatLimiterTime (float ms)
{
    return corvane::display::formatLimiterTime (ms);
}
juce::String CorvaneAudioProcessorEditor::formatLookahead (float ms)
{
    return corvane::display::formatLookahead (ms);
}
juce::String CorvaneAudioProcessorEditor::limiterStyleName (float index)
{
    return corvane::display::limiterStyleName (index);
}

juce::String CorvaneAudioProcessorEditor::compAttackText (float index)
{
    return corvane::display::stepText (params::compAttack.stepTexts, index);
}

juce::String CorvaneAudioProcessorEditor::compReleaseText (float index)
{
    return corvane::display::stepText (params::compRelease.stepTexts, index);
}

juce::String CorvaneAudioProcessorEditor::compRatioText (float index)
{
    return corvane::display::stepText (params::compRatio.stepTexts, index);
}

int CorvaneAudioProcessorEditor::roundedIndex (float value, int maximum)
{
    return corvane::roundToIndex (value, maximum);
}

float CorvaneAudioProcessorEditor::meterFraction (float db)
{
    // Maps -60 to 0 dB linearly onto 0 to 1 and clamps: -15 dB gives 45 / 60 = 0.75, anything
    // below -60 dB gives 0, anything above 0 dB gives 1.
    return juce::jlimit (0.0f, 1.0f, (db + 60.0f) / 60.0f);
}

//==============================================================================
void CorvaneAudioProcessorEditor::initPageKnob (PageKnob& knob)
{
    surface.addAndMakeVisible (knob.slider);
    surface.addAndMakeVisible (knob.captionLabel);
    surface.addAndMakeVisible (knob.valueLabel);
    knob.slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // No built-in text box; valueLabel shows the value instead.
    knob.slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Angles run clockwise from twelve o'clock, so the knob turns 1.5 pi, from 1.25 pi at lower
    // left to 2.75 pi at lower right, leaving the gap at the bottom; true stops a drag at the
    // ends.
    knob.slider.setRotaryParameters (1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
    knob.slider.setLookAndFeel (&lookAndFeel);
    styleLabel (knob.captionLabel, 10.8f, true, juce::Justification::centred);
    // Set after styleLabel, which gives every label the main text colour, so captions end up dim.
    knob.captionLabel.setColour (juce::Label::textColourId, corvane::palette::dimText);
    styleLabel (knob.valueLabel, 12.0f, true, juce::Justification::centred);
}

void CorvaneAudioProcessorEditor::styleLabel (juce::Label& label, float height, bool bold, juce::Justification justification)
{
    label.setColour (juce::Label::textColourId, corvane::palette::text);
    label.setFont (juce::Font (height, bold ? juce::Font::bold : juce::Font::plain));
    label.setJustificationType (justification);
    // Labels take no mouse clicks, so a press on one falls through to what lies beneath.
    label.setInterceptsMouseClicks (false, false);
}

void CorvaneAudioProcessorEditor::styleButton (juce::Button& button)
{
    button.setLookAndFeel (&lookAndFeel);
    button.setColour (juce::TextButton::textColourOffId, corvane::palette::text);
    button.setColour (juce::TextButton::textColourOnId, corvane::palette::text);
}
