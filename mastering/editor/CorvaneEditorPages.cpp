#include "CorvaneEditor.h"
#include "CorvaneParameters.h"
#include "DisplayDrawing.h"
#include "ModuleDisplay.h"

#include <cmath>

namespace
{
// Round half away from zero, as every index and position of the editor does.
int roundIndex (float value) noexcept
{
    return (int) std::lround (value);
}

juce::String pickText (const juce::StringArray& texts, float value)
{
    return texts[juce::jlimit (0, texts.size() - 1, roundIndex (value))];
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
    return juce::isPositiveAndBelow (page, (int) std::size (corvane::moduleSwitchIds)) ? juce::String (corvane::moduleSwitchIds[page]) : juce::String();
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
            const auto e = corvane::bandParameterId ("eqB", juce::jlimit (0, 11, state.selectedEqBand) + 1, "");
            rows = { { { e + "Freq", "FREQ", " Hz", 1 }, { e + "Gain", "GAIN", " dB", 1 }, { e + "Q", "Q", "", 2 }, { e + "Type", "SHAPE", "", 0 }, { e + "Slope", "SLOPE", "", 0 } } };
            break;
        }
        case Page::compressor:
            rows = { { { "compThreshold", "THRESHOLD", " dB", 1 }, { "compRange", "RANGE", " dB", 1 }, { "compMakeup", "MAKEUP", " dB", 1 }, { "compAttack", "ATTACK", "", 0 }, { "compRatio", "RATIO", "", 0 }, { "compRelease", "RELEASE", "", 0 }, { "compMix", "MIX", "%", 0 }, { "compSidechainHP", "SC HP", " Hz", 0 } } };
            break;
        case Page::saturation:
        {
            const auto count = juce::jlimit (1, 3, audioProcessor.getSatBandCount());
            const auto s = corvane::bandParameterId ("satB", juce::jlimit (0, count - 1, state.selectedSatBand) + 1, "");
            rows = { { { s + "Mix", "MIX", "%", 0 }, { s + "Feedback", "FEEDBACK", "%", 0 }, { s + "FeedbackFreq", "FREQ", " Hz", 0 }, { s + "Dynamics", "DYNAMICS", "", 3 }, { s + "Drive", "DRIVE", "%", 1 }, { s + "Bass", "BASS", " dB", 2 }, { s + "Mid", "MID", " dB", 2 }, { s + "Treble", "TREBLE", " dB", 2 }, { s + "Presence", "PRESENCE", " dB", 2 }, { "satOutput", "OUTPUT", " dB", 1 } } };
            break;
        }
        case Page::imaging:
            rows = { { { "imageB1Width", "B1 WIDTH", "", 1 }, { "imageB2Width", "B2 WIDTH", "", 1 }, { "imageB3Width", "B3 WIDTH", "", 1 }, { "imageB4Width", "B4 WIDTH", "", 1 }, { "imageCross1", "X1", " Hz", 0 }, { "imageCross2", "X2", " Hz", 0 }, { "imageCross3", "X3", " Hz", 0 }, { "imageStereoize", "STEREOIZE", "%", 0 }, { "imageTrim", "TRIM", " dB", 1 } } };
            break;
        case Page::limiter:
            rows = { { { "limiterStyle", "STYLE", "", 0 }, { "limiterLookahead", "LOOKAHEAD", " ms", 3 }, { "limiterAttack", "ATTACK", "", 0 }, { "limiterRelease", "RELEASE", "", 0 }, { "limiterLinkTransients", "TRANSIENTS", "%", 0 }, { "limiterLinkRelease", "REL LINK", "%", 0 }, { "ceiling", "CEILING", " dB", 1 }, { "output", "OUTPUT", " dB", 1 } } };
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
        setParameterValue ("eqSoloBand", (float) state.selectedEqBand);
    else
        setParameterValue ("eqSoloOn", 0.0f);
    if (page != Page::imaging)
        setParameterValue ("imageSoloOn", 0.0f);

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
    if (id == "satSlope")
        return CorvaneAudioProcessor::getSatSlopeName (roundIndex (v));
    if (id.startsWith ("imageB") && id.contains ("Width"))
        return (v > 0.0f ? "+" : "") + juce::String (v, 1);
    if (id.startsWith ("imageCross"))
        return hertzText (v);
    if ((id.startsWith ("satB") || id == "satOutput") && knob.unitSuffix == " dB")
        return (v >= 0.0f ? "+" : "") + juce::String (v, knob.decimals) + " dB";
    if (id.contains ("FeedbackFreq"))
        return hertzText (v);
    if (id == "compAttack")
        return compAttackText (v);
    if (id == "compRelease")
        return compReleaseText (v);
    if (id == "compRatio")
        return compRatioText (v);
    if (id == "limiterStyle")
        return limiterStyleName (v);
    if (id == "limiterLookahead")
        return formatLookahead (v);
    if (id == "limiterAttack" || id == "limiterRelease")
        return formatLimiterTime (v);
    if (id == "compThreshold")
        return v <= 0.05f ? juce::String ("0.0 dB") : "-" + juce::String (v, 1) + " dB";
    if (id == "compSidechainHP" && v < 5.0f)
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
    static const juce::StringArray texts { ".01 ms", ".1 ms", ".3 ms", "1 ms", "3 ms", "10 ms", "30 ms" };
    return pickText (texts, index);
}

juce::String CorvaneAudioProcessorEditor::compReleaseText (float index)
{
    static const juce::StringArray texts { ".1 s", ".2 s", ".4 s", ".6 s", ".8 s", "1.2 s", "AUTO" };
    return pickText (texts, index);
}

juce::String CorvaneAudioProcessorEditor::compRatioText (float index)
{
    static const juce::StringArray texts { "2:1", "4:1", "10:1" };
    return pickText (texts, index);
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
