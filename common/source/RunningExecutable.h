#pragma once

#include <juce_core/juce_core.h>

namespace veldra::platform
{
// The executable file of the running program. JUCE builds that path from the
// name the program was started by, which is relative to the working folder
// when the program was found through PATH; the kernel's link to the
// executable names the real file whichever way it was started.
inline juce::File runningExecutableFile()
{
    const juce::File link ("/proc/self/exe");
    if (link.isSymbolicLink())
        if (const auto target = link.getLinkedTarget(); target != link && target.existsAsFile())
            return target;
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
}
}
