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

// Whether a knob is bound to one of an array of handles.
template <typename Handles>
bool isAnyOf (const Handles& handles, const veldra::param::ParameterAccess* bound)
{
    return std::any_of (handles.begin(), handles.end(), [bound] (const auto& handle)
                        { return bound == &handle; });
}

// Whether a knob is bound to a field of a saturation band.
template <size_t... field>
bool isSatBandField (const params::Handles& handles, const veldra::param::ParameterAccess* bound, std::index_sequence<field...>)
{
    return (isAnyOf (handles.of<*std::get<field> (params::satBand::fields)>(), bound) || ...);
}

bool isSatBandField (const params::Handles& handles, const veldra::param::ParameterAccess* bound)
{
    return isSatBandField (handles, bound, std::make_index_sequence<std::tuple_size_v<decltype (params::satBand::fields)>> {});
}
}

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
std::array<CorvaneAudioProcessorEditor::KnobSpec, CorvaneAudioProcessorEditor::numKnobs>
    CorvaneAudioProcessorEditor::knobSpecsForPage (int page) const
{
    std::array<KnobSpec, numKnobs> rows;
    const auto& state = moduleDisplay.getState();
    const auto& h = audioProcessor.handles;

    switch (page)
    {
        case Page::eq:
        {
            const auto e = [band = (size_t) juce::jlimit (0, params::eqBands.count - 1, state.selectedEqBand)] (const auto& field)
            { return &field[band]; };
            namespace f = params::eqBand;
            rows = { { { e (h.of<f::freq>()), "FREQ", " Hz", 1 }, { e (h.of<f::gain>()), "GAIN", " dB", 1 }, { e (h.of<f::q>()), "Q", "", 2 }, { e (h.of<f::type>()), "SHAPE", "", 0 }, { e (h.of<f::slope>()), "SLOPE", "", 0 } } };
            break;
        }
        case Page::compressor:
            rows = { { { &h.of<params::compThreshold>(), "THRESHOLD", " dB", 1 }, { &h.of<params::compRange>(), "RANGE", " dB", 1 }, { &h.of<params::compMakeup>(), "MAKEUP", " dB", 1 }, { &h.of<params::compAttack>(), "ATTACK", "", 0 }, { &h.of<params::compRatio>(), "RATIO", "", 0 }, { &h.of<params::compRelease>(), "RELEASE", "", 0 }, { &h.of<params::compMix>(), "MIX", "%", 0 }, { &h.of<params::compSidechainHP>(), "SC HP", " Hz", 0 } } };
            break;
        case Page::saturation:
        {
            const auto count = params::satBandCount.clamp (audioProcessor.getSatBandCount());
            const auto s = [band = (size_t) juce::jlimit (0, count - 1, state.selectedSatBand)] (const auto& field)
            { return &field[band]; };
            namespace f = params::satBand;
            rows = { { { s (h.of<f::mix>()), "MIX", "%", 0 }, { s (h.of<f::feedback>()), "FEEDBACK", "%", 0 }, { s (h.of<f::feedbackFreq>()), "FREQ", " Hz", 0 }, { s (h.of<f::dynamics>()), "DYNAMICS", "", 3 }, { s (h.of<f::drive>()), "DRIVE", "%", 1 }, { s (h.of<f::bass>()), "BASS", " dB", 2 }, { s (h.of<f::mid>()), "MID", " dB", 2 }, { s (h.of<f::treble>()), "TREBLE", " dB", 2 }, { s (h.of<f::presence>()), "PRESENCE", " dB", 2 }, { &h.of<params::satOutput>(), "OUTPUT", " dB", 1 } } };
            break;
        }
        case Page::imaging:
        {
            // A width knob per band, then the crossovers, the stereoize amount and the trim.
            const auto& widths = h.of<params::imageBand::width>();
            const KnobSpec after[] = { { &h.of<params::imageCross1>(), "X1", " Hz", 0 }, { &h.of<params::imageCross2>(), "X2", " Hz", 0 }, { &h.of<params::imageCross3>(), "X3", " Hz", 0 }, { &h.of<params::imageStereoize>(), "STEREOIZE", "%", 0 }, { &h.of<params::imageTrim>(), "TRIM", " dB", 1 } };
            static_assert ((size_t) params::imageBands.count + std::size (after) <= (size_t) numKnobs);
            for (size_t band = 0; band < widths.size(); ++band)
                rows[band] = { &widths[band], "B" + corvane::display::bandNumberText ((int) band) + " WIDTH", "", 1 };
            std::copy (std::begin (after), std::end (after), rows.begin() + (std::ptrdiff_t) widths.size());
            break;
        }
        case Page::limiter:
            rows = { { { &h.of<params::limiterStyle>(), "STYLE", "", 0 }, { &h.of<params::limiterLookahead>(), "LOOKAHEAD", " ms", 3 }, { &h.of<params::limiterAttack>(), "ATTACK", "", 0 }, { &h.of<params::limiterRelease>(), "RELEASE", "", 0 }, { &h.of<params::limiterLinkTransients>(), "TRANSIENTS", "%", 0 }, { &h.of<params::limiterLinkRelease>(), "REL LINK", "%", 0 }, { &h.of<params::ceiling>(), "CEILING", " dB", 1 }, { &h.of<params::output>(), "OUTPUT", " dB", 1 } } };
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
        knob.parameter = row.parameter;
        knob.caption = row.caption;
        knob.unitSuffix = row.unitSuffix;
        knob.decimals = row.decimals;
        knob.captionLabel.setText (row.caption, juce::dontSendNotification);
        knob.slider.setName (row.parameter != nullptr ? row.parameter->id() : juce::String());

        const bool shown = row.parameter != nullptr && ! settingsShown;
        knob.slider.setVisible (shown);
        knob.captionLabel.setVisible (shown);
        knob.valueLabel.setVisible (shown);

        if (row.parameter != nullptr)
            knob.attachment = std::make_unique<juce::SliderParameterAttachment> (row.parameter->parameter(), knob.slider, audioProcessor.parameters.undoManager);
    }

    for (int p = 0; p < numPages; ++p)
        pageTabs[(size_t) p]->setToggleState (p == page, juce::dontSendNotification);

    for (auto& knob : pageKnobs)
    {
        const bool shown = knob.parameter != nullptr && ! settingsShown;
        knob.slider.setVisible (shown);
        knob.captionLabel.setVisible (shown);
        knob.valueLabel.setVisible (shown);
    }
    applyKnobStates();

    const auto& h = audioProcessor.handles;
    const bool bandOn = state.selectedEqBand >= 0 && audioProcessor.isEqBandOn (state.selectedEqBand);
    if (page == Page::eq && bandOn)
        setParameterValue (h.of<params::eqSoloBand>(), (float) state.selectedEqBand);
    else
        setParameterValue (h.of<params::eqSoloOn>(), 0.0f);
    if (page != Page::imaging)
        setParameterValue (h.of<params::imageSoloOn>(), 0.0f);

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
        knob.slider.setEnabled (enabled && bandOk && knob.parameter != nullptr);
        knob.slider.setAlpha (sliderAlpha);
        knob.captionLabel.setAlpha (labelAlpha);
        knob.valueLabel.setAlpha (labelAlpha);
    }
}

//==============================================================================
juce::String CorvaneAudioProcessorEditor::formatKnobValue (const PageKnob& knob) const
{
    const auto v = (float) knob.slider.getValue();
    const auto* bound = knob.parameter;
    const auto& h = audioProcessor.handles;
    const auto is = [bound] (const veldra::param::ParameterAccess& parameter)
    { return bound == &parameter; };

    if (getCurrentPage() == Page::eq)
    {
        if (knob.caption == "SHAPE")
            return CorvaneAudioProcessor::getEqTypeName (roundIndex (v));
        if (knob.caption == "SLOPE")
            return CorvaneAudioProcessor::getEqSlopeName (roundIndex (v));
    }
    if (is (h.of<params::satSlope>()))
        return CorvaneAudioProcessor::getSatSlopeName (roundIndex (v));
    if (isAnyOf (h.of<params::imageBand::width>(), bound))
        return (v > 0.0f ? "+" : "") + juce::String (v, 1);
    const auto crossovers = corvane::display::handlesOf<params::imageCrossovers> (h);
    if (std::find (crossovers.begin(), crossovers.end(), bound) != crossovers.end())
        return hertzText (v);
    if ((isSatBandField (h, bound) || is (h.of<params::satOutput>())) && knob.unitSuffix == " dB")
        return (v >= 0.0f ? "+" : "") + juce::String (v, knob.decimals) + " dB";
    if (isAnyOf (h.of<params::satBand::feedbackFreq>(), bound))
        return hertzText (v);
    if (is (h.of<params::compAttack>()))
        return compAttackText (v);
    if (is (h.of<params::compRelease>()))
        return compReleaseText (v);
    if (is (h.of<params::compRatio>()))
        return compRatioText (v);
    if (is (h.of<params::limiterStyle>()))
        return limiterStyleName (v);
    if (is (h.of<params::limiterLookahead>()))
        return formatLookahead (v);
    if (is (h.of<params::limiterAttack>()) || is (h.of<params::limiterRelease>()))
        return formatLimiterTime (v);
    if (is (h.of<params::compThreshold>()))
        return v <= 0.05f ? juce::String ("0.0 dB") : "-" + juce::String (v, 1) + " dB";
    if (is (h.of<params::compSidechainHP>()) && v < 5.0f)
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
