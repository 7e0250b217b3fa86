/*
 * Turns the constant declarations into JUCE parameters. Band ids and names join a prefix with the
 * band number counted from 1. Each create overload builds one kind of declaration as its JUCE
 * parameter under the id, name and version hint it is given.
 */
#include "ParameterDeclarations.h"

namespace veldra::param
{
juce::StringArray textsOf (Texts texts)
{
    juce::StringArray result;
    for (const auto* text : texts)
        result.add (text);
    return result;
}

juce::String bandParameterId (const Band& band, size_t bandIndex, const char* field)
{
    return juce::String (band.idPrefix) + juce::String (bandNumber (bandIndex)) + field;
}

juce::String bandParameterName (const Band& band, size_t bandIndex, const char* field)
{
    // Unlike the id, the name puts a blank before the field word. Band index 2 shows as band 3.
    return juce::String (band.namePrefix) + juce::String (bandNumber (bandIndex)) + " " + field;
}

std::unique_ptr<juce::RangedAudioParameter> create (const Float& p, const juce::String& id, const juce::String& name, int versionHint)
{
    // Step and skew go into the NormalisableRange, so values snap to the step and skew shapes the
    // mapping to 0..1. The default stays a plain value.
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, versionHint }, name, juce::NormalisableRange<float> (p.minimum, p.maximum, p.step, p.skew), p.defaultValue);
}

std::unique_ptr<juce::RangedAudioParameter> create (const Int& p, const juce::String& id, const juce::String& name, int versionHint)
{
    // An integer parameter takes its range and default as they are, with no step or skew.
    return std::make_unique<juce::AudioParameterInt> (juce::ParameterID { id, versionHint }, name, p.minimum, p.maximum, p.defaultValue);
}

std::unique_ptr<juce::RangedAudioParameter> create (const Bool& p, const juce::String& id, const juce::String& name, int versionHint)
{
    return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, versionHint }, name, p.defaultValue);
}

std::unique_ptr<juce::RangedAudioParameter> create (const Choice& p, const juce::String& id, const juce::String& name, int versionHint)
{
    // The texts are copied in order, so defaultIndex is a position in that list.
    return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, versionHint }, name, textsOf (p.texts), p.defaultIndex);
}

} // namespace veldra::param
