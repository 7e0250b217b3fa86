#include "CorvaneEditor.h"

#include "CorvaneParameters.h"
#include "DisplayDrawing.h"

#include <cmath>

namespace params = corvane::params;

namespace
{
void setTextIfChanged (juce::Label& label, const juce::String& text)
{
    if (label.getText() != text)
        label.setText (text, juce::dontSendNotification);
}

// The last whole step of a stepped parameter: a float stepping through its
// table from 0, or a choice.
int lastStep (const params::Float& p) noexcept
{
    return (int) p.maximum;
}

int lastStep (const params::Choice& p) noexcept
{
    return p.count() - 1;
}
}

void CorvaneAudioProcessorEditor::syncControlsFromParameters()
{
    for (int p = 0; p < numPages; ++p)
        syncModuleButton (moduleButtons[(size_t) p], isPageModuleEnabled (p));

    for (int p = 0; p < numPages; ++p)
        pageTabs[(size_t) p]->setAlpha (isPageModuleEnabled (p) ? 1.0f : 0.45f);

    auto& state = moduleDisplay.getState();
    const auto page = state.currentPage;
    const bool enabled = isPageModuleEnabled (page);

    if (page == Page::imaging && ! enabled)
        state.heatMapScale = 1.0f;

    applyKnobStates();
    keepPageParametersLegal();

    for (auto& knob : pageKnobs)
    {
        const PageKnob::ShownValue shown { knob.slider.getValue(), knob.parameter, knob.caption, knob.unitSuffix, knob.decimals, page };
        if (shown == knob.shownValue)
            continue;
        knob.shownValue = shown;
        setTextIfChanged (knob.valueLabel, formatKnobValue (knob));
    }

    setTextIfChanged (targetDescriptionLabel, corvane::targetDescription (audioProcessor.handles.of<params::target>().get()));

    syncReferencePanel();
    syncFooterReadout (enabled);
}

void CorvaneAudioProcessorEditor::syncModuleButton (juce::Button& button, bool on)
{
    const juce::String text (on ? "ON" : "OFF");
    if (button.getButtonText() != text)
    {
        button.setButtonText (text);
        button.repaint();
    }
    button.setAlpha (on ? 1.0f : 0.62f);
}

void CorvaneAudioProcessorEditor::keepPageParametersLegal()
{
    auto& state = moduleDisplay.getState();
    const auto& h = audioProcessor.handles;
    const auto correct = [this] (const veldra::param::ParameterAccess& parameter, float corrected, float tolerance)
    {
        if (std::abs (parameter.plain() - corrected) > tolerance)
            setParameterValue (parameter, corrected);
    };
    // A stepped parameter's value rounded to its nearest step.
    const auto index = [] (const auto& parameter)
    { return (float) roundedIndex (parameter.plain(), lastStep (parameter.declaration)); };

    switch (state.currentPage)
    {
        case Page::compressor:
        {
            const auto& attack = h.of<params::compAttack>();
            const auto& release = h.of<params::compRelease>();
            const auto& ratio = h.of<params::compRatio>();
            const auto attackStep = index (attack), releaseStep = index (release), ratioStep = index (ratio);
            correct (attack, attackStep, 0.0001f);
            correct (release, releaseStep, 0.0001f);
            correct (ratio, ratioStep, 0.0001f);
            break;
        }
        case Page::limiter:
        {
            const auto& style = h.of<params::limiterStyle>();
            correct (style, index (style), 0.0001f);
            break;
        }
        case Page::saturation:
        {
            const auto count = h.of<params::satBandCount>().get();
            state.selectedSatBand = juce::jlimit (0, count - 1, state.selectedSatBand);
            const auto& slope = h.of<params::satSlope>();
            correct (slope, index (slope), 0.0001f);
            break;
        }
        case Page::imaging:
        {
            // The crossovers in their ranges and at their least distances from each other.
            state.selectedImagerBand = juce::jlimit (0, params::imageBands.count - 1, state.selectedImagerBand);
            const auto& gaps = ImagingPage::crossoverGapsHz;
            const auto& cross1 = h.of<params::imageCross1>();
            const auto& cross2 = h.of<params::imageCross2>();
            const auto& cross3 = h.of<params::imageCross3>();
            const auto c1 = cross1.inRange();
            const auto c2 = juce::jlimit (juce::jmax (c1 + gaps[0], cross2.declaration.minimum), cross2.declaration.maximum, cross2.get());
            const auto c3 = juce::jlimit (juce::jmax (c2 + gaps[1], cross3.declaration.minimum), cross3.declaration.maximum, cross3.get());
            correct (cross1, c1, 0.001f);
            correct (cross2, c2, 0.001f);
            correct (cross3, c3, 0.001f);
            break;
        }
        default:
            break;
    }
}

void CorvaneAudioProcessorEditor::syncReferencePanel()
{
    // A copy taken under the processor's reference lock; formatting happens after.
    const auto reference = audioProcessor.getReferenceAnalysis();

    juce::String summary ("No reference loaded. Drop WAV/AIFF/FLAC here or press LOAD REF.");
    juce::String status ("Reference match: loudness, tone, width, correlation.");
    if (reference.valid)
    {
        const auto loudness = reference.loudnessLufs > -90.0f ? reference.loudnessLufs : reference.rmsDb;
        summary = reference.name + "  |  LUFS " + juce::String (loudness, 1) + "  Peak " + formatDb (reference.peakDb)
                  + "  RMS " + formatDb (reference.rmsDb) + "  Width " + juce::String (reference.widthPercent, 0) + "%"
                  + "  Corr " + juce::String (reference.correlation, 2);
        status = audioProcessor.buildReferencePanelText().replace ("\n", "  |  ") + "  |  CLICK FOR FULL REPORT";
    }
    if (status.length() > 126)
        status = status.substring (0, 123) + "...";

    setTextIfChanged (referenceSummaryLabel, summary);
    setTextIfChanged (referenceStatusLabel, status);
}

void CorvaneAudioProcessorEditor::syncFooterReadout (bool enabled)
{
    if (! enabled)
    {
        setTextIfChanged (footerReadoutLabel, {});
        return;
    }

    const auto& state = moduleDisplay.getState();
    auto text = "IN " + formatDb (audioProcessor.getInputPeakDb()) + "    OUT " + formatDb (audioProcessor.getOutputPeakDb());
    switch (state.currentPage)
    {
        case Page::eq:
            text << "    EQ BANDS " << params::eqBands.count;
            break;
        case Page::compressor:
            text << "    GR " << formatDb (audioProcessor.getCompGainReductionDb());
            break;
        case Page::saturation:
            text << "    BAND " << corvane::display::bandNumberText (state.selectedSatBand) << "    SLOPE "
                 << CorvaneAudioProcessor::getSatSlopeName (audioProcessor.handles.of<params::satSlope>().get());
            break;
        case Page::imaging:
            text << "    BAND " << corvane::display::bandNumberText (state.selectedImagerBand) << "    WIDTH "
                 << juce::String (audioProcessor.getStereoWidthPercent(), 0) << "%"
                 << "    CORR " << juce::String (audioProcessor.getCorrelation(), 2);
            break;
        case Page::limiter:
            text << "    LIM GR " << formatDb (audioProcessor.getLimiterGainReductionDb());
            break;
        default:
            break;
    }
    setTextIfChanged (footerReadoutLabel, text);
}
