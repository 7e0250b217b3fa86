#include "SorrelParameters.h"

namespace sorrel::param
{
juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    return veldra::param::layoutOf (versionHint, bypass, polish, air, sat, width, delay, delayTime, delayMode, feedback, reverb, reverbSize, bandEnabled, bandLow, bandHigh, output);
}

Handles::Handles (juce::AudioProcessorValueTreeState& state)
    : bypass (state, param::bypass)
    , polish (state, param::polish)
    , air (state, param::air)
    , sat (state, param::sat)
    , width (state, param::width)
    , delay (state, param::delay)
    , delayTime (state, param::delayTime)
    , delayMode (state, param::delayMode)
    , feedback (state, param::feedback)
    , reverb (state, param::reverb)
    , reverbSize (state, param::reverbSize)
    , bandEnabled (state, param::bandEnabled)
    , bandLow (state, param::bandLow)
    , bandHigh (state, param::bandHigh)
    , output (state, param::output)
{
}

std::array<const Handle*, numParameters> Handles::all() const noexcept
{
    return { &bypass, &polish, &air, &sat, &width, &delay, &delayTime, &delayMode, &feedback, &reverb, &reverbSize, &bandEnabled, &bandLow, &bandHigh, &output };
}
} // namespace sorrel::param
