#include "ParameterHandles.h"

namespace veldra::param
{
ParameterAccess::ParameterAccess (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    : ranged (state.getParameter (id))
    , raw (state.getRawParameterValue (id))
{
    // The handles are made from the list the layout was made from, so every
    // lookup finds its parameter.
    jassert (ranged != nullptr && raw != nullptr);
}

void ParameterAccess::setPlain (float plainValue) const noexcept
{
    if (std::isfinite (plainValue))
        ranged->setValueNotifyingHost (ranged->convertTo0to1 (plainValue));
}

void ParameterAccess::setPlainAsGesture (float plainValue) const
{
    if (! std::isfinite (plainValue))
        return;
    ranged->beginChangeGesture();
    ranged->setValueNotifyingHost (ranged->convertTo0to1 (plainValue));
    ranged->endChangeGesture();
}
} // namespace veldra::param
