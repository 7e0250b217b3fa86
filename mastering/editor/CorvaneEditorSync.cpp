#include "CorvaneEditor.h"

#include "CorvaneParameters.h"

#include <cmath>

namespace params = corvane::params;

namespace
{
int roundIndex (float value) noexcept
{
    return (int) std::lround (value);
}

void setTextIfChanged (juce::Label& label, const juce::String& text)
{
    if (label.getText() != text)
        label.setText (text, juce::dontSendNotification);
}
}

void CorvaneAudioProcessorEditor::syncControlsFromParameters()
{
    for (int p = 0; p < numPages; ++p)
        syncModuleButton (moduleButtons[(size_t) p], pageEnableParameterId (p));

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
        const PageKnob::ShownValue shown { knob.slider.getValue(), knob.parameterId, knob.caption, knob.unitSuffix, knob.decimals, page };
        if (shown == knob.shownValue)
            continue;
        knob.shownValue = shown;
        setTextIfChanged (knob.valueLabel, formatKnobValue (knob));
    }

    const auto* target = audioProcessor.parameters.getRawParameterValue (params::target.id);
    setTextIfChanged (targetDescriptionLabel, corvane::targetDescription (target != nullptr ? roundIndex (target->load()) : 1));

    syncReferencePanel();
    syncFooterReadout (enabled);
}

void CorvaneAudioProcessorEditor::syncModuleButton (juce::Button& button, const juce::String& enableParameterId)
{
    const bool on = getParameterValue (enableParameterId) > 0.5f;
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
    const auto correct = [this] (const char* id, float corrected, float tolerance)
    {
        if (std::abs (getParameterValue (id) - corrected) > tolerance)
            setParameterValue (id, corrected);
    };
    const auto index = [this] (const char* id, int maximum)
    { return (float) roundedIndex (getParameterValue (id), maximum); };

    switch (state.currentPage)
    {
        case Page::compressor:
        {
            const auto attack = index (params::compAttack.id, 6);
            const auto release = index (params::compRelease.id, 6);
            const auto ratio = index (params::compRatio.id, 2);
            correct (params::compAttack.id, attack, 0.0001f);
            correct (params::compRelease.id, release, 0.0001f);
            correct (params::compRatio.id, ratio, 0.0001f);
            break;
        }
        case Page::limiter:
            correct (params::limiterStyle.id, index (params::limiterStyle.id, 3), 0.0001f);
            break;
        case Page::saturation:
        {
            const auto* raw = audioProcessor.parameters.getRawParameterValue (params::satBandCount.id);
            const auto count = raw != nullptr ? juce::jlimit (1, 3, (int) raw->load()) : 1;
            state.selectedSatBand = juce::jlimit (0, count - 1, state.selectedSatBand);
            correct (params::satSlope.id, index (params::satSlope.id, 3), 0.0001f);
            break;
        }
        case Page::imaging:
        {
            state.selectedImagerBand = juce::jlimit (0, 3, state.selectedImagerBand);
            const auto c1 = juce::jlimit (30.0f, 1000.0f, getParameterValue (params::imageCross1.id));
            const auto c2 = juce::jlimit (juce::jmax (c1 + 80.0f, 250.0f), 6000.0f, getParameterValue (params::imageCross2.id));
            const auto c3 = juce::jlimit (juce::jmax (c2 + 160.0f, 1000.0f), 18000.0f, getParameterValue (params::imageCross3.id));
            correct (params::imageCross1.id, c1, 0.001f);
            correct (params::imageCross2.id, c2, 0.001f);
            correct (params::imageCross3.id, c3, 0.001f);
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
            text << "    EQ BANDS " << 12;
            break;
        case Page::compressor:
            text << "    GR " << formatDb (audioProcessor.getCompGainReductionDb());
            break;
        case Page::saturation:
            text << "    BAND " << (state.selectedSatBand + 1) << "    SLOPE "
                 << CorvaneAudioProcessor::getSatSlopeName (roundIndex (getParameterValue (params::satSlope.id)));
            break;
        case Page::imaging:
            text << "    BAND " << (state.selectedImagerBand + 1) << "    WIDTH "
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
