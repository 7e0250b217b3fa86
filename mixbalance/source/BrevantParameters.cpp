/*
 * Builds the host's parameter layout from every declared parameter and the version hint.
 */
#include "BrevantParameters.h"

namespace brevant::param
{
juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    return layoutOf<all> (versionHint);
}
} // namespace brevant::param
