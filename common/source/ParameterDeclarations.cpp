#include "ParameterDeclarations.h"

#include <cmath>

namespace veldra::param
{
juce::StringArray textsOf (Texts texts)
{
    juce::StringArray result;
    for (const auto* text : texts)
        result.add (text);
    return result;
}

std::unique_ptr<juce::RangedAudioParameter> create (const Float& p, int versionHint)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { p.id, versionHint }, p.name, juce::NormalisableRange<float> (p.minimum, p.maximum, p.step, p.skew), p.defaultValue);
}

std::unique_ptr<juce::RangedAudioParameter> create (const Bool& p, int versionHint)
{
    return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { p.id, versionHint }, p.name, p.defaultValue);
}

std::unique_ptr<juce::RangedAudioParameter> create (const Choice& p, int versionHint)
{
    return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { p.id, versionHint }, p.name, textsOf (p.texts), p.defaultIndex);
}

void Handle::setPlain (float plainValue) const noexcept
{
    if (parameter != nullptr && std::isfinite (plainValue))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void Handle::setPlainAsGesture (float plainValue) const
{
    if (parameter == nullptr || ! std::isfinite (plainValue))
        return;
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    parameter->endChangeGesture();
}
} // namespace veldra::param
