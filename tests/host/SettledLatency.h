#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace juce
{
// The message loop's own step, as the framework's dispatch loop runs it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// A plug-in reports a new latency from its own message thread; the host hears
// of it through its message loop. Runs that loop until the instance shows the
// expected latency (or 2 s have passed) and returns what it shows.
inline int settledLatency (juce::AudioPluginInstance& p, int expected)
{
    for (int i = 0; i < 400 && p.getLatencySamples() != expected; ++i)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        juce::Thread::sleep (5);
    }
    return p.getLatencySamples();
}
