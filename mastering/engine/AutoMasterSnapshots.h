#pragma once

#include "CorvaneParameters.h"

#include <vector>

namespace corvane
{
// Every recorded parameter's plain value at the moment of a capture.
using ParameterSnapshot = std::vector<ParameterValue>;

// The 189 parameters AUTO-MASTER records, in their fixed order: every
// parameter except the target, bypass and the legacy controls.
std::vector<const params::ParameterAccess*> autoMasterParameters (const params::Handles& handles);

// The current plain value of every listed parameter, in list order.
ParameterSnapshot captureParameterSnapshot (const params::Handles& handles);

// The value of the first entry for the parameter, or the fallback.
float snapshotValue (const ParameterSnapshot& snapshot, const params::ParameterAccess& parameter, float fallback) noexcept;
} // namespace corvane
