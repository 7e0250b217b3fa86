/*
 * Builds the host's parameter layout from the declared parameter list, and gives the one-line text
 * for each mastering target.
 */
#include "CorvaneParameters.h"

namespace corvane::params
{
juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    // The layout follows the order of the all tuple, which is the order the host sees.
    return layoutOf<all> (versionHint);
}
} // namespace corvane::params

namespace corvane
{
juce::String targetDescription (int index)
{
    switch (index)
    {
        // Cases 0 to 4 match the order of targetTexts, from Clean Master to Radio.
        case 0:
            return "Clean, open finish. Minimal processing.";
        case 1:
            return "Balanced streaming master. Safe ceiling.";
        case 2:
            return "Club weight, punch and width.";
        case 3:
            return "Loud DJ finish. Watch limiter GR.";
        case 4:
            return "Bright, vocal-forward radio polish.";
        default:
            return "Reference-based mastering assistant.";
    }
}
} // namespace corvane
