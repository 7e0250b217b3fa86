#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
// The message loop's own step, as the framework's dispatch loop runs it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace veldra::test
{
// Runs the message loop, as a host's runs, until the condition holds or the
// time is up; returns whether it holds.
inline bool runMessageLoopUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        juce::Thread::sleep (5);
    }
    return true;
}
} // namespace veldra::test
