#pragma once

#include <juce_events/juce_events.h>

#include <cstdlib>

// What every fuzz target needs before its first input: JUCE initialised once,
// and the user folders pointed at a scratch folder, so the plug-ins' registry
// rows and anything else they write never reach the real ones.
namespace veldra::fuzz
{
inline void initialiseOnce()
{
    static const bool done = []
    {
        const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("veldra-fuzz-home");
        scratch.getChildFile (".config").createDirectory();
        ::setenv ("HOME", scratch.getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CONFIG_HOME", scratch.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        juce::MessageManager::getInstance();
        return true;
    }();
    (void) done;
}

// Stops the run with a finding when a reader's promise is broken.
inline void require (bool condition)
{
    if (! condition)
        __builtin_trap();
}
}
