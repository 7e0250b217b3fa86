#include "BrevantParameters.h"

namespace brevant::param
{
juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    return veldra::param::layoutOf (versionHint, bypass, instanceMode, role, gain, hubGain, finish, targetProfile, dnaProfile);
}

Handles::Handles (juce::AudioProcessorValueTreeState& state)
    : instanceMode (state, param::instanceMode)
    , role (state, param::role)
    , gain (state, param::gain)
    , hubGain (state, param::hubGain)
    , finish (state, param::finish)
    , targetProfile (state, param::targetProfile)
{
}
} // namespace brevant::param
