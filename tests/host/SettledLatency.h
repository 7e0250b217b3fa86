#pragma once

#include "MessageLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A plug-in reports a new latency from its own message thread; the host hears
// of it through its message loop. Runs that loop until the instance shows the
// expected latency (or 2 s have passed) and returns what it shows.
inline int settledLatency (juce::AudioPluginInstance& p, int expected)
{
    veldra::test::runMessageLoopUntil ([&]
                                       { return p.getLatencySamples() == expected; },
                                       2000);
    return p.getLatencySamples();
}
