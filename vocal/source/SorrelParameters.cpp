/*
 * Builds the host's parameter layout from every listed parameter, tagged with versionHint.
 */
#include "SorrelParameters.h"

namespace sorrel::param
{
juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    return layoutOf<all> (versionHint);
}
} // namespace sorrel::param
