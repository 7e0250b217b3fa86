#include "SwingParameters.h"

namespace tamble::param
{
std::unique_ptr<juce::RangedAudioParameter> makeSwingParameter()
{
    return veldra::param::create (swing, versionHint);
}

std::unique_ptr<juce::RangedAudioParameter> makeBypassParameter()
{
    return veldra::param::create (bypass, versionHint);
}

juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (makeSwingParameter());
    layout.add (makeBypassParameter());
    return layout;
}

Handles::Handles (juce::AudioProcessorValueTreeState& state)
    : swing (state, param::swing)
    , bypass (state, param::bypass)
{
}
} // namespace tamble::param
