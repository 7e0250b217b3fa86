/*
 * Loads one instance of the bundle's first plug-in type, or four for the hub layouts, and plays a
 * looped groove through them on a thread of the highest priority. On any failure the constructor
 * leaves a message in error and returns early, so callers check getError before starting. The
 * destructor stops the thread before releasing the instances, so no block is processed after
 * release. Within a block every stem reads the same loop position, and only then does the signal
 * advance, which also moves the play head the instances read.
 */
#include "HostedSession.h"

#include <chrono>
#include <thread>

namespace
{
// Read together with channelStems: channel instance i gets role i and plays stem i.
const char* const channelRoles[] = { "KICK", "BASS", "MUSIC" };
constexpr MusicSignal::Stem channelStems[] = { MusicSignal::kick, MusicSignal::bass, MusicSignal::music };
} // namespace

HostedSession::HostedSession (const juce::File& bundle, Layout layout)
    : juce::Thread ("bench audio")
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());
    if (types.isEmpty())
    {
        error = "no VST3 plug-in in " + bundle.getFullPathName();
        return;
    }

    hasHub = layout != Layout::single;
    const int count = hasHub ? 4 : 1;
    for (int i = 0; i < count && error.isEmpty(); ++i)
    {
        // Only the first type the bundle reports is used; a failure leaves its reason in error,
        // which also ends the loop.
        auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
        if (instance == nullptr)
            break;
        instance->setPlayHead (&playHead);
        instance->prepareToPlay (sampleRate, blockSize);
        instances.push_back (std::move (instance));
    }
    if (error.isNotEmpty() || (int) instances.size() != count)
    {
        error = "cannot load " + bundle.getFullPathName() + ": " + error;
        return;
    }

    if (hasHub)
    {
        for (size_t i = 0; i < 3; ++i)
            if (! setParameterText (*instances[i], "Role", channelRoles[i]))
                return;
        if (! setParameterText (*instances[3], "Mode", "HUB"))
            return;
        shownIndex = layout == Layout::hub ? 3 : 0;
    }

    playHead.signal = &signal;
    buffers.resize (instances.size());
    for (auto& b : buffers)
        b.setSize (2, blockSize);
    mix.setSize (2, blockSize);
}

HostedSession::~HostedSession()
{
    stopPlaying();
    for (auto& instance : instances)
        instance->releaseResources();
}

bool HostedSession::setParameterText (juce::AudioPluginInstance& instance, const juce::String& name, const juce::String& text)
{
    // Parameters are matched by name. If a parameter's text does not read back exactly after
    // setting, the next parameter with the same name is tried. Only when none reads back is it an
    // error, which also covers a name that is not found.
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (100) == name)
        {
            parameter->setValueNotifyingHost (parameter->getValueForText (text));
            if (parameter->getText (parameter->getValue(), 100) == text)
                return true;
        }
    error = "cannot set " + name + " to " + text;
    return false;
}

void HostedSession::startPlaying()
{
    startThread (juce::Thread::Priority::highest);
}

void HostedSession::stopPlaying()
{
    stopThread (2000);
}

void HostedSession::run()
{
    using Clock = std::chrono::steady_clock;
    // About 10.67 ms: 1e9 × 512 / 48000 ns.
    const auto period = std::chrono::nanoseconds ((juce::int64) (1.0e9 * blockSize / sampleRate));
    auto due = Clock::now();
    while (! threadShouldExit())
    {
        playOneBlock();
        due += period;
        const auto now = Clock::now();
        // More than four periods behind, about 42.7 ms, counts one late block and restarts the
        // schedule from now, so the thread does not then play a burst of blocks back to back to
        // catch up.
        if (now > due + 4 * period)
        {
            ++lateBlocks;
            due = now;
        }
        std::this_thread::sleep_until (due);
    }
}

void HostedSession::playOneBlock()
{
    if (! hasHub)
    {
        auto& b = buffers[0];
        b.clear();
        for (int stem = 0; stem < MusicSignal::numStems; ++stem)
        {
            signal.copyStem ((MusicSignal::Stem) stem, mix, blockSize);
            for (int c = 0; c < 2; ++c)
                b.addFrom (c, 0, mix, c, 0, blockSize);
        }
        instances[0]->processBlock (b, midi);
    }
    else
    {
        // The channels play their stems; the hub plays their sum, as a master bus does.
        mix.clear();
        for (size_t i = 0; i < 3; ++i)
        {
            signal.copyStem (channelStems[i], buffers[i], blockSize);
            instances[i]->processBlock (buffers[i], midi);
            for (int c = 0; c < 2; ++c)
                mix.addFrom (c, 0, buffers[i], c, 0, blockSize);
        }
        instances[3]->processBlock (mix, midi);
    }
    midi.clear();
    // Advancing only now lets every stem of this block read the same loop position.
    signal.advance (blockSize);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> HostedSession::GroovePlayHead::getPosition() const
{
    const auto samples = signal->getPosition();
    const double seconds = (double) samples / sampleRate;
    const double beats = seconds * MusicSignal::bpm / 60.0;
    PositionInfo info;
    info.setIsPlaying (true);
    info.setBpm (MusicSignal::bpm);
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
    info.setTimeInSamples (samples);
    info.setTimeInSeconds (seconds);
    info.setPpqPosition (beats);
    // Four beats a bar: 96000 samples are 2 s and 4 beats, so the last bar starts at beat 4.
    info.setPpqPositionOfLastBarStart (std::floor (beats / 4.0) * 4.0);
    return info;
}
