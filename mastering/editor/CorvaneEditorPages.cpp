#include "CorvaneEditor.h"
#include "CorvaneParameters.h"
#include "DisplayDrawing.h"
#include "ModuleDisplay.h"

#include <algorithm>
#include <cmath>

namespace params = corvane::params;

namespace
{
// Round half away from zero, as every index and position of the editor does.
int roundIndex (float value) noexcept
{
    return (int) std::lround (value);
}

juce::String pickText (params::Texts texts, float value)
{
    return params::clampedText (texts, roundIndex (value));
}

juce::String hertzText (float v)
{
    if (v >= 1000.0f)
        return juce::String (v / 1000.0f, 2) + " kHz";
    return juce::String (v, 0) + " Hz";
}
}

//==============================================================================
void CorvaneAudioProcessorEditor::setParameterValue (const juce::String& id, float plainValue)
{
    auto* parameter = audioProcessor.parameters.getParameter (id);
    if (parameter == nullptr || ! std::isfinite (plainValue))
        return;
    const auto& range = audioProcessor.parameters.getParameterRange (id);
    parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (plainValue)));
}

float CorvaneAudioProcessorEditor::getParameterValue (const juce::String& id) const
{
    if (auto* raw = audioProcessor.parameters.getRawParameterValue (id))
        return raw->load();
    return 0.0f;
}

bool CorvaneAudioProcessorEditor::isPageModuleEnabled (int page) const
{
    if (page < 0 || page >= numPages)
        return true;
    if (auto* raw = audioProcessor.parameters.getRawParameterValue (pageEnableParameterId (page)))
        return raw->load() > 0.5f;
    return false;
}

juce::String CorvaneAudioProcessorEditor::pageEnableParameterId (int page)
{
    return juce::isPositiveAndBelow (page, (int) params::moduleSwitches.size()) ? juce::String (params::moduleSwitches[(size_t) page]->id) : juce::String();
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
std::array<CorvaneAudioProcessorEditor::KnobSpec, CorvaneAudioProcessorEditor::numKnobs>
    CorvaneAudioProcessorEditor::knobSpecsForPage (int page) const
{
    std::array<KnobSpec, numKnobs> rows;
    const auto& state = moduleDisplay.getState();

    switch (page)
    {
        case Page::eq:
        {
            const auto e = [band = juce::jlimit (0, 11, state.selectedEqBand) + 1] (const auto& field)
            { return corvane::bandParameterId (field, band); };
            namespace f = params::eqBand;
            rows = { { { e (f::freq), "FREQ", " Hz", 1 }, { e (f::gain), "GAIN", " dB", 1 }, { e (f::q), "Q", "", 2 }, { e (f::type), "SHAPE", "", 0 }, { e (f::slope), "SLOPE", "", 0 } } };
            break;
        }
        case Page::compressor:
            rows = { { { params::compThreshold.id, "THRESHOLD", " dB", 1 }, { params::compRange.id, "RANGE", " dB", 1 }, { params::compMakeup.id, "MAKEUP", " dB", 1 }, { params::compAttack.id, "ATTACK", "", 0 }, { params::compRatio.id, "RATIO", "", 0 }, { params::compRelease.id, "RELEASE", "", 0 }, { params::compMix.id, "MIX", "%", 0 }, { params::compSidechainHP.id, "SC HP", " Hz", 0 } } };
            break;
        case Page::saturation:
        {
            const auto count = juce::jlimit (1, 3, audioProcessor.getSatBandCount());
            const auto s = [band = juce::jlimit (0, count - 1, state.selectedSatBand) + 1] (const auto& field)
            { return corvane::bandParameterId (field, band); };
            namespace f = params::satBand;
            rows = { { { s (f::mix), "MIX", "%", 0 }, { s (f::feedback), "FEEDBACK", "%", 0 }, { s (f::feedbackFreq), "FREQ", " Hz", 0 }, { s (f::dynamics), "DYNAMICS", "", 3 }, { s (f::drive), "DRIVE", "%", 1 }, { s (f::bass), "BASS", " dB", 2 }, { s (f::mid), "MID", " dB", 2 }, { s (f::treble), "TREBLE", " dB", 2 }, { s (f::presence), "PRESENCE", " dB", 2 }, { params::satOutput.id, "OUTPUT", " dB", 1 } } };
            break;
        }
        case Page::imaging:
        {
            const auto width = [] (int band)
            { return corvane::bandParameterId (params::imageBand::width, band); };
            rows = { { { width (1), "B1 WIDTH", "", 1 }, { width (2), "B2 WIDTH", "", 1 }, { width (3), "B3 WIDTH", "", 1 }, { width (4), "B4 WIDTH", "", 1 }, { params::imageCross1.id, "X1", " Hz", 0 }, { params::imageCross2.id, "X2", " Hz", 0 }, { params::imageCross3.id, "X3", " Hz", 0 }, { params::imageStereoize.id, "STEREOIZE", "%", 0 }, { params::imageTrim.id, "TRIM", " dB", 1 } } };
            break;
        }
        case Page::limiter:
            rows = { { { params::limiterStyle.id, "STYLE", "", 0 }, { params::limiterLookahead.id, "LOOKAHEAD", " ms", 3 }, { params::limiterAttack.id, "ATTACK", "", 0 }, { params::limiterRelease.id, "RELEASE", "", 0 }, { params::limiterLinkTransients.id, "TRANSIENTS", "%", 0 }, { params::limiterLinkRelease.id, "REL LINK", "%", 0 }, { params::ceiling.id, "CEILING", " dB", 1 }, { params::output.id, "OUTPUT", " dB", 1 } } };
            break;
        default:
            break;
    }
    return rows;
}

void CorvaneAudioProcessorEditor::showPage (int page)
{
    auto& state = moduleDisplay.getState();
    state.currentPage = page;
    if (page == Page::saturation)
        state.selectedSatBand = juce::jlimit (0, juce::jmax (1, audioProcessor.getSatBandCount()) - 1, state.selectedSatBand);

    const auto rows = knobSpecsForPage (page);
    for (size_t k = 0; k < pageKnobs.size(); ++k)
    {
        auto& knob = pageKnobs[k];
        const auto& row = rows[k];
        knob.attachment.reset();
        knob.parameterId = row.parameterId;
        knob.caption = row.caption;
        knob.unitSuffix = row.unitSuffix;
        knob.decimals = row.decimals;
        knob.captionLabel.setText (row.caption, juce::dontSendNotification);
        knob.slider.setName (row.parameterId);

        const bool shown = row.parameterId.isNotEmpty() && ! settingsShown;
        knob.slider.setVisible (shown);
        knob.captionLabel.setVisible (shown);
        knob.valueLabel.setVisible (shown);

        if (row.parameterId.isNotEmpty())
            knob.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (audioProcessor.parameters,
                                                                                                      row.parameterId,
                                                                                                      knob.slider);
    }

    for (int p = 0; p < numPages; ++p)
        pageTabs[(size_t) p]->setToggleState (p == page, juce::dontSendNotification);

    for (auto& knob : pageKnobs)
    {
        const bool shown = knob.parameterId.isNotEmpty() && ! settingsShown;
        knob.slider.setVisible (shown);
        knob.captionLabel.setVisible (shown);
        knob.valueLabel.setVisible (shown);
    }
    applyKnobStates();

    const bool bandOn = state.selectedEqBand >= 0 && audioProcessor.isEqBandOn (state.selectedEqBand);
    if (page == Page::eq && bandOn)
        setParameterValue (params::eqSoloBand.id, (float) state.selectedEqBand);
    else
        setParameterValue (params::eqSoloOn.id, 0.0f);
    if (page != Page::imaging)
        setParameterValue (params::imageSoloOn.id, 0.0f);

    eqRangeButton.setVisible (page == Page::eq && ! settingsShown);
    satModeBox.setVisible (page == Page::saturation && ! settingsShown);

    syncControlsFromParameters();
    resized();
    repaint();
}

void CorvaneAudioProcessorEditor::applyKnobStates()
{
    const auto& state = moduleDisplay.getState();
    const auto page = state.currentPage;
    const bool enabled = isPageModuleEnabled (page);
    const bool bandOk = page != Page::eq || (state.selectedEqBand >= 0 && audioProcessor.isEqBandOn (state.selectedEqBand));

    const auto sliderAlpha = ! enabled ? 0.24f : (bandOk ? 1.0f : 0.35f);
    const auto labelAlpha = ! enabled ? 0.28f : (bandOk ? 1.0f : 0.45f);
    for (auto& knob : pageKnobs)
    {
        knob.slider.setEnabled (enabled && bandOk && knob.parameterId.isNotEmpty());
        knob.slider.setAlpha (sliderAlpha);
        knob.captionLabel.setAlpha (labelAlpha);
        knob.valueLabel.setAlpha (labelAlpha);
    }
}

//==============================================================================
juce::String CorvaneAudioProcessorEditor::formatKnobValue (const PageKnob& knob) const
{
    const auto v = (float) knob.slider.getValue();
    const auto& id = knob.parameterId;

    if (getCurrentPage() == Page::eq)
    {
        if (knob.caption == "SHAPE")
            return CorvaneAudioProcessor::getEqTypeName (roundIndex (v));
        if (knob.caption == "SLOPE")
            return CorvaneAudioProcessor::getEqSlopeName (roundIndex (v));
    }
    if (id == params::satSlope.id)
        return CorvaneAudioProcessor::getSatSlopeName (roundIndex (v));
    if (id.startsWith (params::imageBands.idPrefix) && id.contains (params::imageBand::width.field.id))
        return (v > 0.0f ? "+" : "") + juce::String (v, 1);
    if (std::any_of (params::imageCrossovers.begin(), params::imageCrossovers.end(), [&id] (const auto* crossover)
                     { return id == crossover->id; }))
        return hertzText (v);
    if ((id.startsWith (params::satBands.idPrefix) || id == params::satOutput.id) && knob.unitSuffix == " dB")
        return (v >= 0.0f ? "+" : "") + juce::String (v, knob.decimals) + " dB";
    if (id.contains (params::satBand::feedbackFreq.field.id))
        return hertzText (v);
    if (id == params::compAttack.id)
        return compAttackText (v);
    if (id == params::compRelease.id)
        return compReleaseText (v);
    if (id == params::compRatio.id)
        return compRatioText (v);
    if (id == params::limiterStyle.id)
        return limiterStyleName (v);
    if (id == params::limiterLookahead.id)
        return formatLookahead (v);
    if (id == params::limiterAttack.id || id == params::limiterRelease.id)
        return formatLimiterTime (v);
    if (id == params::compThreshold.id)
        return v <= 0.05f ? juce::String ("0.0 dB") : "-" + juce::String (v, 1) + " dB";
    if (id == params::compSidechainHP.id && v < 5.0f)
        return "OFF";

    if (knob.unitSuffix == "%")
        return juce::String (v, 0) + "%";
    if (knob.unitSuffix == ":1")
        return juce::String (v, 1) + ":1";
    return juce::String (v, knob.decimals) + knob.unitSuffix;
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
    return pickText (params::compAttack.stepTexts, index);
}

juce::String CorvaneAudioProcessorEditor::compReleaseText (float index)
{
    return pickText (params::compRelease.stepTexts, index);
}

juce::String CorvaneAudioProcessorEditor::compRatioText (float index)
{
    return pickText (params::compRatio.stepTexts, index);
}

int CorvaneAudioProcessorEditor::roundedIndex (float value, int maximum)
{
    return juce::jlimit (0, maximum, roundIndex (value));
}

float CorvaneAudioProcessorEditor::meterFraction (float db)
{
    return juce::jlimit (0.0f, 1.0f, (db + 60.0f) / 60.0f);
}

//==============================================================================
void CorvaneAudioProcessorEditor::initPageKnob (PageKnob& knob)
{
    surface.addAndMakeVisible (knob.slider);
    surface.addAndMakeVisible (knob.captionLabel);
    surface.addAndMakeVisible (knob.valueLabel);
    knob.slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.slider.setRotaryParameters (1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
    knob.slider.setLookAndFeel (&lookAndFeel);
    styleLabel (knob.captionLabel, 10.8f, true, juce::Justification::centred);
    knob.captionLabel.setColour (juce::Label::textColourId, corvane::palette::dimText);
    styleLabel (knob.valueLabel, 12.0f, true, juce::Justification::centred);
}

void CorvaneAudioProcessorEditor::styleLabel (juce::Label& label, float height, bool bold, juce::Justification justification)
{
    label.setColour (juce::Label::textColourId, corvane::palette::text);
    label.setFont (juce::Font (height, bold ? juce::Font::bold : juce::Font::plain));
    label.setJustificationType (justification);
    label.setInterceptsMouseClicks (false, false);
}

void CorvaneAudioProcessorEditor::styleButton (juce::Button& button)
{
    button.setLookAndFeel (&lookAndFeel);
    button.setColour (juce::TextButton::textColourOffId, corvane::palette::text);
    button.setColour (juce::TextButton::textColourOnId, corvane::palette::text);
}
