/*
 * Builds the host's parameter layout from the declared list, tagged with versionHint.
 */
#include "SwingParameters.h"

namespace tamble::param
{
juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    return layoutOf<all> (versionHint);
}
} // namespace tamble::param
